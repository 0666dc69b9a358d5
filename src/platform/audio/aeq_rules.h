#pragma once
// The rules every correction keeps, at any settings: the boost limit met, nothing boosted
// outside the range (and 0 dB from half an octave past its ends), no narrow dip of the room
// filled, no narrow boost, boosting bells at least 1/3 octave wide, and the FIR no more
// than 1 dB over its own 1/3-octave level. One check says which a correction breaks, where
// and by how much; each rule's shaping and check can be switched off, process-wide, so that
// a test can read what a rule costs.

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_dsp.h"

namespace audio {

struct AeqResults;
struct AeqParamSet;

enum class Rule { BoostLimit, NothingOutside, NoNarrowDip, NoNarrowMaximum, WideBells, FirNearLevel };
inline constexpr Rule kRules[] = {Rule::BoostLimit,      Rule::NothingOutside, Rule::NoNarrowDip,
                                  Rule::NoNarrowMaximum, Rule::WideBells,      Rule::FirNearLevel};
// A short key for each ("boost", "outside", "dips", "maxima", "bells", "level"), and the
// rule a key names (false where none).
const char* RuleKey(Rule rule);
bool RuleOfKey(const std::string& key, Rule* rule);

// For tests only: a rule switched off is neither shaped for nor checked. All are on by
// default.
void SetRuleOn(Rule rule, bool on);
bool RuleOn(Rule rule);

// What a check reads: the grid of its points, the band the narrow rules hold on, and the
// margins of each rule.
struct RuleCheck {
  double pointsPerOctave = 48, lowest = 20, highest = 20000;
  double boostMargin = 0.1;     // past Max Boost, from 10 Hz to 22 kHz
  double outsideLimit = 1.0;    // a boost outside the range; off 0 dB half an octave past it
  double firOverLevel = 1.0;    // the FIR's own gain over its 1/3-octave level
  double dipFill = 3.0;         // over the higher of 0 dB and the dip's sides
  double maximumHeight = 2.0;   // a boost over its floor that counts
  double minWidth = 1.0 / 3;    // octaves, of a narrow dip, a maximum and a boosting bell
  double widthTolerance = 1e-6; // of a bell's width
};

// A rule broken: which, what the check found (`what`), where (0 Hz where no place) and by
// how much, and that reading in words.
struct RuleBreak {
  Rule rule;
  std::string what;
  double atHz = 0, by = 0;
  std::string read;
};

// Where v crosses `level` walking from i in direction dir, as a fractional index (the end
// of v where it never does); `below`: the walk stays where v < level. And the nearest local
// maximum (or minimum) of v from i in direction dir. The widths every rule reads.
double CrossingOf(const Vec& v, std::size_t i, int dir, double level, bool below);
std::size_t NeighbourOf(const Vec& v, std::size_t i, int dir, bool max);

// Where the limits are checked: the plots' frequency range.
inline bool BoostChecked(double f) { return f >= 10 && f <= 22000; }
// The largest excess of `db` over `limit` on the checked points (from..to - 1), and its index:
// the first point of the largest, so that ranges taken in order give the result of the whole.
using Excess = std::pair<double, std::size_t>;
Excess WorstExcess(const Vec& f, const Vec& db, const Vec& limit, std::size_t from, std::size_t to);
Excess WorstExcess(const Vec& f, const Vec& db, const Vec& limit);

// The narrow rules read a curve on points 48 an octave apart.
inline constexpr int kRulePointsPerOctave = 48;
// The room's narrow dips inside [lo, hi] on the points c (a minimum 6 dB or more under the
// lower of its neighbouring maxima, narrower than kMinBoostWidth at half that depth), with a
// correction's gains g there: where (point i, the half-depth crossings a and b as fractional
// points) and the lower of g kMinBoostWidth either side.
struct NarrowDip {
  std::size_t i;
  double a, b, sides;
};
std::vector<NarrowDip> NarrowDipsOn(const Vec& c, const Vec& room, const Vec& g, double lo, double hi);
// The boosts of g inside [lo, hi] on the points c: maxima over 0 dB standing `height` or more
// over their floor, the higher of 0 dB and their higher neighbouring minimum (point `low`),
// narrower than `minWidth` octaves half way down to that floor (`width`). A maximum at or under
// 0 dB boosts nothing, and one between two cuts is measured from 0 dB, not from the cuts.
struct NarrowMax {
  std::size_t i, low;
  double floor, width;
};
std::vector<NarrowMax> NarrowMaximaOn(const Vec& c, const Vec& g, double height, double minWidth, double lo,
                                      double hi);

// The rules a correction (its taps, bells and predicted curve in r, at the settings p)
// breaks, as `how` reads them; those switched off are not checked.
std::vector<RuleBreak> RuleBreaks(const AeqResults& r, const AeqParamSet& p, const RuleCheck& how = {});

}  // namespace audio
