/*
 * Puts a prepared FIR into the program image and the FIR tables, hands it on for the device block
 * by block, and repeats it on linked channels. Each program block is changed in ProgramTable first
 * and then written from there, so both carry the same bytes. The taps follow, then an apply
 * command for the channel. The linked copies read the source channel's stored state, not the
 * PreparedFir, so the store has to come first. A store that ends early with false leaves its
 * changes to the image and tables in place.
 */
#include "fir/fir_store.h"

#include <array>

#include "fir/device_writes.h"
#include "fir/fir_response.h"
#include "fir/hooks.h"
#include "link/device_memory.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/transport.h"
#include "tables/grids.h"
#include "filters/state.h"
#include "ui/common/hook.h"
#include "ui/common/masks.h"
#include "ui/common/numbers.h"
#include "ui/common/state.h"

namespace fir {

namespace {

// Progress is optional: an empty callback is skipped.
void Step(const StoreProgress& p, int value, int max) {
  if (p) p(value, max);
}

bool Connected(std::int16_t slot) { return DeviceTable[std::size_t(slot)].Connected != 0; }

// Pads with blanks past the end and replaces a character that does not fit one byte by '?'. The
// name "ab" gives 97, 98 and then 32 for the other fourteen positions.
std::uint8_t NameByte(const QString& name, int i) {
  if (i >= name.size()) return 32;
  const char16_t u = name[i].unicode();
  return u <= 0xFF ? std::uint8_t(u) : std::uint8_t('?');
}

// `kind` is 0 for an input and 1 for an output, `index` counts within that group. LastLinkResult
// is overwritten on success too, so it tells about the latest apply only.
bool Apply(std::int16_t slot, int kind, int index) {
  const bool ok = SendDeviceCommand(slot, CmdApplyBlock, std::uint8_t(kind), std::uint8_t(index)) == 0;
  LastLinkResult = ok ? 0 : -1;
  return ok;
}

// Input blocks of the program image.
bool WriteInName(std::int16_t slot, int c) {
  std::array<std::uint8_t, 16> b{};
  for (int i = 0; i < 16; ++i) b[std::size_t(i)] = ProgramTable[std::size_t(slot)].InpFirName(c, i);
  return WriteProgramBytes(slot, PrgInFirNameOffset + 16 * c, b);
}
// Sends the counts of all four inputs as one block: first the four high bytes, then the four low
// ones. 512 taps on input 1 put 2 into byte 1 and 0 into byte 5.
bool WriteInCounts(std::int16_t slot) {
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  std::array<std::uint8_t, 8> b{};
  for (int i = 0; i < 4; ++i) {
    b[std::size_t(i)] = p.InpFirTapsHigh(i);
    b[std::size_t(4 + i)] = p.InpFirTapsLow(i);
  }
  return WriteProgramBytes(slot, PrgInFirParamOffset, b);
}
// The latencies use the split layout of the counts; the mask byte with the mode bits of the inputs
// follows as the ninth byte.
bool WriteInExtra(std::int16_t slot) {
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  std::array<std::uint8_t, 9> b{};
  for (int i = 0; i < 4; ++i) {
    b[std::size_t(i)] = p.InpFirLatencyHigh(i);
    b[std::size_t(4 + i)] = p.InpFirLatencyLow(i);
  }
  b[8] = p.InpFirFlags();
  return WriteProgramBytes(slot, PrgInFirExtraOffset, b);
}

// Output blocks.
bool WriteOutName(std::int16_t slot, int o) {
  std::array<std::uint8_t, 16> b{};
  for (int i = 0; i < 16; ++i) b[std::size_t(i)] = ProgramTable[std::size_t(slot)].OutFirName(o, i);
  return WriteProgramBytes(slot, PrgOutFirNameOffset + 16 * o, b);
}
// Eight outputs, so the low bytes start at 8 here and not at 4.
bool WriteOutCounts(std::int16_t slot) {
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  std::array<std::uint8_t, 16> b{};
  for (int i = 0; i < 8; ++i) {
    b[std::size_t(i)] = p.OutFirTapsHigh(i);
    b[std::size_t(8 + i)] = p.OutFirTapsLow(i);
  }
  return WriteProgramBytes(slot, PrgOutFirParamOffset, b);
}
void WriteOutType(std::int16_t slot, int o) {
  const std::array<std::uint8_t, 1> b{ProgramTable[std::size_t(slot)].OutFirType(o)};
  WriteProgramBytes(slot, PrgOutFirModeOffset + o, b);
}
// Type, H-Freq, L-Freq, attenuation and window as the record holds them.
void WriteOutSettings(std::int16_t slot, int o) {
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  WriteOutType(slot, o);
  // Index 0 is the high byte, as StoreOutputFir fills it.
  const std::array<std::uint8_t, 2> hf{p.OutFirLpFreq(o, 0), p.OutFirLpFreq(o, 1)};
  WriteProgramBytes(slot, PrgOutFirLpFreqOffset + 2 * o, hf);
  const std::array<std::uint8_t, 2> lf{p.OutFirHpFreq(o, 0), p.OutFirHpFreq(o, 1)};
  WriteProgramBytes(slot, PrgOutFirHpFreqOffset + 2 * o, lf);
  const std::array<std::uint8_t, 1> att{p.OutFirAttenuation(o)};
  WriteProgramBytes(slot, PrgOutFirAttenuationOffset + o, att);
  const std::array<std::uint8_t, 1> win{p.OutFirWindow(o)};
  WriteProgramBytes(slot, PrgOutFirWindowOffset + o, win);
}

// Copies the finished curves instead of computing them again. That holds because the callers also
// give the target the source's mode bit, the other input of CalcFirResponse besides the taps.
void CopyTapsAndCurves(std::int16_t slot, int from, int to) {
  FirRecord& fr = FirTable[std::size_t(slot)];
  fr.Taps[std::size_t(to)] = fr.Taps[std::size_t(from)];
  fr.FirNames[std::size_t(to)] = fr.FirNames[std::size_t(from)];
  const auto m = FirCurveMagnitude.Read(slot, std::int16_t(from));
  const auto ph = FirCurvePhase.Read(slot, std::int16_t(from));
  // The values are taken into local buffers before Write is called, so the copy does not depend on
  // the Read views staying valid.
  std::vector<float> mv(m.begin(), m.end()), pv(ph.begin(), ph.end());
  auto mt = FirCurveMagnitude.Write(slot, std::int16_t(to));
  auto pt = FirCurvePhase.Write(slot, std::int16_t(to));
  std::copy(mv.begin(), mv.end(), mt.begin());
  std::copy(pv.begin(), pv.end(), pt.begin());
}

void Mark(std::int16_t slot, std::int16_t ch) {
  hook::Need(Hooks.MarkEdited)(slot, ch);
}

}  // namespace

// The store functions do not mark their own channel; the linked copies mark each target
// themselves. Outputs also set their changed flag, indexed from 0: channel 7 sets entry 3.
void MarkStored(std::int16_t slot, std::int16_t channel) {
  if (!image::IsValidSlot(slot) || channel < 0 || channel > 11) return;
  if (channel >= 4) FirTable[std::size_t(slot)].OutPresetChanged[std::size_t(channel - 4)] = 1;
  Mark(slot, channel);
}

// Takes inputs 0..3. A failed name write, count write or apply ends the store with false at once.
bool StoreInputFir(std::int16_t slot, std::int16_t c, const PreparedFir& f, const StoreProgress& progress) {
  if (!image::IsValidSlot(slot) || c < 0 || c > 3) return false;
  // Remembered so that the end can tell a link lost during the store from a store made without a
  // device; the latter can still return true.
  const bool wasConnected = Connected(slot);
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  FirRecord& fr = FirTable[std::size_t(slot)];
  Step(progress, 0, 9);

  fr.FirNames[std::size_t(c)] = f.Name;
  for (int i = 0; i < 16; ++i) p.InpFirName(c, i) = NameByte(f.Name, i);
  if (!WriteInName(slot, c)) return false;
  Step(progress, 1, 9);
  ShowFirName(slot, c);

  // The count can reach 512 and needs two bytes: 512 is stored as 2 and 0, 300 as 1 and 44.
  p.InpFirTapsHigh(c) = std::uint8_t(f.Count >> 8);
  p.InpFirTapsLow(c) = std::uint8_t(f.Count);
  if (!WriteInCounts(slot)) return false;
  Step(progress, 2, 9);

  p.InpFirLatencyHigh(c) = std::uint8_t(f.Curves.MainTap >> 8);
  p.InpFirLatencyLow(c) = std::uint8_t(f.Curves.MainTap);
  // The new mask comes back in WordScratch[3] and has to be fetched before another mask call can
  // replace it.
  SetMaskBit(c, std::int16_t(f.Flag), 0, 0, 0, p.InpFirFlags());
  p.InpFirFlags() = WordScratch[3];
  WriteInExtra(slot);

  // The taps and the mode bit above must be in the tables by now, because CalcFirResponse reads
  // both from there and not from `f`.
  fr.Taps[std::size_t(c)] = f.Codes;
  CalcFirResponse(slot, c);
  WriteChannelFir(slot, c);
  if (!Apply(slot, 0, c & 3)) return false;
  Step(progress, 3, 9);
  return !(wasConnected && !Connected(slot));
}

// Does nothing unless the source itself is linked. Progress starts again at 0 of 5 for each
// target, and a failed write or apply does not stop the remaining ones.
void CopyFirToLinkedInputs(std::int16_t slot, std::int16_t c, const StoreProgress& progress) {
  if (!image::IsValidSlot(slot) || c < 0 || c > 3) return;
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  const FirRecord& fr = FirTable[std::size_t(slot)];
  if (fr.LinkFlags[std::size_t(c)] != 1) return;
  for (std::int16_t t = 0; t < 4; ++t) {
    if (t == c || fr.LinkFlags[std::size_t(t)] != 1) continue;
    Step(progress, 0, 5);
    for (int i = 0; i < 16; ++i) p.InpFirName(t, i) = p.InpFirName(c, i);
    FirTable[std::size_t(slot)].FirNames[std::size_t(t)] = fr.FirNames[std::size_t(c)];
    WriteInName(slot, t);
    Step(progress, 1, 5);
    ShowFirName(slot, t);
    p.InpFirTapsHigh(t) = p.InpFirTapsHigh(c);
    p.InpFirTapsLow(t) = p.InpFirTapsLow(c);
    WriteInCounts(slot);
    Step(progress, 2, 5);
    p.InpFirLatencyHigh(t) = p.InpFirLatencyHigh(c);
    p.InpFirLatencyLow(t) = p.InpFirLatencyLow(c);
    // Source and target bits share one byte, so it is stored back in each pass; the next target
    // builds on it.
    SetMaskBit(t, TestMaskBit(c, 0, 0, 0, p.InpFirFlags()), 0, 0, 0, p.InpFirFlags());
    p.InpFirFlags() = WordScratch[3];
    WriteInExtra(slot);
    CopyTapsAndCurves(slot, c, t);
    WriteChannelFir(slot, t);
    Step(progress, 3, 5);
    Apply(slot, 0, t);
    Step(progress, 4, 5);
    Mark(slot, t);
  }
}

// Takes channels 4..11. The program image counts outputs from 0, the FIR tables by channel, hence
// `o` beside `c`: channel 4 is output 0.
bool StoreOutputFir(std::int16_t slot, std::int16_t c, const PreparedFir& f, const OutFirDesign& d, bool loadOnly,
                    const StoreProgress& progress) {
  if (!image::IsValidSlot(slot) || c < 4 || c > 11) return false;
  const int o = c - 4;
  const bool wasConnected = Connected(slot);
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  FirRecord& fr = FirTable[std::size_t(slot)];
  Step(progress, 0, 9);

  fr.FirNames[std::size_t(c)] = f.Name;
  for (int i = 0; i < 16; ++i) p.OutFirName(o, i) = NameByte(f.Name, i);
  if (!WriteOutName(slot, o)) return false;
  Step(progress, 1, 9);
  ShowFirName(slot, c);

  p.OutFirTapsHigh(o) = std::uint8_t(f.Count >> 8);
  p.OutFirTapsLow(o) = std::uint8_t(f.Count);
  if (!WriteOutCounts(slot)) return false;
  Step(progress, 2, 9);

  // With `loadOnly` the type becomes kExternal whatever the design says; the frequencies,
  // attenuation and window are still taken from `d`.
  p.OutFirType(o) = std::uint8_t(loadOnly ? std::int16_t(kExternal) : d.Type);
  // The upper frequency goes into the low-pass field and the lower one into the high-pass field,
  // high byte first: 20000 Hz becomes 78 and 32.
  p.OutFirLpFreq(o, 0) = std::uint8_t(d.HighHz >> 8);
  p.OutFirLpFreq(o, 1) = std::uint8_t(d.HighHz);
  p.OutFirHpFreq(o, 0) = std::uint8_t(d.LowHz >> 8);
  p.OutFirHpFreq(o, 1) = std::uint8_t(d.LowHz);
  p.OutFirAttenuation(o) = std::uint8_t(d.AttIndex);
  p.OutFirWindow(o) = std::uint8_t(d.Window);
  WriteOutSettings(slot, o);

  p.OutFirLatencyHigh(o) = std::uint8_t(f.Curves.MainTap >> 8);
  p.OutFirLatencyLow(o) = std::uint8_t(f.Curves.MainTap);
  SetMaskBit(std::int16_t(o), std::int16_t(f.Flag), 0, 0, 0, p.OutFirFlags());
  p.OutFirFlags() = WordScratch[3];
  WriteOutFirExtra(slot);

  fr.Taps[std::size_t(c)] = f.Codes;
  // Only ever set here; storing a FIR from another source leaves the marker as it is.
  if (f.FromLab) p.AeqMarker() = 1;
  CalcFirResponse(slot, c);
  WriteChannelFir(slot, c);
  if (!Apply(slot, 1, o)) return false;
  Step(progress, 3, 9);
  return !(wasConnected && !Connected(slot));
}

void StoreToLinkedOutputs(std::int16_t slot, std::int16_t c, const StoreProgress& progress) {
  if (!image::IsValidSlot(slot) || c < 4 || c > 11) return;
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  const FirRecord& fr = FirTable[std::size_t(slot)];
  if (fr.LinkFlags[std::size_t(c)] != 1) return;
  const int o = c - 4;
  for (std::int16_t t = 4; t < 12; ++t) {
    const int ot = t - 4;
    // A linked output is passed over when its crossover mode differs from the source's, as the
    // settings copied below depend on that mode.
    if (t == c || fr.LinkFlags[std::size_t(t)] != 1 || p.OutXoverMode(ot) != p.OutXoverMode(o)) continue;
    Step(progress, 0, 5);
    for (int i = 0; i < 16; ++i) p.OutFirName(ot, i) = p.OutFirName(o, i);
    FirTable[std::size_t(slot)].FirNames[std::size_t(t)] = fr.FirNames[std::size_t(c)];
    WriteOutName(slot, ot);
    Step(progress, 1, 5);
    ShowFirName(slot, t);
    p.OutFirTapsHigh(ot) = p.OutFirTapsHigh(o);
    p.OutFirTapsLow(ot) = p.OutFirTapsLow(o);
    WriteOutCounts(slot);
    Step(progress, 2, 5);
    // In mode 3 only the type is set and sent; the target keeps its own frequencies, attenuation
    // and window.
    if (p.OutXoverMode(o) == 3) {
      p.OutFirType(ot) = kExternal;
      WriteOutType(slot, ot);
    } else {
      p.OutFirType(ot) = p.OutFirType(o);
      for (int k = 0; k < 2; ++k) {
        p.OutFirLpFreq(ot, k) = p.OutFirLpFreq(o, k);
        p.OutFirHpFreq(ot, k) = p.OutFirHpFreq(o, k);
      }
      p.OutFirAttenuation(ot) = p.OutFirAttenuation(o);
      p.OutFirWindow(ot) = p.OutFirWindow(o);
      WriteOutSettings(slot, ot);
    }
    CopyTapsAndCurves(slot, c, t);
    p.OutFirLatencyHigh(ot) = p.OutFirLatencyHigh(o);
    p.OutFirLatencyLow(ot) = p.OutFirLatencyLow(o);
    // The inner call reads the source's bit before SetMaskBit runs, since arguments are evaluated
    // before the call.
    SetMaskBit(std::int16_t(ot), TestMaskBit(std::int16_t(o), 0, 0, 0, p.OutFirFlags()), 0, 0, 0, p.OutFirFlags());
    p.OutFirFlags() = WordScratch[3];
    WriteOutFirExtra(slot);
    WriteChannelFir(slot, t);
    Step(progress, 3, 5);
    Apply(slot, 1, ot);
    Step(progress, 4, 5);
    // MarkStored rather than Mark, so that the target's changed flag is set as well.
    MarkStored(slot, t);
  }
}

}  // namespace fir
