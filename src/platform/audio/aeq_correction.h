#pragma once
// Correction design of the auto-EQ engine: weights, automatic bands, the FIR by weighted
// least squares and the IIR bells of the device.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/audio/aeq_dsp.h"

namespace audio {

inline constexpr double kTapStep = 1.0 / 2097152.0;  // 2^-21, the device's tap resolution
inline constexpr double kTapMax = 4.0 - kTapStep;
inline constexpr double kTapMin = -4.0;

// The least half-gain width in octaves of a boosting bell: a narrower boost would chase a
// dip that no equaliser fills.
inline constexpr double kMinBoostWidth = 1.0 / 3;

// Correction weight 0..1 on freq: 1 in [lo, hi], half-octave raised-cosine shoulders,
// times the product of 1 - (1 - amount) g over the bands (g a raised cosine in log f of
// full width the band's bandwidth).
Vec CorrectionWeight(const Vec& freq, double lo, double hi, const std::vector<AeqParamCorrBand>& bands);

// Narrow dips of a response against its 1-octave smoothed self inside [lo, hi]: at most
// ten, deepest first, returned sorted by frequency.
std::vector<AeqParamCorrBand> FindAutoBands(const Vec& freq, const Vec& magDb, double lo, double hi);
// The same with the 1-octave curve given.
std::vector<AeqParamCorrBand> FindAutoBands(const Vec& freq, const Vec& magDb, const Vec& octave, double lo,
                                            double hi);

// A correction's ask (dB on a uniform grid from 0 Hz) with no narrow dip of the room filled
// and no narrow boost: at a narrow dip of roomDb inside [lo, hi] (a minimum 6 dB or more
// under the lower of its neighbouring maxima, narrower than kMinBoostWidth at half that
// depth, read at 48 points an octave) the ask stands at most 3 dB over the higher of 0 dB
// and the lower of its own values kMinBoostWidth either side; and every maximum standing
// 2 dB or more over the higher of its neighbouring minima is cut down to where it is
// kMinBoostWidth (or `width`) wide at half its height.
// Without `maxima`, the dips' part alone. A dip's cap holds over its width at half depth,
// or with `centres` at its centre alone, where the rule reads it. Within fillLo..fillHi a
// maximum whose floor is a shallow valley has that valley filled instead of its cut, where
// that changes the ask less (an ask that broad bells follow: the valley is a narrow peak of
// the room left, not a dip filled).
// The ask is taken by value: a caller done with it moves it in.
Vec NoNarrowBoost(const Vec& freq, Vec ask, const Vec& roomDb, double lo, double hi, bool maxima = true,
                  bool centres = false, double width = kMinBoostWidth, double fillLo = 0, double fillHi = 0);
// The dips' part of it as caps, each on bins from..to - 1 (where caps overlap the lowest
// holds), without a copy of the curve.
struct BinCap {
  std::size_t from = 0, to = 0;
  double cap = 0;
};
std::vector<BinCap> NarrowDipCaps(const Vec& freq, const Vec& ask, const Vec& roomDb, double lo, double hi,
                                  bool centres = false);
// The highest maximum of a dB curve on a uniform grid from 0 Hz that stands 2 dB or more
// over the higher of its neighbouring minima and is narrower than kMinBoostWidth at half
// that height (read at 48 points an octave, with a margin on the width): its frequency and
// that minimum's, or none. Or one that stands `height` dB or more and is narrower than
// kMinBoostWidth + `widthMargin`, at lo..hi Hz.
struct NarrowPeak {
  bool found = false;
  double at = 0, floorAt = 0;
};
NarrowPeak NarrowMaximum(const Vec& freq, const Vec& db);
NarrowPeak NarrowMaximum(const Vec& freq, const Vec& db, double height, double widthMargin, double lo, double hi);
// The one the asks are read for, with their margins under the rule's height and width, below hi Hz.
NarrowPeak NarrowMaximumUnderRule(const Vec& freq, const Vec& db, double hi);
// The bins of such a grid that these two read of a curve, in order: the two about each of
// their points.
std::vector<std::size_t> RuleBins(const Vec& freq);
// The frequencies of the room's narrow dips (roomDb on the grid) from lo to hi Hz, as the
// rule reads them on the same points (see NarrowDipsOn), each with those a third of an
// octave either side.
std::vector<Vec> NarrowDipPoints(const Vec& freq, const Vec& roomDb, double lo, double hi);

// Boost limited softly (a knee up to 1 dB wide) at maxBoost, cuts at -40 dB.
double LimitCorrection(double db, double maxBoost);

struct FirRequest {
  Vec freq;      // uniform grid 0..24000
  Vec magDb;     // desired magnitude
  Vec phaseRad;  // extra desired phase (with phaseOn)
  Vec weight;    // 0..1
  bool phaseOn = false;
  AeqParamFir fir;
  // Where a design of the same kind chose its delay before (FirDesign::delay): the search
  // keeps to the delays within kNearDelays of it (the shortest ones near a minimum-phase
  // choice). -1: the whole range.
  int nearDelay = -1;
  // A field added here is compared by FirDesigner's memory of designs too.
};
inline constexpr int kNearDelays = 24;
// FirDesign::delay of the minimum-phase design.
inline constexpr int kMinimumPhaseDelay = -2;

struct FirDesign {
  Vec taps;         // quantised to 2^-21, within [-4, 4 - 2^-21]
  int latency = 0;  // samples
  int delay = -1;   // the design's delay, for FirRequest::nearDelay
  double errorDb = 0;
  bool scaled = false;  // the design was scaled down to fit the tap range
};

// Weighted least squares with a Toeplitz normal matrix factored once for a set of
// weights and tap count, and reused while they stay the same.
class FirDesigner {
 public:
  FirDesigner();
  ~FirDesigner();
  // A request asked for again (a drag step that changed nothing the FIR is asked for)
  // gives back the design it gave.
  FirDesign Design(const FirRequest& r);
  int Factorizations() const;
  // Requests designed, not given back; and every request asked.
  int Designed() const;
  int Asked() const;

 private:
  FirDesign Afresh(const FirRequest& r);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct IirBand {
  double freq = 1000, gain = 0, q = 1;  // continuous values while fitting
  std::int32_t freqHz = 1000, gainCode = 30, qCode = 16;
};
// One number for a band's codes, which alone make its response.
inline std::int64_t CodesKey(const IirBand& b) {
  return (std::int64_t(b.freqHz) << 32) | (std::int64_t(b.gainCode) << 16) | b.qCode;
}

struct IirRequest {
  Vec freq;    // points, Hz
  Vec target;  // desired dB
  Vec weight;
  int count = 10;
  double minGain = -15, maxGain = 15;
  double loFreq = 20, hiFreq = 20000;
  // Where given (one a point), the bands' summed dB keeps under `upper` and over `lower`:
  // the fit and its code descent pay for each dB past them many times an error's cost.
  Vec upper, lower;
  // Where > 0 (octaves), every maximum of the sum over 0 dB standing 1.5 dB or more over its
  // floor (0 dB or the higher of its neighbouring minima) is this wide at half that height:
  // a boost beside a cut is no narrower than a boost alone may be. The points must rise.
  double minBoostWidth = 0;
  // Those kept only from the joint refinement on (from the first bands without them):
  // placed freely, the bands can end in a better optimum than kept in bounds all the way.
  bool rulesLate = false;
  // Bands a fit of a nearby target ended on (DesignIir's `fitted`): the fit starts from
  // them instead of placing its bands afresh, adding bands only while some are left.
  Vec warm;
  // With `warm`, bands of the same form (a cold fit's) the fit starts from instead where they
  // stand nearer the target, by its weighted error.
  Vec seed;
  // A newer change came: the fit stops between its iterations and gives no bands, which the
  // caller throws away.
  std::function<bool()> cancelled;
};

// Threads the IIR fit and the boost limit may spread their work over, the caller's among
// them: 0 = one a core (the default), 1 = all on the caller's thread. The results are the
// same on any count.
void SetCorrectionThreads(int threads);
int CorrectionThreads();

// For tests only: the bells' fit's Jacobian scaled by 1 + ulps * 2^-52, a last-bit difference
// such as another machine's transforms make, to show the fit's figures do not hinge on it.
// 0 (the default) leaves it as it is; each fit reads it once, as it starts.
void SetFitJacobianUlps(int ulps);

// Device bells on codes fitted to the target: greedy, bounded Levenberg-Marquardt, joint
// refinement, quantisation and a +-1 code descent; useless bands dropped, sorted by
// frequency.
// `fitted`, if given, takes the fit's continuous bands (log f, gain, log q a band) before
// quantisation.
// `placed`, if given, is PlaceIir's of a request placed the same: the fit starts its joint
// refinement from it.
std::vector<IirBand> DesignIir(const IirRequest& r, Vec* fitted = nullptr, const Vec* placed = nullptr);
// The bands a fit of `r` places (as `fitted`) before its joint refinement, none where
// cancelled. The limits and the least boost width are not read there where kept late, nor
// where the request has none: requests differing only in those place the same.
std::optional<Vec> PlaceIir(const IirRequest& r);
// Whether a fit of at most `count` bands can start from `bands` (a fit's `fitted`).
bool IirStartUsable(const Vec& bands, int count);

// What a dB past a limit, or a boost's narrowness, costs a refinement (see RefineIir) on a
// cost near a correction's figures (about a dB): a few hundredths past one cost about as much
// as the whole, so that the codes after it keep the rules.
inline constexpr double kRefineLimitWeight = 400.0;
// A cost of bands read from their power product on points of its own (Hz), as the rows whose
// squares sum to it. The request's points from `from` to `to` Hz are left to it; the others
// keep their weighted error to the request's target.
struct IirPowerCost {
  Vec freq;
  std::size_t rows = 0;
  std::function<void(const Vec& power, double* rows)> rowsOf;
  double from = 0, to = 0;
};
// The bands of a fit of `r` (`params`, its `fitted`) refined on `cost` with r's limits, least
// boost width and bounds kept as the fit keeps them, then on the device's codes by a +-1 code
// descent on the same: sorted by frequency, `params` the refined ones; none where cancelled.
std::optional<std::vector<IirBand>> RefineIir(const IirRequest& r, const IirPowerCost& cost, Vec& params);

// dB of coded bells on the points, and the complex response.
Vec IirResponseDb(const std::vector<IirBand>& bands, const Vec& freq);
CVec IirResponse(const std::vector<IirBand>& bands, const Vec& freq);
// The rotations e^-jw and e^-2jw of the points, which every bell's response takes.
struct IirPoints {
  CVec z1, z2;
  explicit IirPoints(const Vec& freq);
};
// Those of a whole grid, kept for the next call on the same grid (one grid a thread).
std::shared_ptr<const IirPoints> IirPointsOf(const Vec& freq);
// h times one coded bell's response on the points: from h = 1, bell after bell in the
// list's order, the same values as IirResponse.
void MulBellResponse(const IirBand& b, const IirPoints& p, CVec& h);
// The same on the points from..to - 1 only.
void MulBellResponse(const IirBand& b, const IirPoints& p, CVec& h, std::size_t from, std::size_t to);
// h times a on the points from..to - 1, as h[k] *= a[k] gives finite values.
void MulResponse(const CVec& a, CVec& h, std::size_t from, std::size_t to);
double GainOfCode(std::int32_t code);
int QCodeOf(double q);
// Octaves between the half-gain (dB) points of the device's boosting bell; a cut gives 1e9.
double BoostHalfGainWidth(double freqHz, double q, double gain);
// The highest Q code a boost of the gain code keeps kMinBoostWidth with at freqHz (every
// code for a cut).
std::int32_t MaxBoostQCode(std::int32_t freqHz, std::int32_t gainCode);

// Standard deviation of magDb (+ corr) - wanted over the points of f in [lo, hi], each
// octave weighted alike.
double OctaveDeviation(const Vec& f, const Vec& magDb, const Vec& wanted, double lo, double hi,
                       const Vec* corr = nullptr);

// Weighted rms of a - b.
double WeightedRms(const Vec& a, const Vec& b, const Vec& w);

}  // namespace audio
