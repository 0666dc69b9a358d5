/*
 * Keeps an output's crossover settings in step between the program image, the editor page, the
 * device, linked outputs and the read-back program. Mode 0 uses two IIR filters, 1 the XAL
 * crossover, 2 a FIR, and 3 a FIR together with IIR filters; the mode decides which slope fields
 * count. Load routines show and send what the image holds, Link routines copy it to partners, and
 * AutoUpdate routines take over ReadBackProgram. Channels 4..11 are outputs 0..7 in the record. A
 * new mode goes into the image before the routines that depend on it run.
 */
#include "blocks/xover.h"

#include <array>

#include "blocks/common.h"
#include "blocks/fir_blocks.h"
#include "blocks/image_writes.h"
#include "blocks/state.h"
#include "filters/channel_sum.h"
#include "filters/state.h"
#include "filters/xover_response.h"
#include "fir/device_writes.h"
#include "fir/output_fir.h"
#include "fir/xal.h"
#include "link/blocks.h"
#include "link/image/memory_map.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

constexpr double kFrameWidth = 3195;
// Frames of the output filter page: FramePar elements.
constexpr int kFrameHp = 6, kFrameLp = 9, kFrameFir = 19, kFrameXover = 20, kFrameFirInfo = 26;

// Example: high 3 and low 232 give 3 * 256 + 232 = 1000 Hz.
int Freq(std::uint8_t high, std::uint8_t low) { return high * 256 + low; }
int HpFreq(const ProgramRecord& p, int o) { return Freq(p.OutHpFreqHigh(o), p.OutHpFreqLow(o)); }
int LpFreq(const ProgramRecord& p, int o) { return Freq(p.OutLpFreqHigh(o), p.OutLpFreqLow(o)); }

// The slope byte of a filter in the IIR modes 0 and 3; nullptr in any other mode.
std::uint8_t* IirSlope(ProgramRecord& p, int o, int mode, int filter) {
  // Filter 0 is the high pass, otherwise the low pass. The pointer leads into the record, so
  // writing through it changes the program.
  if (mode == 0) return filter == 0 ? &p.OutHpSlope(o) : &p.OutLpSlope(o);
  if (mode == 3) return filter == 0 ? &p.OutHpSlopeMixed(o) : &p.OutLpSlopeMixed(o);
  return nullptr;
}
std::uint8_t& FreqHigh(ProgramRecord& p, int o, int filter) {
  return filter == 0 ? p.OutHpFreqHigh(o) : p.OutLpFreqHigh(o);
}
std::uint8_t& FreqLow(ProgramRecord& p, int o, int filter) {
  return filter == 0 ? p.OutHpFreqLow(o) : p.OutLpFreqLow(o);
}

// Does not ask which output is on the page; AutoUpdateHpLp, for one, checks IsShown before it gets
// here.
void ShowFilter(int filter, int hz, int slope) {
  View().SetText(Ctl::UCTextHpLpF, filter, QString::number(hz));
  View().SetStatus(Ctl::UCComboHpLpS, filter, 0, Entry(XoverTypeNames, slope));
}

// In XAL mode the low pass ends at 20 kHz: a higher value is stored back as 20000.
int LimitXalLowPass(ProgramRecord& p, int o) {
  // 78 * 256 + 32 is 20000, so a stored 22000 becomes the bytes 78 and 32. This changes the image
  // and must therefore run before WriteXalTables sends it.
  if (LpFreq(p, o) < 20000) return LpFreq(p, o);
  p.OutLpFreqHigh(o) = 78;
  p.OutLpFreqLow(o) = 32;
  return 20000;
}

void ShowLowLatency(const ProgramRecord& p, int o) {
  View().SetStatus(Ctl::UCBtnLatency, 0, BitOf(p.OutXalLowLatency(), o), GetLangText(QStringLiteral("StrLOWLATENCY")));
}

// The crossover tables of all eight outputs: frequencies with the mode-0 low-pass slopes
// between them (40 bytes), and the XAL slopes (16).
void WriteXalTables(std::int16_t slot) {
  // Four frequency bytes and one slope for eight outputs make 40 bytes; two XAL slopes for eight
  // outputs make 16. The whole tables are written even if one output changed.
  WriteImageRange(slot, PrgOutHpFreqOffset, 40);
  WriteImageRange(slot, PrgOutXalSlopeOffset, 16);
}

void ShowFirBypass(const ProgramRecord& p, int o) { ShowOnOff(Ctl::UCBtnFirByp, 1, BitOf(p.OutFirBypass(), o)); }

void PlaceFilterFrames(double hpTop, double lpTop) {
  View().PlaceFrame(Ctl::FramePar, kFrameHp, true, 1125, 0, hpTop, kFrameWidth);
  View().PlaceFrame(Ctl::FramePar, kFrameLp, true, 1125, 0, lpTop, kFrameWidth);
}

void ShowPeqFrames(bool visible) {
  for (int i = 4; i <= 7; ++i) View().SetVisible(Ctl::FramePEQOut, i, visible);
}

// The FIR an output in mode 2 or 3 starts from.
void ResetToFlatFir(std::int16_t slot, int ch) { SetFlatFir(slot, std::int16_t(ch)); }
// A FIR of type 4, the type mode 3 sets, is replaced by a flat one. With another type the output
// keeps its FIR settings, and only the tap count is set: 2 * 256 + 0 = 512.
void PrepareFirForMode2(std::int16_t slot, int ch) {
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  if (p.OutFirType(o) == 4) {
    ResetToFlatFir(slot, ch);
  } else {
    p.OutFirTapsHigh(o) = 2;
    p.OutFirTapsLow(o) = 0;
  }
}
// Unlike mode 2, mode 3 starts from a flat FIR whatever the output held before.
void PrepareFirForMode3(std::int16_t slot, int ch) {
  Prg(slot).OutFirType(ch - 4) = 4;
  ResetToFlatFir(slot, ch);
}

// Reads the latency from the image; both callers run LoadXalCrossover first.
void ShowXalLatency(std::int16_t slot, int ch) {
  if (!IsShown(slot, std::int16_t(ch))) return;
  const ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  View().SetText(Ctl::LabelLatency, 0, LatencyCaption(Freq(p.OutFirLatencyHigh(o), p.OutFirLatencyLow(o))));
}

// Index 0 is the high-pass curve, 1 the low-pass curve.
void CalcBothXover(std::int16_t slot, int ch) {
  CalcXoverResponse(slot, std::int16_t(ch), 0);
  CalcXoverResponse(slot, std::int16_t(ch), 1);
}

// Takes fields of output o over from the read-back program.
void TakeOver(std::int16_t slot, std::initializer_list<const ProgramFieldInfo*> fields, int o) {
  // Fields with a single element per output are addressed by the output alone; longer ones, such
  // as a name, are copied element by element.
  ProgramRecord& p = Prg(slot);
  for (const ProgramFieldInfo* f : fields) {
    if (f->Elements == 1) p.At(*f, o) = ReadBackProgram.At(*f, o);
    else
      for (int e = 0; e < f->Elements; ++e) p.At(*f, o, e) = ReadBackProgram.At(*f, o, e);
  }
}
// Each output owns one bit of a shared byte, so copying the whole byte would also change the other
// outputs.
void TakeBitFrom(std::uint8_t& to, std::uint8_t from, int bit) { PutBit(to, bit, BitOf(from, bit)); }

}  // namespace

QString LatencyCaption(int samples) {
  return QStringLiteral("Latency = ") + LatencyMsText(samples, 0.0208, false) + QStringLiteral(" ms");
}

// --- IIR filters ---

void LoadHpLp(std::int16_t slot, std::int16_t ch, std::int16_t filter) {
  if (!IsSlot(slot) || !IsOutput(ch) || (filter != 0 && filter != 1)) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  // In modes 1 and 2 there is no IIR slope, and the call ends without showing or sending anything.
  const std::uint8_t* slope = IirSlope(p, o, p.OutXoverMode(o), filter);
  if (!slope) return;
  const std::uint8_t high = FreqHigh(p, o, filter), low = FreqLow(p, o, filter);
  ShowFilter(filter, Freq(high, low), *slope);
  Send(slot, CmdSetXover, std::uint8_t(o), std::uint8_t(filter), high, low, *slope);
}

// Copies one filter of output a to its linked partners, then recalculates, sends and marks each of
// them. Output a itself is neither shown nor sent here.
void LinkLoadHpLp(std::int16_t slot, std::int16_t a, std::int16_t filter) {
  if (!IsSlot(slot) || !IsOutput(a) || (filter != 0 && filter != 1)) return;
  ProgramRecord& p = Prg(slot);
  const int mode = p.OutXoverMode(a - 4);
  const std::uint8_t* from = IirSlope(p, a - 4, mode, filter);
  if (!from) return;
  for (std::int16_t i : LinkedPartners(slot, a)) {
    const int o = i - 4;
    // A partner in another mode keeps its slope in a different field, so it is left alone.
    if (p.OutXoverMode(o) != mode) continue;
    FreqHigh(p, o, filter) = FreqHigh(p, a - 4, filter);
    FreqLow(p, o, filter) = FreqLow(p, a - 4, filter);
    std::uint8_t* slope = IirSlope(p, o, mode, filter);
    *slope = *from;
    // Gets only slot, channel and filter, so the new frequency and slope have to be in the image
    // by now.
    CalcXoverResponse(slot, i, filter);
    Send(slot, CmdSetXover, std::uint8_t(o), std::uint8_t(filter), FreqHigh(p, o, filter), FreqLow(p, o, filter),
         *slope);
    SetEdited(slot, i);
    MarkOutPresetChanged(slot, i);
  }
}

void AutoUpdateHpLp(std::int16_t slot, std::int16_t ch, std::int16_t filter) {
  if (!EditorShowsSlot(slot) || !IsOutput(ch) || (filter != 0 && filter != 1)) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  std::uint8_t* slope = IirSlope(p, o, p.OutXoverMode(o), filter);
  if (!slope) return;
  // The field is chosen by the image's mode, not the read-back one. Both pointers thus name the
  // same field, and this one cannot be null once slope has passed its test.
  const std::uint8_t* readSlope = IirSlope(ReadBackProgram, o, p.OutXoverMode(o), filter);
  std::uint8_t& high = FreqHigh(p, o, filter);
  std::uint8_t& low = FreqLow(p, o, filter);
  const std::uint8_t readHigh = FreqHigh(ReadBackProgram, o, filter), readLow = FreqLow(ReadBackProgram, o, filter);
  // Without a difference the output must not be marked as edited or its preset as changed.
  if (high == readHigh && low == readLow && *slope == *readSlope) return;
  // high and low are references into the image, so these assignments are the take-over itself.
  high = readHigh;
  low = readLow;
  *slope = *readSlope;
  MarkOutPresetChanged(slot, ch);
  SetEdited(slot, ch);
  CalcXoverResponse(slot, ch, filter);
  if (IsShown(slot, ch)) LoadHpLp(slot, ch, filter);
}

// --- XAL ---

void LoadXalHpLp(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  ShowFilter(0, HpFreq(p, o), p.OutHpSlopeXal(o));
  ShowFilter(1, LimitXalLowPass(p, o), p.OutLpSlopeXal(o));
  ShowLowLatency(p, o);
  // The tables go out before the apply command, which carries only the output number and no
  // values. They already contain the low-pass limit applied above.
  WriteXalTables(slot);
  Send(slot, CmdApplyBlock, 1, std::uint8_t(o));
}

// Gives linked partners the finished XAL result of output a: settings, latency, curves and taps
// are copied instead of being calculated again for each partner.
void LinkLoadXalHpLp(std::int16_t slot, std::int16_t a) {
  if (!IsSlot(slot) || !IsOutput(a)) return;
  ProgramRecord& p = Prg(slot);
  FirRecord& fir = Fir(slot);
  const int ao = a - 4;
  for (std::int16_t i : LinkedPartners(slot, a)) {
    const int o = i - 4;
    if (p.OutXoverMode(o) != p.OutXoverMode(ao)) continue;
    for (const ProgramFieldInfo* f : {&prg::OutHpFreqHigh, &prg::OutHpFreqLow, &prg::OutHpSlopeXal,
                                      &prg::OutLpFreqHigh, &prg::OutLpFreqLow, &prg::OutLpSlopeXal})
      p.At(*f, o) = p.At(*f, ao);
    // The low-latency setting is one bit per output in a shared byte; the other outputs' bits
    // stay.
    PutBit(p.OutXalLowLatency(), o, BitOf(p.OutXalLowLatency(), ao));
    WriteXalTables(slot);

    // Latency and flag must be in the image before WriteOutFirExtra, which is given nothing but
    // the slot.
    p.OutFirLatencyHigh(o) = p.OutFirLatencyHigh(ao);
    p.OutFirLatencyLow(o) = p.OutFirLatencyLow(ao);
    PutBit(p.OutFirFlags(), o, BitOf(p.OutFirFlags(), ao));
    fir::WriteOutFirExtra(slot);
    WriteImageRange(slot, PrgOutXalLowLatencyOffset, 1);

    // The partner receives the source's magnitude and phase curves, so its plot matches the copied
    // taps.
    for (CurveBank* bank : {&FirCurveMagnitude, &FirCurvePhase}) {
      const auto from = bank->Read(slot, a);
      auto to = bank->Write(slot, i);
      std::copy(from.begin(), from.end(), to.begin());
    }
    // The XAL FIR fills taps 0..255; the target's taps past them stay as they are.
    std::array<std::uint8_t, 3 * fir::kXalTaps> bytes{};
    for (int t = 0; t < fir::kXalTaps; ++t) {
      // Each tap is sent as its low 24 bits, highest byte first: 0x123456 becomes 12 34 56, and -2
      // becomes FF FF FE in hex.
      const std::int32_t v = fir.Taps[std::size_t(a)][std::size_t(t)];
      fir.Taps[std::size_t(i)][std::size_t(t)] = v;
      bytes[std::size_t(3 * t)] = std::uint8_t(v >> 16);
      bytes[std::size_t(3 * t + 1)] = std::uint8_t(v >> 8);
      bytes[std::size_t(3 * t + 2)] = std::uint8_t(v);
    }
    // Records 0 for success and -1 for failure. The next partner overwrites it, so after the loop
    // it tells the outcome of the last write.
    LastLinkResult = WriteDeviceBlock(slot, image::FirTapsAddress(i), bytes) ? 0 : -1;
    // Follows the tables and the taps, so that the output is applied with its complete data.
    Send(slot, CmdApplyBlock, 1, std::uint8_t(o));
    MarkOutPresetChanged(slot, i);
    SetEdited(slot, i);
  }
}

// --- crossover mode ---

void ShowXoverModePage(std::int16_t slot, std::int16_t ch, std::int16_t mode) {
  // Lays out the page for the mode passed in, which need not be the one in the image. An unknown
  // mode leaves the page as it is. Mode 1 can also write to the image, through LimitXalLowPass.
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  EditorView& v = View();
  switch (mode) {
    case 0:
      // The FIR frame and the XAL controls are hidden explicitly, since the page may come from any
      // other mode.
      v.PlaceFrame(Ctl::FramePar, kFrameFir, false, 495, 0, 510, kFrameWidth);
      v.SetVisible(Ctl::UCBtnLatency, 0, false);
      v.SetVisible(Ctl::LabelLatency, 0, false);
      PlaceFilterFrames(240, 1830);
      v.PlaceFrame(Ctl::FramePar, kFrameXover, true, 3735, 0, 510, kFrameWidth);
      ShowFilter(0, HpFreq(p, o), p.OutHpSlope(o));
      ShowFilter(1, LpFreq(p, o), p.OutLpSlope(o));
      ShowPeqFrames(true);
      break;
    case 1: {
      v.PlaceFrame(Ctl::FramePar, kFrameFir, false, 495, 0, 510, kFrameWidth);
      PlaceFilterFrames(240, 1830);
      v.PlaceFrame(Ctl::FramePar, kFrameXover, true, 3735, 0, 510, kFrameWidth);
      // Heights are read back after PlaceFrame has set the frame to 3735. A button 300 high lands
      // at 3735 - 300 - 30 = 3405, and a label 200 high is centred on it at 3405 + 150 - 100 =
      // 3455.
      const double buttonTop = v.Height(Ctl::FramePar, kFrameXover) - v.Height(Ctl::UCBtnLatency, 0) - 30;
      v.SetTop(Ctl::UCBtnLatency, 0, buttonTop);
      v.SetTop(Ctl::LabelLatency, 0,
               buttonTop + v.Height(Ctl::UCBtnLatency, 0) / 2 - v.Height(Ctl::LabelLatency, 0) / 2);
      v.SetVisible(Ctl::UCBtnLatency, 0, true);
      ShowLowLatency(p, o);
      v.SetVisible(Ctl::LabelLatency, 0, true);
      ShowFilter(0, HpFreq(p, o), p.OutHpSlopeXal(o));
      ShowFilter(1, LimitXalLowPass(p, o), p.OutLpSlopeXal(o));
      ShowPeqFrames(true);
      break;
    }
    case 2:
      ShowFirBypass(p, o);
      v.PlaceFrame(Ctl::FramePar, kFrameXover, false, 3735, 0, 510, kFrameWidth);
      v.PlaceFrame(Ctl::FramePar, kFrameFir, true, 3735, 0, 510, kFrameWidth);
      v.PlaceFrame(Ctl::FramePar, kFrameFirInfo, true, 2775, 0, 900, kFrameWidth);
      v.SetVisible(Ctl::LabelLatencyFir, 1, false);
      ShowFirInfo(slot, ch);
      ShowPeqFrames(true);
      break;
    case 3: {
      // FIR and crossover frames share the page here: the FIR frame covers 510 to 1425 and the
      // crossover frame starts at 1470. The filter frames move up to fit the lower crossover
      // frame, and the output PEQ frames are hidden.
      PlaceFilterFrames(0, 1350);
      v.PlaceFrame(Ctl::FramePar, kFrameXover, true, 2780, 0, 1470, kFrameWidth);
      ShowFilter(0, HpFreq(p, o), p.OutHpSlopeMixed(o));
      ShowFilter(1, LpFreq(p, o), p.OutLpSlopeMixed(o));
      v.PlaceFrame(Ctl::FramePar, kFrameFirInfo, false, 2775, 0, 480, kFrameWidth);
      v.PlaceFrame(Ctl::FramePar, kFrameFir, true, 915, 0, 510, kFrameWidth);
      ShowFirBypass(p, o);
      ShowPeqFrames(false);
      // A bypassed FIR is shown with 0 ms, while the latency stored in the image remains for when
      // the bypass is lifted.
      const bool bypassed = BitOf(p.OutFirBypass(), o) != 0;
      v.SetText(Ctl::LabelLatencyFir, 1,
                bypassed ? QStringLiteral("Latency = 0 ms")
                         : LatencyCaption(Freq(p.OutFirLatencyHigh(o), p.OutFirLatencyLow(o))));
      v.SetVisible(Ctl::LabelLatencyFir, 1, true);
      break;
    }
    default: break;
  }
}

// Switches an output to a mode: image first, then the page, then the filter data, and finally the
// combined response. A mode outside 0..3 changes the combo caption only.
void ApplyXoverMode(std::int16_t slot, std::int16_t ch, std::int16_t mode) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  View().SetStatus(Ctl::UCComboXoverMode, 0, 0, Entry(OutModeNames, mode));
  switch (mode) {
    case 0:
      p.OutXoverMode(o) = 0;
      ShowXoverModePage(slot, ch, mode);
      CalcBothXover(slot, ch);
      break;
    case 1:
      p.OutXoverMode(o) = 1;
      ShowXoverModePage(slot, ch, mode);
      LoadXalCrossover(slot, ch);
      ShowXalLatency(slot, ch);
      break;
    case 2:
    case 3:
      // The FIR is prepared only on a real change of mode. Applying the same mode again must not
      // replace the FIR the output already has.
      if (p.OutXoverMode(o) != mode) {
        p.OutXoverMode(o) = std::uint8_t(mode);
        if (mode == 2) PrepareFirForMode2(slot, ch);
        else PrepareFirForMode3(slot, ch);
      }
      ShowXoverModePage(slot, ch, mode);
      LoadOutputFir(slot, ch);
      // The second call brings the FIR information and latency up to date with what LoadOutputFir
      // left in the image.
      ShowXoverModePage(slot, ch, mode);
      if (mode == 3) CalcBothXover(slot, ch);
      break;
    default: return;
  }
  RefreshChannelResponse(slot, ch);
}

void LinkLoadXoverMode(std::int16_t slot, std::int16_t b) {
  if (!IsSlot(slot) || !IsOutput(b)) return;
  // A partner is marked as edited even if it already had the mode and CopyXoverMode returned
  // early.
  for (std::int16_t i : LinkedPartners(slot, b)) {
    CopyXoverMode(slot, b, i);
    SetEdited(slot, i);
    View().ApplyLatencyLink(slot);
  }
}

// Gives output t the mode of output s, but not its frequencies or slopes; t goes on with its own.
// Nothing is drawn here.
void CopyXoverMode(std::int16_t slot, std::int16_t s, std::int16_t t) {
  if (!IsSlot(slot) || !IsOutput(s) || !IsOutput(t)) return;
  ProgramRecord& p = Prg(slot);
  const int m = p.OutXoverMode(s - 4), to = t - 4;
  // Equal modes end the call before the FIR preparation, which would otherwise overwrite the
  // target's FIR settings.
  if (p.OutXoverMode(to) == m || m > 3) return;
  p.OutXoverMode(to) = std::uint8_t(m);
  switch (m) {
    case 1: LoadXalCrossover(slot, t); break;
    case 2:
      PrepareFirForMode2(slot, t);
      LoadOutputFir(slot, t);
      break;
    case 3:
      PrepareFirForMode3(slot, t);
      LoadOutputFir(slot, t);
      break;
    default: break;
  }
  Send(slot, CmdSetEqMode, 1, std::uint8_t(to), p.OutXoverMode(to));
  MarkOutPresetChanged(slot, t);
}

// Takes over mode m, found by the re-read, together with the fields that this mode uses. The
// slopes of the other modes stay as they were in the image.
void AutoUpdateXoverMode(std::int16_t slot, std::int16_t ch, std::int16_t m) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  const bool shown = IsShown(slot, ch);
  if (shown) View().SetStatus(Ctl::UCComboXoverMode, 0, 0, Entry(OutModeNames, m));
  SetEdited(slot, ch);
  // An unknown mode still updates the caption and the edited mark, but never reaches the image.
  if (m < 0 || m > 3) return;
  p.OutXoverMode(o) = std::uint8_t(m);
  switch (m) {
    case 0:
      TakeOver(slot, {&prg::OutHpFreqHigh, &prg::OutHpFreqLow, &prg::OutHpSlope, &prg::OutLpFreqHigh,
                      &prg::OutLpFreqLow, &prg::OutLpSlope}, o);
      MarkOutPresetChanged(slot, ch);
      CalcBothXover(slot, ch);
      break;
    case 1:
      TakeOver(slot, {&prg::OutHpFreqHigh, &prg::OutHpFreqLow, &prg::OutHpSlopeXal, &prg::OutLpFreqHigh,
                      &prg::OutLpFreqLow, &prg::OutLpSlopeXal}, o);
      TakeBitFrom(p.OutXalLowLatency(), ReadBackProgram.OutXalLowLatency(), o);
      MarkOutPresetChanged(slot, ch);
      // The page is laid out before the crossover is loaded, and the latency text follows once
      // that is done. The early return skips the page call at the end.
      if (shown) {
        ShowLowLatency(p, o);
        ShowXoverModePage(slot, ch, 1);
      }
      LoadXalCrossover(slot, ch);
      ShowXalLatency(slot, ch);
      return;
    case 2:
    case 3:
      // These fields describe the FIR; the tap values themselves are not copied here.
      TakeOver(slot, {&prg::OutFirTapsHigh, &prg::OutFirTapsLow, &prg::OutFirType, &prg::OutFirAttenuation,
                      &prg::OutFirWindow, &prg::OutFirLpFreq, &prg::OutFirHpFreq}, o);
      MarkOutPresetChanged(slot, ch);
      TakeOver(slot, {&prg::OutFirName}, o);
      // FirNames keeps a separate copy of the name, so it is renewed after the name bytes have
      // been taken over.
      Fir(slot).FirNames[std::size_t(ch)] = GetFirName(slot, ch);
      TakeBitFrom(p.OutFirBypass(), ReadBackProgram.OutFirBypass(), o);
      TakeOver(slot, {&prg::OutFirLatencyHigh, &prg::OutFirLatencyLow}, o);
      TakeBitFrom(p.OutFirFlags(), ReadBackProgram.OutFirFlags(), o);
      // Mode 3 also runs the IIR filters, so it needs frequencies and mixed slopes before both
      // curves are recalculated.
      if (m == 3) {
        TakeOver(slot, {&prg::OutHpFreqHigh, &prg::OutHpFreqLow, &prg::OutHpSlopeMixed, &prg::OutLpFreqHigh,
                        &prg::OutLpFreqLow, &prg::OutLpSlopeMixed}, o);
        CalcBothXover(slot, ch);
      }
      break;
    default: break;
  }
  // Drawn last, so that the page shows the fields just taken over.
  if (shown) ShowXoverModePage(slot, ch, std::int16_t(p.OutXoverMode(o)));
}

}  // namespace blocks
