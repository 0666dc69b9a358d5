/*
 * Applies the lab's bypass switches, PEQ bands and FIR taps to one device slot, and reads the held
 * correction back. Changes go into the program image first; the display and device calls that
 * follow mostly take just slot and channel, so they depend on that order. The request-level
 * functions check Acts before they touch a table, while the separate input and output functions
 * rely on their caller for it. Channels 0 to 3 are inputs; 4 to 11 are outputs, which the program
 * record numbers 0 to 7.
 */
#include "shell/lab_requests.h"

#include "blocks/common.h"
#include "blocks/eq_blocks.h"
#include "blocks/fir_blocks.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/state.h"
#include "link/device_memory.h"
#include "link/image/access.h"
#include "link/image/fir_record.h"
#include "link/image/hooks.h"
#include "link/image/memory_map.h"
#include "link/image/program_record.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "devices/state.h"
#include "devices/lab_processes.h"
#include "shell/bridge_server.h"
#include "shell/state.h"
#include "tables/name_tables.h"
#include "ui/common/hook.h"
#include "ui/common/numbers.h"
#include "ui/common/tap_code.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

namespace shell {
namespace {

using blocks::BitOf;
using blocks::PutBit;

constexpr int kMaxQCode = 100;    // PeqQTable
constexpr int kMaxGainCode = 60;  // -15..+15 dB in half-dB steps; bit 7 is the band bypass

// Neither accessor checks the slot; it must have been checked before.
ProgramRecord& Prg(std::int16_t slot) { return ProgramTable[std::size_t(slot)]; }
FirRecord& Fir(std::int16_t slot) { return FirTable[std::size_t(slot)]; }

// The slot is the lab's and its editor is open (and, when asked, the channel is the lab's).
bool Acts(std::int16_t slot, std::int16_t ch, bool channelToo) {
  // The range test comes first because slot indexes DeviceTable right after it. Bypass switches
  // pass channelToo as false and may reach any channel of the lab's slot; band lists, taps and the
  // read-back must also match the lab's channel.
  if (slot < 1 || slot > 32 || ch < 0 || ch > 11) return false;
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  if (d.InUse == 0 || d.EditorOpen == 0 || slot != LabLink.Slot) return false;
  return !channelToo || ch == LabLink.Channel;
}

bool Send(std::int16_t slot, std::uint8_t command, std::uint8_t b4 = 0, std::uint8_t b5 = 0,
          std::uint8_t b6 = 0, std::uint8_t b7 = 0, std::uint8_t b8 = 0) {
  // LastLinkResult keeps the outcome of the latest send only, so a later block overwrites that of
  // an earlier one.
  LastLinkResult = SendDeviceCommand(slot, command, b4, b5, b6, b7, b8);
  return LastLinkResult == 0;
}

// Program image bytes at their device address, the block FIR writes use.
void WriteImageBlock(std::int16_t slot, int imageOffset, int length) {
  // The command itself carries just address and length, so the bytes must be in PayloadBuffer
  // before Send. Both numbers go high byte first: a length of 16 is sent as 0, 16. The image must
  // already hold the new values, since they are packed from it here.
  std::vector<std::uint8_t> bytes(std::size_t(length), 0);
  image::PackProgramRange(Prg(slot), imageOffset, bytes);
  std::copy(bytes.begin(), bytes.end(), PayloadBuffer.begin());
  const int address = image::kProgramAddress + imageOffset;
  Send(slot, CmdBlockWrite, std::uint8_t(address >> 16), std::uint8_t(address >> 8), std::uint8_t(address),
       std::uint8_t(length >> 8), std::uint8_t(length));
}

void ApplyBlock(std::int16_t slot, std::uint8_t side, std::uint8_t within) {
  Send(slot, CmdApplyBlock, side, within);
}

void Refresh(std::int16_t slot, std::int16_t ch) {
  RefreshChannelResponse(slot, ch);
  blocks::View().SetAllPosCursor(slot, ch);
  blocks::SetEdited(slot, ch);
}

// The taps scaled into the device's +-4 range when a tap lies beyond it.
LabTaps ScaledTaps(const LabTaps& taps) {
  // Both extremes start at 0 and skip non-finite taps, which come out as 0. Example: a highest tap
  // of 8 and a lowest of -5 give s = 4 / 8 = 0.5, so they become 4 and -2.5. One factor for all
  // taps keeps the shape of the filter; taps already within the range keep s = 1.
  double hi = 0, lo = 0;
  for (double t : taps) {
    if (!std::isfinite(t)) continue;
    hi = std::max(hi, t);
    lo = std::min(lo, t);
  }
  double s = 1;
  if (std::fabs(lo) <= std::fabs(hi) && std::fabs(hi) > 4)
    s = 4 / std::fabs(hi);
  else if (std::fabs(hi) <= std::fabs(lo) && std::fabs(lo) > 4)
    s = 4 / std::fabs(lo);
  LabTaps scaled{};
  for (std::size_t k = 0; k < taps.size(); ++k) scaled[k] = std::isfinite(taps[k]) ? taps[k] * s : 0.0;
  return scaled;
}

// Response and main tap of the taps: the phase flag is 1 minus the designer's test.
struct FirFacts {
  int phaseFlag = 0;
  int latency = 0;
};
FirFacts Analyse(const LabTaps& taps) {
  FirFacts f;
  // When the response cannot be computed, the phase flag stays 0 and the latency is still found.
  if (FirResponseEngine.ComputeResponse(taps, 16384, 48000) == 0)
    f.phaseFlag = 1 - FirResponseEngine.ClassifyResponse(FirResponseEngine.ResponsePhase(),
                                                        FirResponseEngine.ResponseMagnitude());
  // A negative peak index is raised to 0, because the latency is later split into two unsigned
  // bytes.
  f.latency = std::max(0, FindImpulsePeak(taps));
  return f;
}

// Tap codes through the shared saturating quantiser, so a tap of +4.0 never wraps.
void StoreTapCodes(std::int16_t slot, std::int16_t ch, const LabTaps& scaled) {
  for (int k = 0; k < kLabTaps; ++k) Fir(slot).Taps[std::size_t(ch)][std::size_t(k)] = ui::TapToCode(scaled[std::size_t(k)]);
}

void SetFirName(std::int16_t slot, std::int16_t ch, const QString& name, const ProgramFieldInfo& field,
                int within, int nameOffset) {
  // Padding and truncation give exactly 16 characters, so the loop below cannot index past the
  // end; a nine-character name gets seven blanks. FirNames keeps the name without padding, the
  // image gets the padded one.
  const QString padded = name.leftJustified(16, QLatin1Char(' '), true);
  Fir(slot).FirNames[std::size_t(ch)] = name;
  for (int j = 0; j < 16; ++j) Prg(slot).At(field, within, j) = std::uint8_t(padded[j].toLatin1());
  WriteImageBlock(slot, nameOffset + 16 * within, 16);
  ShowFirName(slot, ch);
}

void ShowInputFirLabels(std::int16_t slot, std::int16_t ch) {
  const ProgramRecord& p = Prg(slot);
  // Counts and latencies are stored as a high and a low byte: 512 taps are 2 and 0, read back as 2
  // * 256 + 0.
  const int taps = p.InpFirTapsHigh(ch) * 256 + p.InpFirTapsLow(ch);
  blocks::View().SetText(blocks::Ctl::LabelinpFIrInfoIn, 2, QString::number(taps));
  blocks::View().SetText(blocks::Ctl::LabelinpFIrInfoIn, 5, QString::number(taps));
  const int latency = p.InpFirLatencyHigh(ch) * 256 + p.InpFirLatencyLow(ch);
  const QString text = blocks::LatencyMsText(latency, 0.0208, BitOf(p.InpFirBypass(), ch) != 0);
  blocks::View().SetText(blocks::Ctl::LabelinpFIrInfoIn, 1, text);
  blocks::View().SetText(blocks::Ctl::LabelinpFIrInfoIn, 4, text);
}

void CopyCurves(std::int16_t slot, std::int16_t src, std::int16_t dst) {
  for (CurveBank* bank : {&FirCurveMagnitude, &FirCurvePhase}) {
    const auto from = bank->Read(slot, src);
    // The source curve is copied out before Write is called for the target, so the copy does not
    // depend on the first view staying valid. The shorter of the two lengths limits what is
    // copied.
    const std::vector<float> copy(from.begin(), from.end());
    auto to = bank->Write(slot, dst);
    std::copy_n(copy.begin(), std::min(copy.size(), to.size()), to.begin());
  }
}

void CalcFir(std::int16_t slot, std::int16_t ch) {
  hook::Need(image::Hooks.FirResponse)(slot, ch);
}

bool InputHasFir(std::int16_t slot, std::int16_t ch) {
  // Only modes 2 and 3 have a FIR, for inputs and outputs alike, but each side keeps its mode in a
  // different field.
  const int mode = Prg(slot).InpEqMode(ch);
  return mode == 2 || mode == 3;
}
bool OutputHasFir(std::int16_t slot, std::int16_t ch) {
  const int mode = Prg(slot).OutXoverMode(ch - 4);
  return mode == 2 || mode == 3;
}

}  // namespace

std::int16_t IsLabChannelLocked(std::int16_t slot, std::int16_t channel) {
  if (slot < 0 || slot > 32) return 0;
  std::int16_t item = 0;
  if (channel >= 0 && channel <= 3)
    item = 7;  // the input equalizer
  else if (channel >= 4 && channel <= 11)
    item = 3;  // the output crossover, PEQ and FIR
  else
    return 0;
  // An open admin program lifts the lock: the result is 1 only when the function is locked and
  // that program is not open.
  return IsFunctionLocked(slot, item) == 1 && IsAdminProgramOpen(slot) != 1 ? 1 : 0;
}

void SetLabPeqBypass(std::int16_t slot, std::int16_t channel, std::uint8_t state) {
  // Also guards the calls below, which index the image by channel without a check of their own.
  if (!Acts(slot, channel, false)) return;
  if (channel < 4)
    SetLabInputPeqBypass(slot, channel, state);
  else
    SetLabOutputPeqBypass(slot, channel, state);
}

void SetLabFirBypass(std::int16_t slot, std::int16_t channel, std::uint8_t state) {
  if (!Acts(slot, channel, false)) return;
  if (channel < 4)
    SetLabInputFirBypass(slot, channel, state);
  else
    SetLabOutputFirBypass(slot, channel, state);
}

void SetLabInputPeqBypass(std::int16_t slot, std::int16_t ch, std::uint8_t state) {
  ProgramRecord& p = Prg(slot);
  const int mode = p.InpEqMode(ch);
  // Modes above 3 are left alone before the mode is used to find the section's bit.
  if (mode > 3) return;
  // Only state 1 sets the bypass; any other value clears it. The bit must be stored first, as the
  // calls after it are not given the state.
  PutBit(p.InpEqBypass(), blocks::InpSectionBit(mode, ch, 0), state == 1);
  blocks::LoadInpEqByp(slot, ch, 0);
  blocks::LinkLoadInpEqByp(slot, ch, 0);
  Refresh(slot, ch);
}

void SetLabOutputPeqBypass(std::int16_t slot, std::int16_t ch, std::uint8_t state) {
  // Output bits count from 0, so channel 6 uses bit 2.
  PutBit(Prg(slot).OutEqBypass(), ch - 4, state == 1);
  blocks::LoadOutEqByp(slot, ch);
  blocks::MarkOutPresetChanged(slot, ch);
  blocks::LinkLoadOutEqByp(slot, ch);
  Refresh(slot, ch);
}

void SetLabInputFirBypass(std::int16_t slot, std::int16_t ch, std::uint8_t state) {
  // A channel whose mode has no FIR ignores the switch, and neither image nor device changes.
  if (!InputHasFir(slot, ch)) return;
  PutBit(Prg(slot).InpFirBypass(), ch, state == 1);
  blocks::LoadFirByp(slot, ch);
  blocks::LinkLoadFirByp(slot, ch);
  RefreshChannelResponse(slot, ch);
  // Applied after the bit is stored, because a bypassed FIR no longer adds its delay to the
  // channel.
  blocks::View().ApplyLatencyLink(slot);
  blocks::SetEdited(slot, ch);
}

void SetLabOutputFirBypass(std::int16_t slot, std::int16_t ch, std::uint8_t state) {
  if (!OutputHasFir(slot, ch)) return;
  PutBit(Prg(slot).OutFirBypass(), ch - 4, state == 1);
  blocks::MarkOutPresetChanged(slot, ch);
  blocks::LoadFirByp(slot, ch);
  blocks::LinkLoadFirByp(slot, ch);
  RefreshChannelResponse(slot, ch);
  blocks::View().ApplyLatencyLink(slot);
  blocks::SetEdited(slot, ch);
}

std::optional<LabBandRange> LabPeqBandRange(std::int16_t modelType, std::int16_t ch, int mode) {
  if (mode < 0 || mode > 3) return std::nullopt;
  // Outputs do not depend on the model: bands 0 to 3 in mode 3, otherwise 0 to 7. Both ends of a
  // range are inclusive.
  if (ch >= 4 && ch <= 11) return LabBandRange{0, mode == 3 ? 3 : 7};
  if (ch < 0 || ch > 3 || modelType < 0 || modelType > 14) return std::nullopt;
  static constexpr int kSmall[4][2] = {{0, 26}, {7, 30}, {0, 26}, {7, 19}};
  static constexpr int kLarge[4][2] = {{0, 30}, {7, 30}, {0, 16}, {7, 23}};
  // Models 0 to 4 use the first table, 5 to 14 the second. Input mode 1 starts at band 7 in both.
  const auto& row = modelType <= 4 ? kSmall[mode] : kLarge[mode];
  // Never past the bands the device runs in the mode.
  const int last = std::min(row[1], blocks::InpBandsInUse(modelType, mode) - 1);
  // Should the cap fall below the first band, the range is empty: the apply function clamps its
  // count to 0 and the read-back loop does not run.
  return LabBandRange{row[0], last};
}

bool IsValidLabBand(std::span<const std::uint8_t, 5> band) {
  // Bit 7 of the gain byte is masked off before the comparison: 0x9E becomes 30 and passes, while
  // 0x3D is 61 and fails.
  return band[0] < PeqTypeCodes.size() && band[3] <= kMaxQCode && (band[4] & 0x7F) <= kMaxGainCode;
}

void ApplyLabPeqBands(std::int16_t slot, std::int16_t channel, std::span<const std::uint8_t> bands) {
  if (!Acts(slot, channel, true)) return;
  ProgramRecord& p = Prg(slot);
  const bool input = channel < 4;
  const int mode = input ? p.InpEqMode(channel) : p.OutXoverMode(channel - 4);
  const auto range = LabPeqBandRange(DeviceTable[std::size_t(slot)].ModelType, channel, mode);
  if (!range) return;
  // A trailing piece shorter than five bytes is dropped, and bands beyond the range are ignored.
  // An output in mode 3 has four bands, so a 40-byte list gives n = 8 but count = 4.
  const int n = int(bands.size() / 5);
  const int count = std::max(0, std::min(n, range->Last - range->First + 1));
  // The bands to be used are checked in a pass of their own, so that a bad one late in the list
  // cannot leave the earlier ones already written.
  for (int k = 0; k < count; ++k) {
    if (!IsValidLabBand(bands.subspan(std::size_t(5 * k)).first<5>())) {
      qWarning("bridge: band list with band %d out of range; nothing changed", k);
      return;
    }
  }
  for (int k = 0; k < count; ++k) {
    // List positions are relative to the range: where it starts at band 7, the third entry (k = 2)
    // goes to band 9.
    const int b = range->First + k;
    const auto v = bands.subspan(std::size_t(5 * k), 5);
    if (input) {
      p.InpPeqType(channel, b) = v[0];
      p.InpPeqFreqHigh(channel, b) = v[1];
      p.InpPeqFreqLow(channel, b) = v[2];
      p.InpPeqQ(channel, b) = v[3];
      p.InpPeqGain(channel, b) = v[4];
      blocks::LoadInpPeq(slot, channel, std::int16_t(b));
      blocks::LinkLoadInpPeq(slot, channel, std::int16_t(b));
    } else {
      const int o = channel - 4;
      p.OutPeqType(o, b) = v[0];
      p.OutPeqFreqHigh(o, b) = v[1];
      p.OutPeqFreqLow(o, b) = v[2];
      p.OutPeqQ(o, b) = v[3];
      p.OutPeqGain(o, b) = v[4];
      blocks::LoadOutPeq(slot, channel, std::int16_t(b));
      blocks::LinkLoadOutPeq(slot, channel, std::int16_t(b));
    }
    // Each band's response is brought up to date here, before the channel's response is refreshed
    // once after the loop.
    CalcBandResponse(slot, channel, std::int16_t(b));
  }
  RefreshChannelResponse(slot, channel);
  blocks::SetEdited(slot, channel);
  blocks::MarkOutPresetChanged(slot, channel);
}

void ApplyLabFir(std::int16_t slot, std::int16_t channel, const LabTaps& taps) {
  if (!Acts(slot, channel, true)) return;
  const ProgramRecord& p = Prg(slot);
  // A FIR only where the mode has one: elsewhere the taps belong to the crossover or to
  // nothing, and the lab's would overwrite them.
  if (channel < 4) {
    if (!InputHasFir(slot, channel)) return;
    StoreLabInputFir(slot, channel, taps);
    // The taps are passed on only if both channels carry the link flag and run in the same mode.
    // The copy takes over the finished result, so the taps are not scaled and analysed again.
    if (Fir(slot).LinkFlags[std::size_t(channel)] == 1)
      for (std::int16_t i = 0; i < 4; ++i)
        if (i != channel && Fir(slot).LinkFlags[std::size_t(i)] == 1 && p.InpEqMode(i) == p.InpEqMode(channel))
          CopyLabFirToInput(slot, channel, i);
  } else {
    if (!OutputHasFir(slot, channel)) return;
    StoreLabOutputFir(slot, channel, taps);
    if (Fir(slot).LinkFlags[std::size_t(channel)] == 1)
      for (std::int16_t j = 4; j < 12; ++j)
        if (j != channel && Fir(slot).LinkFlags[std::size_t(j)] == 1 &&
            p.OutXoverMode(j - 4) == p.OutXoverMode(channel - 4))
          CopyLabFirToOutput(slot, channel, j);
  }
  // The response is redrawn only for the channel whose page is selected.
  if (SelectedPage[std::size_t(slot)] == channel) RefreshChannelResponse(slot, channel);
}

void StoreLabInputFir(std::int16_t slot, std::int16_t ch, const LabTaps& taps) {
  ProgramRecord& p = Prg(slot);
  // Scaling comes first here, so phase flag and latency are taken from the taps the device will
  // get.
  const LabTaps scaled = ScaledTaps(taps);
  const FirFacts facts = Analyse(scaled);
  SetFirName(slot, ch, QStringLiteral("PELLIX IN"), prg::InpFirName, ch, PrgInFirNameOffset);
  p.InpFirTapsHigh(ch) = std::uint8_t(kLabTaps >> 8);
  p.InpFirTapsLow(ch) = std::uint8_t(kLabTaps & 0xFF);
  // The block starts at a fixed offset, not at the channel's own, so the values of other inputs
  // are sent again from the image along with the new ones.
  WriteImageBlock(slot, PrgInFirParamOffset, 8);
  p.InpFirLatencyHigh(ch) = std::uint8_t(facts.latency >> 8);
  p.InpFirLatencyLow(ch) = std::uint8_t(facts.latency & 0xFF);
  PutBit(p.InpFirFlags(), ch, facts.phaseFlag);
  WriteImageBlock(slot, PrgInFirExtraOffset, 9);
  ShowInputFirLabels(slot, ch);
  // The codes must be in the FIR table before the response is calculated and the channel's taps
  // are written, since both calls take only slot and channel.
  StoreTapCodes(slot, ch, scaled);
  CalcFir(slot, ch);
  WriteChannelFir(slot, ch);
  // Sent last, once name, counts, latency and taps have all been written to the device.
  ApplyBlock(slot, 0, std::uint8_t(ch));
  blocks::SetEdited(slot, ch);
}

void StoreLabOutputFir(std::int16_t slot, std::int16_t ch, const LabTaps& taps) {
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  const FirFacts facts = Analyse(taps);  // the response of the taps as received
  const LabTaps scaled = ScaledTaps(taps);
  SetFirName(slot, ch, QStringLiteral("PELLIX OUT"), prg::OutFirName, o, PrgOutFirNameOffset);
  p.OutFirTapsHigh(o) = std::uint8_t(kLabTaps >> 8);
  p.OutFirTapsLow(o) = std::uint8_t(kLabTaps & 0xFF);
  WriteImageBlock(slot, PrgOutFirParamOffset, 16);
  p.OutFirType(o) = 4;
  // Unlike the blocks around it, this write is one byte at the output's own offset and leaves the
  // others out.
  WriteImageBlock(slot, PrgOutFirModeOffset + o, 1);
  p.OutFirLatencyHigh(o) = std::uint8_t(facts.latency >> 8);
  p.OutFirLatencyLow(o) = std::uint8_t(facts.latency & 0xFF);
  PutBit(p.OutFirFlags(), o, facts.phaseFlag);
  WriteImageBlock(slot, PrgOutFirExtraOffset, 17);
  blocks::ShowFirInfo(slot, ch);
  StoreTapCodes(slot, ch, scaled);
  CalcFir(slot, ch);
  WriteChannelFir(slot, ch);
  ApplyBlock(slot, 1, std::uint8_t(o));
  // Outputs carry this extra mark for their preset; the input path above has no such step.
  blocks::MarkOutPresetChanged(slot, ch);
  blocks::SetEdited(slot, ch);
}

void CopyLabFirToInput(std::int16_t slot, std::int16_t src, std::int16_t dst) {
  ProgramRecord& p = Prg(slot);
  Fir(slot).FirNames[std::size_t(dst)] = Fir(slot).FirNames[std::size_t(src)];
  // Copied as 16 raw bytes, which the source already holds padded.
  for (int j = 0; j < 16; ++j) p.InpFirName(dst, j) = p.InpFirName(src, j);
  WriteImageBlock(slot, PrgInFirNameOffset + 16 * dst, 16);
  ShowFirName(slot, dst);
  p.InpFirTapsHigh(dst) = p.InpFirTapsHigh(src);
  p.InpFirTapsLow(dst) = p.InpFirTapsLow(src);
  WriteImageBlock(slot, PrgInFirParamOffset, 8);
  p.InpFirLatencyHigh(dst) = p.InpFirLatencyHigh(src);
  p.InpFirLatencyLow(dst) = p.InpFirLatencyLow(src);
  // The flags of all inputs share a byte, so a single bit is carried over and the other channels
  // keep theirs.
  PutBit(p.InpFirFlags(), dst, BitOf(p.InpFirFlags(), src));
  WriteImageBlock(slot, PrgInFirExtraOffset, 9);
  CopyCurves(slot, src, dst);
  // Taps and curves are taken over in memory before WriteChannelFir, which is told only the target
  // channel.
  Fir(slot).Taps[std::size_t(dst)] = Fir(slot).Taps[std::size_t(src)];
  WriteChannelFir(slot, dst);
  ApplyBlock(slot, 0, std::uint8_t(dst));
  blocks::SetEdited(slot, dst);
}

void CopyLabFirToOutput(std::int16_t slot, std::int16_t src, std::int16_t dst) {
  ProgramRecord& p = Prg(slot);
  // Two numberings run side by side: the FIR table and the display use src and dst, the program
  // record s and d. Copying channel 5 to channel 8 means s = 1 and d = 4.
  const int s = src - 4, d = dst - 4;
  Fir(slot).FirNames[std::size_t(dst)] = Fir(slot).FirNames[std::size_t(src)];
  for (int j = 0; j < 16; ++j) p.OutFirName(d, j) = p.OutFirName(s, j);
  WriteImageBlock(slot, PrgOutFirNameOffset + 16 * d, 16);
  ShowFirName(slot, dst);
  p.OutFirTapsHigh(d) = p.OutFirTapsHigh(s);
  p.OutFirTapsLow(d) = p.OutFirTapsLow(s);
  WriteImageBlock(slot, PrgOutFirParamOffset, 16);
  // The type goes along with the taps, a step that inputs do not have.
  p.OutFirType(d) = p.OutFirType(s);
  WriteImageBlock(slot, PrgOutFirModeOffset + d, 1);
  p.OutFirLatencyHigh(d) = p.OutFirLatencyHigh(s);
  p.OutFirLatencyLow(d) = p.OutFirLatencyLow(s);
  PutBit(p.OutFirFlags(), d, BitOf(p.OutFirFlags(), s));
  WriteImageBlock(slot, PrgOutFirExtraOffset, 17);
  CopyCurves(slot, src, dst);
  Fir(slot).Taps[std::size_t(dst)] = Fir(slot).Taps[std::size_t(src)];
  WriteChannelFir(slot, dst);
  ApplyBlock(slot, 1, std::uint8_t(d));
  blocks::MarkOutPresetChanged(slot, dst);
  blocks::SetEdited(slot, dst);
}

std::optional<LabHeldCorrection> HeldLabCorrection(std::int16_t slot, std::int16_t channel) {
  // The answer is empty unless slot and channel are the lab's own and the editor is open.
  if (!Acts(slot, channel, true)) return std::nullopt;
  const ProgramRecord& p = Prg(slot);
  const bool input = channel < 4;
  const int within = input ? channel : channel - 4;
  const int mode = input ? p.InpEqMode(channel) : p.OutXoverMode(within);
  const std::uint8_t side = input ? 0 : 1;
  const auto held = [&](std::uint8_t command, int index, bool imageBit) {
    // A state the lab relayed itself wins over the image, because the device holds that one. With
    // 1 relayed and 0 in the image the reply is 1; with nothing noted the image bit decides. Any
    // nonzero state is reported as 1.
    const auto relayed = devices::LabRelayedBypass(slot, command, side, std::uint8_t(index));
    return relayed ? std::uint8_t(*relayed != 0 ? 1 : 0) : std::uint8_t(imageBit ? 1 : 0);
  };
  LabHeldCorrection c;
  // For an input the bit depends on the mode as well as the channel, and it must be the same one
  // the bypass switch sets.
  const int bit = input ? blocks::InpSectionBit(mode, channel, 0) : within;
  c.PeqBypass = held(CmdSetBypass, bit, BitOf(input ? p.InpEqBypass() : p.OutEqBypass(), bit) != 0);
  // The same range is used as for loading, so bands read here can be sent back in the same order.
  // Without a range the list stays empty.
  if (const auto range = LabPeqBandRange(DeviceTable[std::size_t(slot)].ModelType, channel, mode)) {
    for (int b = range->First; b <= range->Last; ++b) {
      if (input)
        c.Bands.push_back({p.InpPeqType(channel, b), p.InpPeqFreqHigh(channel, b), p.InpPeqFreqLow(channel, b),
                           p.InpPeqQ(channel, b), p.InpPeqGain(channel, b)});
      else
        c.Bands.push_back({p.OutPeqType(within, b), p.OutPeqFreqHigh(within, b), p.OutPeqFreqLow(within, b),
                           p.OutPeqQ(within, b), p.OutPeqGain(within, b)});
    }
  }
  // In a mode without a FIR both fields keep their initial values.
  if (input ? InputHasFir(slot, channel) : OutputHasFir(slot, channel)) {
    c.FirBypass = held(CmdSetFirBypass, within, BitOf(input ? p.InpFirBypass() : p.OutFirBypass(), within) != 0);
    // These are the stored device codes, after scaling and quantising, not the taps as the lab
    // sent them.
    c.TapCodes = Fir(slot).Taps[std::size_t(channel)];
  }
  return c;
}

}  // namespace shell
