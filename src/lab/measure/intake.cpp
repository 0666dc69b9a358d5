/*
 * Takes one snapshot of the auto-EQ engine's results into the lab's global arrays, and steps the
 * busy picture while the engine works. DataAvailable checks the ready flag of each group; the
 * helper for that group copies the values, turns phases into degrees, records the extremes of each
 * tracked trace and raises a Pending flag that stays up until ClearPendingFlags. Order matters,
 * because extremes are searched over a frequency axis that must already be stored: the cut IR's
 * step brings the axes that the smoothed, target, post-EQ and correction groups use. Windows,
 * ranges and bands that the engine chose itself also go back into the editor's parameters.
 */
#include "lab/measure/intake.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "lab/measure/refresh.h"
#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/params/editors.h"
#include "lab/params/number.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "lab/shell/redraw_timing.h"
#include "lab/shell/upload.h"
#include "platform/audio/aeq_results.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace lab::measure {

bool PendingIr = false, PendingIrCut = false, PendingIrCutSmooth = false, PendingIrCutWin = false,
     PendingTarget = false, PendingPostEq = false, PendingTargetPostEq = false, PendingAeq = false,
     PendingIirGrid = false;
double AutoWinStartMode0 = 0, AutoWinStopMode0 = 0, AutoWinStart = 0, AutoWinStop = 0;
std::int32_t AutoWinTaper = 0;
std::int16_t BusyFrame = 0;
BusyHooks Busy;

namespace {

using audio::Vec;
using ::AeqSettings;

// Seconds per sample at 48 kHz (1/48000); reference sample 4800 becomes 0.1 s.
constexpr double kSampleTime = 0.0000208333333333333;

// The destination takes the length of the source, so an empty result empties the array instead of
// leaving old values behind.
void Read(ResultArray& dst, std::span<const double> src, double scale = 1.0) {
  dst.resize(src.size());
  if (scale == 1.0)
    std::copy(src.begin(), src.end(), dst.begin());
  else
    std::transform(src.begin(), src.end(), dst.begin(), [scale](double v) { return v * scale; });
}

// Finds the highest and lowest value between 10 and 22000 Hz and stores them for one trace. The
// start values take part in the comparison: with -20 and 20 as for magnitudes, values of 25 and 30
// give a maximum of 30 but a minimum of 20. When no point lies in the band, the start values
// themselves are stored, so the maximum is then below the minimum.
template <std::size_t N>
void Track(std::span<const double> values, std::span<const double> freq, std::array<double, N>& max,
           std::array<double, N>& min, std::size_t trace, double startMax, double startMin) {
  double hi = startMax, lo = startMin;
  // Stops at the shorter of the two arrays, so values and axis of different length are never read
  // past their end.
  const std::size_t n = std::min(values.size(), freq.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (freq[i] < 10.0 || freq[i] > 22000.0) continue;
    hi = std::max(hi, values[i]);
    lo = std::min(lo, values[i]);
  }
  max[trace] = hi;
  min[trace] = lo;
}
void TrackMagn(const ResultArray& v, const ResultArray& f, std::size_t t) {
  Track(v, f, MagnTraceMax, MagnTraceMin, t, -20.0, 20.0);
}
// Starting from 0 on both sides keeps zero inside the recorded span: a phase running from -300 to
// -50 degrees gives a maximum of 0 and a minimum of -300.
void TrackUnwrap(const ResultArray& v, const ResultArray& f, std::size_t t) {
  Track(v, f, UnwrapTraceMax, UnwrapTraceMin, t, 0.0, 0.0);
}
void TrackGroupDly(const ResultArray& v, const ResultArray& f, std::size_t t) {
  Track(v, f, GroupDlyTraceMax, GroupDlyTraceMin, t, -30.0, 30.0);
}

// One trace's four spectra (magnitude, phase, unwrapped phase, group delay) over `freq`:
// phases to degrees (and kept in radians when `phaseRad` is given), the magnitude tracked
// as magnitude trace `magnTrace`, the other two as trace `phaseTrace` (-1: not tracked).
struct Spectra {
  ResultArray &magn, *phaseRad, &phase, &unwrap, &groupDly;
};
// The caller must have read `freq` from the same results first; otherwise the extremes would be
// picked with an old axis.
void TakeSpectra(const Spectra& to, const Vec& magn, const Vec& phase, const Vec& unwrap, const Vec& groupDly,
                 const ResultArray& freq, int magnTrace, int phaseTrace) {
  Read(to.magn, magn);
  TrackMagn(to.magn, freq, std::size_t(magnTrace));
  // The radian copy is taken from the engine's values directly, before the display copy is scaled
  // to degrees.
  if (to.phaseRad) Read(*to.phaseRad, phase);
  Read(to.phase, phase, kDegPerRad);
  Read(to.unwrap, unwrap, kDegPerRad);
  Read(to.groupDly, groupDly);
  // Must come before the casts below: -1 as an unsigned index would point far outside the trace
  // arrays.
  if (phaseTrace < 0) return;
  TrackUnwrap(to.unwrap, freq, std::size_t(phaseTrace));
  TrackGroupDly(to.groupDly, freq, std::size_t(phaseTrace));
}

void ReInitUndoAll(int family) {
  for (int p = 0; p < 3; ++p) hook::Need(ResultPlots.ReInitUndo)(family, p);
}

// Needs IrTimeFirst and IrTimeLast of the new IR, which TakeIr sets just before the call. Only the
// X limits change; the Y limits stay as they were.
void SetTimeAndMagnRanges() {
  for (PlotRanges* r : {&CalcPlotRangeTime, &MisPlotRangeTime})
    for (PlotRange& x : *r) x.XMin = IrTimeFirst, x.XMax = IrTimeLast;
  ReInitUndoAll(kCalcPlots);
  ReInitUndoAll(kMisPlots);
}
void ResetMagnRanges() {
  for (PlotRanges* r : {&CalcPlotRangeMagn, &MisPlotRangeMagn})
    for (PlotRange& x : *r) x.YMax = 15, x.YMin = -15, x.XMin = 10, x.XMax = 22000;
  ReInitUndoAll(kCalcPlots);
  ReInitUndoAll(kMisPlots);
}

void TakeIr(const audio::AeqResults& r) {
  PendingIr = true;
  Read(IrTime, r.IrTime);
  // front() and back() on an empty array are undefined, so an IR without samples gets the span 0
  // to 0.
  IrTimeFirst = IrTime.empty() ? 0.0 : IrTime.front();
  IrTimeLast = IrTime.empty() ? 0.0 : IrTime.back();
  MisIrTimeFirst = IrTimeFirst;
  MisIrTimeLast = IrTimeLast;
  SetTimeAndMagnRanges();
  Read(IrLin, r.IrLin);
  Read(IrDb, r.IrDb);
  Read(IrFreqLin, r.IrFreqLin);
  Read(IrFreqLog, r.IrFreqLog);
  TakeSpectra({IrMagn, nullptr, IrPhase, IrPhaseUnwrap, IrGroupDly}, r.IrMagn, r.IrPhase, r.IrPhaseUnwrap,
              r.IrGroupDly, IrFreqLin, 0, 0);
  ResetMagnRanges();

  // Kept even when the window is manual: TakeManualWindow derives its reference time from this
  // sample later in the same pass.
  params::IrRefSample = r.IrRefSample;
  const audio::AeqParamIrWindow& w = r.IrWindowResult;
  AutoWinStartMode0 = w.AutoStartMode0;
  AutoWinStopMode0 = w.AutoStopMode0;
  AutoWinStart = w.AutoStartMode1;
  AutoWinStop = w.AutoStopMode1;
  AutoWinTaper = w.AutoTaper;
  // The editor's IR-window panel draws from its own copy.
  params::AutoIrCutWin = {AutoWinStartMode0, AutoWinStopMode0, AutoWinStart, AutoWinStop, double(AutoWinTaper)};
  params::AutoIrCutWinKnown = true;
  // The automatic values above are stored in any case; they become the active cut window only
  // while the automatic window is switched on.
  if (::IrWindowParams.AutoWindow) {
    const bool mode0 = AeqSettings.AeqMode == 0;
    IrCutWinStart = mode0 ? AutoWinStartMode0 : AutoWinStart;
    IrCutWinStop = mode0 ? AutoWinStopMode0 : AutoWinStop;
    params::IrRefTime = double(params::IrRefSample) * kSampleTime;
    params::ShowAutoIrCutWindow();
    params::Panel.AutoWinStatus = 1;
    params::Panel.AutoWinCaption = GetLangText(QStringLiteral("StrENABLE"));
    params::PanelChanged();
  }
}

// Raising PendingIrCutWin here is what makes DataAvailable go on to TakeManualWindow when the
// window is not automatic.
void TakeIrCut(const audio::AeqResults& r) {
  PendingIrCut = PendingIrCutWin = true;
  Read(IrCutTime, r.IrCutTime);
  Read(IrCutLin, r.IrCutLin);
  Read(IrCutDb, r.IrCutDb);
  // This axis belongs to the correction spectra, yet it arrives with the cut IR. The target,
  // post-EQ and correction groups are tracked over it, even when they come in a later snapshot.
  Read(AeqFreqLin, r.AeqFreqLin);
  Read(AeqFreqLog, r.AeqFreqLog);
  Read(IrCutFreqLin, r.IrCutFreqLin);
  Read(IrCutFreqLog, r.IrCutFreqLog);
  TakeSpectra({IrCutMagn, &IrCutPhaseRad, IrCutPhase, IrCutPhaseUnwrap, IrCutGroupDly}, r.IrCutMagn, r.IrCutPhase,
              r.IrCutPhaseUnwrap, r.IrCutGroupDly, IrCutFreqLin, 1, 1);
}

// Has no axis of its own and is tracked over IrCutFreqLin, so TakeIrCut has to run first when both
// groups are ready.
void TakeIrCutSmooth(const audio::AeqResults& r) {
  PendingIrCutSmooth = true;
  TakeSpectra({IrCutSmoothMagn, &IrCutSmoothPhaseRad, IrCutSmoothPhase, IrCutSmoothPhaseUnwrap, IrCutSmoothGroupDly},
              r.IrCutSmoothMagn, r.IrCutSmoothPhase, r.IrCutSmoothPhaseUnwrap, r.IrCutSmoothGroupDly, IrCutFreqLin, 3, 3);
}

// The manual window of the new cut, unless the user's drag already shows it.
void TakeManualWindow(const audio::AeqResults& r) {
  // The window on screen is already the user's own; dropping the flag keeps the result from
  // counting as a new window to show.
  if (params::IrCutWinDragged) {
    PendingIrCutWin = false;
    return;
  }
  const audio::AeqParamIrWindow& w = r.IrWindowResult;
  const bool mode0 = AeqSettings.AeqMode == 0;
  IrCutWinStart = mode0 ? w.CutStartMode0 : w.CutStartMode1;
  IrCutWinStop = mode0 ? w.CutStopMode0 : w.CutStopMode1;
  params::IrRefTime = double(params::IrRefSample) * kSampleTime;
  params::DrawIrCutWindow(float(IrCutWinStart), float(IrCutWinStop), ::IrWindowParams.IrCutWinTaper);
}

// The latency is always stored, but the editor's box is overwritten only when the engine decides
// it: a linear or minimum phase FIR without phase correction, or automatic latency. Otherwise the
// number the user typed stays.
void TakeLatency(const audio::AeqResults& r) {
  AeqLatencyMs = r.AeqLatencyMs;
  AeqFirLatencySamples = double(r.AeqLatencySamples);
  const audio::AeqParamFir& fir = ::FirParams;
  if (((fir.LinearPhase || fir.MinimumPhase) && !::PhaseCorrParams.Enabled) || fir.AutoLatency) {
    QString& box = params::CorrPanel.TextLatency;
    const auto shown = params::ReadNumber(box);
    if (!shown || *shown != AeqLatencyMs) {
      box = params::RoundedText(AeqLatencyMs, 2);
      hook::Need(params::CorrPlots.Changed)();
    }
  }
}

// Side 0 is magnitude and side 1 is phase. Each owns two neighbouring text boxes, lower limit
// first: side 1 writes boxes 2 and 3. With the automatic range off, the user's limits are left
// alone.
void TakeAutoRange(int side, const audio::AeqParamCorrection& result) {
  audio::AeqParamCorrection& c = side == 0 ? ::MagnCorrParams : ::PhaseCorrParams;
  if (!c.AutoRange) return;
  c.AutoMinFreq = result.AutoMinFreq;
  c.AutoMaxFreq = result.AutoMaxFreq;
  params::CorrPanel.TextFreqMinMax[std::size_t(2 * side)] = params::RoundedText(c.AutoMinFreq, 0);
  params::CorrPanel.TextFreqMinMax[std::size_t(2 * side + 1)] = params::RoundedText(c.AutoMaxFreq, 0);
  hook::Need(params::CorrPlots.Changed)();
  params::SetFocusCorrOnPlots(std::int16_t(side));
}

// BandUpper() serves as the last index, so 2 means three bands, and -1 means none, which empties
// the lists. An upper index of 12 would be 13 bands and is cut to 10. The three lists are resized
// together because row i is spread over all of them.
void TakeAutoBands(int side, const audio::AeqParamCorrection& result) {
  const audio::AeqParamCorrection& c = side == 0 ? ::MagnCorrParams : ::PhaseCorrParams;
  if (!c.AutoBands) return;
  // The grid has ten rows; bands past them are dropped.
  const int n = std::clamp(result.BandUpper() + 1, 0, kMaxAutoBands);
  auto& f = params::AutoCorrFreq[std::size_t(side)];
  auto& a = params::AutoCorrAmount[std::size_t(side)];
  auto& bw = params::AutoCorrBw[std::size_t(side)];
  f.resize(std::size_t(n));
  a.resize(std::size_t(n));
  bw.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    const audio::AeqParamCorrBand& b = result.Band(i);
    f[std::size_t(i)] = b.Freq;
    a[std::size_t(i)] = b.Amount;
    bw[std::size_t(i)] = b.Bandwidth;
  }
  params::FillCorrGrid(side);
}

void TakeIir(const audio::AeqResults& r) {
  AeqIirFreq = r.AeqIirFreq;
  AeqIirGainCode = r.AeqIirGainCode;
  AeqIirQCode = r.AeqIirQCode;
  AeqBellsWorseThanRoom = r.BellsWorseThanRoom;
  PendingIirGrid = true;
}

// CorrectionKind decides which filters are replaced: 0 the FIR taps, 1 the IIR bands, 2 both. The
// filters of the other kind keep their previous values, so code reading them must look at the kind
// as well.
void TakeCorrection(const audio::AeqResults& r) {
  PendingAeq = true;
  switch (AeqSettings.CorrectionKind) {
    case 0:
      AeqFirTaps = r.AeqFirTaps;
      break;
    case 1:
      TakeIir(r);
      break;
    case 2:
      AeqFirTaps = r.AeqFirTaps;
      TakeIir(r);
      break;
    default:
      break;
  }
  TakeLatency(r);

  Read(AeqTime, r.AeqTime);
  Read(AeqLin, r.AeqLin);
  Read(AeqDb, r.AeqDb);
  // Magnitude and phase traces are numbered apart from here on: the target takes magnitude trace 4
  // and has no phase, so this correction is magnitude trace 5 but phase trace 4.
  TakeSpectra({AeqMagn, &AeqPhaseRad, AeqPhase, AeqPhaseUnwrap, AeqGroupDly}, r.AeqMagn, r.AeqPhase, r.AeqPhaseUnwrap,
              r.AeqGroupDly, AeqFreqLin, 5, 4);

  Read(IrCutEqTime, r.IrCutEqTime);
  Read(IrCutEqLin, r.IrCutEqLin);
  Read(IrCutEqDb, r.IrCutEqDb);
  TakeSpectra({IrCutEqMagn, &IrCutEqPhaseRad, IrCutEqPhase, IrCutEqPhaseUnwrap, IrCutEqGroupDly}, r.IrCutEqMagn,
              r.IrCutEqPhase, r.IrCutEqPhaseUnwrap, r.IrCutEqGroupDly, AeqFreqLin, 6, 5);
  // Trace 6 of the phase views has no extremes.
  TakeSpectra({IrCutSmoothEqMagn, &IrCutSmoothEqPhaseRad, IrCutSmoothEqPhase, IrCutSmoothEqPhaseUnwrap,
               IrCutSmoothEqGroupDly},
              r.IrCutSmoothEqMagn, r.IrCutSmoothEqPhase, r.IrCutSmoothEqPhaseUnwrap, r.IrCutSmoothEqGroupDly,
              AeqFreqLin, 9, -1);

  TakeAutoRange(0, r.MagnCorrResult);
  TakeAutoRange(1, r.PhaseCorrResult);
  // Each curve has a ready flag of its own; without it the curve from an earlier snapshot stays.
  if (r.CorrCurveMagnReady) Read(AeqCorrCurveMagn, r.AeqCorrCurveMagn);
  if (r.CorrCurvePhaseReady) Read(AeqCorrCurvePhase, r.AeqCorrCurvePhase);
  TakeAutoBands(0, r.MagnCorrResult);
  TakeAutoBands(1, r.PhaseCorrResult);
}

}  // namespace

void ClearPendingFlags() {
  PendingIr = PendingIrCut = PendingIrCutSmooth = PendingIrCutWin = PendingTarget = PendingPostEq =
      PendingTargetPostEq = PendingAeq = PendingIirGrid = false;
}

// The groups are taken in dependency order: the IR supplies the reference sample for the window,
// and the cut IR supplies the axes for everything after it.
void DataAvailable(const audio::AeqResults& r) {
  if (r.IrReady) TakeIr(r);
  if (r.IrCutReady) TakeIrCut(r);
  if (r.IrCutSmoothReady) TakeIrCutSmooth(r);
  // Tests the pending flag rather than IrCutReady, so a cut from an earlier call that has not been
  // cleared yet also has its window taken again.
  if (PendingIrCutWin && !::IrWindowParams.AutoWindow) TakeManualWindow(r);
  if (r.TargetReady) {
    PendingTarget = true;
    Read(TargetMagn, r.TargetMagn);
    TrackMagn(TargetMagn, AeqFreqLin, 4);
  }
  if (r.PostEqReady) {
    PendingPostEq = true;
    Read(PostEqMagn, r.PostEqMagn);
    TrackMagn(PostEqMagn, AeqFreqLin, 7);
  }
  if (r.TargetPostEqReady) {
    PendingTargetPostEq = true;
    Read(TargetPostEqMagn, r.TargetPostEqMagn);
    TrackMagn(TargetPostEqMagn, AeqFreqLin, 8);
  }
  if (r.CorrectionReady) TakeCorrection(r);
  timing::ResultsTaken(r.Changes, r.CorrectionReady);
  ArmTimerPlot();
}

// A timer already running is left alone, so repeated starts do not disturb the animation. An unset
// TimerRunning counts as not running.
void StartProcessing() {
  if (!(Busy.TimerRunning && Busy.TimerRunning())) hook::Need(Busy.SetTimerRunning)(true);
}

void TimerProcessingTick() {
  // Cycles through 1 to 8 without touching the idle frame: 0 gives 1, 7 gives 8, and 8 gives 1
  // again.
  BusyFrame = std::int16_t(BusyFrame % 8 + 1);
  hook::Need(Busy.ShowPicture)(int(BusyFrame));
}

void EndProcessing() {
  timing::EngineEnded();
  params::SayPhaseLeftOut();
  if (Busy.TimerRunning && Busy.TimerRunning()) hook::Need(Busy.SetTimerRunning)(false);
  // Back to idle, so the next run's first tick shows frame 1.
  BusyFrame = 0;
  hook::Need(Busy.ShowPicture)(0);
}

}  // namespace lab::measure
