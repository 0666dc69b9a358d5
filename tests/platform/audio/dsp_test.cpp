#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_rules.h"

using namespace audio;
using namespace audio_test;

TEST(TukeyWin, EdgeCases) {
  struct Case { int nl, nr, taper; std::vector<double> want; };
  const double h = 0.5;
  const Case cases[] = {
      {2, 2, 0, {0, 1, 1, 1, 1, 0}},                    // taper 0: only the ends
      {2, 2, 100, {0, h, 1, 1, h, 0}},                  // rise and fall cover each side
      {4, 2, 50, {0, h, 1, 1, 1, 1, 1, 0}},             // rise floor(2), fall floor(1)
      {0, 3, 50, {1, 1, 1, 1, 1}},                      // a zero-length side: all ones
  };
  for (const auto& c : cases) {
    Vec w(std::size_t(c.nl + c.nr + 2), 1.0);
    TukeyWin(w, c.nl, c.nr, c.taper);
    ASSERT_EQ(w.size(), c.want.size());
    for (std::size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.want[i], 1e-12) << c.nl << "/" << c.nr << " #" << i;
  }
  // Fall mirrors the rise.
  Vec w(22, 1.0);
  TukeyWin(w, 10, 10, 60);
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(w[std::size_t(k)], w[std::size_t(21 - k)], 1e-12);
}

TEST(Helpers, AxesLevelsUnwrapAndDelay) {
  Vec lin(5), lg(5);
  FrequencyAxes(lin, lg);
  EXPECT_DOUBLE_EQ(lin[4], 24000.0);
  EXPECT_DOUBLE_EQ(lin[1], 6000.0);
  EXPECT_DOUBLE_EQ(lg[0], -10.0);
  EXPECT_NEAR(lg[4], std::log10(24000.0), 1e-12);
  Vec db;
  LevelDb({100, -10, 0}, db);
  EXPECT_DOUBLE_EQ(db[0], 0.0);
  EXPECT_NEAR(db[1], -20.0, 1e-12);
  EXPECT_DOUBLE_EQ(db[2], -200.0);
  // A pure delay of 1 ms: unwrapped to a line, the last point too; 1 ms group delay.
  Vec f(101), ph(101), un, gd;
  for (int k = 0; k <= 100; ++k) {
    f[std::size_t(k)] = k * 100.0;
    ph[std::size_t(k)] = std::remainder(-2 * kPi * f[std::size_t(k)] * 0.001, 2 * kPi);
  }
  UnwrapPhase(ph, un);
  EXPECT_NEAR(un[100], -2 * kPi * 10, 1e-9);
  GroupDelay(f, un, gd);
  for (double v : gd) EXPECT_NEAR(v, 1.0, 1e-9);
}

namespace {
Vec Grid(int m) {
  Vec f(static_cast<std::size_t>(m)), lg(static_cast<std::size_t>(m));
  FrequencyAxes(f, lg);
  return f;
}
AeqParamSmoothing Bands(Vec starts, Vec stops, Vec widths) {
  AeqParamSmoothing s;
  s.SetBandStarts(starts);
  s.SetBandStops(stops);
  s.SetBandWidths(widths);
  return s;
}
}  // namespace

TEST(Smoothing, FlatNotchAndOverlaps) {
  const Vec f = Grid(8193);
  const Vec flat(f.size(), 0.0);
  const Vec s = SmoothMagnitudeDb(flat, Bands({0}, {24000}, {1.0 / 3}));
  for (double v : s) ASSERT_NEAR(v, 0.0, 1e-9);

  // A -20 dB RBJ notch of Q 30 at 1 kHz: a power mean fills it to about 5.3 dB.
  const BiquadRecord bell = RbjPeak(1000, -20, 30);
  Vec db(f.size());
  for (std::size_t k = 0; k < f.size(); ++k) db[k] = 20 * std::log10(std::abs(SectionResponse(bell, f[k], 48000)));
  const Vec third = SmoothMagnitudeDb(db, Bands({0}, {24000}, {0.333}));
  double deepest = 0;
  for (std::size_t k = 0; k < f.size(); ++k)
    if (f[k] > 500 && f[k] < 2000) deepest = std::min(deepest, third[k]);
  EXPECT_NEAR(deepest, -5.3, 0.2);
  // The power over an octave around the notch is kept.
  auto power = [&](const Vec& v) {
    double s = 0;
    for (std::size_t k = 0; k < f.size(); ++k)
      if (f[k] > 400 && f[k] < 2500) s += std::pow(10.0, v[k] / 10) / f[k];
    return 10 * std::log10(s);
  };
  EXPECT_NEAR(power(third), power(db), 0.01);

  // Overlapping rows: the later one wins (off here), away from the blended edges.
  const Vec later = SmoothMagnitudeDb(db, Bands({0, 700}, {24000, 1500}, {0.333, 0}));
  for (std::size_t k = 0; k < f.size(); ++k)
    if (f[k] > 800 && f[k] < 1300) {
      ASSERT_NEAR(later[k], db[k], 1e-9) << f[k];
    }
  const Vec off = SmoothMagnitudeDb(db, Bands({0}, {24000}, {0}));
  EXPECT_EQ(off, db);
}

// Each bin's Hann-in-log window summed directly: the running sums behind it (in blocks of
// their own) give the same to the last few digits, wherever a window spans their seams.
TEST(Smoothing, FixedWidthIsTheWindowSummedDirectly) {
  using L = long double;
  for (int m : {3, 5000, 8193}) {
    Vec power(static_cast<std::size_t>(m));
    std::uint32_t seed = 12345;
    for (double& v : power) v = std::pow(10.0, ((seed = seed * 1664525u + 1013904223u) >> 8) % 6000 / 1000.0 - 3);
    for (double width : {1.0 / 3, 1.0}) {
      SCOPED_TRACE(testing::Message() << m << " bins, " << width << " octave");
      const Vec s = SmoothPowerFixed(power, width);
      ASSERT_EQ(s.size(), power.size());
      const L a = 2.0L * L(3.14159265358979323846L) / L(width);
      for (int k = 1; k < m; ++k) {
        const int lo = std::max(1, int(std::ceil(k * std::exp2(-width / 2))));
        const int hi = std::min(m - 1, int(std::floor(k * std::exp2(width / 2))));
        if (hi <= lo) continue;
        L num = 0, den = 0;
        for (int j = lo; j <= hi; ++j) {
          const L ell = j == 1 ? std::log2(3.0L) : std::log2((L(j) + 0.5L) / (L(j) - 0.5L));
          const L w = ell * (1 + std::cos(a * (std::log2(L(j)) - std::log2(L(k)))));
          num += w * power[std::size_t(j)];
          den += w;
        }
        ASSERT_NEAR(s[std::size_t(k)] / double(num / den), 1.0, 1e-9) << k;
      }
    }
  }
}

TEST(Correction, WeightCurveWithBand) {
  const Vec f = Grid(8193);
  AeqParamCorrBand b;
  b.Freq = 1000;
  b.Amount = 0.25;
  b.Bandwidth = 0.333;
  const Vec w = CorrectionWeight(f, 300, 8000, {b});
  auto at = [&](double hz) { return w[std::size_t(std::lround(hz / f[1]))]; };
  EXPECT_NEAR(at(1000), 0.25, 0.01);
  EXPECT_DOUBLE_EQ(at(500), 1.0);
  EXPECT_DOUBLE_EQ(at(5000), 1.0);
  EXPECT_DOUBLE_EQ(at(150), 0.0);
  EXPECT_DOUBLE_EQ(at(16000), 0.0);
  for (double v : w) ASSERT_TRUE(v >= 0 && v <= 1);
}

TEST(Correction, BoostLimitIsSoftAndNeverAbove) {
  EXPECT_DOUBLE_EQ(LimitCorrection(2.0, 6.0), 2.0);
  EXPECT_DOUBLE_EQ(LimitCorrection(20.0, 6.0), 6.0);
  EXPECT_LT(LimitCorrection(6.0, 6.0), 6.0);
  EXPECT_DOUBLE_EQ(LimitCorrection(-30.0, 6.0), -30.0);
  EXPECT_DOUBLE_EQ(LimitCorrection(-50.0, 6.0), -40.0);
  EXPECT_DOUBLE_EQ(LimitCorrection(0.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(LimitCorrection(3.0, 0.0), 0.0);
}

// A designer gives back a design it gave only for the very same request: one value apart,
// it designs what a fresh designer does.
TEST(Correction, FirDesignerRepeatsOnlyTheSameRequest) {
  FirRequest r;
  r.freq = Grid(8193);
  r.magDb.assign(r.freq.size(), 0.0);
  r.weight.assign(r.freq.size(), 1.0);
  for (std::size_t k = 0; k < r.freq.size(); ++k) r.magDb[k] = 6 * std::exp(-std::pow(std::log2(r.freq[k] / 1000), 2) * 8);
  r.fir.Taps = 256;
  const auto fresh = [](const FirRequest& q) { return FirDesigner().Design(q).taps; };
  FirDesigner d;
  const Vec first = d.Design(r).taps;
  EXPECT_EQ(d.Design(r).taps, first);
  std::vector<FirRequest> apart(6, r);
  apart[0].magDb[600] += 0.5;
  apart[1].weight[300] = 0.5;
  apart[2].fir.Taps = 128;
  apart[3].fir.LinearPhase = true;
  apart[4].nearDelay = 60;  // the same design here, from a search of its own
  apart[5].phaseOn = true;
  apart[5].phaseRad.assign(r.freq.size(), 0.0);
  for (std::size_t k = 0; k < r.freq.size(); ++k) apart[5].phaseRad[k] = -2 * kPi * r.freq[k] * 0.002;
  for (std::size_t i = 0; i < apart.size(); ++i) {
    const Vec got = d.Design(apart[i]).taps;
    EXPECT_EQ(got, fresh(apart[i])) << i;
    if (i != 4) {
      EXPECT_NE(got, first) << i;
    }
  }
  EXPECT_EQ(d.Design(r).taps, first);
}

// A narrow dip of the room filled by the ask: capped over its width at half depth, or with
// `centres` only at the two bins its centre is read between; nothing away from it moves.
TEST(Correction, NarrowDipCapsItsWidthOrItsCentre) {
  const Vec f = Grid(8193);
  Vec room(f.size()), ask(f.size());
  for (std::size_t k = 1; k < f.size(); ++k) {
    room[k] = -12 * std::exp(-std::pow(std::log2(f[k] / 1000) / 0.06, 2));
    ask[k] = -room[k];
  }
  const auto at = [&](const Vec& v, double hz) { return v[std::size_t(std::lround(hz / f[1]))]; };
  const Vec width = NoNarrowBoost(f, ask, room, 100, 10000, false);
  const Vec centre = NoNarrowBoost(f, ask, room, 100, 10000, false, true);
  // The rule's centre: the 48-an-octave point nearest the dip, 20 * 2^(271/48) Hz.
  const double c = 20 * std::exp2(271.0 / 48);
  EXPECT_LE(at(width, c), 2.5 + 1e-9);
  EXPECT_LE(at(centre, c), 2.5 + 1e-9);
  const double inside = 1000 * std::exp2(0.04);
  EXPECT_LE(at(width, inside), 2.5 + 1e-9);
  EXPECT_DOUBLE_EQ(at(centre, inside), at(ask, inside));
  EXPECT_GT(at(centre, inside), 6.0);
  for (double hz : {500.0, 2000.0}) {
    EXPECT_DOUBLE_EQ(at(width, hz), at(ask, hz));
    EXPECT_DOUBLE_EQ(at(centre, hz), at(ask, hz));
  }
}

// A narrow maximum whose floor is a shallow notch beside it, on a broad shoulder: within the
// band that fills floors, the notch is filled and the maximum keeps more of its height than
// the cut alone leaves; either way no narrow maximum is left, and outside that band the
// ask is cut as before.
TEST(Correction, ANarrowMaximumOnAShallowFloorHasItFilledWhereThatKeepsMore) {
  const Vec f = Grid(8193);
  Vec ask(f.size(), 0.0);
  const auto bell = [](double hz, double at, double width) {
    return std::exp(-std::pow(std::log2(hz / at) / width, 2));
  };
  for (std::size_t k = 1; k < f.size(); ++k)
    ask[k] = 3.5 * bell(f[k], 1000, 0.6) + 4 * bell(f[k], 950, 0.08) - 1.5 * bell(f[k], 1120, 0.04);
  const Vec room(f.size(), 0.0);
  const Vec cut = NoNarrowBoost(f, ask, room, 100, 10000);
  const Vec filled = NoNarrowBoost(f, ask, room, 100, 10000, true, false, kMinBoostWidth, 100, 10000);
  const Vec elsewhere = NoNarrowBoost(f, ask, room, 100, 10000, true, false, kMinBoostWidth, 2000, 10000);
  Vec c;
  for (int i = 0; 20 * std::exp2(i / 48.0) <= 20000; ++i) c.push_back(20 * std::exp2(i / 48.0));
  const auto points = [&](const Vec& v) {
    Vec out;
    for (double hz : c) {
      const double t = hz / f[1];
      const std::size_t j = std::size_t(t);
      out.push_back(v[j] + (v[j + 1] - v[j]) * (t - double(j)));
    }
    return out;
  };
  const auto at = [&](const Vec& v, double hz) { return v[std::size_t(std::lround(hz / f[1]))]; };
  ASSERT_FALSE(NarrowMaximaOn(c, points(ask), 2.0, kMinBoostWidth, 0, 1e300).empty());
  for (const Vec* v : {&cut, &filled}) {
    EXPECT_TRUE(NarrowMaximaOn(c, points(*v), 2.0, kMinBoostWidth, 0, 1e300).empty());
  }
  EXPECT_GT(at(filled, 950), at(cut, 950) + 0.5);
  EXPECT_GT(at(filled, 1120), at(ask, 1120) + 0.5);
  EXPECT_EQ(elsewhere, cut);
}

// A maximum is narrow from the rule's height and under 1/3 octave wide at half of it, with
// the bells' margin on the width; read as the rule reads it, from another height, with no
// margin, and only inside a band.
TEST(Correction, NarrowMaximumFromAHeightAndInABand) {
  const Vec f = Grid(8193);
  // Half height 2 w sqrt(ln 2) octaves wide: 0.25, and 0.339 (under the margin's 0.343).
  const auto bump = [&](double height, double halfWidth) {
    const double w = halfWidth / (2 * std::sqrt(std::log(2.0)));
    Vec db(f.size(), 0.0);
    for (std::size_t k = 1; k < f.size(); ++k) db[k] = height * std::exp(-std::pow(std::log2(f[k] / 1000) / w, 2));
    return db;
  };
  const Vec low = bump(1.97, 0.25), wide = bump(4, 0.339);
  EXPECT_FALSE(NarrowMaximum(f, low).found);
  EXPECT_TRUE(NarrowMaximum(f, low, 1.95, 0, 100, 10000).found);
  EXPECT_NEAR(NarrowMaximum(f, low, 1.95, 0, 100, 10000).at, 1000, 15);
  EXPECT_FALSE(NarrowMaximum(f, low, 1.95, 0, 1100, 10000).found);
  EXPECT_FALSE(NarrowMaximum(f, low, 1.95, 0, 100, 900).found);
  EXPECT_TRUE(NarrowMaximum(f, wide).found);
  EXPECT_FALSE(NarrowMaximum(f, wide, 2.0, 0, 0, 1e300).found);
}

// The minimum phase of a one-pole response is its own phase: from the cepstrum on the
// grid's own points, from a longer one and from a shorter one, the magnitude interpolated.
TEST(Helpers, MinimumPhaseOfAOnePoleOnAnyCepstrum) {
  struct Case { std::size_t points; int length; };
  for (const Case c : {Case{32769, 0}, Case{8193, 0}, Case{32769, 16384}, Case{32769, 4096}}) {
    const Vec f = Grid(c.points);
    Vec db(f.size()), want(f.size());
    for (std::size_t k = 0; k < f.size(); ++k) {
      const Cplx h = 1.0 / (1.0 - 0.9 * std::polar(1.0, -kPi * f[k] / 24000));
      db[k] = 20 * std::log10(std::abs(h));
      want[k] = std::arg(h);
    }
    const Vec got = c.length ? MinimumPhase(db, c.length) : MinimumPhase(db);
    ASSERT_EQ(got.size(), f.size());
    double worst = 0;
    for (std::size_t k = 0; k < f.size(); ++k) worst = std::max(worst, std::fabs(got[k] - want[k]));
    EXPECT_LT(worst, 2e-3) << c.points << " points, cepstrum " << c.length;
  }
}
