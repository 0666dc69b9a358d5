// The correction stage (stage E). Takes the IR, its cut, smoothing and target, and the
// settings; gives the taps and bells and their predictions. For each start in turn: the
// ranges and weights, the asks, the bells and the FIR designed to them, each a stage of its
// own (see aeq_stage_e.h); then the predictions from what the device will run.

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_stage_e.h"
#include "platform/audio/aeq_stages.h"
#include "platform/numeric/pool.h"

namespace audio {

namespace stage_e {

namespace {

// 0 the FIR, 1 the IIR, 2 FIR + IIR.
int KindOf(const AeqParamSet& p) { return std::clamp(p.CorrectionKind, 0, 2); }

}  // namespace

Run::Run(const IrState& ir, const CutState& cut, const SmoothState& sm, const TargetState& tg, const AeqParamSet& p,
         double autoLo, double autoHi, FirDesigner& firDesigner, AeqResults& r,
         const std::function<bool()>& cancelled)
    : Inputs{ir,
             cut,
             sm,
             tg,
             p,
             firDesigner,
             r,
             cancelled,
             cut.freq,
             cut.freq.size(),
             KindOf(p),
             KindOf(p) != 1,
             KindOf(p) != 1 && p.CorrPhase.Enabled},
      autoLo(autoLo),
      autoHi(autoHi),
      path(sm.path) {}

Attempt::Attempt(Run& run, std::size_t attempt)
    : Inputs(run), run(run), onePeriod(run.onePeriod), split(run.split), roomLo(run.roomLo), level(*run.level),
      bells(run.bells), iirC(run.iirC), firC(run.firC), phaseLeftOut(run.phaseLeftOut), path(run.path),
      lastPhaseDesign(run.lastPhaseDesign), lastMagnitudeDesign(run.lastMagnitudeDesign),
      lastDipsDesign(run.lastDipsDesign), last(run.last), attempt(attempt), wanted(run.tg.sum), iirDb(run.m, 0.0) {}

// The asks, the bells fitted to theirs and the room's figures. Beside a fit from the last
// step's (see beside): the figures and the FIR's level, ask and request are made as a job
// of their own while the bells are fitted. False where the run was cancelled.
bool Attempt::AsksAndBells() {
  Asks(!beside);
  if (!beside) {
    if (!FitBells(false, p.Iir.FilterCount)) return false;
    Figures();
    return true;
  }
  // The fit on the caller, whichever job it takes: the descent keeps its bells' responses
  // for the thread that ran it, and a drag's steps meet the same codes again.
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> fitTaken{false}, sideTaken{false};
  bool fitted = false;
  numeric::RunOnPool(2, CorrectionThreads(), [&](int) {
    const bool fit = std::this_thread::get_id() == caller ? !fitTaken.exchange(true) : sideTaken.exchange(true);
    if (fit) {
      fitted = FitBells(false, p.Iir.FilterCount);
      return;
    }
    sideTaken = true;
    Figures();
    FirLevel();
    FirAsks();
    if (firKind) FirPrepare();
  });
  return fitted;
}

// The FIR part: designed on the bells, the phase kept or left out, the way out where the
// rules are broken, the path kept for the next step, the delay alone where no design betters
// the room, and the bells kept wide with the taps added.
bool Attempt::Fir(bool* nextStart) {
  *nextStart = false;
  FirSetup();
  double excess = 0;
  if (!DecidePhase(excess)) return false;
  if ((!phaseOn || phaseLeftOut) && Breaks(excess) > 0 && !WayOut(excess)) return false;
  KeepPath();
  // A lower start that leaves the range or the low end below it no better than the room
  // gives way to the next. So does a design that still fills a narrow dip after the way out
  // (its reading of the dips' centres is the rule's): that rule is not traded for a figure.
  const bool dipFilled = overCaps > kCapUnderRule;
  const bool noBetter = nothingInRange || WorseThanRoom() || WorseInBands() || dipFilled;
  if (!lastStart && (noBetter || !LowEndBetter(f, sm.magDb, wanted, db, roomLo))) {
    *nextStart = true;
    return true;
  }
  if (noBetter && !DelayAlone(excess)) return false;
  BellsUnderTaps();
  r.AeqFirTaps = d.taps;
  r.AeqLatencySamples = d.latency;
  return true;
}

}  // namespace stage_e

using namespace stage_e;

bool ComputeCorrection(const IrState& ir, const CutState& cut, const SmoothState& sm, const TargetState& tg,
                       const AeqParamSet& p, double autoLo, double autoHi, FirDesigner& firDesigner, AeqResults* out,
                       const std::function<bool()>& cancelled) {
  Run run(ir, cut, sm, tg, p, autoLo, autoHi, firDesigner, *out, cancelled);
  AeqResults& r = run.r;
  const std::size_t m = run.m;
  StartsOf(run);
  CarryFromLastStep(run);
  const CorrectionPath& last = run.last;
  const std::size_t firstAttempt =
      last.start >= 0 && std::size_t(last.start) < run.starts.size() ? std::size_t(last.start) : 0;
  for (std::size_t attempt = firstAttempt; attempt < run.starts.size(); ++attempt) {
    Attempt a(run, attempt);
    a.Ranges();
    if (!a.lastStart && !a.LowerStartWorthIt()) continue;
    a.Weights();
    if (!a.AsksAndBells()) return false;
    r.BellsWorseThanRoom = false;
    // The FIR part.
    run.firC.assign(m, Cplx(1.0, 0.0));
    if (run.kind == 1 && !a.FewerBellsWhileWorse([&] { return a.BellsWorse(a.iirDb); }, true)) return false;
    run.phaseLeftOut = false;
    r.AeqFirTaps = Vec();
    r.AeqLatencySamples = 0;
    if (run.firKind) {
      bool nextStart = false;
      if (!a.Fir(&nextStart)) return false;
      if (nextStart) continue;
    }
    run.path.start = int(attempt);
    break;
  }
  // A phase correction left out is none: the lab says so from the curve.
  if (run.phaseLeftOut) r.AeqCorrCurvePhase = Vec(m, 0.0);
  r.AeqLatencyMs = r.AeqLatencySamples / 48.0;
  r.AeqIirFreq.clear();
  r.AeqIirGainCode.clear();
  r.AeqIirQCode.clear();
  for (const auto& b : run.bells) {
    r.AeqIirFreq.push_back(b.freqHz);
    r.AeqIirGainCode.push_back(b.gainCode);
    r.AeqIirQCode.push_back(b.qCode);
  }
  PredictCorrection(ir, cut, sm, p, run.firC, run.iirC, r);
  return true;
}

}  // namespace audio
