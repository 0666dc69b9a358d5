#pragma once
// The parts of the correction stage (stage E), each in a file of its own: what they share.
// The limits and margins the rules are kept by, the bells' responses carried from step to
// step, and the stages' functions.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_rules.h"
#include "platform/audio/aeq_stages.h"

namespace audio {

// Each bell's responses by its codes: over the whole grid, and in dB on LimitIirBoost's
// coarse grid. The rounds of limits and rules take a bell that did not change from here,
// and so does a drag's next step; what a step did not take is dropped after the next.
struct BellResponses {
  struct Curves {
    std::shared_ptr<const CVec> full;
    Vec coarse;
    Vec ruleDb;  // of `full` on the bins the rules read
  };
  std::shared_ptr<const IirPoints> points;  // of the grid they are on
  // The bins the rules read on that grid, their points, and each bin's place among them (-1
  // where none).
  std::vector<std::size_t> ruleBins;
  std::shared_ptr<const IirPoints> rulePoints;
  std::vector<std::ptrdiff_t> ruleAt;
  std::unordered_map<std::int64_t, Curves> now, before;  // this step's, the last step's
  // Where a fit made beside others reads what it has not taken yet (see Beside): left as
  // it is while they run.
  const BellResponses* shared = nullptr;
  // The product of the responses LimitIirBoost summed last and its dB, with those bells'
  // codes (none where it dropped a bell after).
  std::vector<std::int64_t> productOf;
  CVec product;
  Vec productDb;

  static std::vector<std::int64_t> CodesOf(const std::vector<IirBand>& bells) {
    std::vector<std::int64_t> codes;
    for (const IirBand& b : bells) codes.push_back(CodesKey(b));
    return codes;
  }

  Curves& Of(const IirBand& b) {
    const std::int64_t key = CodesKey(b);
    const auto it = now.find(key);
    if (it != now.end()) return it->second;
    Curves c;
    if (const auto old = before.find(key); old != before.end()) {
      c = std::move(old->second);
    } else if (shared) {
      if (const auto in = shared->now.find(key); in != shared->now.end())
        c = in->second;
      else if (const auto was = shared->before.find(key); was != shared->before.end())
        c = was->second;
    }
    return now.emplace(key, std::move(c)).first->second;
  }
  // Responses of their own for a fit made beside others on the same points, reading
  // `from`'s: each writes only its own, and Take brings them back.
  static BellResponses Beside(const BellResponses& from);
  // What a fit made beside others took, brought back in the order the fits would have run
  // one after another: the product the last of them summed is the one kept.
  void Take(BellResponses&& fit);
  void NextStep() {
    before = std::move(now);
    now.clear();
  }
};

namespace stage_e {

inline constexpr double kPi = 3.14159265358979323846;
// Passes of the level through the correction (see LevelThroughCorrection).
inline constexpr int kLevelPasses = 2;

// How far the summed correction may pass its boost limit (checked where BoostChecked).
inline constexpr double kBoostTolerance = 0.04;
// Outside the range the correction boosts no more than this, and from half an octave past
// its ends it stays within this of 0 dB (less the tolerance, so that it is met).
inline constexpr double kOutsideLimit = 1.0 - 0.1;
// What a limit may be passed by before a rule is broken.
inline constexpr double kRuleBreak = 1.0 - kOutsideLimit;
// The part of the taps' period over which the FIR's boost fades in at a range's end: a
// longer fade leaves the range's first and last bands short of the ask.
inline constexpr double kFirEndFade = 0.5;
// How far a boost at a range's end may spill past it by the taps' spread before it fades in.
// Kept well under the limit outside: at half a dB the steps of a Max Boost drag near 1-2 dB
// took a design more each for the ringing past the end.
inline constexpr double kEndSpill = 0.25;
// A boost of 8-20 dB at an end (a loudspeaker's roll-off, a broad bell in the target) rings
// past it over that fade: where it passes the limit outside, it fades in over a period for
// each this many dB of it, then twice as long, up to kEndFadeRounds designs.
inline constexpr double kFirEndFadeDb = 8.0;
inline constexpr int kEndFadeRounds = 3;
// How far past an end, in the taps' periods, a boost passing the limit is taken as its ringing.
inline constexpr double kEndRingPeriods = 3.0;
// The deviation a room is taken as flat below (a design within it is no worse).
inline constexpr double kFlatDeviation = 0.1;
// A bell's skirt may leave the low end's figure a few hundredths of a dB worse than the
// room's while it betters the range: bells are not dropped for that.
inline constexpr double kBellsLowSlack = 0.05;
// Bells that better the range but whose skirts leave the low end worse than the room are
// fitted at last with the low end's points weighted this many times: it keeps a correction
// that a cut in the target over the mids would leave as none.
inline constexpr double kLowEndHeld = 3.0;
// Passes that bring the FIR's target down where its response passed the boost limit: the
// limit is met there, never by lowering the whole filter. The bound on a drag step's cost:
// the passes that converge do within it.
inline constexpr int kLimitPasses = 4;
// A fresh magnitude design that breaks a limit after those takes up to this many in all.
inline constexpr int kRescuePasses = 8;
// A drag step's phase design, which held at the last step, has two: one the passes have not
// brought within the rules by then is left out, as it would be after four.
inline constexpr int kStepPhasePasses = 2;
// Over how many octaves from the split up the FIR + IIR taps come to take all of what the
// bells leave to be cut: the bells are weighted down past the split, so a peak just above it
// that the taps took in only slowly was left half cut by both.
inline constexpr double kFirCutsTakenOver = 1.0 / 12;
// The FIR's weight outside the correction range, where it is to stay at 0 dB.
inline constexpr double kOutsideWeight = 1.0;
// How far the FIR's target may stand above its own 1/3-octave level (its ripple adds the
// rest of 1 dB).
inline constexpr double kAboveLevel = 0.5;
// How far the FIR's own gain may stand over its 1/3-octave level before the design lowers
// it there (1 dB is a narrow dip's boost), and how far past that the passes leave it: the
// last hundredths cost most passes.
inline constexpr double kRipple = 0.9;
inline constexpr double kRippleTolerance = 0.08;
// What a drag step's pass takes off the FIR's own gain over its level for the next to be worth it.
inline constexpr double kRippleStep = 0.01;
// How far past the rule a drag step's passes may leave that gain for one pass more to be
// worth it (see morePasses): the rules' margin, within which a pass more costs less than the
// way out's slopes.
inline constexpr double kGainPastRule = kRuleBreak;
// How much under the rule a drag step keeps that gain by its own reading: the passes read it
// on bins of 16 times the taps' length, the rules on the points, and a design read at the
// rule can stand a hair over it there.
inline constexpr double kGainReadMargin = 0.005;
// A limit passed by no more than this in a drag step is left so where a pass takes less than
// half of what stands over it off: within the rules' margin.
inline constexpr double kSlowLimit = 0.75 * kRuleBreak;
// The top of the band the rules for narrow dips and maxima hold on: above it nothing is heard,
// and the FIR's ripple near the Nyquist frequency is no narrow boost.
inline constexpr double kRulesTop = 20000.0;
// What the rules for narrow dips and maxima may leave over them before a design is redone.
// The ask's cap at a narrow dip's centre stands 0.5 dB under the rule's: up to half of that
// over the cap is no fill the rule sees. A narrow maximum is cut to 0.25 dB under the
// rule's height, or to where it is wide enough: one that stands under the rule's height less
// kRuleMargin is left as it stands, whatever its width.
inline constexpr double kNarrowMargin = 0.1;
// How much wider than the rule the cut a narrow maximum is read against, where the cut to
// the rule's own width stands within kNarrowMargin.
inline constexpr double kNarrowAim = 0.02;
inline constexpr double kDipCentreMargin = 0.25, kCapUnderRule = 0.5;
inline constexpr double kNarrowHeightRule = 2.0, kRuleMargin = 0.05;
// How much worse than the magnitude asked for a phase correction may leave it.
inline constexpr double kPhaseCost = 0.25;
// A big target's flank over dense narrow dips: the dips' caps are notches narrower than the
// taps resolve, and the passes leave the dips filled and narrow maxima between them. A
// magnitude design that breaks a rule after its passes is designed again with its boosts no
// steeper than these, in dB an octave, in turn: a notch then comes in as wide as its depth
// asks, and a limit at a range's end is met by a slope the taps can follow. The first, 0, is
// the same ask once more, for a maximum the passes did not see (see ClearPeak).
inline constexpr double kBoostSlopes[] = {0.0, 48.0, 24.0};
// Tried after them, for the narrow rules alone: a boost that falls faster than a dip's cap
// allows (2.5 dB over its side 1/3 octave away) fills every narrow dip on its flank, and a
// big target's boost falling to a range's end over a reverberant room's dense dips does, as
// the passes cannot mend dip by dip. Half that slope follows where they are still broken,
// then half again: a big treble boost can leave a narrow maximum the passes chase from one
// side of a dip to the other.
inline constexpr double kDipCapSlope = (3.0 - kCapUnderRule) / kMinBoostWidth;
inline constexpr double kDipCapSlopes[] = {kDipCapSlope, kDipCapSlope / 2, kDipCapSlope / 4};
// Max Boost where a test switched the boost limit off: above any boost a correction makes.
inline constexpr double kNoBoostLimit = 1e9;
// The top of the low end, where room modes lie.
inline constexpr double kLowEnd = 200.0;
// The FIR alone's first start: in Hz, and in the taps' periods.
inline constexpr double kFirAloneLow = 175.0;
inline constexpr double kFirAlonePeriods = 1.75;
// How much a lower start must better the low end's deviation to be kept: it costs a design.
inline constexpr double kLowStartGain = 0.25;


// Points a job of the pool takes: a bell's response over all of them is spread too.
inline constexpr std::size_t kChunk = 2048;

// Points from..to - 1 of c in dB, into v; every point's dB, in chunks of points over the pool.
void DbOf(const CVec& c, Vec& v, std::size_t from, std::size_t to);
Vec DbOf(const CVec& c);

using BellCurves = std::vector<std::shared_ptr<const CVec>>;
BellCurves ResponsesOf(const std::vector<IirBand>& bells, BellResponses& known);
BellCurves LimitIirBoost(std::vector<IirBand>& bells, const Vec& f, const Vec& limit, const Vec& floor,
                         BellResponses& known);
bool KeepBellsWide(std::vector<IirBand>& bells, BellCurves& resp, const Vec& f, const Vec& roomDb, double lo,
                   double hi, bool widenBoosts, BellResponses& known, double underFirTop, const Vec* plus = nullptr);

const Vec& LevelThroughCorrection(const SmoothState& sm, const Vec& target);
Vec ResolutionAverage(const Vec& db, double step, double width);
Vec BoostsNoSteeper(const Vec& f, const Vec& ask, double slope);

void RangeOf(const AeqParamCorrection& c, double autoLo, double autoHi, double* lo, double* hi);
void BandArrays(const std::vector<AeqParamCorrBand>& b, Vec& f, Vec& a, Vec& bw);
Vec BandCentres(double lo, double hi);
Vec BandErrors(const Vec& f, const Vec& sums, const Vec& wanted, double lo, double hi,
               std::vector<std::pair<std::size_t, std::size_t>>* bins = nullptr);
double BandDeviation(const Vec& f, const Vec& sums, const Vec& wanted, double lo, double hi);
bool LowEndBetter(const Vec& f, const Vec& room, const Vec& wanted, const Vec& corr, double lowEnd);

Vec ExcessPhase(const Vec& freq, const Vec& magDb, const Vec& phaseRad, const Vec& w);

void CopyPredictions(const AeqResults& from, AeqResults& to);
// The predictions from the FIR's and the bells' responses into r (see aeq_stage_e_predict.cpp).
void PredictCorrection(const IrState& ir, const CutState& cut, const SmoothState& sm, const AeqParamSet& p,
                       const CVec& firC, const CVec& iirC, AeqResults& r);
Vec PathKey(const AeqParamSet& p);


// What every stage of a run reads: the stages before it, the settings, where the results go.
struct Inputs {
  const IrState& ir;
  const CutState& cut;
  const SmoothState& sm;
  const TargetState& tg;
  const AeqParamSet& p;
  FirDesigner& firDesigner;
  AeqResults& r;
  const std::function<bool()>& cancelled;
  const Vec& f;
  const std::size_t m;
  const int kind;
  const bool firKind;
  // The IIR cannot correct phase: its switch is ignored there.
  const bool phaseOn;
};

// One run of the correction: its inputs, its starts, and what the start it keeps leaves for
// the predictions.
struct Run : Inputs {
  Run(const IrState& ir, const CutState& cut, const SmoothState& sm, const TargetState& tg, const AeqParamSet& p,
      double autoLo, double autoHi, FirDesigner& firDesigner, AeqResults& r, const std::function<bool()>& cancelled);
  const double autoLo, autoHi;
  // The frequency of which the taps hold one period, the split between the bells' low end and
  // the FIR's range, and the lowest frequency the IR holds (see StartsOf).
  double onePeriod = 0, split = 0, roomLo = 0;
  std::vector<double> starts;
  // The FIR's level; the bells keep the room's own.
  const Vec* level = nullptr;
  // What the start chosen leaves for what follows the design.
  std::vector<IirBand> bells;
  CVec iirC, firC;
  bool phaseLeftOut = false;
  // The way the last run of these settings on this IR went (see CarryFromLastStep).
  CorrectionPath& path;
  LastDesign lastPhaseDesign, lastMagnitudeDesign, lastDipsDesign;
  CorrectionPath last;
};

// The ranges and starts (aeq_stage_e_ranges.cpp).
void StartsOf(Run& run);
// What a drag step takes from the last step (aeq_stage_e_carry.cpp).
void CarryFromLastStep(Run& run);

// A refinement's rows of the bells' band figures (aeq_stage_e_bells_fit.cpp).
struct BandRows;

// One start of a run: its ranges and weights, the asks, the bells and the FIR designed to
// them. Its parts are the stages, each in a file of its own: ranges (aeq_stage_e_ranges.cpp),
// the ask (aeq_stage_e_ask.cpp), the bells' fit (aeq_stage_e_bells_fit.cpp), the FIR's
// readings (aeq_stage_e_fir.cpp), its designs and passes (aeq_stage_e_fir_passes.cpp), the
// phase decision (aeq_stage_e_phase.cpp), what the next step carries (aeq_stage_e_carry.cpp).
struct Attempt : Inputs {
  Attempt(Run& run, std::size_t attempt);
  Run& run;
  const double onePeriod, split, roomLo;
  const Vec& level;
  std::vector<IirBand>& bells;
  CVec &iirC, &firC;
  bool& phaseLeftOut;
  CorrectionPath& path;
  const LastDesign &lastPhaseDesign, &lastMagnitudeDesign, &lastDipsDesign;
  const CorrectionPath& last;
  const std::size_t attempt;
  const Vec& wanted;

  // Ranges and weights.
  bool lastsStart = false, lastStart = false;
  double lo = 0, hi = 0;
  bool nothingInRange = false;
  // Whether nothing is boosted outside the range, and Max Boost or no limit: the rules a
  // test may switch off, read once a start.
  bool keepOutside = true;
  double maxBoost = 0;
  double phLo = 0, mLo = 0, mHi = 0, pLo = 0, pHi = 0;
  Vec wm, wp;
  // A drag step's bells fit from the last step's: the FIR's inputs and the room's figures,
  // which that fit does not read, are made beside it (see AsksAndBells).
  bool beside = false;
  void Ranges();
  void FirLevel();
  bool LowerStartWorthIt() const;
  const SmoothState::RangeWeight& RangeWeightOf(SmoothState::RangeWeight& w, const AeqParamCorrection& c, double lo,
                                              double hi) const;
  void Weights();
  // The figures a correction is judged by against the room.
  double lfHi = 0, uncorrected = 0, uncorrectedLow = 0;
  std::size_t bandPoints = 0;
  Vec roomSums;
  double uncorrectedBands = 0, uncorrectedBandsLow = 0;
  void Figures();
  bool WorseOnPoints(const Vec& corrDb, double lowSlack) const;
  Vec BandSums(bool corrected) const;
  bool WorseInBands(double lowSlack = 0.0) const;

  // The asks: the bells' (dm) and the FIR's (dmFir), the part below the split, the limits.
  Vec dm, dmFir, below, boostLimit, cutLimit;
  // The bells' asks the rules shape less (see FitBells), `otherAsks` of them: made beside
  // the asks, or at their first use (OtherAsks) where the step's fit is to start from the
  // last one's on dm, and takes no other.
  std::vector<Vec> dmOthers;
  int otherAsks = 0;
  bool othersMade = false;
  Vec dmUnshaped;
  void OtherAsk(std::size_t j);
  void OtherAskPost(std::size_t j);
  const std::vector<Vec>& OtherAsks();
  const Vec& AskOf(int which);
  double Asked(std::size_t k, double room) const;
  // Whether the FIR's boost fades in at the range's start and at its end (see EndsToFade).
  bool fadeLo = false, fadeHi = false;
  void EndsToFade();
  double FirEnds(std::size_t k) const;
  double FirAsk(std::size_t k, double w) const;
  void Asks(bool withFir);
  void FirAsks();
  bool AsksAndBells();
  Vec levelFreeAsk;
  bool levelFreeFound = false;
  const Vec& LevelFreeAskOf();
  Vec FirAskOn(const Vec& bellsDb) const;
  double FirShare(std::size_t k, double left) const;

  // The bells.
  BellCurves bellResponses;
  Vec iirDb;
  // Counts the IIR parts taken: a FIR design's readings hold for the one they were read on.
  int iirTaken = 0;
  // The weight of the fit's points under the low end's top (see kLowEndHeld).
  double lowEndWeight = 1.0;
  void NoBells();
  void TakeBellResponses();
  bool FitBells(bool alone, int count, bool levelFree = false);
  // A fit of the bells after the rules: its bells, their responses, its parameters, how near
  // its ask it ends (weighted rms dB) and its band figures, the way and the ask it was made on
  // (0 dm, then dmOthers).
  struct FittedBells {
    std::vector<IirBand> bells;
    BellCurves responses;
    Vec params;
    double error = 0;
    std::pair<double, double> figures;
    bool rulesInside = false;
    int ask = 0;
  };
  IirRequest BellsRequest(const Vec& ask, bool share, int count, const std::vector<BinCap>& dipCaps,
                          Vec& underCaps) const;
  bool FitFromStoppedStart(const IirRequest& ir, bool share, bool weighed, FittedBells& best, BellResponses& known,
                           const std::atomic<bool>* dropped = nullptr);
  // The fit from a stopped start on an ask's kept fit, made beside the other asks' fits
  // (see FitAsks): `fit` as it leaves that fit, the responses it took in `own`; `made`
  // where it ran to its end.
  struct StoppedAhead {
    bool made = false;
    FittedBells fit;
    BellResponses own;
  };
  bool FitAsks(const std::vector<int>& asks, bool share, int count, bool warm, bool levelFree, bool weighed,
               std::vector<std::optional<FittedBells>>& fits, std::vector<StoppedAhead>& stopped);
  static std::size_t ChosenFit(const std::vector<const FittedBells*>& fits);
  // A fit to one ask, the ways it is made (see FitWays): its request, freely too, and the
  // upper limits under the dips' caps (`capped`: the ask has some).
  struct AskWays {
    int which = 0;
    IirRequest ir, freely;
    Vec underCaps;
    bool capped = false;
    int firstWay = 0, lastWay = 0;
  };
  // One way's fit, whether the rules after it mended it, and whether it passes the caps.
  struct WayFit {
    FittedBells fit;
    bool mended = false, overCaps = false;
  };
  AskWays WaysOf(const Vec& ask, int which, bool share, int count, bool warm) const;
  static bool PlacedAlike(const AskWays& a);
  bool FitWay(const AskWays& a, int way, bool share, BellResponses& known, WayFit& out, const Vec* placed = nullptr,
              const std::atomic<bool>* dropped = nullptr);
  bool FitPlacedAlike(const AskWays& a, bool share, BellResponses& known0, WayFit& out0, BellResponses& known2,
                      WayFit& out2, const std::atomic<bool>* dropped2, const std::function<void()>& unmended);
  std::function<bool()> CancelledOr(const std::atomic<bool>* dropped) const;
  static bool Keeps(const FittedBells& c, const FittedBells* best);
  static bool KeepWay(WayFit&& w, int way, std::optional<FittedBells>& best);
  static bool NextWay(const WayFit& w, int way);
  bool FitWays(const AskWays& a, bool share, BellResponses& known, std::optional<FittedBells>& best);
  BellCurves BellsUnderRules(std::vector<IirBand>& fitted, bool share, BellResponses& known);
  Vec BandSumsOf(const BellCurves& resp, bool share, Vec* firPower = nullptr) const;
  std::pair<double, double> BandFigures(const BellCurves& resp, bool share) const;
  bool BandRowsOf(const FittedBells& best, BandRows& out) const;
  bool RefineOnBands(const Vec& ask, int count, FittedBells& best);
  bool FewerBellsWhileWorse(const std::function<bool()>& worse, bool shapeAtLast, bool shape = false);
  bool BellsWorse(const Vec& corrDb) const;
  void BellsUnderTaps();

  // The FIR: gives false where the run was cancelled, and says whether this start gives way
  // to the next.
  bool Fir(bool* nextStart);
  FirRequest fr;
  Vec firPost, excessPhase, magDb;
  Vec db;  // of the whole correction
  FirDesign d;
  std::optional<ForwardTransform> fft;
  std::size_t written = 0;
  CVec total;
  std::size_t chunks = 0;
  std::vector<Excess> overOf, underOf;
  Vec over;
  double rippleLo = 0, rippleHi = 0, rippleRatio = 0;
  int rippleN = 0;
  std::size_t rippleBins = 0;
  std::optional<ForwardTransform> rippleFft;
  Vec binPower, binOver;
  double rippleGain = 0, rippleNarrow = 0;
  double overCaps = 0, overCuts = 0;
  bool clearLeft = false;
  bool uncappedFromStart = false, readUncapped = false, uncappedNeeded = false;
  bool readWithoutCaps = false;
  double ripple = 0;
  std::size_t excessAt = 0;  // where the last design passed a limit most
  bool stopped = false;
  // A design's response and readings (ripple, over and their parts), kept for the step: a
  // drag step's design afresh mostly comes to the same first design and first pass as the
  // step's own, and a design put back is read again. The last design's reading stays in
  // firC, db and over (`live` holds the rest) until another is read.
  struct Reading {
    Vec taps;
    int iir = 0;
    bool uncapped = false, withoutCaps = false;
    CVec firC;
    Vec db, over;
    Excess excess;
    double rippleGain = 0, rippleNarrow = 0, overCaps = 0, overCuts = 0;
    bool clearLeft = false;
  };
  std::vector<Reading> readings;
  Reading live;
  bool livePending = false;
  double gainRule = 0;
  bool narrowEnded = false, dipsCarried = false, dipsFirstKept = false;
  bool slopeKept = false, dipsKept = false;
  // The FIR's request, its ask and weights, the transforms its readings take (see FirSetup).
  bool firPrepared = false;
  void FirSetup();
  void FirPrepare();
  void RoomExcessPhase();
  Excess Response();
  const Cplx* TapsTransform();
  Excess ResponseOf(const Cplx* bins);
  NarrowPeak ClearPeak(const Vec& proper) const;
  double RippleOverLevel();
  Vec RippleLevel();
  double RippleOverLevel(const Vec& level);
  void GainOverLevel(const Vec& level);
  using CentreCaps = std::vector<std::pair<std::size_t, double>>;
  CentreCaps CapsAtCentres(const Vec& proper) const;
  // The correction proper with its narrow maxima cut to a width: as the dips' caps leave
  // it, and at the dips' centres alone.
  struct BoostCuts {
    Vec capped, atCentres;
  };
  std::pair<double, double> OverCuts(const Vec& proper, const CentreCaps& centreCaps, const BoostCuts& cuts,
                                     const BoostCuts* near, double nearHz);
  bool WorseThanRoom() const;
  bool Matches(const Reading& x) const;
  void KeepLive();
  Excess ReadDesign();
  void NoNarrowBoostInAsk(const Vec* plus);
  double Breaks(double past) const;
  double DesignFrom(bool phase, bool warm, bool lastResort = false);
  // A design's passes: what they go on from and leave.
  struct PassRun {
    bool phase, warm, lastResort;
    Vec narrow;  // what the passes took out of the ask, for the next step's first design
    double excess = 0;
    std::size_t at = 0;
    bool afterSlope = false;
    int passes = 0;
  };
  Vec AskFrom(bool phase, bool warm, bool lastResort);
  bool MorePasses(const PassRun& run, int pass) const;
  bool Passes(PassRun& run);
  Vec AskSloped(const Vec& ask, double slope) const;
  void DipsPathApart(int delay, Vec narrow, LastDesign design);
  double Design(bool phase);
  bool DecidePhase(double& excess);
  bool WayOut(double& excess);
  // A design kept in the way out, with what its path keeps.
  struct KeptDesign {
    FirDesign d;
    int delay;
    Vec narrow;
    LastDesign design;
  };
  // What the way out goes on from: the first design's reading and the best design so far.
  struct WayOutRun {
    bool clearFirst = false, narrowBreaks = false, steepBreaks = false, firstWorse = false;
    double fe = 0, firstExcess = 0;
    Vec steep;  // the ask before the slopes
    KeptDesign best;
    double bestBreaks = 0;
    bool bestNow = true;  // the design as it stands is the best
  };
  KeptDesign KeepDesign() const;
  void PutBack(KeptDesign k, double& excess);
  double AskNoSteeper(const Vec& steep, double slope);
  bool WeighDesign(WayOutRun& w, double excess);
  bool BoostSlopes(WayOutRun& w, double& excess);
  double EndBoost(const Vec& steep, bool low) const;
  bool EndFades(WayOutRun& w, double& excess);
  bool DipSlopes(WayOutRun& w, double& excess);
  void KeepPath();
  bool DelayAlone(double& excess);
};

}  // namespace stage_e
}  // namespace audio
