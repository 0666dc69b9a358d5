#include <gtest/gtest.h>

#include <cstdio>

#include "room_table.h"

namespace {

using namespace room_table;

sound_test::Rig RigFor(const Room& room) {
  audio::SimOptions o;
  o.room = room.ir;
  o.gain = 0.5;  // the reverberant room would clip at full level
  o.snrDb = 60;
  return sound_test::Rig(o);
}

// Every room corrected three ways at the first settings, measured again through the
// correction and verified (the table goes to the output). The FIR is never worse than
// the room, its level is not pulled below the target, and what comes back is what was
// predicted.
TEST(RoomTable, FirstSettingsNeverWorseThanTheRoomAndVerifiedAsPredicted) {
  std::printf("| room | correction | range Hz | uncorrected dB | predicted dB | verified dB | correction dB | latency ms |\n");
  for (const Room& room : Rooms()) {
    SCOPED_TRACE(room.name);
    sound_test::Rig rig = RigFor(room);
    const Vec before = rig.Measure();
    ASSERT_FALSE(before.empty()) << rig.meter->LastError().toStdString();
    for (Kind k : {Kind::Iir, Kind::FirMagnitude, Kind::FirMagnitudePhase}) {
      SCOPED_TRACE(KindName(k));
      const Row row = Evaluate(before, k, &rig);
      std::printf("| %s | %s | %.0f-%.0f | %.2f | %.2f | %.2f | %.1f..%.1f | %.2f |\n", room.name.c_str(), KindName(k),
                  row.lo, row.hi, row.uncorrected, row.predicted, row.verified, row.firMinDb, row.firMaxDb,
                  row.latencyMs);
      EXPECT_LT(row.predicted, row.uncorrected);
      EXPECT_GT(row.firMaxDb, 0.0);
      EXPECT_NEAR(row.verified, row.predicted, 0.3);
    }
  }
}

TEST(RoomTable, TheSameRoomGivesTheSameTapsBitForBit) {
  const Vec ir = ReverberantRoom();
  for (Kind k : {Kind::FirMagnitude, Kind::FirMagnitudePhase}) {
    const auto a = audio_test::RunSync(FirstSettings(k), TripleOf(ir));
    const auto b = audio_test::RunSync(FirstSettings(k), TripleOf(ir));
    EXPECT_EQ(Vec(a->Results().AeqFirTaps), Vec(b->Results().AeqFirTaps)) << KindName(k);
  }
}

}  // namespace
