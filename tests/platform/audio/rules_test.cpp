#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/aeq_rules.h"
#include "room_table.h"

namespace {

using namespace room_table;

// Each rule switched back on when the test ends, whatever it asserted.
struct RuleSwitchedOff {
  explicit RuleSwitchedOff(audio::Rule r) : rule(r) { audio::SetRuleOn(rule, false); }
  ~RuleSwitchedOff() { audio::SetRuleOn(rule, true); }
  audio::Rule rule;
};

bool Breaks(const std::vector<audio::RuleBreak>& breaks, audio::Rule rule) {
  return std::any_of(breaks.begin(), breaks.end(), [&](const audio::RuleBreak& b) { return b.rule == rule; });
}

// With Max Boost at 1 dB the demo room asks far more: the correction is held to it, and
// with the limit switched off it is not, nor is it checked; back on, the check finds where
// it was passed and by how much.
TEST(Rules, ARuleSwitchedOffIsNeitherShapedForNorChecked) {
  audio::AeqParamSet p = FirstSettings(Kind::FirIir);
  p.MaxBoost = 1;
  const audio_test::Triple room = TripleOf(audio::GenerateDemoRoom());
  const auto kept = audio_test::RunSync(p, room);
  EXPECT_FALSE(Breaks(audio::RuleBreaks(kept->Results(), p), audio::Rule::BoostLimit));
  std::unique_ptr<audio::AeqEngine> unlimited;
  {
    const RuleSwitchedOff off(audio::Rule::BoostLimit);
    unlimited = audio_test::RunSync(p, room);
    EXPECT_FALSE(Breaks(audio::RuleBreaks(unlimited->Results(), p), audio::Rule::BoostLimit));
  }
  const std::vector<audio::RuleBreak> breaks = audio::RuleBreaks(unlimited->Results(), p);
  const auto past = std::find_if(breaks.begin(), breaks.end(),
                                 [](const audio::RuleBreak& b) { return b.rule == audio::Rule::BoostLimit; });
  ASSERT_NE(past, breaks.end());
  EXPECT_EQ(past->what, "past Max Boost");
  EXPECT_GT(past->by, 1.0);
  EXPECT_GE(past->atHz, 10.0);
  EXPECT_LE(past->atHz, 22000.0);
}

// A rule switched off and on again leaves no trace: the next correction is the one before,
// to the bit.
TEST(Rules, ARuleSwitchedBackOnGivesTheCorrectionAsBefore) {
  const audio_test::Triple room = TripleOf(StrongModeRoom());
  const audio::AeqParamSet p = FirstSettings(Kind::FirIir);
  const auto before = audio_test::RunSync(p, room);
  for (audio::Rule rule : audio::kRules) {
    SCOPED_TRACE(audio::RuleKey(rule));
    audio::Rule parsed = audio::Rule::BoostLimit;
    ASSERT_TRUE(audio::RuleOfKey(audio::RuleKey(rule), &parsed));
    EXPECT_EQ(parsed, rule);
    {
      const RuleSwitchedOff off(rule);
      audio_test::RunSync(p, room);
    }
    const auto again = audio_test::RunSync(p, room);
    EXPECT_EQ(Vec(again->Results().AeqFirTaps), Vec(before->Results().AeqFirTaps));
    EXPECT_EQ(again->Results().AeqIirGainCode, before->Results().AeqIirGainCode);
    EXPECT_EQ(again->Results().AeqIirQCode, before->Results().AeqIirQCode);
  }
}

// The narrow boost is a boost: a maximum at or under 0 dB counts for nothing, one between
// two cuts is measured from 0 dB, one on a broad boost from the higher minimum beside it.
TEST(Rules, ANarrowBoostIsMeasuredFromZeroOrTheHigherMinimumBesideIt) {
  Vec c;
  for (int i = 0; i <= 7 * audio::kRulePointsPerOctave; ++i) c.push_back(100 * std::exp2(double(i) / audio::kRulePointsPerOctave));
  // A broad level `base`, with a narrow bump of `height` (Gaussian, 0.05 octave) at 1 kHz
  // between two broad cuts of `cut` dB at 500 Hz and 2 kHz.
  const auto curve = [&](double base, double cut, double height) {
    Vec g;
    for (double f : c) {
      const double o = std::log2(f / 1000);
      g.push_back(base + cut * (std::exp(-std::pow((o + 1) / 0.4, 2)) + std::exp(-std::pow((o - 1) / 0.4, 2))) +
                  height * std::exp(-std::pow(o / 0.05, 2)));
    }
    return g;
  };
  struct Case {
    const char* what;
    double base, cut, height;
    bool narrow;
  };
  const Case cases[] = {
      {"a ridge 10 dB over the cuts, under 0 dB", -2, -12, 0, false},
      {"a narrow maximum at -1 dB between cuts", -4, -6, 3, false},
      {"a narrow +1.5 dB between deep cuts", 0, -10, 1.5, false},
      {"a narrow +3 dB between cuts", 0, -6, 3, true},
      {"a narrow +3 dB on a broad +6 dB", 6, 0, 3, true},
      {"a narrow +1.5 dB on a broad +6 dB", 6, 0, 1.5, false},
  };
  for (const Case& x : cases) {
    SCOPED_TRACE(x.what);
    const Vec g = curve(x.base, x.cut, x.height);
    const std::vector<audio::NarrowMax> found = audio::NarrowMaximaOn(c, g, 2.0, 1.0 / 3, 0.0, 1e300);
    ASSERT_EQ(!found.empty(), x.narrow);
    if (x.narrow) {
      EXPECT_NEAR(c[found[0].i], 1000, 20);
      EXPECT_NEAR(found[0].floor, std::max(0.0, x.base), 0.1);
    }
  }
}

}  // namespace
