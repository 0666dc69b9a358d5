/*
 * Computes the verify result from the raw impulse response and the stored listen settings, then
 * shows it beside the listen curves. ComputeVerify drives it all: the engine fills local vectors,
 * which move into the Verify arrays; level and delay are matched to the listen data; phases become
 * degrees; then come time axis, ranges and curves. The listen arrays must be loaded beforehand, as
 * axis, level and delay are taken from them. The two Check routines only fit ranges and can run
 * again on the finished arrays.
 */
#include "lab/measure/verify.h"

#include <algorithm>
#include <stdexcept>

#include "lab/files/listen_read.h"
#include "lab/measure/refresh.h"
#include "lab/params/engine.h"
#include "lab/params/state.h"
#include "lab/results/listen_arrays.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "lab/shell/lab_language.h"
#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_engine.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"

namespace lab::measure {

namespace {

constexpr int kVerifyFamily = 1;

// Largest and smallest value over the arrays, starting from the given pair.
std::pair<double, double> Extremes(std::initializer_list<const ResultArray*> arrays, double max, double min) {
  // An empty array adds nothing, so the start pair decides when there is no data.
  for (const ResultArray* a : arrays)
    for (double v : *a) max = std::max(max, v), min = std::min(min, v);
  return {max, min};
}

// Record 0 gets the limits; the others follow it, with the originals when asked.
void SetFromRecord0(PlotRanges& r, const YLimits& l, bool originals, bool othersInForce) {
  r[0].YMin = l.YMin, r[0].YMax = l.YMax;
  // With othersInForce false, records 1 and up keep their limits in force, though their originals
  // may still change.
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (originals) r[i].YMinOriginal = l.YMin, r[i].YMaxOriginal = l.YMax;
    if (othersInForce && i > 0) r[i].YMin = l.YMin, r[i].YMax = l.YMax;
  }
}

void ToDegrees(ResultArray& a) {
  // Works in place, so it may run only once on each result; ComputeVerify brings in fresh arrays
  // every time.
  for (double& v : a) v *= kDegPerRad;
}

const double& Front(const ResultArray& a) {
  // The throw ends in ComputeVerify's catch, so a missing time axis becomes an error box instead
  // of a read from an empty array.
  if (a.empty()) throw std::out_of_range("empty array");
  return a.front();
}
const double& Back(const ResultArray& a) {
  if (a.empty()) throw std::out_of_range("empty array");
  return a.back();
}

void VerifyTimeAxis() {
  const double first = Front(ListenIrCutTime);
  // The verify IR is drawn over its own length: the stored axis when it fits, else one
  // built from the stored start.
  if (ListenIrCutTime.size() == VerifyIrCutLin.size()) {
    VerifyIrCutTime = ListenIrCutTime;
  } else {
    VerifyIrCutTime.assign(VerifyIrCutLin.size(), 0.0);
    audio::AeqEngine::TimeAxis(VerifyIrCutTime, first);
  }
  // The same test guards the phase delay in ComputeVerify; both must change together, or the
  // impulse response and its phases would show different delays.
  if (ListenCorrKind == 0 || ListenCorrKind == 2)
    for (double& t : VerifyIrCutTime) t += ListenFirLatency;

  // Starts from the listen axis and widens to the other two. If that axis runs from -5 to 20 and
  // the verify axis, moved by a latency of 10, from 5 to 30, the limits are -5 and 30. Taking the
  // ends as extremes needs ascending times.
  VerifyTimeMax = Back(ListenIrCutTime);
  VerifyTimeMin = first;
  for (const ResultArray* a : {&ListenIrCutEqTime, &VerifyIrCutTime}) {
    if (a->empty()) continue;
    VerifyTimeMax = std::max(VerifyTimeMax, a->back());
    VerifyTimeMin = std::min(VerifyTimeMin, a->front());
  }
}

void RegisterVerifyTraces() {
  const auto& h = files::StoredPlots;
  // Curves are added while the plots are off, and the undo state is reset only once they are all
  // on again.
  for (int p = 0; p < 3; ++p)
    if (h.Enabled && h.Enabled(kVerifyFamily, p)) hook::Need(h.SetEnabled)(kVerifyFamily, p, false);
  for (int p = 0; p < 3; ++p) {
    for (int t = 0; t <= 2; ++t) hook::Need(h.AddCurve)(kVerifyFamily, p, t, 0);
    for (int v : {1, 2, 4, 3})
      for (int t = 0; t <= 5; ++t) hook::Need(h.AddCurve)(kVerifyFamily, p, t, v);
  }
  for (int p = 0; p < 3; ++p)
    if (!(h.Enabled && h.Enabled(kVerifyFamily, p))) hook::Need(h.SetEnabled)(kVerifyFamily, p, true);
  for (int p = 0; p < 3; ++p) hook::Need(h.ReInitUndo)(kVerifyFamily, p);
}

}  // namespace

void CheckMinMaxPlotUnWrap_Verify() {
  const auto [max, min] = Extremes({&ListenIrCutPhaseUnwrap, &VerifyIrCutPhaseUnwrap, &ListenIrCutSmoothPhaseUnwrap,
                                    &VerifyIrCutSmoothPhaseUnwrap, &ListenIrCutEqPhaseUnwrap,
                                    &ListenIrCutSmoothEqPhaseUnwrap},
                                   0.0, 0.0);
  // The originals stay untouched here; ComputeVerify sets them itself after its first call.
  SetFromRecord0(VerifyPlotRangeUnwrap, UnwrapLimits(max, min, min), false, true);
}

void CheckMinMaxPlotGroupDly_Verify() {
  const auto [max, min] = Extremes({&ListenIrCutGroupDly, &VerifyIrCutGroupDly, &ListenIrCutSmoothGroupDly,
                                    &VerifyIrCutSmoothGroupDly, &ListenIrCutEqGroupDly, &ListenIrCutSmoothEqGroupDly},
                                   -30.0, 30.0);
  SetFromRecord0(VerifyPlotRangeGroupDly, GroupDlyLimits(max, min, min), true, true);
}

bool ComputeVerify() {
  int step = 0;
  try {
    audio::Vec out[12];
    // Each output goes to the engine with one element, not empty.
    for (audio::Vec& o : out) o.assign(1, 0.0);
    params::ParamEngine* e = params::gAeq;
    if (!e) throw std::runtime_error("no engine");
    // Up to the moves below the Verify arrays are untouched, so a refusal leaves the former result
    // in place.
    const int rc = e->VerifyEngine(VerifyRawIr, ListenAeqMode, ::ListenIrWindowParams,
                                   ::ListenSmoothMagnParams, ::ListenSmoothPhaseParams, out[0], out[1],
                                   out[2], out[3], out[4], out[5], out[6], out[7], out[8], out[9], out[10], out[11],
                                   48000);
    // A refused raw IR leaves nothing to show: a failure, not an empty success.
    if (rc != 0) throw std::runtime_error("verify refused");
    step = 1;
    ResultArray* dst[12] = {&VerifyIrCutLin,         &VerifyIrCutDb,          &VerifyFreqLin,
                            &VerifyFreqLog,          &VerifyIrCutMagn,        &VerifyIrCutPhase,
                            &VerifyIrCutPhaseUnwrap, &VerifyIrCutGroupDly,    &VerifyIrCutSmoothMagn,
                            &VerifyIrCutSmoothPhase, &VerifyIrCutSmoothPhaseUnwrap, &VerifyIrCutSmoothGroupDly};
    // The order of dst must match the order of the engine's outputs: a swapped pair would put data
    // in the wrong curve without any error.
    for (int i = 0; i < 12; ++i) *dst[i] = std::move(out[i]);
    // One level and one delay reference with Before and Equalized: the Before's level
    // shift and its direct sound (the After is aligned on its own, past the FIR's latency).
    if (ListenAeqMagn.size() == VerifyIrCutMagn.size() && ListenIrCutMagn.size() == VerifyIrCutMagn.size()) {
      const double shift = audio::VerifyLevelShift(VerifyFreqLin, VerifyIrCutMagn, ListenAeqMagn, ListenIrCutMagn);
      // One shift for the plain and the smoothed curve keeps the distance between them.
      for (ResultArray* a : {&VerifyIrCutMagn, &VerifyIrCutSmoothMagn})
        for (double& v : *a) v += shift;
    }
    if (ListenCorrKind == 0 || ListenCorrKind == 2) {
      // Runs before ToDegrees, while the phases are still in radians.
      audio::DelayPhases(VerifyFreqLin, ListenFirLatency, VerifyIrCutPhase, VerifyIrCutPhaseUnwrap, VerifyIrCutGroupDly);
      audio::DelayPhases(VerifyFreqLin, ListenFirLatency, VerifyIrCutSmoothPhase, VerifyIrCutSmoothPhaseUnwrap,
                         VerifyIrCutSmoothGroupDly);
    }
    step = 2;
    // Each phase over its own length.
    for (ResultArray* a : {&VerifyIrCutPhase, &VerifyIrCutPhaseUnwrap, &VerifyIrCutSmoothPhase,
                           &VerifyIrCutSmoothPhaseUnwrap})
      ToDegrees(*a);
    step = 3;
    VerifyTimeAxis();
    for (PlotRange& r : VerifyPlotRangeTime) r.XMin = VerifyTimeMin, r.XMax = VerifyTimeMax;
    for (PlotRange& r : VerifyPlotRangeMagn) r.XMin = 10, r.XMax = 22000, r.YMin = -15, r.YMax = 15;
    CheckMinMaxPlotUnWrap_Verify();
    // Copies the limits just found from the data into the originals of every record.
    SetFromRecord0(VerifyPlotRangeUnwrap, {VerifyPlotRangeUnwrap[0].YMin, VerifyPlotRangeUnwrap[0].YMax}, true, true);
    CheckMinMaxPlotGroupDly_Verify();
    // The plots open on a fixed -10 to 10, which replaces the limits just taken from the data,
    // originals included.
    for (PlotRange& r : VerifyPlotRangeGroupDly)
      r.YMin = r.YMinOriginal = -10, r.YMax = r.YMaxOriginal = 10;
    step = 4;
    RegisterVerifyTraces();
    return true;
  } catch (...) {
    // The number tells how far it got: 0 the engine call, 1 moving and matching the arrays, 2
    // degrees, 3 axis and ranges, 4 the plots. From step 1 on, the Verify arrays may already hold
    // part of the new result.
    gui::MsgBox(QStringLiteral("Error: %1").arg(step), AsioButtonCaptions.value(2), gui::Icon::Exclamation);
    return false;
  }
}

}  // namespace lab::measure
