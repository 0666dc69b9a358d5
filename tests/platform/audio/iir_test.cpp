#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "fit_cases.h"
#include "fixture.h"
#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_rules.h"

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

namespace {

// The largest excess of a fit's sum over `upper` and under `lower` on its points.
double PastLimits(const IirRequest& r, const Vec& got) {
  double worst = 0;
  for (std::size_t k = 0; k < got.size(); ++k) {
    if (!r.upper.empty()) worst = std::max(worst, got[k] - r.upper[k]);
    if (!r.lower.empty()) worst = std::max(worst, r.lower[k] - got[k]);
  }
  return worst;
}

}  // namespace

// Given limits, the fit keeps its sum within them on its points, where a free fit of the
// same target passes them: two boosts summing over the boost limit, a deep broad cut whose
// skirt reaches under the floor past the range. It still takes most of the error off.
TEST(Iir, TheFitKeepsItsSumWithinTheLimitsItIsGiven) {
  struct Case {
    const char* what;
    std::vector<BiquadRecord> target;
    double upper, lowerBelow;  // the limits: upper everywhere, -0.9 dB under lowerBelow Hz
  };
  const Case cases[] = {
      {"two boosts over the limit", {RbjPeak(200, 6, 1.5, 96000), RbjPeak(320, 6, 1.5, 96000)}, 6.0, 0},
      {"a cut's skirt under the floor", {RbjPeak(70, -12, 0.7, 96000)}, 15.0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IirRequest r = Request(40, 2000, 6);
    const auto room = Cascade(c.target, 96000);
    for (double f : r.freq) {
      r.target.push_back(20 * std::log10(std::abs(room(f))));
      r.upper.push_back(c.upper);
      r.lower.push_back(f < c.lowerBelow ? -0.9 : -1e9);
    }
    IirRequest freely = r;
    freely.upper.clear();
    freely.lower.clear();
    const double free = PastLimits(r, IirResponseDb(DesignIir(freely), r.freq));
    ASSERT_GT(free, 0.3) << "the free fit passes them";
    for (bool late : {false, true}) {
      r.rulesLate = late;
      const auto bands = DesignIir(r);
      const Vec got = IirResponseDb(bands, r.freq);
      // From the free fit's bands the refinement can end against a bound (a boost's centre at
      // the range's start) short of the limit: the rules after the fit mend the rest.
      EXPECT_LT(PastLimits(r, got), late ? 0.1 * free : 0.1) << (late ? "kept from the joint refinement on" : "kept all the way");
      EXPECT_LT(WeightedRms(got, r.target, r.weight), 0.5 * WeightedRms(Vec(got.size(), 0.0), r.target, r.weight));
      ExpectDeviceLimits(bands, 6);
    }
  }
}

// A boost between two cuts: each bell wide enough alone, their sum a maximum narrower than
// 1/3 octave at half its height. With the width asked, the fit's sum (read at 48 points an
// octave) has no such maximum.
TEST(Iir, ABoostBetweenCutsIsFittedWideEnough) {
  IirRequest r = Request(40, 2000, 6);
  const auto room =
      Cascade({RbjPeak(80, -8, 3, 96000), RbjPeak(100, 8, 1, 96000), RbjPeak(125, -8, 3, 96000)}, 96000);
  for (double f : r.freq) r.target.push_back(20 * std::log10(std::abs(room(f))));
  Vec points;
  for (int i = 0; i <= 48 * 10; ++i) points.push_back(20 * std::exp2(i / 48.0));
  const auto narrow = [&](const std::vector<IirBand>& bands) {
    return NarrowMaximaOn(points, IirResponseDb(bands, points), 2.0, kMinBoostWidth, 20, 20000).size();
  };
  ASSERT_GT(narrow(DesignIir(r)), 0u) << "the free fit's sum is narrow";
  r.minBoostWidth = kMinBoostWidth;
  for (bool late : {false, true}) {
    r.rulesLate = late;
    const auto bands = DesignIir(r);
    EXPECT_EQ(narrow(bands), 0u) << (late ? "kept from the joint refinement on" : "kept all the way");
    EXPECT_LT(WeightedRms(IirResponseDb(bands, r.freq), r.target, r.weight), 1.5);
  }
}

// Kept late, the limits and the least width are not read before the joint refinement: the
// free fit's placing is that of the fit with them, whose bands from it are its own. Kept all
// the way, they shape the placing.
TEST(Iir, AFitWithItsRulesLatePlacesItsBandsAsTheFreeFit) {
  IirRequest r = Request(40, 2000, 6);
  const auto room = Cascade({RbjPeak(200, 6, 1.5, 96000), RbjPeak(320, 6, 1.5, 96000), RbjPeak(90, -8, 3, 96000)}, 96000);
  for (double f : r.freq) {
    r.target.push_back(20 * std::log10(std::abs(room(f))));
    r.upper.push_back(6.0);
  }
  r.minBoostWidth = kMinBoostWidth;
  IirRequest freely = r;
  freely.upper.clear();
  freely.minBoostWidth = 0;
  const std::optional<Vec> placed = PlaceIir(freely);
  ASSERT_TRUE(placed && !placed->empty());
  EXPECT_NE(PlaceIir(r), placed) << "kept all the way";
  r.rulesLate = true;
  EXPECT_EQ(PlaceIir(r), placed);
  Vec alone, fromPlaced;
  const auto bands = DesignIir(r, &alone);
  const auto bandsFromPlaced = DesignIir(r, &fromPlaced, &*placed);
  EXPECT_EQ(alone, fromPlaced);
  ASSERT_EQ(bands.size(), bandsFromPlaced.size());
  for (std::size_t b = 0; b < bands.size(); ++b) {
    EXPECT_EQ(bands[b].freqHz, bandsFromPlaced[b].freqHz);
    EXPECT_EQ(bands[b].gainCode, bandsFromPlaced[b].gainCode);
    EXPECT_EQ(bands[b].qCode, bandsFromPlaced[b].qCode);
  }
}

// A refinement on a cost of its own: a band level asked over what the limit lets the bells
// give. It lowers the cost as far as the limit lets it, keeps the sum within the limit, and
// leaves a band far above the cost's points as it was.
TEST(Iir, ARefinementOnItsOwnCostKeepsTheLimitsAndLeavesFarBandsAlone) {
  IirRequest r = Request(40, 8000, 4);
  for (std::size_t k = 0; k < r.freq.size(); ++k) {
    r.target.push_back(0.0);
    r.upper.push_back(2.0);
  }
  IirPowerCost cost;
  for (double f = 80; f <= 120; f += 1) cost.freq.push_back(f);
  cost.from = cost.freq.front();
  cost.to = cost.freq.back();
  cost.rows = 1;
  // The band's level, 3 dB asked: one dB more than the limit holds.
  const auto level = [](const Vec& power) {
    double sum = 0;
    for (double p : power) sum += p;
    return 10 * std::log10(sum / double(power.size()));
  };
  cost.rowsOf = [&](const Vec& power, double* rows) { rows[0] = 10 * (level(power) - 3.0); };
  Vec params = {std::log(100.0), 1.0, std::log(1.0), std::log(5000.0), -3.0, std::log(2.0)};
  const auto bands = RefineIir(r, cost, params);
  ASSERT_TRUE(bands);
  ExpectDeviceLimits(*bands, 4);
  ASSERT_EQ(bands->size(), 2u);
  const IirBand& low = bands->front();
  const IirBand& far = bands->back();
  EXPECT_EQ(far.freqHz, 5000);
  EXPECT_EQ(far.gainCode, 24);
  EXPECT_EQ(far.qCode, QCodeOf(2.0));
  const Vec db = IirResponseDb({low}, cost.freq);
  Vec power(db.size());
  for (std::size_t k = 0; k < db.size(); ++k) power[k] = std::pow(10.0, db[k] / 10);
  EXPECT_GT(level(power), 1.6) << "the band raised toward the limit";
  EXPECT_LT(PastLimits(r, IirResponseDb(*bands, r.freq)), 0.05);
}
