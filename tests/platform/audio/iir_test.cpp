#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "fit_cases.h"
#include "fixture.h"
#include "platform/audio/aeq_correction.h"

using namespace audio;
using namespace audio_test;

namespace {

IirRequest Request(double lo, double hi, int count) {
  IirRequest r;
  for (int i = 0; i < 600; ++i) {
    const double f = 20 * std::pow(1000.0, i / 599.0);
    r.freq.push_back(f);
    r.weight.push_back(f >= lo && f <= hi ? 1.0 : 0.0);
  }
  r.count = count;
  r.loFreq = lo;
  r.hiFreq = hi;
  return r;
}

double MaxIn(const IirRequest& r, const Vec& got) {
  double m = 0;
  for (std::size_t k = 0; k < got.size(); ++k)
    if (r.weight[k] > 0) m = std::max(m, std::fabs(got[k] - r.target[k]));
  return m;
}

void ExpectDeviceLimits(const std::vector<IirBand>& bands, int count) {
  EXPECT_LE(int(bands.size()), count);
  for (const auto& b : bands) {
    EXPECT_GE(b.gainCode, 0);
    EXPECT_LE(b.gainCode, 60);
    EXPECT_NE(b.gainCode, 30);
    EXPECT_GE(b.qCode, 0);
    EXPECT_LE(b.qCode, 100);
    EXPECT_GE(b.freqHz, 20);
    EXPECT_LE(b.freqHz, 20000);
  }
  for (std::size_t i = 1; i < bands.size(); ++i) EXPECT_LE(bands[i - 1].freqHz, bands[i].freqHz);
}

}  // namespace

TEST(Iir, RefitsDeviceBellsOnCodes) {
  IirRequest r = Request(40, 12000, 6);
  std::vector<IirBand> truth(4);
  // Cuts of any width, boosts no narrower than the fit may make them.
  truth[0].freqHz = 90, truth[0].gainCode = 20, truth[0].qCode = 40;
  truth[1].freqHz = 400, truth[1].gainCode = 20, truth[1].qCode = 22;
  truth[2].freqHz = 1600, truth[2].gainCode = 37, truth[2].qCode = MaxBoostQCode(1600, 37);
  truth[3].freqHz = 5000, truth[3].gainCode = 24, truth[3].qCode = 25;
  r.target = IirResponseDb(truth, r.freq);
  const auto bands = DesignIir(r);
  EXPECT_LT(MaxIn(r, IirResponseDb(bands, r.freq)), 0.25);
  ExpectDeviceLimits(bands, 6);
}

TEST(Iir, RoomModesWithSixBands) {
  // Five modes of +5..+9 dB, Q 5-9, between 41 and 150 Hz, and a -6 dB dip at 220 Hz; the
  // correction wanted is their inverse.
  IirRequest r = Request(25, 350, 6);
  const auto room = Cascade({RbjPeak(41, 7, 6, 96000), RbjPeak(58, 5, 9, 96000), RbjPeak(80, 9, 7, 96000),
                             RbjPeak(110, 6, 5, 96000), RbjPeak(150, 8, 8, 96000), RbjPeak(220, -6, 4, 96000)},
                            96000);
  for (double f : r.freq) r.target.push_back(-20 * std::log10(std::abs(room(f))));
  const auto start = std::chrono::steady_clock::now();
  const auto bands = DesignIir(r);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const Vec got = IirResponseDb(bands, r.freq);
  EXPECT_LT(WeightedRms(got, r.target, r.weight), 0.1);
  EXPECT_LT(MaxIn(r, got), 0.3);
  ExpectDeviceLimits(bands, 6);
  RecordProperty("fit_ms", std::to_string(ms));
}

TEST(Iir, BoostsNoNarrowerThanAThirdOfAnOctaveCutsAsNarrowAsNeeded) {
  // Narrow dips to fill and a narrow peak to cut.
  IirRequest r = Request(40, 12000, 8);
  std::vector<IirBand> room(3);
  room[0].freqHz = 150, room[0].gainCode = 6, room[0].qCode = 90;    // -12 dB, Q 85
  room[1].freqHz = 2500, room[1].gainCode = 10, room[1].qCode = 80;  // -10 dB, Q 40
  room[2].freqHz = 600, room[2].gainCode = 50, room[2].qCode = 70;   // +10 dB, Q 21
  r.target = IirResponseDb(room, r.freq);
  for (double& v : r.target) v = -v;
  const auto bands = DesignIir(r);
  bool narrowCut = false;
  for (const auto& b : bands) {
    const double q = IirQTable[std::size_t(b.qCode)], g = GainOfCode(b.gainCode);
    if (g > 0) {
      EXPECT_GE(BoostHalfGainWidth(b.freqHz, q, g), kMinBoostWidth - 1e-9) << b.freqHz << " Hz";
    }
    if (g < 0 && q > 10) narrowCut = true;
  }
  EXPECT_TRUE(narrowCut);
  // The limit is the device's: the largest code keeps it, the next does not.
  for (std::int32_t f : {100, 1000, 10000}) {
    const std::int32_t c = MaxBoostQCode(f, 50);
    EXPECT_GE(BoostHalfGainWidth(f, IirQTable[std::size_t(c)], 10), kMinBoostWidth);
    EXPECT_LT(BoostHalfGainWidth(f * 1.13, IirQTable[std::size_t(c) + 1], 10), kMinBoostWidth);
  }
}

// A newer change stops the fit part way, at any of its steps: no bands, and the fitted bands
// the next fit would start from are left as they were. Never stopped, it fits as without.
TEST(Iir, ACancelledFitGivesNoBandsAndLeavesItsStartAlone) {
  IirRequest r = Request(25, 350, 6);
  const auto room = Cascade({RbjPeak(41, 7, 6, 96000), RbjPeak(80, 9, 7, 96000), RbjPeak(220, -6, 4, 96000)}, 96000);
  for (double f : r.freq) r.target.push_back(-20 * std::log10(std::abs(room(f))));
  Vec plainFit;
  const auto plain = DesignIir(r, &plainFit);
  int asked = 0;
  r.cancelled = [&] { return ++asked < 0; };
  Vec fitted;
  const auto never = DesignIir(r, &fitted);
  EXPECT_EQ(FitNumbers(never), FitNumbers(plain));
  EXPECT_EQ(fitted, plainFit);
  ASSERT_GT(asked, 3);
  const int questions = asked;
  for (int at : {1, questions / 2, questions - 1}) {
    SCOPED_TRACE(at);
    int n = 0;
    r.cancelled = [&] { return ++n >= at; };
    Vec kept{1, 2, 3};
    EXPECT_TRUE(DesignIir(r, &kept).empty());
    EXPECT_EQ(kept, (Vec{1, 2, 3}));
  }
}
