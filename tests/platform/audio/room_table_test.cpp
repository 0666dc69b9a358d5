#include <gtest/gtest.h>

#include <cstdio>

#include "room_table.h"

namespace {

using namespace room_table;

sound_test::Rig RigFor(const Room& room) {
  audio::SimOptions o;
  o.room = room.ir;
  o.gain = 0.25;  // room for the correction's boost: the input must not clip
  o.snrDb = 60;
  return sound_test::Rig(o);
}

// Every room corrected four ways at both sets of settings, measured again through the
// correction and verified (the table goes to the output).
TEST(RoomTable, EveryCorrectionBetterThanTheRoomAndVerifiedAsPredicted) {
  std::printf(
      "| room | settings | correction | range Hz | uncorrected dB | predicted dB | verified dB | LF before dB | LF after "
      "dB | mean offset dB | max boost dB |\n");
  for (const Room& room : Rooms()) {
    SCOPED_TRACE(room.name);
    sound_test::Rig rig = RigFor(room);
    const Vec before = rig.Measure();
    ASSERT_FALSE(before.empty()) << rig.meter->LastError().toStdString();
    for (const Settings& s : kSettings) {
      SCOPED_TRACE(s.name);
      for (Kind k : kKinds) {
        SCOPED_TRACE(KindName(k));
        const audio::AeqParamSet p = s.of(k);
        auto engine = audio_test::RunSync(p, TripleOf(before));
        const Row row = Evaluate(engine->Results(), p, &rig);
        std::printf("| %s | %s | %s | %.0f-%.0f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", room.name.c_str(),
                    s.name, KindName(k), row.lo, row.hi, row.uncorrected, row.predicted, row.verified, row.lfBefore,
                    row.lfAfter, row.meanOffset, row.maxBoost);
        EXPECT_TRUE(row.verifiedOk) << rig.meter->LastError().toStdString();
        EXPECT_LT(row.predicted, row.uncorrected);
        EXPECT_LE(row.lfAfter, row.lfBefore);
        EXPECT_NEAR(row.verified, row.predicted, 0.3);
      }
    }
  }
}

TEST(RoomTable, TheSameRoomGivesTheSameCorrectionBitForBit) {
  const Vec ir = ReverberantRoom();
  for (const Settings& s : kSettings)
    for (Kind k : kKinds) {
      const auto a = audio_test::RunSync(s.of(k), TripleOf(ir));
      const auto b = audio_test::RunSync(s.of(k), TripleOf(ir));
      const audio::AeqResults &x = a->Results(), &y = b->Results();
      EXPECT_EQ(Vec(x.AeqFirTaps), Vec(y.AeqFirTaps)) << s.name << ", " << KindName(k);
      EXPECT_EQ(x.AeqIirFreq, y.AeqIirFreq) << s.name << ", " << KindName(k);
      EXPECT_EQ(x.AeqIirGainCode, y.AeqIirGainCode) << s.name << ", " << KindName(k);
      EXPECT_EQ(x.AeqIirQCode, y.AeqIirQCode) << s.name << ", " << KindName(k);
      EXPECT_EQ(Vec(x.IrCutSmoothEqMagn), Vec(y.IrCutSmoothEqMagn)) << s.name << ", " << KindName(k);
    }
}

}  // namespace
