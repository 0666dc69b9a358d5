/*
 * Knows which bytes of a slot's program and FIR taps a lab request can touch, and uses that to
 * undo a request or to read the bytes again from the device. TakeLabSpans copies the state before
 * a request and RestoreLabSpans puts it back. Channels in doubt wait in a map by slot until
 * SettleLabSpans can read them from a connected device. Both ways copy program bytes by the list
 * of WritableSpans, so a program field missing there would be neither restored nor read back.
 */
#include "shell/lab_spans.h"

#include "blocks/common.h"
#include "blocks/view.h"
#include "devices/auto_update.h"
#include "devices/lab_processes.h"
#include "filters/band_response.h"
#include "link/device_memory.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"

#include <algorithm>
#include <map>
#include <span>

namespace shell {
namespace {

using ProgramBytes = std::array<std::uint8_t, image::kProgramImageSize>;

int ProgramAddress(int imageOffset) { return image::kProgramAddress + imageOffset; }

// The slots whose spans may differ from the device, with the channels concerned.
std::map<std::int16_t, std::vector<std::int16_t>> Unsure;

bool Connected(std::int16_t slot) { return DeviceTable[std::size_t(slot)].Connected == -1; }

// The flat form lets spans be compared and copied by offset, whatever the record's own layout.
ProgramBytes Pack(const ProgramRecord& rec) {
  ProgramBytes bytes{};
  image::PackProgramBytes(rec, bytes);
  return bytes;
}

// Calls `f(first, length)` for each span of the channel that lies in the program image, at
// its offset there (the taps lie outside it).
template <typename F>
void ForEachProgramSpan(std::int16_t channel, F&& f) {
  for (const Span& s : WritableSpans(channel)) {
    const int first = s.address - image::kProgramAddress;
    // A span that starts inside the image but runs past its end is skipped whole, not cut.
    if (first >= 0 && first + s.length <= image::kProgramImageSize) f(first, s.length);
  }
}

// The program bytes of the channels' spans from `from` into the slot's record.
void CopyProgramSpans(std::int16_t slot, const std::vector<std::int16_t>& channels, const ProgramBytes& from) {
  ProgramRecord& rec = ProgramTable[std::size_t(slot)];
  // Packing the present record first keeps the bytes outside the spans as they are now, so only
  // the listed channels' fields change.
  ProgramBytes now = Pack(rec);
  for (std::int16_t ch : channels)
    ForEachProgramSpan(ch, [&](int first, int length) { std::copy_n(from.begin() + first, length, now.begin() + first); });
  image::UnpackProgramBytes(now, rec);
}

// The editor shows the channels as the image now holds them.
void ShowChannels(std::int16_t slot, const std::vector<std::int16_t>& channels,
                  const std::vector<std::int16_t>& newTaps) {
  for (std::int16_t ch : channels) {
    ShowFirName(slot, ch);
    // Inputs have 31 PEQ bands, outputs 8.
    const int bands = ch < 4 ? 31 : 8;
    for (std::int16_t b = 0; b < bands; ++b) CalcBandResponse(slot, ch, b);
  }
  for (std::int16_t ch : newTaps) UpdateFirResponse(slot, ch);
  RefreshEditorAfterBulkChange(slot);
}

}  // namespace

std::vector<Span> WritableSpans(std::int16_t channel) {
  std::vector<Span> spans;
  if (channel >= 0 && channel <= 3) {
    const int ch = channel;
    // This byte, the FIR bypass and the FIR parameter and extra spans lie at the same address for
    // all four inputs, so copying one input's spans carries these shared bytes whole.
    spans.push_back({ProgramAddress(prg::InpEqBypass.ImageOffset), 1});
    for (const auto* f : {&prg::InpPeqType, &prg::InpPeqFreqHigh, &prg::InpPeqFreqLow, &prg::InpPeqQ,
                          &prg::InpPeqGain})
      spans.push_back({ProgramAddress(f->ImageAt(ch, 0)), f->Elements});
    spans.push_back({ProgramAddress(prg::InpFirBypass.ImageOffset), 1});
    spans.push_back({ProgramAddress(PrgInFirParamOffset), 8});
    spans.push_back({ProgramAddress(prg::InpFirName.ImageAt(ch, 0)), 16});
    spans.push_back({ProgramAddress(PrgInFirExtraOffset), 9});
  } else if (channel >= 4 && channel <= 11) {
    // Output fields count from 0: channel 4 is output 0, channel 11 is output 7.
    const int o = channel - 4;
    spans.push_back({ProgramAddress(prg::OutEqBypass.ImageOffset), 1});
    for (const auto* f : {&prg::OutPeqType, &prg::OutPeqFreqHigh, &prg::OutPeqFreqLow, &prg::OutPeqQ,
                          &prg::OutPeqGain})
      spans.push_back({ProgramAddress(f->ImageAt(o, 0)), f->Elements});
    spans.push_back({ProgramAddress(prg::OutFirBypass.ImageOffset), 1});
    spans.push_back({ProgramAddress(PrgOutFirParamOffset), 16});
    spans.push_back({ProgramAddress(prg::OutFirName.ImageAt(o, 0)), 16});
    spans.push_back({ProgramAddress(PrgOutFirModeOffset + o), 1});
    spans.push_back({ProgramAddress(PrgOutFirExtraOffset), 17});
  } else {
    return spans;
  }
  spans.push_back({image::FirTapsAddress(channel), image::kFirTapBytes});
  return spans;
}

LabSpansBefore TakeLabSpans(std::int16_t slot, std::int16_t channel) {
  LabSpansBefore b;
  // Slot stays 0 for a bad slot or channel, which RestoreLabSpans takes as nothing to do.
  if (slot < 1 || slot > 32 || channel < 0 || channel > 11) return b;
  b.Slot = slot;
  b.Channels.push_back(channel);
  for (std::int16_t i : blocks::LinkedPartners(slot, channel)) b.Channels.push_back(i);
  b.Program = Pack(ProgramTable[std::size_t(slot)]);
  // Taps run parallel to Channels: entry k of one belongs to entry k of the other, and the restore
  // relies on it.
  for (std::int16_t ch : b.Channels) b.Taps.push_back(FirTable[std::size_t(slot)].Taps[std::size_t(ch)]);
  return b;
}

std::vector<std::int16_t> RestoreLabSpans(const LabSpansBefore& before) {
  const std::int16_t slot = before.Slot;
  if (slot == 0) return {};
  // Packed once, before anything is put back, so a differing shared byte counts as a change for
  // each listed channel whose spans hold it.
  const ProgramBytes now = Pack(ProgramTable[std::size_t(slot)]);
  FirRecord& fir = FirTable[std::size_t(slot)];
  std::vector<std::int16_t> changed, newTaps;
  for (std::size_t k = 0; k < before.Channels.size(); ++k) {
    const std::int16_t ch = before.Channels[k];
    bool differs = false;
    ForEachProgramSpan(ch, [&](int first, int length) {
      differs = differs || !std::equal(now.begin() + first, now.begin() + first + length, before.Program.begin() + first);
    });
    // Taps go back here, channel by channel; the program bytes follow in one copy after the loop.
    if (fir.Taps[std::size_t(ch)] != before.Taps[k]) {
      fir.Taps[std::size_t(ch)] = before.Taps[k];
      newTaps.push_back(ch);
      differs = true;
    }
    if (differs) changed.push_back(ch);
  }
  if (changed.empty()) return changed;
  CopyProgramSpans(slot, before.Channels, before.Program);
  // The alignment delays follow the latencies the image holds again (the link is down,
  // so nothing is sent).
  blocks::View().ApplyLatencyLink(slot);
  ShowChannels(slot, changed, newTaps);
  return changed;
}

void MarkLabSpansUnsure(std::int16_t slot, const std::vector<std::int16_t>& channels) {
  // Marks add up over requests with no channel twice: 2, 3 and then 3, 5 leaves 2, 3, 5.
  auto& list = Unsure[slot];
  for (std::int16_t ch : channels)
    if (std::find(list.begin(), list.end(), ch) == list.end()) list.push_back(ch);
}

bool LabSpansUnsure(std::int16_t slot) { return Unsure.count(slot) != 0; }

bool SettleLabSpans(std::int16_t slot) {
  const auto it = Unsure.find(slot);
  if (it == Unsure.end()) return true;
  // Returning false keeps the mark, so a later call can try again.
  if (!IsDeviceSlot(slot) || !Connected(slot)) return false;
  // A copy, because erasing the slot's entry below destroys the list while ShowChannels still
  // needs it.
  const std::vector<std::int16_t> channels = it->second;
  // Each reader changes its target only when its reads counted.
  if (!ReadCurrentProgram(slot, 1) || !Connected(slot)) return false;
  // The bypass bits the lab holds switched off are not the user's.
  devices::KeepLabSwitchedOff(slot, ProgramSpare);
  // Held aside until the FIR reads have succeeded too; the slot's own program takes these bytes
  // only after the loop.
  const ProgramBytes device = Pack(ProgramSpare);
  // The connection is tested again after each read, as it may drop meanwhile. A failure on the
  // second of three channels leaves the mark whole, and the next call reads all three again.
  for (std::int16_t ch : channels)
    if (!ReadChannelFir(slot, ch) || !Connected(slot)) return false;
  CopyProgramSpans(slot, channels, device);
  Unsure.erase(slot);
  ShowChannels(slot, channels, {});
  return true;
}

void ResetLabSpans() { Unsure.clear(); }

}  // namespace shell
