#include <gtest/gtest.h>

#include <algorithm>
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

// With Max Boost at 2 dB the demo room asks far more: the correction is held to it, and
// with the limit switched off it is not, nor is it checked; back on, the check finds where
// it was passed and by how much.
TEST(Rules, ARuleSwitchedOffIsNeitherShapedForNorChecked) {
  audio::AeqParamSet p = FirstSettings(Kind::FirIir);
  p.MaxBoost = 2;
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

}  // namespace
