#pragma once
// The engine's computation as functions on data, one a stage: A the IR, B the cut,
// C the smoothing, D target and post-EQ, E the correction. The worker thread and the
// synchronous calls run the same functions.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_results.h"

namespace audio {

struct LevelCut;

// Stage A's product: the aligned IR and its spectrum.
struct IrState {
  int N = 0;              // transform length
  int nNeg = 0;           // samples of negative time (shown first)
  Vec h;                  // N samples in time order, from -nNeg / 48000
  CVec spectrum;          // bins 0..N/2 of the aligned IR
  double peak = 1.0;      // max |h|: the hundredths of every linear trace
  double levelShift = 0;  // dB added to every spectrum of this IR
  AeqParamIrWindow autoWindow;  // automatic members filled in
  std::shared_ptr<const LevelCut> levelCut;  // the cut the level shift was found on
};

// Stage B's product.
struct CutState {
  int nl = 0, nr = 0;
  int firstSample = 0;  // time index of point 0 (-nl - 1)
  Vec hc;               // nl + nr + 2 cut samples
  Vec window;           // the window's weights on those samples
  int Nc = 16384;       // transform length of the cut IR and of every correction spectrum
  CVec spectrum;        // bins 0..Nc/2, level-shifted, phase referred to t = 0
  double lengthSec = 0; // window length
  double levelShift = 0;  // the IR's
  Vec freq;             // the bins' frequencies
  double autoLo = 20, autoHi = 20000;  // -6 dB points of the 1/1-octave IR-C
  Vec octave;           // 1/1-octave IR-C in dB (the AUTO target's base)
  // With results: the cut's level-shifted dB (floor -200) and phase (rad), what the
  // smoothing starts from; the result arrays of both share them while smoothing is off.
  ResultVec magDb, phase, phaseUnwrap, groupDly;
};

// A cut with the window it was made with, and per bin its magnitude and, where the level
// was found on them, that in dB (floor -200) before the level shift.
struct LevelCut {
  CutState cut;
  double start, stop;
  int taper;
  Vec magnitude, db;
};

// The automatic range and the 1-octave curve of a cut (filled into the CutState).
void AnalyseCut(CutState& cut);

// A step's last FIR design: the ask given to the designer, the whole correction's dB it
// gave, the bells' dB under it, and the ask before the passes lowered it.
struct LastDesign {
  Vec given, db, bellsDb, ask;
};

// How stage E's last run on an IR went, for the settings of `key`: the start it kept
// (an index of its starts), whether it left the phase out, the delays its phase and
// magnitude designs chose (FirDesign::delay) and the bands its IIR fit ended on. A drag
// step takes them up instead of searching again; a new smoothing, IR or key starts afresh.
// `bells` keeps the bells' responses its last steps took; iirFirst the bands of the path's
// first (cold) fit, the fit's other start.
struct BellResponses;
struct CorrectionPath {
  Vec key;
  int start = -1;
  bool phaseLeftOut = false;
  // Whether a design of the drag left a narrow maximum clearly over the rule's height, which
  // the dips' caps hid from its passes: the next step reads it without them at once.
  bool readUncapped = false;
  // Whether the last step's magnitude design was one of the way out's boost slopes: the
  // next step's first design that breaks the rules goes to the way out without its passes.
  bool boostSlopeKept = false;
  // Whether it was the dips' slope: the next step asks for that slope at once, from where
  // its design ended (dipsNarrow, dipsDesign, dipsDelay); where that breaks the rules, its
  // first design without the slope that leaves a narrow maximum clearly over the rule goes
  // to the slope without its passes. The magnitude's own stay those of the design before the
  // slope, which that first design starts from.
  bool dipSlopeKept = false;
  int dipsDelay = -1;
  Vec dipsNarrow;
  int phaseDelay = -1, magnitudeDelay = -1;
  // What the passes of the last step's designs took off their ask for the narrow rules and
  // the ripple (not for the limits), and the Max Boost they held: the next step's first
  // design at that Max Boost, or at another that leaves the FIR's ask as it was, asks for
  // it at once.
  Vec phaseNarrow, magnitudeNarrow;
  double narrowBoost = 0;
  // And the last designs, which the next step's first designs start from.
  LastDesign phaseDesign, magnitudeDesign, dipsDesign;
  Vec iirFit, iirFirst;
  // Whether iirFit was fitted with the rules inside it: a drag's next step fits the same way.
  bool iirRulesInside = false;
  // And the ask it was fitted on (see FitBells): so is the next step's.
  int iirAsk = 0;
  std::shared_ptr<BellResponses> bells;
};

// The predictions of a correction, by the response it ran, its delay and the IR's peak.
struct Predictions {
  CVec response;
  int latency = 0;
  double peak = 0;
  AeqResults results;
  // The spectrum of the IR's samples the window takes through a correction of this latency:
  // they change with the latency only.
  int segmentLatency = -1;
  CVec segment;
};

struct SmoothState {
  ResultVec magDb, phaseRad;  // on the cut grid
  // What the correction takes of these, kept until the next smoothing: magDb smoothed to
  // 1/1 octave (the automatic bands' reference), and the excess phase of the last phase
  // weight with that weight. A target or FIR change leaves them as they were.
  mutable Vec octave, excessWeight, excess;
  // magDb power-smoothed by 1/3 octave: the level a boost may fill a dip up to; and the
  // powers of magDb and of that level.
  mutable Vec third, power, thirdPower;
  // The FIR's level through the correction, and the target it was found for.
  mutable Vec levelTarget, level;
  mutable CorrectionPath path;
  // The last correction's predictions: a step that leaves the correction as it was (a Max
  // Boost it does not reach) takes them up.
  mutable Predictions predicted;
  // The automatic bands of the last magnitude and phase ranges and their weights, for the
  // bands they were taken with: a target or Max Boost drag keeps them all.
  struct RangeWeight {
    bool valid = false, automatic = false;
    double lo = 0, hi = 0;
    std::vector<AeqParamCorrBand> bands, found;
    Vec weight;
  };
  mutable RangeWeight magnWeight, phaseWeight;
};

struct TargetState {
  Vec target, post, sum;  // dB on the cut grid
};

// Where the direct sound lies on a spectrum of an n-point IR: its sample index and the
// fraction found by band-limited upsampling.
struct DirectSound {
  int index = 0;
  double fraction = 0.0;
};
// The IR the direct sound is looked for on (the spectrum low-passed above 20 kHz), for a
// spectrum whose IR is this one from sample `shift` on (circularly).
struct LowPassedIr {
  Vec h;
  int shift = 0;
};
// nNeg: samples at the end of the transform that stand for negative times. `known` spares
// the transform where the low-passed IR is known already (within rounding); `keep` takes it.
DirectSound FindDirectSound(const CVec& spectrum, int n, int nNeg, bool refine, const LowPassedIr* known = nullptr,
                            LowPassedIr* keep = nullptr);

// x taken round a circle of n points: 0 <= result < n, also for negative x. Loops take it
// once and then step, so that no point costs a division.
inline std::size_t Wrap(int x, int n) { return std::size_t((x % n + n) % n); }

// x[k] times e^(2 pi i k shift / n), the IR moved `shift` samples earlier: by a recurrence
// set exact again every 256 bins (within about 1e-14 of the angles taken one by one).
void TurnSpectrum(CVec& x, int n, double shift);

// Stage A from the uniform spectrum (bins 0..n/2) of an n-point IR, as ComputeIr below.
// With `known` (the verify's spectrum, whose low-passed IR the alignment found) the IR is
// turned and levelled within rounding of the way a measurement takes.
IrState ComputeIrFromSpectrum(CVec spectrum, int n, int aeqMode, const LowPassedIr* known = nullptr);

// The uniform complex spectrum (bins 0..N/2) that an IR triple stands for.
CVec SpectrumFromTriple(const Vec& freqHz, const Vec& magnDb, const Vec& phaseDeg, int* n);

IrState ComputeIr(const Vec& freqHz, const Vec& magnDb, const Vec& phaseDeg, int aeqMode);
// The correction's own IR, and the corrected cut past the cut's end, in samples.
inline constexpr int kCorrectionTail = 4096;
// Also sets the results' time points, with room for every later time axis of the IR.
void FillIrResults(const IrState& ir, AeqResults* out);
// The time axis of the n samples from `first`: a window of `times` where it lies in them,
// else points of its own with the same values.
ResultSpan TimeAxisOf(const SampleTimes& times, int first, std::size_t n);
// The window in force for the mode: automatic values and taper when AutoWindow.
void WindowOf(const AeqParamIrWindow& w, const IrState& ir, int aeqMode, double* start,
              double* stop, int* taper);
CutState ComputeCut(const IrState& ir, double start, double stop, int taper, AeqResults* out);
SmoothState ComputeSmooth(const CutState& cut, const AeqParamSmoothing& magn,
                          const AeqParamSmoothing& phase, AeqResults* out);
TargetState ComputeTarget(const CutState& cut, const AeqParamSet& p, const Vec& autoBase,
                          double rangeLo, double rangeHi, AeqResults* out);

// Stage E: range, weights, bands, the FIR and IIR designs and their predictions.
class FirDesigner;
// False when `cancelled` said so between two designs: the results are then incomplete.
// The IR's whole aligned samples predict what the window takes of it through the
// correction.
bool ComputeCorrection(const IrState& ir, const CutState& cut, const SmoothState& sm, const TargetState& tg,
                       const AeqParamSet& p, double autoLo, double autoHi, FirDesigner& fir, AeqResults* out,
                       const std::function<bool()>& cancelled);
// Whether stage E with these settings starts where an earlier run of it left its path (a
// drag step), and so may end where a fresh run would not.
bool CorrectionPathCarried(const SmoothState& sm, const AeqParamSet& p);

// Magnitude (dB) and phase (rad) of a complex spectrum with the level shift, plus the
// unwrapped phase and group delay.
void SpectrumArrays(const CVec& s, const Vec& freq, double shiftDb, Vec& magn, Vec& phase,
                    Vec& unwrap, Vec& groupDly);
void SpectrumArrays(const CVec& s, const Vec& freq, double shiftDb, ResultVec& magn, ResultVec& phase,
                    ResultVec& unwrap, ResultVec& groupDly);
// The unwrapped phase and group delay of a phase on freq.
void PhaseArrays(const Vec& freq, const Vec& phase, ResultVec& unwrap, ResultVec& groupDly);

// The automatic correction range from a response's broad trend (its 1/1-octave smoothing):
// the -6 dB points of its roll-offs against the median of 200 Hz - 5 kHz, which no room
// mode or dip moves, however far its modes stand over it where the mid band holds on to the
// highs; for a loudspeaker whose band lies elsewhere, against the median of its own band.
void AutoRange(const Vec& freq, const Vec& octaveDb, double* lo, double* hi);

}  // namespace audio
