#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/audio/aeq_correction.h"
#include "platform/numeric/q_table.h"
#include "sound_fixture.h"

namespace {

using namespace sound_test;

// Measure a loudspeaker in a room, let the engine correct it with FIR and IIR, put the
// taps and device bells into the simulated path, measure again and verify: what comes
// back is what the engine predicted.
TEST(ClosedLoop, MeasureCorrectMeasureAgainAndVerify) {
  const Vec speaker = audio::BellsImpulse({DesignBell(120, 2, 6), DesignBell(900, 1.2, -4),
                                           DesignBell(3000, 1.5, 5), DesignBell(9000, 2, -3)});
  audio::RoomSpec roomSpec;
  roomSpec.reflections = {{6.3, 0.25}, {13.1, -0.15}};
  roomSpec.rt60 = 0.25;
  roomSpec.tailLevelDb = -18;
  roomSpec.lengthS = 0.6;
  audio::SimOptions o;
  o.room.assign(speaker.size() + audio::GenerateRoom(roomSpec).size() - 1, 0.0);
  {
    const Vec room = audio::GenerateRoom(roomSpec);
    // Short speaker, long room: direct convolution of the speaker's first taps is enough.
    std::size_t used = speaker.size();
    while (used > 1 && std::fabs(speaker[used - 1]) < 1e-9) --used;
    for (std::size_t i = 0; i < used; ++i)
      for (std::size_t j = 0; j < room.size(); ++j) o.room[i + j] += speaker[i] * room[j];
  }
  o.snrDb = 70;
  Rig rig(o);
  const Vec before = rig.Measure();
  ASSERT_EQ(before.size(), std::size_t(57600));

  audio_test::Triple t;
  audio::AeqEngine::ConvertRawIr(before, t.f, t.magDb, t.phaseDeg, 48000);
  audio::AeqParamSet p = audio_test::BaseParams();  // smoothing off: IR-CS is IR-C
  p.AeqMode = 0;
  p.CorrectionKind = 2;
  p.MaxBoost = 6;
  p.CorrMagn.MinFreq = 60;
  p.CorrMagn.MaxFreq = 16000;
  p.IrWindow.AutoWindow = false;
  p.IrWindow.CutStartMode0 = -0.020;
  p.IrWindow.CutStopMode0 = 0.300;  // long enough to keep the correction's ringing
  auto engine = audio_test::RunSync(p, t);
  const audio::AeqResults& r = engine->Results();
  ASSERT_FALSE(r.AeqFirTaps.empty());
  ASSERT_FALSE(r.AeqIirFreq.empty());

  std::vector<BiquadRecord> bells;
  for (std::size_t i = 0; i < r.AeqIirFreq.size(); ++i)
    bells.push_back(DesignBell(r.AeqIirFreq[i], IirQTable[std::size_t(r.AeqIirQCode[i])],
                               audio::GainOfCode(r.AeqIirGainCode[i])));
  rig.device->Options().correctionTaps = r.AeqFirTaps;
  rig.device->Options().correctionBells = bells;
  const Vec after = rig.Measure();
  ASSERT_EQ(after.size(), std::size_t(57600));

  audio::AeqParamIrWindow w = r.IrWindowResult;
  audio::AeqParamSmoothing sm = p.SmoothMagn, sp = p.SmoothPhase;
  Vec v[12];
  ASSERT_EQ(audio::AeqEngine::VerifyEngine(after, 0, w, sm, sp, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                           v[8], v[9], v[10], v[11], 48000), 0);
  ASSERT_EQ(v[8].size(), r.IrCutSmoothEqMagn.size());
  double worstHigh = 0, worstLow = 0;
  for (std::size_t k = 0; k < v[2].size(); ++k) {
    const double f = v[2][k];
    if (f < 60 || f > 16000) continue;
    double& worst = f >= 300 ? worstHigh : worstLow;
    worst = std::max(worst, std::fabs(v[8][k] - r.IrCutSmoothEqMagn[k]));
  }
  EXPECT_LT(worstHigh, 0.5);
  EXPECT_LT(worstLow, 1.5);
  // And the correction did something: before, the speaker's bells stood out.
  EXPECT_GT(audio_test::MaxDiff(v[2], r.IrCutSmoothMagn, r.IrCutSmoothEqMagn, 300, 16000), 3.0);
}

}  // namespace
