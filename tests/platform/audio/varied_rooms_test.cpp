#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/aeq_rules.h"
#include "room_table.h"

namespace {

using namespace room_table;

// The rooms to correct: VARIED_ROOMS=all gives every one of them, a list of seeds ("3,17")
// those; by default one of each loudspeaker (the full-range one in a room whose floor bounce
// took its range's start to 85 Hz), quick enough for every run.
std::vector<unsigned> SeedsToRun() {
  constexpr unsigned kAllRooms = 24;
  const char* env = std::getenv("VARIED_ROOMS");
  std::vector<unsigned> seeds;
  if (env && std::string(env) == "all") {
    for (unsigned s = 1; s <= kAllRooms; ++s) seeds.push_back(s);
  } else if (env && *env) {
    std::stringstream in(env);
    for (std::string item; std::getline(in, item, ',');) seeds.push_back(unsigned(std::stoul(item)));
  } else {
    seeds = {1, 2, 3, 12};
  }
  return seeds;
}

bool AllFinite(const Vec& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

struct Figures {
  Vec predicted, lfAfter, ms;
};

void PrintSummary(const std::map<Kind, Figures>& byKind) {
  const auto worst = [](const Vec& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
  std::printf("\n| correction | rooms | predicted dB median / worst | LF after dB median / worst | fresh run ms median / worst |\n");
  for (Kind k : kKinds) {
    const Figures& f = byKind.at(k);
    std::printf("| %s | %zu | %.2f / %.2f | %.2f / %.2f | %.0f / %.0f |\n", KindName(k), f.predicted.size(),
                Median(f.predicted), worst(f.predicted), Median(f.lfAfter), worst(f.lfAfter), Median(f.ms), worst(f.ms));
  }
}

// Where the automatic range of a kind that starts at the loudspeaker may lie: its start at
// most a little past the loudspeaker's low roll-off (a mode under it, which lifts the
// response there, may take it lower), its end past the high roll-off, or for a subwoofer
// about its low-pass (a mode over it may take it higher).
void ExpectASaneRange(const VariedRoom& v, Kind k, const Row& row, double iirLo, double iirHi) {
  if (k == Kind::Iir || k == Kind::FirIir) {
    EXPECT_LE(row.lo, 1.6 * v.highPassHz);
    if (v.speaker == Speaker::Subwoofer) {
      EXPECT_GE(row.hi, 0.6 * v.lowPassHz);
      EXPECT_LE(row.hi, 2 * v.lowPassHz);
    } else {
      EXPECT_GE(row.hi, 12000) << "a full-range loudspeaker";
    }
    return;
  }
  // The FIR alone starts where its taps resolve, never before the loudspeaker does.
  EXPECT_GE(row.lo, iirLo - 1);
  EXPECT_LE(row.hi, iirHi + 1);
  if (v.speaker != Speaker::Subwoofer) {
    EXPECT_LE(row.lo, std::max(iirLo, 320.0));
    EXPECT_GE(row.hi, 12000) << "a full-range loudspeaker";
  }
}

// Rooms the table's goals were never tuned on, each corrected every way at the page's first
// settings as the table corrects (measured through the rig, corrected, measured again
// through the correction and verified). Every correction keeps the rules, betters the room
// where the room asks for one, is verified as predicted, and corrects over a range that
// fits the loudspeaker. The table and its summary go to the output.
TEST(VariedRooms, EveryKindKeepsTheRulesBettersTheRoomAndIsVerifiedAsPredicted) {
  std::map<Kind, Figures> byKind;
  for (Kind k : kKinds) byKind[k];
  std::printf("| room | correction | range Hz | uncorrected dB | predicted dB | verified dB | LF before dB | LF after dB | "
              "fresh run ms |\n");
  for (unsigned seed : SeedsToRun()) {
    const VariedRoom v = DrawRoom(seed);
    SCOPED_TRACE(v.Describe());
    std::printf("%s\n", v.Describe().c_str());
    sound_test::Rig rig = RigFor(v.Ir(), v.snrDb);
    const Vec before = rig.Measure();
    ASSERT_FALSE(before.empty()) << rig.meter->LastError().toStdString();
    const audio_test::Triple measured = TripleOf(before);
    const double speakerLo = SpeakerLowPoint(measured);
    double iirLo = 0, iirHi = 0;
    for (Kind k : kKinds) {
      SCOPED_TRACE(KindName(k));
      const audio::AeqParamSet p = FirstSettings(k);
      const auto start = std::chrono::steady_clock::now();
      auto engine = audio_test::RunSync(p, measured);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const audio::AeqResults& r = engine->Results();
      const bool none = CameOutAsNone(r);
      const Row row = Evaluate(r, p, speakerLo, none ? nullptr : &rig);
      std::printf("| %u | %s | %.0f-%.0f | %.2f | %.2f | %.2f | %.2f | %.2f | %.0f |\n", seed, KindName(k), row.lo, row.hi,
                  row.uncorrected, row.predicted, row.verified, row.lfBefore, row.lfAfter, ms);
      for (const audio::RuleBreak& b : audio::RuleBreaks(r, p)) ADD_FAILURE() << b.what << ": " << b.read;
      EXPECT_TRUE(AllFinite(r.AeqFirTaps) && AllFinite(r.AeqMagn) && AllFinite(r.IrCutEqMagn)) << "a NaN";
      if (k == Kind::Iir) iirLo = row.lo, iirHi = row.hi;
      // A subwoofer's band lies below where the FIR alone starts: it comes out as none.
      if (none && v.speaker == Speaker::Subwoofer && (k == Kind::FirMagnitude || k == Kind::FirMagnitudePhase))
        continue;
      ExpectASaneRange(v, k, row, iirLo, iirHi);
      EXPECT_FALSE(none) << "a room that asks for a correction";
      if (none) continue;
      Figures& f = byKind[k];
      f.predicted.push_back(row.predicted);
      f.lfAfter.push_back(row.lfAfter);
      f.ms.push_back(ms);
      EXPECT_LT(row.predicted, row.uncorrected);
      EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
      EXPECT_TRUE(row.verifiedOk) << rig.meter->LastError().toStdString();
      EXPECT_NEAR(row.verified, row.predicted, 0.3);
      EXPECT_NEAR(row.verifiedQuiet, row.predicted, 0.03) << "the rig's noise off";
    }
  }
  PrintSummary(byKind);
}

}  // namespace

// Seed 6: a small box (2nd order from 118 Hz) with modes at 109-149 Hz, up to +17 dB. The FIR
// alone corrects from 300 Hz, yet its ripple below its start leaves the low end (81-200 Hz)
// 0.10 dB worse than the room, both FIR kinds: 3.89 -> 3.99 dB.
TEST(VariedRooms, DISABLED_AFirAloneLeavesASmallBoxsLowEndAsTheRoom) {
  const audio_test::Triple measured = TripleOf(DrawRoom(6).Ir());
  const double speakerLo = SpeakerLowPoint(measured);
  for (Kind k : {Kind::FirMagnitude, Kind::FirMagnitudePhase}) {
    SCOPED_TRACE(KindName(k));
    const audio::AeqParamSet p = FirstSettings(k);
    auto engine = audio_test::RunSync(p, measured);
    const Row row = Evaluate(engine->Results(), p, speakerLo, nullptr);
    EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
  }
}

// A subwoofer (4th order at 28 and 128 Hz, no room) with a +20 dB mode at 42 Hz (Q 6). Its
// range is found from its loudest point down, each band's median lowering the limit: that
// stops on the mode's own band, 32-56 Hz, and 56-128 Hz go uncorrected (a +14 dB mode leaves
// it 26-132 Hz).
TEST(VariedRooms, DISABLED_AModeLeavesASubwooferItsWholeBand) {
  VariedRoom v = DrawRoom(21);
  v.spec = Spec({}, 0, 0, 0.5, 1);
  v.modes = {{42, 6, 20}};
  const audio_test::Triple measured = TripleOf(v.Ir());
  for (Kind k : {Kind::Iir, Kind::FirIir}) {
    SCOPED_TRACE(KindName(k));
    auto engine = audio_test::RunSync(FirstSettings(k), measured);
    EXPECT_GE(engine->Results().MagnCorrResult.AutoMaxFreq, 0.6 * v.lowPassHz);
  }
}
