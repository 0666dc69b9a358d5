/*
 * Turns one stored file into the listen page's global state. A read passes through name checks,
 * loading and decoding before the first listen global is written, so a failed read leaves the
 * previous curves and facts in place. The decoded record is then copied into the globals, and the
 * time axes, frequency axes, levels, unwrapped phases and some of the group delays are computed
 * from it. Steps build on each other: frequency axes come before group delays, time axes before
 * plot ranges, and the plots are registered again last, when the arrays hold the new file.
 */
#include "lab/files/listen_read.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "lab/files/names.h"
#include "lab/params/state.h"
#include "lab/shell/page_switch.h"
#include "lab/shell/upload.h"
#include "platform/audio/aeq_dsp.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace lab::files {

ListenAeqInfoRecord ListenAeqInfo;
StoredPlotHooks StoredPlots;

namespace {

constexpr double kDegrees = 57.2957795130823;
constexpr double kSampleRate = 48000.0;

// Works in place, so a second call on the same array would scale it twice; each stored phase is
// copied afresh before it gets here.
void ToDegrees(ResultArray& v) {
  for (double& x : v) x *= kDegrees;
}

// The level and time axis of a stored linear response.
void TimeTrace(const ResultArray& lin, double first, ResultArray& db, ResultArray& time) {
  audio::LevelDb(lin, db);
  // The axis function is handed no count, so the array must already have the response's length.
  time.assign(lin.size(), 0.0);
  audio::TimeAxis(time, first);
}

// Unwrap and group delay from the radian phase, then both phases in degrees.
void PhaseTraces(ResultArray& phase, ResultArray& unwrap, const ResultArray& freqLin, ResultArray* groupDly) {
  audio::UnwrapPhase(phase, unwrap);
  // Runs while the unwrapped phase is still in radians; after the conversion below the delay would
  // come out 57.3 times too large. A null pointer skips it for traces whose group delay the file
  // stores.
  if (groupDly) audio::GroupDelay(freqLin, unwrap, *groupDly);
  ToDegrees(phase);
  ToDegrees(unwrap);
}

// The message is built at once and captured by value, so the callback does not depend on `path`
// still existing when the page appears.
void Fail(const char* key, const QString& path) {
  // The LISTEN entry reads the auto-saved ZOV: said over that page once it is shown.
  lab::WhenPageShown([text = GetLangText(QString::fromLatin1(key)) + QStringLiteral("\n") + QDir::toNativeSeparators(path)] {
    gui::MsgBox(text, GetLangText("StrMsgBox_18"), gui::Icon::Exclamation);
  });
}

}  // namespace

void RegisterListenCurves() {
  // (count, view): IR time, magnitude, phase, group delay, unwrapped phase.
  static const int kCurves[5][2] = {{3, 0}, {8, 1}, {5, 2}, {5, 4}, {5, 3}};
  // Only plots reported as on are switched off; without an Enabled hook this pass does nothing.
  for (int p = 0; p < 3; ++p) {
    if (StoredPlots.Enabled && StoredPlots.Enabled(0, p) && StoredPlots.SetEnabled) StoredPlots.SetEnabled(0, p, false);
  }
  // The index restarts at 0 for each view, so a curve is identified by index and view together.
  // Each plot gets 3 + 8 + 5 + 5 + 5 = 26 curves.
  for (int p = 0; p < 3; ++p)
    for (const auto& c : kCurves)
      for (int ix = 0; ix < c[0]; ++ix)
        hook::Need(StoredPlots.AddCurve)(0, p, ix, c[1]);
  for (int p = 0; p < 3; ++p) {
    // A plot that was off before the call also ends up on, because the earlier state is not
    // remembered.
    if (StoredPlots.SetEnabled && !(StoredPlots.Enabled && StoredPlots.Enabled(0, p))) StoredPlots.SetEnabled(0, p, true);
    hook::Need(StoredPlots.ReInitUndo)(0, p);
  }
}

namespace {

// The measured cut's traces: its IR, spectrum and smoothed spectrum.
void ListenCutTraces(const AeqFileData& f) {
  ListenIrCutLin = f.IrCutLin;
  TimeTrace(ListenIrCutLin, f.IrCutTime0, ListenIrCutDb, ListenIrCutTime);
  ListenIrCutMagn = f.IrCutMagn;
  ListenIrCutPhase = f.IrCutPhase;
  // Both axes take their length from the phase array and must be filled before the phase traces,
  // which need the linear one for the group delay. The smoothed phase is worked out on the same
  // axis.
  ListenIrCutFreqLin.assign(ListenIrCutPhase.size(), 0.0);
  ListenIrCutFreqLog.assign(ListenIrCutPhase.size(), 0.0);
  audio::FrequencyAxes(ListenIrCutFreqLin, ListenIrCutFreqLog);
  PhaseTraces(ListenIrCutPhase, ListenIrCutPhaseUnwrap, ListenIrCutFreqLin, &ListenIrCutGroupDly);
  ListenIrCutSmoothMagn = f.IrCutSmoothMagn;
  ListenIrCutSmoothPhase = f.IrCutSmoothPhase;
  PhaseTraces(ListenIrCutSmoothPhase, ListenIrCutSmoothPhaseUnwrap, ListenIrCutFreqLin, &ListenIrCutSmoothGroupDly);
}

// The target and the correction's traces, and the corrected cut's.
void ListenCorrectionTraces(const AeqFileData& f) {
  ListenTargetMagn = f.TargetMagn;
  ListenAeqFreqLin.assign(ListenTargetMagn.size(), 0.0);
  ListenAeqFreqLog.assign(ListenTargetMagn.size(), 0.0);
  audio::FrequencyAxes(ListenAeqFreqLin, ListenAeqFreqLog);
  ListenPostEqMagn = f.PostEqMagn;
  // The target's point count sets the length of the axes and of this sum. The checked at() throws
  // if the other curve is shorter, instead of reading past its end.
  ListenTargetPostEqMagn.assign(ListenAeqFreqLin.size(), 0.0);
  for (std::size_t i = 0; i < ListenTargetPostEqMagn.size(); ++i)
    ListenTargetPostEqMagn[i] = ListenPostEqMagn.at(i) + ListenTargetMagn.at(i);

  ListenAeqLin = f.AeqLin;
  TimeTrace(ListenAeqLin, f.AeqTime0, ListenAeqDb, ListenAeqTime);
  ListenIrCutEqLin = f.IrCutEqLin;
  TimeTrace(ListenIrCutEqLin, f.IrCutEqTime0, ListenIrCutEqDb, ListenIrCutEqTime);

  ListenAeqMagn = f.AeqMagn;
  ListenIrCutEqMagn = f.IrCutEqMagn;
  ListenIrCutSmoothEqMagn = f.IrCutSmoothEqMagn;
  ListenAeqPhase = f.AeqPhase;
  ListenIrCutEqPhase = f.IrCutEqPhase;
  ListenIrCutSmoothEqPhase = f.IrCutSmoothEqPhase;
  PhaseTraces(ListenAeqPhase, ListenAeqPhaseUnwrap, ListenAeqFreqLin, &ListenAeqGroupDly);
  // No group delay is computed for the corrected cut or its smoothed form: those two are copied
  // from the file, while the correction's own is derived above.
  PhaseTraces(ListenIrCutEqPhase, ListenIrCutEqPhaseUnwrap, ListenAeqFreqLin, nullptr);
  ListenIrCutEqGroupDly = f.IrCutEqGroupDly;
  PhaseTraces(ListenIrCutSmoothEqPhase, ListenIrCutSmoothEqPhaseUnwrap, ListenAeqFreqLin, nullptr);
  ListenIrCutSmoothEqGroupDly = f.IrCutSmoothEqGroupDly;
}

// The plots' ranges: time from the rebuilt axes, the phase views' as stored, the magnitude's
// fixed.
void ListenPlotRanges(const AeqFileData& f) {
  // The first trace with points sets both limits and later ones can only widen them: axes of -0.01
  // to 0.1 and 0 to 0.2 give -0.01 to 0.2. If all three are empty, the limits of the previous file
  // stay.
  bool any = false;
  for (const ResultArray* t : {&ListenIrCutTime, &ListenIrCutEqTime, &ListenAeqTime}) {
    if (t->empty()) continue;
    ListenTimeFirst = any ? std::min(ListenTimeFirst, t->front()) : t->front();
    ListenTimeLast = any ? std::max(ListenTimeLast, t->back()) : t->back();
    any = true;
  }
  for (PlotRanges* r : {&ListenPlotRangeUnwrap, &ListenPlotRangeGroupDly}) {
    const bool unwrap = r == &ListenPlotRangeUnwrap;
    const double hi = unwrap ? f.UnwrapYMax : f.GroupDlyYMax, lo = unwrap ? f.UnwrapYMin : f.GroupDlyYMin;
    (*r)[0].YMaxOriginal = hi;
    (*r)[0].YMinOriginal = lo;
    for (std::size_t p = 0; p < 3; ++p) {
      (*r)[p].YMax = hi;
      (*r)[p].YMin = lo;
      if (p > 0) {
        (*r)[p].YMaxOriginal = hi;
        (*r)[p].YMinOriginal = lo;
      }
    }
  }
  for (PlotRange& m : ListenPlotRangeMagn) {
    m.XMin = 10;
    m.XMax = 22000;
    m.YMin = m.YMinOriginal = -15;
    m.YMax = m.YMaxOriginal = 15;
  }
  for (PlotRange& t : ListenPlotRangeTime) {
    t.XMin = ListenTimeFirst;
    t.XMax = ListenTimeLast;
  }
}

}  // namespace

// Taps are codes in which 1.0 is 2097152, or 2 to the power 21, so 0.5 would be 1048576. The
// traces have to be rebuilt before the ranges, which read the first and last points of the new
// time axes.
void ApplyListenFile(const AeqFileData& f) {
  // Taps as 24-bit codes; an IIR-only ZOV passes one tap of 1.0.
  ListenFirTaps = f.Coefs.TapCount > 0 ? f.Coefs.TapCodes : std::vector<std::int32_t>{2097152};
  ListenIirFreq = f.Coefs.IirFreq;
  ListenIirGainCode = f.Coefs.IirGainCode;
  ListenIirQCode = f.Coefs.IirQCode;

  ListenCutTraces(f);
  ListenCorrectionTraces(f);
  ListenPlotRanges(f);

  StageAeqFile(f);
  ListenAeqMode = f.AeqMode.AeqMode;
  ListenCorrKind = f.AeqMode.CorrectionKind;
  ListenIrWindowParams = IrWindowOf(f.IrWindow);
  // Both branches give seconds: 480 samples at 48000 Hz and a manual setting of 10 ms each become
  // 0.01.
  ListenFirLatency = f.FirOptions.AutoLatency != 0 ? f.ViewState.FirLatencySamples / kSampleRate
                                                    : f.FirOptions.LatencyMs * 0.001;
  ListenSmoothMagnParams.SetBandStarts(f.SmoothMagn.Start);
  ListenSmoothMagnParams.SetBandStops(f.SmoothMagn.Stop);
  ListenSmoothMagnParams.SetBandWidths(f.SmoothMagn.Value);
  ListenSmoothPhaseParams.SetBandStarts(f.SmoothPhase.Start);
  ListenSmoothPhaseParams.SetBandStops(f.SmoothPhase.Stop);
  ListenSmoothPhaseParams.SetBandWidths(f.SmoothPhase.Value);

  ListenAeqInfo.Kind = f.AeqMode.CorrectionKind;
  // Any non-zero stored flag becomes 1, so two records compare equal when they mean the same.
  ListenAeqInfo.MagnitudeCorrection = f.MagnCorr.Record.CorrActive != 0 ? 1 : 0;
  // An IIR result corrects no phase, whatever the greyed PHASE option kept.
  ListenAeqInfo.PhaseCorrection = f.AeqMode.CorrectionKind != 1 && f.PhaseCorr.Record.CorrActive != 0 ? 1 : 0;
  // This is the stored count, so an IIR-only file shows 0 taps although the tap array holds the
  // single unity tap.
  ListenAeqInfo.FirTaps = f.Coefs.TapCount;
  ListenAeqInfo.IirFilters = f.Coefs.BandCount;
  ListenAeqInfo.Year = f.Coefs.Year;
  ListenAeqInfo.Month = f.Coefs.Month;
  ListenAeqInfo.Day = f.Coefs.Day;
  ListenAeqInfo.Hour = f.Coefs.Hour;
  ListenAeqInfo.Minute = f.Coefs.Minute;

  RegisterListenCurves();
}

audio::AeqParamIrWindow IrWindowOf(const IrWindowRecord& w) {
  audio::AeqParamIrWindow p;
  p.AutoWindow = w.AutoWindow != 0;
  p.CutStartMode0 = w.CutStart0;
  p.CutStopMode0 = w.CutStop0;
  p.AutoStartMode0 = w.IrWinValueA0;
  p.AutoStopMode0 = w.IrWinValueB0;
  p.CutStartMode1 = w.CutStart1;
  p.CutStopMode1 = w.CutStop1;
  p.AutoStartMode1 = w.IrWinValueA1;
  p.AutoStopMode1 = w.IrWinValueB1;
  // The tapers become whole numbers, rounded to the nearest; under the default rounding mode
  // halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14.
  p.IrCutWinTaper = std::int32_t(std::nearbyint(w.TaperPercent));
  p.AutoTaper = std::int32_t(std::nearbyint(w.IrWinValueC));
  return p;
}

bool ReadFileListen(const QString& session, const QString& name) {
  const QString path = SessionsFolder() + session + QLatin1Char('/') + name + QStringLiteral(".aeq");
  // The name checks come first and short-circuit, so a name with a separator or a leading dot
  // never reaches the file system.
  if (!IsValidName(session) || !IsValidName(name) || !QFileInfo(path).isFile()) {
    Fail("StrMsgBox_17", path);
    return false;
  }
  std::optional<AeqFileData> f;
  const fileio::ReadResult r = fileio::ReadWholeFile(path, std::int64_t(64) << 20);
  // A failed read leaves `f` empty and so ends in the same wrong-format message as bytes that do
  // not decode.
  if (r.Ok()) f = DecodeAeqFile(r.Bytes);
  if (!f) {
    Fail("StrWrongFileFormat", path);
    return false;
  }
  ApplyListenFile(*f);
  return true;
}

}  // namespace lab::files
