// The correction kind, the MAGN/PHASE switches, the boost, the FIR options, the two
// frequency ranges and the IIR count of the ZOV panel.

#include "lab/params/correction.h"

#include <cmath>

#include "lab/params/bands.h"
#include "lab/params/channel_kind.h"
#include "lab/params/editors.h"
#include "lab/params/engine.h"
#include "lab/params/number.h"
#include <algorithm>
#include "lab/params/param_parts.h"
#include "lab/params/state.h"
#include "lab/plots/plot_model.h"
#include "lab/results/results.h"
#include "lab/shell/host_state.h"
#include "lab/shell/page_switch.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace lab::params {

CorrPanelView CorrPanel;
double MaxFirLatency = FirLatencyLimit(512);
CorrPlotCalls CorrPlots;

namespace {

constexpr int kFirstPlot = 0, kPlots = 3;
constexpr double kMinHz = 20.0, kMaxHz = 20000.0;


// Called after CorrPanel has been written, so that the handler finds the finished state; a method
// that sets panel fields without reaching this call leaves the change unannounced.
void Changed() {
  hook::Need(CorrPlots.Changed)();
}

void WrongValue(const char* titleKey, gui::Icon icon) {
  gui::MsgBox(Lang("StrWrongValue"), Lang(titleKey), icon, gui::Buttons::Ok);
}

// The colour follows the on state alone: a lit box may still be disabled. greyWhenOff picks grey
// instead of the usual off colour.
CheckView Check(bool on, bool enabled = true, bool greyWhenOff = false) {
  return {on, enabled, on ? kLit : (greyWhenOff ? kGrey : kOptionOff)};
}
// Shows the box as off and greyed without touching the parameter behind it, so the stored choice
// reappears once the box is enabled again.
CheckView Disabled() { return {false, false, kGrey}; }
ShapeView Shape(bool lit) { return lit ? ShapeView{kLit, kLit} : ShapeView{}; }

void ForEachPlot(const std::function<void(int)>& f, int except = -1) {
  for (int i = kFirstPlot; i < kPlots; ++i)
    if (i != except) f(i);
}
void EnablePlots() {
  ForEachPlot([](int p) { hook::Need(CorrPlots.SetPlotEnabled)(p); });
}

std::int16_t& ShowFlag(int index) { return ViewState.ShowCorrHandles[std::size_t(index)]; }

// The show flag of a correction that goes off is cleared with its button.
void ClearShowFlag(int index) {
  // A flag that is already off needs no refresh of the plots.
  if (!ShowFlag(index)) return;
  ShowFlag(index) = 0;
  CorrPanel.ShowStatus[std::size_t(index)] = 0;
  EnablePlots();
}

void FirToEngine() {
  if (gAeq) gAeq->FirChanged(FirParams);
}
void CorrToEngine(int index) {
  if (!gAeq) return;
  if (index == 0)
    gAeq->CorrMagnChanged(MagnCorrParams);
  else
    gAeq->CorrPhaseChanged(PhaseCorrParams);
}


void ShowOptionCorr(int index, bool enabled) {
  const bool on = Corr(index).Enabled;
  CorrPanel.OptionCorr[std::size_t(index)] = Check(on, enabled, true);
}

QString LatencyText(double v) { return RoundedText(v, 2); }

}  // namespace

// Rounded to one decimal: 512 taps give 464 * 0.0208333 = 9.67, so 9.7, and 256 taps give 4.3. A
// count of 48 gives 0.
double FirLatencyLimit(std::int32_t taps) { return RoundEven((taps - 48) * 0.0208333333333333, 1); }

// ---- Kind ------------------------------------------------------------------------------

void PaintKindShapes() {
  for (std::size_t i = 0; i < CorrPanel.KindShapes.size(); ++i)
    CorrPanel.KindShapes[i] = Shape(std::int32_t(i) == AeqSettings.CorrectionKind);
}

void LabelSelCorr_Click(std::int16_t index) {
  if (index < 0 || index > 2) return;
  // Capability 1 refuses kinds 0 and 2, capability 0 refuses kinds 1 and 2, and capability 2
  // accepts all three. LoadInfoDevice relies on kind 0 being accepted at capability 0.
  const std::int32_t capability = GetChannelAeqKind(LabSlot, LabChannel);
  const char* refusal = nullptr;
  const char* title = "FIR";
  if (index == 0 && capability == 1) refusal = "StrMsgBox_8";
  if (index == 1 && capability == 0) refusal = "StrMsgBox_9", title = "IIR";
  if (index == 2 && capability != 2) refusal = "StrMsgBox_10";
  if (refusal) {
    gui::MsgBox(Lang(refusal), QString::fromLatin1(title), gui::Icon::Exclamation, gui::Buttons::Ok);
    return;
  }
  // Tested after the refusals, so clicking the current kind still reports that the channel cannot
  // take it, but an accepted repeat starts no new computation.
  if (index == AeqSettings.CorrectionKind) return;
  AeqSettings.CorrectionKind = index;
  if (index == 1) ClearShowFlag(1);
  // IIR alone has no phase correction: PHASE is greyed but keeps its value.
  if (index == 1)
    CorrPanel.OptionCorr[1] = Disabled();
  else
    ShowOptionCorr(1, true);
  // Run before the engine hears of the new kind, and its result kept, because it may change the
  // FIR flags the engine designs from.
  const bool firChanged = RefreshFirOptions();
  if (gAeq) gAeq->SetCorrectionKind(AeqSettings.CorrectionKind);
  // The engine designs from what the panel now shows.
  if (firChanged) FirToEngine();
  PaintKindShapes();
  LayoutCorrPanel();
}

void ToggleCorrOption(std::int16_t index) {
  if (index < 0 || index > 1) return;
  // Kind 1 has no phase correction, so its switch is locked and the stored value stays as it is.
  if (index == 1 && AeqSettings.CorrectionKind == 1) return;
  audio::AeqParamCorrection& c = Corr(index);
  c.Enabled = !c.Enabled;
  CorrPanel.OptionCorr[std::size_t(index)] = Check(c.Enabled);
  if (!c.Enabled) ClearShowFlag(index);
  // Only the phase switch affects the FIR options, so the short circuit skips the refresh for
  // magnitude. Switching phase off can expose conflicting phase flags, which are then settled and
  // sent after the correction itself.
  const bool firChanged = index == 1 && RefreshFirOptions();
  LayoutCorrPanel();
  CorrToEngine(index);
  if (firChanged) FirToEngine();
}

// Brings the panel in line with FirParams and leaves at most one of minimum phase, linear phase
// and automatic latency set, in that order of priority: with minimum phase and automatic latency
// both on, the latter goes off and the result is true. While phase correction is on the flags are
// left alone and only the two boxes are greyed. A caller that has not sent the FIR parameters must
// do so on true.
bool RefreshFirOptions() {
  audio::AeqParamFir& f = FirParams;
  const audio::AeqParamFir before = f;
  if (PhaseCorrParams.Enabled) {
    CorrPanel.MinPhase = CorrPanel.LinearPhase = Disabled();
  } else {
    if (f.MinimumPhase) {
      f.LinearPhase = f.AutoLatency = false;
    } else if (f.LinearPhase) {
      f.MinimumPhase = f.AutoLatency = false;
    } else if (f.AutoLatency) {
      f.MinimumPhase = f.LinearPhase = false;
    }
    CorrPanel.MinPhase = Check(f.MinimumPhase);
    CorrPanel.LinearPhase = Check(f.LinearPhase);
  }
  CorrPanel.AutoLatencyShape = Shape(f.AutoLatency);
  if (f.AutoLatency) {
    CorrPanel.MinLatency = Check(f.MinimizeLatency);
    CorrPanel.MinError = Check(f.MinimizeError);
  } else {
    CorrPanel.MinLatency = CorrPanel.MinError = Disabled();
    // Only a latency set by hand is written back here; with automatic latency the box keeps what
    // it shows.
    CorrPanel.TextLatency = LatencyText(f.Latency);
  }
  Changed();
  return f.MinimumPhase != before.MinimumPhase || f.LinearPhase != before.LinearPhase ||
         f.AutoLatency != before.AutoLatency;
}

// ---- Boost -----------------------------------------------------------------------------

void ApplyMaxBoost(std::int16_t value) {
  CorrPanel.TextBoost = QString::number(value);
  AeqSettings.MaxBoost = value;
  if (gAeq) gAeq->SetMaxBoost(value);
  Changed();
}

void OnBoostUpDown(std::int16_t upDownValue) {
  // A value set by the code itself must not come back as a user's step and start another
  // computation.
  if (lab::UpdatingControls) return;
  CorrPanel.UpDownBoost = std::clamp<std::int16_t>(upDownValue, 0, 30);
  ApplyMaxBoost(CorrPanel.UpDownBoost);
}

void OnBoostEnter() {
  const std::optional<double> v = ReadNumber(CorrPanel.TextBoost);
  if (!v) {
    WrongValue("StrMaxBoostlc", gui::Icon::Exclamation);
    CorrPanel.TextBoost = QString::number(CorrPanel.UpDownBoost);
    Changed();
    return;
  }
  // Out-of-range input is pulled in, not refused: 41 becomes 30 and -3 becomes 0.
  const auto value = std::int16_t(RoundEven(std::clamp(*v, 0.0, 30.0)));
  lab::UpdatingControls = true;
  CorrPanel.UpDownBoost = value;
  lab::UpdatingControls = false;
  ApplyMaxBoost(value);
}

// ---- FIR -------------------------------------------------------------------------------

void SetLimitFIRTap() {
  audio::AeqParamFir& f = FirParams;
  ChannelMaxFirTaps = GetChannelFirLimit();
  // A box left without Enter (the reconciliation runs outside the key) holds no number:
  // the stored count stands.
  double taps = ReadNumber(CorrPanel.TextTaps).value_or(f.Taps);
  // The floor is applied last, so the count never drops under 256. With a channel limit of 512, an
  // entry of 2000 becomes 512 and one of 100 becomes 256.
  if (taps > ChannelMaxFirTaps) taps = ChannelMaxFirTaps;
  if (taps < 256) taps = 256;
  f.Taps = std::int32_t(RoundEven(taps));
  CorrPanel.TextTaps = QString::number(f.Taps);
  // Derived from the final tap count, so it has to follow the clamping and precede the latency
  // check.
  MaxFirLatency = FirLatencyLimit(f.Taps);
  if (!f.AutoLatency) {
    const double shown = ReadNumber(CorrPanel.TextLatency).value_or(f.Latency);
    // Fewer taps allow less latency: going from 512 to 256 lowers the limit from 9.7 to 4.3, so a
    // latency of 8 becomes 4.3. Both the text and the stored value are tested, since the text may
    // not have been entered yet.
    if (shown > MaxFirLatency || f.Latency > MaxFirLatency) {
      f.Latency = RoundEven(MaxFirLatency, 2);
      CorrPanel.TextLatency = LatencyText(f.Latency);
    }
  }
  Changed();
  FirToEngine();
}

void OnTapsEnter() {
  if (!ReadNumber(CorrPanel.TextTaps)) {
    WrongValue("StrTapslc", gui::Icon::None);
    // The stored count goes back into the box, so the panel again shows what the engine works
    // with.
    CorrPanel.TextTaps = QString::number(FirParams.Taps);
    Changed();
    return;
  }
  SetLimitFIRTap();
}

void OnLatencyEnter() {
  audio::AeqParamFir& f = FirParams;
  const std::optional<double> v = ReadNumber(CorrPanel.TextLatency);
  if (!v) {
    WrongValue("StrLatencylc", gui::Icon::None);
    CorrPanel.TextLatency = LatencyText(f.Latency);
    Changed();
    return;
  }
  double value = *v;
  // Kept between 1 and the limit of the current tap count: with 512 taps an entry of 20 becomes
  // 9.7.
  if (value > MaxFirLatency) value = MaxFirLatency;
  if (value < 1) value = 1;
  value = RoundEven(value, 2);
  CorrPanel.TextLatency = LatencyText(value);
  // Entering a latency means choosing it by hand, so the automatic mode goes off, and so do the
  // phase kinds unless phase correction has them locked.
  f.AutoLatency = false;
  if (!PhaseCorrParams.Enabled) f.MinimumPhase = f.LinearPhase = false;
  f.Latency = value;
  RefreshFirOptions();
  FirToEngine();
}

void LabelAutoLatency_Click() {
  audio::AeqParamFir& f = FirParams;
  f.AutoLatency = !f.AutoLatency;
  // With phase correction on, the two phase flags are kept for the time it is switched off again.
  if (!PhaseCorrParams.Enabled && f.AutoLatency) f.LinearPhase = f.MinimumPhase = false;
  RefreshFirOptions();
  FirToEngine();
}

namespace {
// self and other refer straight into FirParams. Switching one on clears the other and the
// automatic latency; switching it off sets nothing in its place, so none of the three may be
// active.
void TogglePhaseKind(bool& self, bool& other) {
  if (PhaseCorrParams.Enabled) return;
  self = !self;
  if (self) other = FirParams.AutoLatency = false;
  RefreshFirOptions();
  FirToEngine();
}
void ToggleMinimise(bool& self, bool& other) {
  if (!FirParams.AutoLatency) return;
  // Once one of the two is on, one always stays on. With both on, self goes off; with only self
  // on, the choice moves to other; with self off, it is switched on beside whatever other holds.
  if (other)
    self = !self;
  else if (self)
    self = false, other = true;
  else
    self = true;
  RefreshFirOptions();
  FirToEngine();
}
}  // namespace

void ToggleMinPhase() { TogglePhaseKind(FirParams.MinimumPhase, FirParams.LinearPhase); }
void ToggleLinearPhase() { TogglePhaseKind(FirParams.LinearPhase, FirParams.MinimumPhase); }
void ToggleMinLatency() { ToggleMinimise(FirParams.MinimizeLatency, FirParams.MinimizeError); }
void ToggleMinError() { ToggleMinimise(FirParams.MinimizeError, FirParams.MinimizeLatency); }

void OnCorrShowClick(std::int16_t index) {
  if (index < 0 || index > 1) return;
  // The flag is held as 0 or -1, while ShowStatus, derived from it, is 0 or 1.
  ShowFlag(index) = ShowFlag(index) ? 0 : -1;
  ApplyCorrHandleShow(index);
}

void ApplyCorrHandleShow(std::int16_t index) {
  if (index < 0 || index > 1) return;
  const bool shown = ShowFlag(index) != 0;
  CorrPanel.ShowStatus[std::size_t(index)] = shown ? 1 : 0;
  EnablePlots();
  ForEachPlot([&](int p) {
    hook::Need(CorrPlots.SetPlotEnabled)(p);
    if (!CorrPlots.ShowTargetCursor) return;
    // For phase the target cursor simply follows the switch. For magnitude it is hidden only on
    // plots that do not report their target and post cursors as shown, since those still need it.
    if (index == 1)
      CorrPlots.ShowTargetCursor(p, shown);
    else if (shown)
      CorrPlots.ShowTargetCursor(p, true);
    else if (!(CorrPlots.TargetAndPostCursorsShown && CorrPlots.TargetAndPostCursorsShown(p)))
      CorrPlots.ShowTargetCursor(p, false);
  });
  if (shown) SetFocusCorrOnPlots(index);
  ForEachPlot([&](int p) { hook::Need(CorrPlots.ShowCorrHandles)(p, index); });
  Changed();
}

// ---- Ranges ----------------------------------------------------------------------------

namespace {
// The four boxes run lower, upper for magnitude and then lower, upper for phase, so box 3 is the
// upper phase limit. OnFreqEnter undoes this with box / 2 and box % 2.
QString& LowerBox(int index) { return CorrPanel.TextFreqMinMax[std::size_t(2 * index)]; }
QString& UpperBox(int index) { return CorrPanel.TextFreqMinMax[std::size_t(2 * index + 1)]; }

// Sends nothing to the engine; the callers do that once the new limits are stored.
void AutoRangeOff(audio::AeqParamCorrection& c, int index) {
  if (!c.AutoRange) return;
  c.AutoRange = false;
  CorrPanel.AutoFreqStatus[std::size_t(index)] = 0;
}
}  // namespace

void SetFocusCorrOnPlots(std::int16_t index, int except) {
  ForEachPlot([&](int p) { hook::Need(CorrPlots.SetFocusCorr)(p, index); }, except);
}

void ToggleAutoRange(std::int16_t index) {
  if (index < 0 || index > 1) return;
  audio::AeqParamCorrection& c = Corr(index);
  c.AutoRange = !c.AutoRange;
  CorrPanel.AutoFreqStatus[std::size_t(index)] = c.AutoRange ? 1 : 0;
  // The automatic limits live beside the manual ones, so switching off brings back the user's last
  // range.
  if (c.AutoRange) {
    LowerBox(index) = RoundedText(c.AutoMinFreq, 0);
    UpperBox(index) = RoundedText(c.AutoMaxFreq, 0);
  } else {
    LowerBox(index) = NumText(c.MinFreq);
    UpperBox(index) = NumText(c.MaxFreq);
  }
  Changed();
  SetFocusCorrOnPlots(index);
  CorrToEngine(index);
}

void OnFreqEnter(std::int16_t box) {
  if (box < 0 || box > 3) return;
  const int index = box / 2;
  const bool lower = box % 2 == 0;
  audio::AeqParamCorrection& c = Corr(index);
  QString& typed = lower ? LowerBox(index) : UpperBox(index);
  const std::optional<double> v = ReadNumber(typed);
  if (!v) {
    WrongValue("StrFrequencylc", gui::Icon::Exclamation);
    typed = NumText(lower ? c.MinFreq : c.MaxFreq);
    Changed();
    return;
  }
  // The other box may hold anything the engine or the user left there (an automatic 0,
  // text typed without Enter): both limits end within 20..20000 and in order.
  const double typedHz = std::clamp(RoundEven(*v), kMinHz, kMaxHz);
  const std::optional<double> otherV = ReadNumber(lower ? UpperBox(index) : LowerBox(index));
  // In automatic mode the other box shows the engine's limit, so that becomes the manual one when
  // only one box is typed.
  double other = std::clamp(RoundEven(otherV.value_or(lower ? c.MaxFreq : c.MinFreq)), kMinHz, kMaxHz);
  double lo = lower ? typedHz : other, hi = lower ? other : typedHz;
  // The limit just typed gives way: a lower limit of 500 against an upper one of 200 becomes 200,
  // leaving both equal.
  if (lo > hi) {
    if (lower)
      lo = hi;
    else
      hi = lo;
  }
  c.MinFreq = lo;
  c.MaxFreq = hi;
  LowerBox(index) = NumText(lo);
  UpperBox(index) = NumText(hi);
  AutoRangeOff(c, index);
  Changed();
  SetFocusCorrOnPlots(std::int16_t(index));
  CorrToEngine(index);
}

void OnSendCorrVal(int plot, std::int16_t index, double f1, double f2) {
  if (index < 0 || index > 1) return;
  audio::AeqParamCorrection& c = Corr(index);
  // A crossed pair collapses to the upper value: 500 and 300 become 300 and 300.
  if (f2 < f1) f1 = f2;
  c.MinFreq = f1;
  c.MaxFreq = f2;
  LowerBox(index) = NumText(f1);
  UpperBox(index) = NumText(f2);
  AutoRangeOff(c, index);
  Changed();
  CorrToEngine(index);
  // The sending plot is skipped, since the new range came from it.
  SetFocusCorrOnPlots(index, plot);
}

// ---- IIR -------------------------------------------------------------------------------

void SetLimitNrIIR() {
  audio::AeqParamIir& iir = IirParams;
  const std::int32_t limit = GetChannelIirLimit(&iir);
  ChannelMaxIirFilters = limit;
  // Text left without Enter: the stored count stands.
  double n = ReadNumber(CorrPanel.TextIirCount).value_or(iir.FilterCount);
  if (n > limit) n = limit;
  // Written as a negation so that a NaN ends at 1 too. The floor follows the limit, so a limit of
  // 0 still leaves a count of 1.
  if (!(n >= 1)) n = 1;
  // Setting the up-down value can call OnIirUpDown; the flag makes that call return at once.
  lab::UpdatingControls = true;
  iir.FilterCount = std::int32_t(RoundEven(n));
  CorrPanel.TextIirCount = QString::number(iir.FilterCount);
  CorrPanel.UpDownIirCount = std::int16_t(iir.FilterCount);
  lab::UpdatingControls = false;
  Changed();
  if (gAeq) gAeq->IirChanged(iir);
}

void OnIirUpDown(std::int16_t upDownValue) {
  if (lab::UpdatingControls) return;
  const std::int32_t limit = GetChannelIirLimit(&IirParams);
  std::int16_t v = std::clamp<std::int16_t>(upDownValue, 1, audio::kMaxIirBands);
  // The channel's own limit may be lower than the fixed maximum, so it is applied after the clamp.
  if (v > limit) v = std::int16_t(limit);
  CorrPanel.UpDownIirCount = v;
  IirParams.FilterCount = v;
  CorrPanel.TextIirCount = QString::number(v);
  Changed();
  if (gAeq) gAeq->IirChanged(IirParams);
}

void OnIirCountEnter() {
  if (!ReadNumber(CorrPanel.TextIirCount)) {
    WrongValue("StrNumberFilters", gui::Icon::Exclamation);
    CorrPanel.TextIirCount = QString::number(IirParams.FilterCount);
    Changed();
    return;
  }
  SetLimitNrIIR();
}

void ShowResetUnusedIir() {
  CorrPanel.ResetUnused = Check(ResetUnusedFilters == 1);
  Changed();
}

void ToggleResetUnusedIir() {
  // Swaps 0 and 1; ShowResetUnusedIir lights the box only for exactly 1.
  ResetUnusedFilters = std::int16_t(1 - ResetUnusedFilters);
  ShowResetUnusedIir();
}

// ---- Layout ----------------------------------------------------------------------------

void LayoutCorrPanel() {
  // Kind 0 shows the FIR frame, 1 the IIR frame and 2 both; the phase frame also needs a kind with
  // FIR. Besides the view, this sets the rate and gain range in IirParams.
  const std::int32_t kind = AeqSettings.CorrectionKind;
  CorrPanel.FrameMagn = MagnCorrParams.Enabled;
  CorrPanel.FramePhase = PhaseCorrParams.Enabled && kind != 1;
  CorrPanel.FrameFir = kind != 1;
  CorrPanel.FrameIir = kind != 0;
  // Every filter slot in use: nothing is left to reset.
  CorrPanel.IirOptionVisible = IirParams.FilterCount != ChannelMaxIirFilters;
  // The device's biquads run at a fixed rate and gain range.
  IirParams.SampleRate = audio::kIirRate;
  IirParams.MaxGain = 15.0;
  IirParams.MinGain = -15.0;
  Changed();
}

// ---- Start-up --------------------------------------------------------------------------

void ShowStartBoost() {
  // Only the display is clamped: the stored boost is neither changed nor sent to the engine at
  // start-up.
  CorrPanel.UpDownBoost = std::int16_t(std::clamp(RoundEven(AeqSettings.MaxBoost), 0.0, 30.0));
  CorrPanel.TextBoost = QString::number(CorrPanel.UpDownBoost);
  Changed();
}

void ShowStartCorrectionKind() {
  PaintKindShapes();
  const bool iir = AeqSettings.CorrectionKind == 1;
  ShowOptionCorr(0, true);
  ShowOptionCorr(1, !iir);
  // Handles start hidden for both corrections, whatever the flags held before.
  ViewState.ShowCorrHandles = {0, 0};
  CorrPanel.ShowStatus = {0, 0};
  Changed();
}

void ShowStartFirAndRanges() {
  const audio::AeqParamFir& f = FirParams;
  CorrPanel.TextTaps = QString::number(f.Taps);
  CorrPanel.TextLatency = LatencyText(f.Latency);
  // Must follow the restored tap count, because OnLatencyEnter clamps against this limit.
  MaxFirLatency = FirLatencyLimit(f.Taps);
  RefreshFirOptions();
  for (int i = 0; i < 2; ++i) {
    LowerBox(i) = NumText(Corr(i).MinFreq);
    UpperBox(i) = NumText(Corr(i).MaxFreq);
    CorrPanel.AutoFreqStatus[std::size_t(i)] = Corr(i).AutoRange ? 1 : 0;
  }
  Changed();
}

void ShowStartIirOptions() {
  CorrPanel.TextIirCount = QString::number(IirParams.FilterCount);
  CorrPanel.UpDownIirCount = std::int16_t(IirParams.FilterCount);
  ShowResetUnusedIir();
  LayoutCorrPanel();
}

void InstallCorrectionStartSteps() {
  // Only registers the steps; nothing is drawn until the start-up code calls them.
  StartHooks.FillCorrectionGrids = FillCorrectionGrids;
  StartHooks.ShowModeAndBoost = ShowStartBoost;
  StartHooks.ShowCorrectionKind = ShowStartCorrectionKind;
  StartHooks.ShowFirAndRanges = ShowStartFirAndRanges;
  StartHooks.ShowIirOptions = ShowStartIirOptions;
}

// ---- Device ----------------------------------------------------------------------------

void LoadInfoDevice() {
  // Moves the correction to one the channel accepts: from kind 2 a channel of capability 1 leads
  // to 1 and one of capability 0 to 0. Each target passes the checks in LabelSelCorr_Click, so no
  // refusal box appears.
  const std::int32_t kind = GetChannelAeqKind(LabSlot, LabChannel);
  const std::int32_t before = AeqSettings.CorrectionKind;
  switch (AeqSettings.CorrectionKind) {
    case 0:
      if (kind == 1) LabelSelCorr_Click(1);
      break;
    case 1:
      if (kind == 0) LabelSelCorr_Click(0);
      break;
    case 2:
      if (kind == 1) LabelSelCorr_Click(1);
      if (kind == 0) LabelSelCorr_Click(0);
      break;
    default:
      break;
  }
  // The limits are read again even if the kind stayed, since the new channel may allow fewer taps
  // or filters.
  SetLimitFIRTap();
  SetLimitNrIIR();
  // A result computed before the ZOV page was shown is said as the page opens; a kind switched
  // here is said when its own computation ends.
  if (AeqSettings.CorrectionKind == before) SayPhaseLeftOut();
}

bool PhaseLeftOut() {
  // The emptiness test matters because all_of is true for an empty curve, which would report a
  // missing phase correction before there is a result.
  return AeqSettings.CorrectionKind != 1 && PhaseCorrParams.Enabled && !AeqCorrCurvePhase.empty() &&
         std::all_of(AeqCorrCurvePhase.begin(), AeqCorrCurvePhase.end(), [](double v) { return v == 0.0; });
}

// The key of what a result without any correction says, or nullptr: a FIR brought back to
// the bare delay (every design was worse than the room, or the automatic range ends below
// where the FIR alone starts) and no bells kept; an IIR left without bells (nothing under
// Max Boost to correct, or every set fitted worse than the room). Only where a magnitude
// correction was asked for.
const char* CorrectionNoneKey() {
  if (!MagnCorrParams.Enabled || AeqCorrCurveMagn.empty()) return nullptr;
  const std::int32_t kind = AeqSettings.CorrectionKind;
  if (kind == 1) {
    if (!AeqIirFreq.empty()) return nullptr;
    return AeqBellsWorseThanRoom ? "StrCorrectionNoneBells" : "StrCorrectionNoneBoost";
  }
  // At most one tap differs from zero, and it must be exactly 1: {0, 0, 1, 0} counts as a bare
  // delay, {0, 0.5, 0} does not. No taps at all count too.
  const bool bareDelay =
      std::count_if(AeqFirTaps.begin(), AeqFirTaps.end(), [](double v) { return v != 0.0; }) <= 1 &&
      std::all_of(AeqFirTaps.begin(), AeqFirTaps.end(), [](double v) { return v == 0.0 || v == 1.0; });
  if (!bareDelay || (kind == 2 && !AeqIirFreq.empty())) return nullptr;
  // Only FIR alone has this message: an automatic range from 300 to 200, for example, leaves
  // nothing between its limits.
  if (kind == 0 && MagnCorrParams.AutoRange && MagnCorrParams.AutoMinFreq >= MagnCorrParams.AutoMaxFreq)
    return "StrCorrectionNoneRange";
  return "StrCorrectionNone";
}

void SayPhaseLeftOut() {
  // Remembers the last message so that recomputing with the same outcome stays silent. A result
  // with nothing to say resets it, and the message can appear again later. Pointers are compared,
  // which works because each key comes from a single literal.
  static const char* said = nullptr;
  // Said where the correction is shown: a result of the IR page's measurement may be one the
  // ZOV page replaces as it opens (a kind the channel cannot take).
  if (WizardPage != 2) return;
  // A correction that came out as none is said as such, not as one of the magnitude alone.
  const char* none = CorrectionNoneKey();
  const char* key = none ? none : PhaseLeftOut() ? "StrPhaseLeftOut" : nullptr;
  // Taken before the box: a computation that ends while it is up must not say it again.
  const bool say = key && key != said;
  said = key;
  // Asked by the ZOV page's entry, it waits until that page is shown.
  if (say) WhenPageShown([key] { gui::MsgBox(Lang(key), Lang("StrAEQ"), gui::Icon::Information, gui::Buttons::Ok); });
}

}  // namespace lab::params
