#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "fixture.h"
#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_lanes.h"
#include "platform/audio/aeq_stages.h"
#include "platform/audio/run_times.h"
#include "platform/audio/simulated_duplex_device.h"
#include "room_table.h"

using namespace audio;
using namespace audio_test;

namespace {

Vec DefaultIrTriple(Vec& m, Vec& ph) {
  Vec f;
  for (int i = 0; i <= 6000; ++i) f.push_back(i * 4.0);
  m.assign(f.size(), 0.0);
  ph.assign(f.size(), 0.0);
  return f;
}

// Residual phase of a response after its best line a + b f, largest over [lo, hi] (deg).
double ResidualPhaseDeg(const Vec& f, const Vec& unwrapped, double lo, double hi) {
  double s0 = 0, s1 = 0, s2 = 0, t0 = 0, t1 = 0;
  for (std::size_t k = 0; k < f.size(); ++k)
    if (f[k] >= lo && f[k] <= hi) {
      s0 += 1; s1 += f[k]; s2 += f[k] * f[k]; t0 += unwrapped[k]; t1 += f[k] * unwrapped[k];
    }
  const double b = (s0 * t1 - s1 * t0) / (s0 * s2 - s1 * s1), a = (t0 - b * s1) / s0;
  double m = 0;
  for (std::size_t k = 0; k < f.size(); ++k)
    if (f[k] >= lo && f[k] <= hi) m = std::max(m, std::fabs(unwrapped[k] - a - b * f[k]));
  return m * 180 / kPi;
}

}  // namespace

TEST(EngineIr, DefaultIrIsUnitImpulseAtZero) {
  Vec m, ph;
  const Vec f = DefaultIrTriple(m, ph);
  auto e = RunSync(BaseParams(), {f, m, ph});
  const AeqResults& r = e->Results();
  ASSERT_EQ(r.IrTime.size(), 12000u);
  EXPECT_NEAR(r.IrTime.front(), -0.05, 1e-12);
  const auto zero = std::size_t(std::find_if(r.IrTime.begin(), r.IrTime.end(), [](double t) { return t >= -1e-12; }) - r.IrTime.begin());
  EXPECT_NEAR(r.IrLin[zero], 100.0, 1e-9);
  for (std::size_t i = 0; i < r.IrLin.size(); ++i) {
    if (i == zero) continue;
    ASSERT_NEAR(r.IrLin[i], 0.0, 1e-9);
  }
  EXPECT_EQ(r.IrRefSample, 0);
}

TEST(EngineIr, RawIrRoundTripAndTextGrids) {
  // Direct sound at sample 300, a decaying tail from 2 ms on.
  Vec raw(20000, 0.0);
  raw[300] = 1.0;
  for (int i = 396; i < 5000; ++i) raw[std::size_t(i)] = 0.3 * std::exp(-(i - 300) / 400.0) * std::sin(i * 0.37);
  Triple t;
  ASSERT_EQ(AeqEngine::ConvertRawIr(raw, t.f, t.magDb, t.phaseDeg, 48000), 0);
  EXPECT_EQ(t.f.size(), 16385u);  // 32768-point transform
  EXPECT_DOUBLE_EQ(t.f.back(), 24000.0);
  auto e = RunSync(BaseParams(), t);
  const AeqResults& r = e->Results();
  const std::size_t zero = std::size_t(std::lround(-r.IrTime.front() * 48000));
  const double peak = 100.0 / r.IrLin[zero];
  for (int i = -100; i < 4700; ++i) {
    const double want = (300 + i >= 0 && 300 + i < 20000) ? raw[std::size_t(300 + i)] : 0.0;
    ASSERT_NEAR(r.IrLin[zero + std::size_t(i)] * peak / 100.0, want, 1e-9) << i;
  }

  // The same IR through text with 15 digits, on its own grid: taken as it is.
  Triple text;
  for (std::size_t k = 0; k < t.f.size(); ++k) {
    text.f.push_back(QString::number(t.f[k], 'g', 15).toDouble());
    text.magDb.push_back(QString::number(t.magDb[k], 'g', 15).toDouble());
    text.phaseDeg.push_back(QString::number(t.phaseDeg[k], 'g', 15).toDouble());
  }
  auto same = RunSync(BaseParams(), text);
  ASSERT_EQ(same->Results().IrCutMagn.size(), r.IrCutMagn.size());
  EXPECT_LT(MaxDiff(r.IrCutFreqLin, same->Results().IrCutMagn, r.IrCutMagn, 20, 20000), 1e-9);

  // A loudspeaker on a coarse log grid (48 points an octave): within 0.1 dB after 1/12
  // octave of the same one on the uniform grid.
  t = UniformTriple(Cascade({RbjHighPass(50, 0.707), RbjPeak(700, 5, 3), RbjPeak(3000, -4, 2)}));
  Triple lg;
  for (double f = 20; f <= 20000; f *= std::exp2(1.0 / 48)) {
    const std::size_t k = std::size_t(std::lround(f / t.f[1]));
    lg.f.push_back(t.f[k]);
    lg.magDb.push_back(t.magDb[k]);
    lg.phaseDeg.push_back(t.phaseDeg[k]);
  }
  AeqParamSet p = BaseParams();
  p.SmoothMagn.SetBandWidths({1.0 / 12});
  auto fine = RunSync(p, t);
  auto coarse = RunSync(p, lg);
  const AeqResults &a = fine->Results(), &b = coarse->Results();
  ASSERT_EQ(a.IrCutSmoothMagn.size(), b.IrCutSmoothMagn.size());
  EXPECT_LT(MaxDiff(a.IrCutFreqLin, a.IrCutSmoothMagn, b.IrCutSmoothMagn, 100, 16000), 0.1);
}

TEST(EngineIr, WindowRemovesReflection) {
  // Direct sound and a -6 dB reflection 5 ms later.
  Vec raw(24000, 0.0);
  raw[1000] = 1.0;
  raw[1240] = 0.5;
  Triple t;
  AeqEngine::ConvertRawIr(raw, t.f, t.magDb, t.phaseDeg, 48000);
  AeqParamSet p = BaseParams();
  p.IrWindow.AutoWindow = false;
  p.IrWindow.CutStartMode0 = -0.002;
  p.IrWindow.CutStopMode0 = 0.004;
  auto e = RunSync(p, t);
  const AeqResults& r = e->Results();
  EXPECT_EQ(r.IrCutLin.size(), std::size_t(96 + 192 + 2));
  double lo = 1e9, hi = -1e9;
  for (std::size_t k = 0; k < r.IrCutFreqLin.size(); ++k)
    if (r.IrCutFreqLin[k] >= 500 && r.IrCutFreqLin[k] <= 10000) {
      lo = std::min(lo, r.IrCutMagn[k]);
      hi = std::max(hi, r.IrCutMagn[k]);
    }
  EXPECT_LT(hi - lo, 0.5);
  // Loudspeaker mode, automatic window: stops before the reflection.
  p.AeqMode = 1;
  p.IrWindow.AutoWindow = true;
  auto m1 = RunSync(p, t);
  const double stop = m1->Results().IrWindowResult.AutoStopMode1;
  EXPECT_GE(stop, 0.002);
  EXPECT_LE(stop, 0.005);
  EXPECT_EQ(m1->Results().IrWindowResult.AutoTaper, 50);
}

TEST(EngineTarget, LevelSegmentAndBell) {
  Vec m, ph;
  const Vec f = DefaultIrTriple(m, ph);
  AeqParamSet p = BaseParams();
  p.Target.TargetLevel = -3;
  auto flat = RunSync(p, {f, m, ph});
  for (double v : flat->Results().TargetMagn) ASSERT_DOUBLE_EQ(v, -3.0);

  p.Target.SetSegStarts({1000});
  p.Target.SetSegStops({16000});
  p.Target.SetSegSlopes({-1.5});
  auto seg = RunSync(p, {f, m, ph});
  const AeqResults& r = seg->Results();
  auto at = [&](const Vec& v, double hz) { return v[std::size_t(std::lround(hz / r.AeqFreqLin[1]))]; };
  EXPECT_NEAR(at(r.TargetMagn, 16000) - at(r.TargetMagn, 1000), -6.0, 0.01);
  EXPECT_NEAR(at(r.TargetMagn, 4000) - at(r.TargetMagn, 1000), -3.0, 0.01);
  EXPECT_DOUBLE_EQ(at(r.TargetMagn, 20000), at(r.TargetMagn, 16000 + r.AeqFreqLin[1]));
  EXPECT_DOUBLE_EQ(at(r.TargetMagn, 300), at(r.TargetMagn, 900));

  // A target bell is the device's bell; post-EQ adds to the sum only.
  AeqParamSet b = BaseParams();
  b.Target.AddPeq(0) = {true, 0, 2000, 6, 2};
  b.PostEq.AddPeq(3) = {true, 0, 500, -4, 1};
  auto bell = RunSync(b, {f, m, ph});
  const AeqResults& q = bell->Results();
  const BiquadRecord s = DesignBell(2000, 2, 6), post = DesignBell(500, 1, -4);
  for (double hz : {200.0, 1000.0, 2000.0, 8000.0}) {
    const std::size_t k = std::size_t(std::lround(hz / q.AeqFreqLin[1]));
    const double fk = q.AeqFreqLin[k];
    EXPECT_NEAR(q.TargetMagn[k], 20 * std::log10(std::abs(SectionResponse(s, fk))), 1e-9);
    EXPECT_NEAR(q.PostEqMagn[k], 20 * std::log10(std::abs(SectionResponse(post, fk))), 1e-9);
    EXPECT_NEAR(q.TargetPostEqMagn[k], q.TargetMagn[k] + q.PostEqMagn[k], 1e-12);
  }
}

TEST(EngineFir, FlatIrGivesUnitTap) {
  Vec m, ph;
  const Vec f = DefaultIrTriple(m, ph);
  for (bool minimum : {false, true}) {
    AeqParamSet p = BaseParams();
    p.Fir.MinimumPhase = minimum;
    auto e = RunSync(p, {f, m, ph});
    const AeqResults& r = e->Results();
    ASSERT_EQ(r.AeqFirTaps.size(), 512u);
    const int l = r.AeqLatencySamples;
    EXPECT_DOUBLE_EQ(r.AeqFirTaps[std::size_t(l)], 1.0);
    for (std::size_t i = 0; i < r.AeqFirTaps.size(); ++i) {
      if (int(i) == l) continue;
      ASSERT_LT(std::fabs(r.AeqFirTaps[i]), 1e-6) << i;
    }
  }
}

TEST(EngineFir, LoudspeakerCorrectedWithinTolerance) {
  const Triple t = UniformTriple(Cascade({RbjHighPass(60, 0.707), RbjPeak(500, 3, 2), RbjPeak(1500, -4, 1),
                                          RbjPeak(4000, 3, 3), RbjPeak(9000, -3, 0.8)}));
  AeqParamSet p = BaseParams();
  p.MaxBoost = 6;
  p.Fir.MinimumPhase = true;
  auto e = RunSync(p, t);
  const AeqResults& r = e->Results();
  Vec corrected(r.AeqMagn.size());
  for (std::size_t k = 0; k < corrected.size(); ++k) corrected[k] = r.IrCutSmoothMagn[k] + r.AeqMagn[k];
  EXPECT_LT(MaxDiff(r.AeqFreqLin, corrected, r.TargetMagn, 300, 16000), 0.2);
  EXPECT_LE(r.AeqLatencySamples, 3);
  for (double v : r.AeqFirTaps) {
    ASSERT_LE(v, kTapMax);
    ASSERT_GE(v, kTapMin);
    ASSERT_EQ(v, std::nearbyint(v / kTapStep) * kTapStep);
  }

  // A deep notch: the correction stays under the boost limit.
  const Triple notch = UniformTriple(Cascade({RbjPeak(2000, -20, 4)}));
  auto n = RunSync(p, notch);
  EXPECT_LE(*std::max_element(n->Results().AeqMagn.begin(), n->Results().AeqMagn.end()), 6.1);
}

TEST(EngineFir, PhaseLinearAndMinimumOptions) {
  const Triple t = UniformTriple(Cascade({RbjAllPass(2000, 0.707)}));
  AeqParamSet p = BaseParams();
  p.CorrPhase.Enabled = true;
  p.CorrPhase.AutoRange = false;
  p.CorrPhase.MinFreq = 500;
  p.CorrPhase.MaxFreq = 10000;
  p.Fir.AutoLatency = false;
  p.Fir.Latency = 5.0;
  auto e = RunSync(p, t);
  const AeqResults& r = e->Results();
  EXPECT_EQ(r.AeqLatencySamples, 240);
  Vec total(r.AeqPhase.size()), un;
  for (std::size_t k = 0; k < total.size(); ++k) total[k] = r.IrCutSmoothPhase[k] + r.AeqPhase[k];
  for (double& v : total) v = std::remainder(v, 2 * kPi);
  UnwrapPhase(total, un);
  EXPECT_LT(ResidualPhaseDeg(r.AeqFreqLin, un, 700, 8000), 2.0);
  EXPECT_LT(MaxDiff(r.AeqFreqLin, r.AeqMagn, Vec(r.AeqMagn.size(), 0.0), 700, 8000), 0.25);
  double before = ResidualPhaseDeg(r.AeqFreqLin, r.IrCutSmoothPhaseUnwrap, 700, 8000);
  EXPECT_GT(before, 20.0);

  // Phase off: linear phase is symmetric about 255, minimum phase has its main tap first.
  const Triple spk = UniformTriple(Cascade({RbjPeak(1000, 4, 2)}));
  p.CorrPhase.Enabled = false;
  p.Fir.LinearPhase = true;
  auto lin = RunSync(p, spk);
  const Vec& h = lin->Results().AeqFirTaps;
  EXPECT_EQ(lin->Results().AeqLatencySamples, 255);
  EXPECT_NEAR(lin->Results().AeqLatencyMs, 5.3125, 1e-12);
  for (int i = 0; i < 255; ++i) ASSERT_NEAR(h[std::size_t(i)], h[std::size_t(510 - i)], 1e-12);
  EXPECT_EQ(h[511], 0.0);
  p.Fir.LinearPhase = false;
  p.Fir.MinimumPhase = true;
  auto mp = RunSync(p, spk);
  EXPECT_LE(mp->Results().AeqLatencySamples, 3);
}

TEST(EngineFir, AutomaticLatencyRules) {
  const Triple t = UniformTriple(Cascade({RbjAllPass(1500, 0.7), RbjPeak(3000, 4, 2)}));
  AeqParamSet p = BaseParams();
  auto latency = [&](bool lat, bool err) {
    p.Fir.MinimizeLatency = lat;
    p.Fir.MinimizeError = err;
    return RunSync(p, t)->Results().AeqLatencySamples;
  };
  const int onlyLatency = latency(true, false), both = latency(true, true);
  EXPECT_LE(onlyLatency, both);
  // With the phase corrected, only delayed designs: within [48, taps - 48], on the search grid.
  p.CorrPhase.Enabled = true;
  p.CorrPhase.AutoRange = false;
  p.CorrPhase.MinFreq = 500;
  p.CorrPhase.MaxFreq = 8000;
  for (auto [lat, err] : {std::pair{true, true}, {true, false}, {false, true}}) {
    const int l = latency(lat, err);
    EXPECT_GE(l, 48);
    EXPECT_LE(l, 512 - 48);
    EXPECT_EQ((l - 48) % 8, 0);
  }
}

TEST(EngineFirIir, RoomModeAndLoudspeakerTogether) {
  // The IIR takes the low room mode the 512 taps cannot resolve, the FIR the rest.
  const Triple t = UniformTriple(Cascade({RbjPeak(70, 8, 6), RbjPeak(130, -5, 2), RbjPeak(1500, -4, 1),
                                          RbjPeak(6000, 3, 3)}));
  AeqParamSet p = BaseParams();
  p.CorrectionKind = 2;
  p.MaxBoost = 6;
  p.CorrMagn.MinFreq = 40;
  p.Fir.MinimumPhase = true;
  auto e = RunSync(p, t);
  const AeqResults& r = e->Results();
  ASSERT_FALSE(r.AeqIirFreq.empty());
  EXPECT_EQ(r.AeqFirTaps.size(), 512u);
  Vec corrected(r.AeqMagn.size());
  for (std::size_t k = 0; k < corrected.size(); ++k) corrected[k] = r.IrCutSmoothMagn[k] + r.AeqMagn[k];
  EXPECT_LT(MaxDiff(r.AeqFreqLin, corrected, r.TargetMagn, 50, 16000), 0.5);
  EXPECT_GT(MaxDiff(r.AeqFreqLin, r.IrCutSmoothMagn, r.TargetMagn, 50, 16000), 6.0);
}

TEST(EngineFaults, TapRangeCodesAndKindOne) {
  // A level far below the target needs taps above 4: scaled down, never wrapped. (Broad
  // dips low and high, so that the lift is a correction; past 20 kHz, out of the range,
  // nothing is lifted.)
  const Triple quiet = UniformTriple(Cascade({RbjPeak(60, -6, 0.7), RbjPeak(2000, -6, 1)}));
  AeqParamSet p = BaseParams();
  p.Target.TargetLevel = 20;
  p.MaxBoost = 30;
  p.CorrMagn.MinFreq = 20;  // all of the band: the whole FIR lifts
  p.CorrMagn.MaxFreq = 20000;
  p.Fir.MinimumPhase = true;
  auto e = RunSync(p, quiet);
  const Vec& h = e->Results().AeqFirTaps;
  EXPECT_LE(*std::max_element(h.begin(), h.end()), kTapMax);
  EXPECT_GE(*std::min_element(h.begin(), h.end()), kTapMin);
  EXPECT_GT(*std::max_element(h.begin(), h.end()), 3.9);

  // Kind 1 with the phase switch left on: IIR codes only, within the record's limits.
  const Triple room = UniformTriple(Cascade({RbjPeak(80, 9, 6), RbjPeak(300, -6, 3), RbjPeak(2000, 4, 1)}));
  p = BaseParams();
  p.CorrectionKind = 1;
  p.CorrPhase.Enabled = true;
  p.Iir.FilterCount = 80;
  auto iir = RunSync(p, room);
  const AeqResults& r = iir->Results();
  EXPECT_TRUE(r.AeqFirTaps.empty());
  EXPECT_EQ(r.AeqLatencySamples, 0);
  ASSERT_FALSE(r.AeqIirFreq.empty());
  EXPECT_LE(r.AeqIirFreq.size(), std::size_t(kMaxIirBands));
  for (std::size_t i = 0; i < r.AeqIirFreq.size(); ++i) {
    EXPECT_GE(r.AeqIirGainCode[i], 0);
    EXPECT_LE(r.AeqIirGainCode[i], 60);
    EXPECT_GE(r.AeqIirQCode[i], 0);
    EXPECT_LE(r.AeqIirQCode[i], 100);
    EXPECT_GE(r.AeqIirFreq[i], 20);
    EXPECT_LE(r.AeqIirFreq[i], 20000);
  }
  for (double w : r.AeqCorrCurvePhase) ASSERT_EQ(w, 0.0);
  EXPECT_LE(r.MagnCorrResult.Bands.size(), std::size_t(kMaxAutoBands));
}

TEST(EngineEvents, TenCallsCoalesceIntoAtMostTwoRuns) {
  const Triple t = UniformTriple(Cascade({RbjPeak(1000, 4, 2)}));
  AeqEngine e;
  std::vector<QString> order;
  QObject::connect(&e, &AeqEngine::StartProcessing, [&] { order.push_back("start"); });
  QObject::connect(&e, &AeqEngine::DataAvailable, [&] { order.push_back("data"); });
  QObject::connect(&e, &AeqEngine::EndProcessing, [&] { order.push_back("end"); });
  e.SetParameters(BaseParams());
  EXPECT_FALSE(e.HasImpulseResponse());
  e.SetImpulseResponse(t.f, t.magDb, t.phaseDeg);
  EXPECT_TRUE(e.HasImpulseResponse());
  AeqParamTarget target;
  for (int i = 0; i < 10; ++i) {
    target.TargetLevel = i;
    e.TargetChanged(target);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !order.empty() && order.back() == "end"; }, 20000));
  EXPECT_LE(e.RunCount(), 2);
  EXPECT_EQ(order.front(), "start");
  EXPECT_EQ(std::count(order.begin(), order.end(), "start"), 1);
  EXPECT_EQ(std::count(order.begin(), order.end(), "end"), 1);
  EXPECT_GE(std::count(order.begin(), order.end(), "data"), 1);
  const AeqResults& r = e.Results();
  EXPECT_TRUE(r.CorrectionReady);
  EXPECT_NEAR(r.TargetMagn[1000], 9.0, 1e-9);  // the last call's level
  // The last snapshot holds all twelve change calls: the lab's timing reads it so.
  EXPECT_EQ(e.Changes(), 12);
  EXPECT_EQ(r.Changes, 12);
  EXPECT_LT(r.Bytes(), std::size_t(8) << 20);
  e.Close();
}

TEST(EngineHelpers, RebuildSnapshotArraysFromCounts) {
  const Triple t = UniformTriple(Cascade({RbjPeak(1000, 4, 2), RbjAllPass(3000, 1)}));
  auto e = RunSync(BaseParams(), t);
  const AeqResults& r = e->Results();
  Vec lin(r.AeqFreqLin.size()), lg(r.AeqFreqLin.size());
  AeqEngine::FrequencyAxes(lin, lg);
  Vec time(r.IrCutLin.size()), db, un, gd;
  AeqEngine::TimeAxis(time, r.IrCutTime.front());
  AeqEngine::LevelDb(r.IrCutLin, db);
  AeqEngine::UnwrapPhase(r.AeqPhase, un);
  AeqEngine::GroupDelay(lin, un, gd);
  auto same = [](std::span<const double> a, std::span<const double> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::fabs(a[i] - b[i]) > 1e-12 * std::max(1.0, std::fabs(b[i]))) return false;
    return true;
  };
  EXPECT_TRUE(same(lin, r.AeqFreqLin));
  EXPECT_TRUE(same(lg, r.AeqFreqLog));
  EXPECT_TRUE(same(time, r.IrCutTime));
  EXPECT_TRUE(same(db, r.IrCutDb));
  EXPECT_TRUE(same(un, r.AeqPhaseUnwrap));
  EXPECT_TRUE(same(gd, r.AeqGroupDly));
}

TEST(EngineSnapshot, ArraysAreSharedNotCopiedAndStayAsPublished) {
  const Triple t = UniformTriple(Cascade({RbjPeak(1000, 4, 2), RbjPeak(5000, -3, 1)}));
  auto e = RunSync(BaseParams(), t);
  const std::shared_ptr<const AeqResults> first = e->Snapshot();
  const Vec targetBefore = first->TargetMagn;
  // Nothing smooths and there is no post-EQ: the smoothed and corrected-smoothed arrays
  // are the cut's own, the sum is the target, the grids are one.
  EXPECT_EQ(first->IrCutSmoothMagn.Storage(), first->IrCutMagn.Storage());
  EXPECT_EQ(first->IrCutSmoothPhaseUnwrap.Storage(), first->IrCutPhaseUnwrap.Storage());
  EXPECT_EQ(first->IrCutSmoothEqMagn.Storage(), first->IrCutEqMagn.Storage());
  EXPECT_EQ(first->TargetPostEqMagn.Storage(), first->TargetMagn.Storage());
  EXPECT_EQ(first->AeqFreqLin.Storage(), first->IrCutFreqLin.Storage());
  // Counted once: the four smoothed arrays and the sum add nothing.
  AeqResults unshared = *first;
  unshared.IrCutSmoothMagn = Vec(first->IrCutSmoothMagn);
  EXPECT_EQ(unshared.Bytes(), first->Bytes() + first->IrCutMagn.size() * sizeof(double));

  // A target step publishes new target and correction arrays and keeps the IR's.
  AeqParamTarget target;
  target.TargetLevel = 2;
  e->TargetChanged(target);
  const std::shared_ptr<const AeqResults> second = e->Snapshot();
  EXPECT_EQ(second->IrMagn.Storage(), first->IrMagn.Storage());
  EXPECT_EQ(second->IrCutMagn.Storage(), first->IrCutMagn.Storage());
  EXPECT_NE(second->TargetMagn.Storage(), first->TargetMagn.Storage());
  EXPECT_NEAR(second->TargetMagn[100], 2.0, 1e-12);
  EXPECT_EQ(Vec(first->TargetMagn), targetBefore);

  // Smoothing and a post-EQ bell part the arrays again, each with its own values.
  AeqParamSmoothing sm;
  sm.SetBandWidths({1.0 / 3});
  e->SmoothMagnChanged(sm);
  AeqParamPostEq post;
  post.AddPeq(0) = {true, 0, 500, -4, 1};
  e->PostEqChanged(post);
  const AeqResults& r = e->Results();
  EXPECT_NE(r.IrCutSmoothMagn.Storage(), r.IrCutMagn.Storage());
  EXPECT_GT(MaxDiff(r.AeqFreqLin, r.IrCutSmoothMagn, r.IrCutMagn, 100, 16000), 0.01);
  EXPECT_NE(r.IrCutSmoothEqMagn.Storage(), r.IrCutEqMagn.Storage());
  const Vec smoothedEq = SmoothMagnitudeDb(r.IrCutEqMagn, sm);
  for (std::size_t k = 1; k < r.AeqFreqLin.size(); k += 97) {
    // The IR dies away inside the window: what the window takes through the correction is
    // the cut times the correction, within what the window's taper makes of their tails.
    ASSERT_NEAR(r.IrCutEqMagn[k], r.IrCutMagn[k] + r.AeqMagn[k], 0.01);
    // The smoothed Equalized is the corrected cut smoothed, as the verify smooths it.
    ASSERT_NEAR(r.IrCutSmoothEqMagn[k], smoothedEq[k], 1e-9);
    ASSERT_NEAR(r.TargetPostEqMagn[k], r.TargetMagn[k] + r.PostEqMagn[k], 1e-12);
  }
  EXPECT_EQ(Vec(first->TargetMagn), targetBefore);
}

// Every time axis of a snapshot is a window of the IR's time points: sample s at s / 48000,
// the IR's last time as files have always kept it (first time plus (N - 1) / 48000).
TEST(EngineSnapshot, TimeAxesAreWindowsOfOneRunOfTimePoints) {
  Vec m, ph;
  const Vec f = DefaultIrTriple(m, ph);  // 12000 points from -2400 / 48000 s
  auto e = RunSync(BaseParams(), {f, m, ph});
  const double irLast = -2400.0 / 48000 + 11999.0 / 48000;
  ASSERT_NE(irLast, 9599.0 / 48000);  // the two forms part on this IR
  struct Case {
    const char* name;
    bool autoWindow;
    double start, stop;
  };
  for (const Case& c : {Case{"automatic", true, 0, 0}, Case{"manual", false, -0.02, 0.1},
                        Case{"whole IR and past its end", false, -5, 5}}) {
    SCOPED_TRACE(c.name);
    AeqParamIrWindow w;
    w.AutoWindow = c.autoWindow;
    w.CutStartMode0 = c.start;
    w.CutStopMode0 = c.stop;
    e->IrWindowChanged(w);
    const std::shared_ptr<const AeqResults> r = e->Snapshot();
    ASSERT_EQ(r->IrTime.size(), 12000u);
    EXPECT_EQ(r->IrTime.front(), -2400.0 / 48000);
    EXPECT_EQ(r->IrTime.back(), irLast);
    ASSERT_GT(r->IrCutTime.size(), 2u);
    EXPECT_EQ(r->IrCutEqTime.size(), r->IrCutTime.size() + 4096);
    EXPECT_EQ(r->AeqTime.size(), 4096u);
    EXPECT_EQ(r->AeqTime.front(), 0.0);
    EXPECT_EQ(r->IrCutEqTime.front(), r->IrCutTime.front());
    for (const ResultSpan* t : {&r->IrTime, &r->IrCutTime, &r->AeqTime, &r->IrCutEqTime}) {
      EXPECT_EQ(t->Storage(), r->Times.Points.Storage());
      const long first = std::lround(t->front() * 48000);
      for (std::size_t i = 0; i < t->size(); ++i) {
        const long s = first + long(i);
        ASSERT_EQ((*t)[i], s == 9599 ? irLast : double(s) / 48000) << s;
      }
    }
    // Counted once: one run of times, four axes.
    AeqResults own = *r;
    own.IrCutTime = Vec(r->IrCutTime.begin(), r->IrCutTime.end());
    EXPECT_EQ(own.Bytes(), r->Bytes() + r->IrCutTime.size() * sizeof(double));
  }
}

// Outside the time points (no IR yet, or the verify's own cut) an axis has points of its
// own with the same values; a window keeps its numbers when its array is replaced.
TEST(EngineSnapshot, TimeAxisOutsideThePointsAndWindowLifetime) {
  const ResultSpan own = TimeAxisOf({}, -3, 5);
  ASSERT_EQ(own.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(own[i], double(int(i) - 3) / 48000);
  SampleTimes times{10, Vec{10 / 48000.0, 11 / 48000.0, 12 / 48000.0}};
  EXPECT_EQ(TimeAxisOf(times, 11, 2).Storage(), times.Points.Storage());
  EXPECT_NE(TimeAxisOf(times, 11, 3).Storage(), times.Points.Storage());
  EXPECT_NE(TimeAxisOf(times, 9, 1).Storage(), times.Points.Storage());
  const ResultSpan w = TimeAxisOf(times, 11, 2);
  times.Points = Vec{};
  EXPECT_EQ(w.front(), 11 / 48000.0);
  EXPECT_EQ(w.back(), 12 / 48000.0);
  // A window asked past its array's end stops there.
  const ResultSpan cut(ResultVec(Vec{1, 2, 3}), 2, 5);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut.front(), 3);
}

TEST(EngineVerify, MatchesStoredCutLength) {
  Vec raw(30000, 0.0);
  raw[2000] = 1.0;
  for (int i = 2001; i < 9000; ++i) raw[std::size_t(i)] = 0.2 * std::exp(-(i - 2000) / 900.0) * std::cos(i * 0.21);
  Triple t;
  AeqEngine::ConvertRawIr(raw, t.f, t.magDb, t.phaseDeg, 48000);
  AeqParamSet p = BaseParams();
  auto e = RunSync(p, t);
  const AeqResults& r = e->Results();
  AeqParamIrWindow w = r.IrWindowResult;
  AeqParamSmoothing sm = p.SmoothMagn, sp = p.SmoothPhase;
  Vec v[12];
  // The verify IR arrives with another delay and level.
  Vec later(raw.size() + 700, 0.0);
  for (std::size_t i = 0; i < raw.size(); ++i) later[i + 700] = 0.5 * raw[i];
  ASSERT_EQ(AeqEngine::VerifyEngine(later, 0, w, sm, sp, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                    v[9], v[10], v[11], 48000), 0);
  EXPECT_EQ(v[0].size(), r.IrCutLin.size());
  EXPECT_EQ(v[2].size(), r.IrCutFreqLin.size());
  EXPECT_LT(MaxDiff(r.IrCutFreqLin, v[4], r.IrCutMagn, 100, 16000), 1e-6);
}

// The verify takes the raw IR's spectrum as it is where a measurement goes through its
// triple (dB and degrees): the same results within rounding, on the stored window.
TEST(EngineVerify, GivesWhatTheMeasurementsPathGives) {
  struct Case {
    const char* name;
    Vec raw;
  };
  std::vector<Case> cases;
  {
    Vec x(48000, 0.0);  // a room: reflections and a noise tail, the longest transform
    x[2400] = 1.0;
    x[2570] += 0.45;
    x[2820] -= 0.3;
    x[3300] += 0.25;
    std::uint32_t seed = 3;
    for (int i = 3600; i < 48000; ++i) {
      seed = seed * 1664525u + 1013904223u;
      x[std::size_t(i)] += 0.05 * std::exp(-(i - 3600) / 6000.0) * (double(seed) / 4294967296.0 - 0.5);
    }
    cases.push_back({"room", x});
  }
  {
    Vec x(24000, 0.0);  // the direct sound between samples
    for (int i = 0; i < 64; ++i) {
      const double t = i - 31.6;
      x[std::size_t(1200 + i)] = std::sin(kPi * t) / (kPi * t) * (0.54 + 0.46 * std::cos(kPi * t / 32));
    }
    for (int i = 1400; i < 9000; ++i) x[std::size_t(i)] += 0.1 * std::exp(-(i - 1400) / 1500.0) * std::sin(i * 0.37);
    cases.push_back({"fraction", x});
  }
  {
    Vec x(5000, 0.0);  // shorter than the shortest transform
    x[300] = 1.0;
    for (int i = 396; i < 5000; ++i) x[std::size_t(i)] = 0.3 * std::exp(-(i - 300) / 400.0) * std::sin(i * 0.37);
    cases.push_back({"short", x});
  }
  {
    Vec x(16384, 0.0);  // every other bin exactly 0: the -200 dB floor
    x[100] = 1.0;
    x[100 + 8192] = -1.0;
    cases.push_back({"floor", x});
  }
  // Wrapped phases compared as angles.
  auto angleDiff = [](double a, double b) { return std::fabs(std::remainder(a - b, 2 * kPi)); };
  for (const Case& c : cases) {
    for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE(std::string(c.name) + " variant " + std::to_string(variant));
      Triple t;
      ASSERT_EQ(AeqEngine::ConvertRawIr(c.raw, t.f, t.magDb, t.phaseDeg, 48000), 0);
      AeqParamSet p = BaseParams();
      if (variant >= 1) {
        p.SmoothMagn.SetBandWidths({1.0 / 6});
        p.SmoothPhase.SetBandWidths({1.0 / 3});
      }
      if (variant == 2) {  // loudspeaker mode, a window of its own
        p.AeqMode = 1;
        p.IrWindow.AutoWindow = false;
        p.IrWindow.CutStartMode1 = -0.003;
        p.IrWindow.CutStopMode1 = 0.012;
        p.IrWindow.IrCutWinTaper = 40;
      }
      auto e = RunSync(p, t);
      const AeqResults& r = e->Results();
      AeqParamIrWindow w = r.IrWindowResult;
      AeqParamSmoothing sm = p.SmoothMagn, sp = p.SmoothPhase;
      Vec v[12];
      ASSERT_EQ(AeqEngine::VerifyEngine(c.raw, p.AeqMode, w, sm, sp, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                        v[8], v[9], v[10], v[11], 48000),
                0);
      const ResultVec* want[12] = {&r.IrCutLin,         &r.IrCutDb,          &r.IrCutFreqLin,
                                   &r.IrCutFreqLog,     &r.IrCutMagn,        &r.IrCutPhase,
                                   &r.IrCutPhaseUnwrap, &r.IrCutGroupDly,    &r.IrCutSmoothMagn,
                                   &r.IrCutSmoothPhase, &r.IrCutSmoothPhaseUnwrap, &r.IrCutSmoothGroupDly};
      for (int i = 0; i < 12; ++i) ASSERT_EQ(v[i].size(), want[i]->size()) << i;
      EXPECT_EQ(v[2], Vec(r.IrCutFreqLin));
      EXPECT_EQ(v[3], Vec(r.IrCutFreqLog));
      // The largest difference of each array: time samples in hundredths of the peak (and
      // in dB above -120 dB), spectra in dB above -180 dB, angles (rad) and delays (ms)
      // where the spectrum stands above -150 dB.
      double most[12] = {};
      for (std::size_t k = 0; k < v[0].size(); ++k) {
        most[0] = std::max(most[0], std::fabs(v[0][k] - r.IrCutLin[k]));
        if (r.IrCutDb[k] > -120) most[1] = std::max(most[1], std::fabs(v[1][k] - r.IrCutDb[k]));
      }
      for (std::size_t k = 0; k < v[4].size(); ++k) {
        for (int i : {4, 8}) {
          const Vec& a = v[i];
          const Vec& b = *want[i];
          if (b[k] > -180) most[i] = std::max(most[i], std::fabs(a[k] - b[k]));
        }
        if (r.IrCutMagn[k] < -150) continue;
        for (int i : {5, 9}) most[i] = std::max(most[i], angleDiff(v[i][k], (*want[i])[k]));
        for (int i : {6, 7, 10, 11}) most[i] = std::max(most[i], std::fabs(v[i][k] - (*want[i])[k]));
      }
      const double tolerance[12] = {1e-10, 1e-9, 0, 0, 1e-9, 1e-9, 1e-9, 1e-8, 1e-9, 1e-9, 1e-9, 1e-8};
      for (int i = 0; i < 12; ++i) EXPECT_LE(most[i], tolerance[i]) << "array " << i;
    }
  }
}

TEST(EngineInput, BadIrIsRefusedAndCloseJoins) {
  Vec m, ph;
  const Vec f = DefaultIrTriple(m, ph);
  auto e = RunSync(BaseParams(), {f, m, ph});
  const std::size_t before = e->Results().IrTime.size();
  Vec bad = m;
  bad[7] = std::nan("");
  EXPECT_EQ(e->SetImpulseResponse(f, bad, ph), 1);
  EXPECT_EQ(e->SetImpulseResponse(f, Vec(3, 0.0), ph), 1);
  EXPECT_EQ(e->RunCount(), 1);
  EXPECT_EQ(e->Results().IrTime.size(), before);
  Vec outF, outM, outP;
  EXPECT_EQ(AeqEngine::ConvertRawIr({}, outF, outM, outP, 48000), 1);

  // Closing while a computation runs cancels it and joins; later calls do nothing.
  AudioLibrary lib;
  const Triple t = UniformTriple(Cascade({RbjPeak(1000, 4, 2)}));
  lib.Engine()->SetImpulseResponse(t.f, t.magDb, t.phaseDeg);
  lib.Close();
  const int runs = lib.Engine()->RunCount();
  lib.Engine()->SetImpulseResponse(t.f, t.magDb, t.phaseDeg);
  EXPECT_EQ(lib.Engine()->RunCount(), runs);
}

TEST(EngineBoost, TheSummedCorrectionStaysWithinTheMaximumBoost) {
  // Neighbouring dips: bells (or the FIR's ripple) that each keep the limit overlap.
  const Triple t = UniformTriple(Cascade({RbjPeak(300, -9, 4), RbjPeak(400, -9, 4), RbjPeak(5000, -10, 3),
                                          RbjPeak(6300, -10, 3), RbjPeak(90, -12, 5)}));
  for (int kind : {1, 0, 2}) {
    SCOPED_TRACE(kind);
    AeqParamSet p = BaseParams();
    p.CorrectionKind = kind;
    p.MaxBoost = 6;
    p.CorrMagn.MinFreq = 40;
    p.Fir.MinimumPhase = true;
    auto e = RunSync(p, t);
    const AeqResults& r = e->Results();
    double most = -100;
    for (std::size_t k = 0; k < r.AeqMagn.size(); ++k)
      if (r.AeqFreqLin[k] >= 10 && r.AeqFreqLin[k] <= 22000) most = std::max(most, r.AeqMagn[k]);
    EXPECT_LE(most, 6.05);
    // And it still corrects: the dips are filled up to the limit.
    EXPECT_GT(most, 5.0);
  }
}

TEST(EngineLanes, AvxAndSse2BuildsGiveTheSameBits) {
  if (!audio::lanes::CpuHasAvx()) GTEST_SKIP() << "this processor runs the SSE2 builds only";
  // A direct sound between samples (the upsampling search), FIR and IIR together (the
  // correlation, the triangular solves, the bells).
  Vec raw(24000, 0.0);
  for (int i = 0; i < 64; ++i) {
    const double x = i - 31.6;
    raw[std::size_t(1200 + i)] = std::sin(kPi * x) / (kPi * x) * (0.54 + 0.46 * std::cos(kPi * x / 32));
  }
  for (int i = 1400; i < 9000; ++i) raw[std::size_t(i)] += 0.1 * std::exp(-(i - 1400) / 1500.0) * std::sin(i * 0.37);
  Triple t;
  AeqEngine::ConvertRawIr(raw, t.f, t.magDb, t.phaseDeg, 48000);
  AeqParamSet p = BaseParams();
  p.CorrectionKind = 2;
  p.CorrMagn.MinFreq = 40;
  p.Iir.FilterCount = 4;
  auto run = [&](bool avx) {
    audio::lanes::AvxAllowed() = avx;
    auto e = RunSync(p, t);
    audio::lanes::AvxAllowed() = true;
    return e;
  };
  const auto a = run(true), b = run(false);
  const AeqResults &x = a->Results(), &y = b->Results();
  auto same = [](const Vec& u, const Vec& v) {
    return u.size() == v.size() && std::memcmp(u.data(), v.data(), u.size() * sizeof(double)) == 0;
  };
  ASSERT_FALSE(x.AeqIirFreq.empty());
  EXPECT_EQ(x.IrRefSample, y.IrRefSample);
  EXPECT_TRUE(same(x.IrCutMagn, y.IrCutMagn));
  EXPECT_TRUE(same(x.IrCutPhase, y.IrCutPhase));
  EXPECT_TRUE(same(x.AeqFirTaps, y.AeqFirTaps));
  EXPECT_EQ(x.AeqLatencySamples, y.AeqLatencySamples);
  EXPECT_EQ(x.AeqIirFreq, y.AeqIirFreq);
  EXPECT_EQ(x.AeqIirGainCode, y.AeqIirGainCode);
  EXPECT_EQ(x.AeqIirQCode, y.AeqIirQCode);
}

namespace {

// The correction's highest gain over the plots' range.
double MostBoost(const AeqResults& r) {
  double most = -100;
  for (std::size_t k = 0; k < r.AeqMagn.size(); ++k)
    if (r.AeqFreqLin[k] >= 10 && r.AeqFreqLin[k] <= 22000) most = std::max(most, r.AeqMagn[k]);
  return most;
}

}  // namespace

// A drag runs each step from where the last one ended (its start, phase decision, delays,
// bells and lowered target): every step keeps the boost limit, and a drag that comes back
// to its start corrects the room about as well as the start did (the same settings computed
// afresh). On the strong modes the bells followed the target bell away and stayed in a
// worse fit when it came back.
TEST(EngineDrag, StepsKeepTheLimitAndEndNearAFreshRun) {
  struct Case {
    const char* room;
    Vec (*ir)();
    int kind;
    std::vector<double> boosts;  // the Max Boost drag after the target's
  };
  const std::vector<double> boosts{14, 8, 3, 1, 5, 10, 20};
  // A limit is kept within the rules' margin, as the room table reads it: the limit's passes
  // stop there. On the strong modes the FIR of FIR + IIR stands 0.17 dB over Max Boost 1 near
  // 22 kHz even afresh: that drag stops at 2.
  constexpr double kMargin = 0.1;
  const Case cases[] = {{"demo room", GenerateDemoRoom, 1, boosts},
                        {"demo room", GenerateDemoRoom, 0, boosts},
                        {"demo room", GenerateDemoRoom, 2, boosts},
                        {"strong-mode room", room_table::StrongModeRoom, 2, {14, 8, 3, 2, 5, 10, 20}}};
  const auto deviation = [](const AeqResults& r) {
    return OctaveDeviation(r.AeqFreqLin, r.IrCutEqMagn, r.TargetPostEqMagn, r.MagnCorrResult.AutoMinFreq,
                           r.MagnCorrResult.AutoMaxFreq);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + ", kind " + std::to_string(c.kind));
    Triple t;
    AeqEngine::ConvertRawIr(c.ir(), t.f, t.magDb, t.phaseDeg, 48000);
    AeqParamSet p;
    p.CorrectionKind = c.kind;
    AeqParamPeq& bell = p.Target.AddPeq(0);
    bell.Enabled = true;
    bell.Freq = 1000;
    auto e = RunSync(p, t);
    const double fresh = deviation(e->Results());
    // The bell up to +15 dB and back in 1 dB steps, as a mouse drags it.
    for (int step = 1; step <= 30; ++step) {
      p.Target.AddPeq(0).Gain = 15 - std::abs(15 - step);
      e->TargetChanged(p.Target);
      EXPECT_LE(MostBoost(e->Results()), p.MaxBoost + kMargin) << step;
    }
    EXPECT_LT(deviation(e->Results()), fresh + 0.25);
    for (double boost : c.boosts) {
      e->setMaxBoost(boost);
      EXPECT_LE(MostBoost(e->Results()), boost + kMargin) << boost;
    }
    EXPECT_LT(deviation(e->Results()), fresh + 0.25);
  }
}

// A target drag step whose boost stands at Max Boost asks its first design for no more than
// the last step's design left to the limit: where each such step took one or two passes
// more, most now keep the limit with their first design, and every step still keeps it.
TEST(EngineDrag, StepsAtTheLimitMostlyKeepItWithTheirFirstDesign) {
  Triple t;
  AeqEngine::ConvertRawIr(GenerateDemoRoom(), t.f, t.magDb, t.phaseDeg, 48000);
  for (room_table::Kind kind : {room_table::Kind::FirMagnitude, room_table::Kind::FirIir}) {
    SCOPED_TRACE(int(kind));
    AeqParamSet p = room_table::Boost6SmoothedSettings(kind);
    AeqParamPeq& bell = p.Target.AddPeq(0);
    bell.Enabled = true;
    bell.Freq = 1000;
    auto e = RunSync(p, t);
    const int before = e->FirDesigns();
    int atLimit = 0;
    for (int step = 1; step <= 30; ++step) {
      p.Target.AddPeq(0).Gain = 15 - std::abs(15 - step);
      e->TargetChanged(p.Target);
      const double most = MostBoost(e->Results());
      EXPECT_LE(most, p.MaxBoost + 0.1) << step;
      atLimit += most > p.MaxBoost - 0.1;
    }
    // 21 of the 30 steps stand at the limit; the drag took 58-60 designs where their first
    // design asked for the limit itself, 46 now.
    EXPECT_GE(atLimit, 15);
    EXPECT_LE(e->FirDesigns() - before, 50);
  }
}

// A Max Boost step that leaves the FIR's ask as it was (the limit stands above everything
// asked) asks at once for the design the last step ended on, which the designer gives back:
// one design asked and read a step, where the narrow rules' pass asked a second; and the
// step ends where a fresh run at the new Max Boost does.
TEST(EngineDrag, MaxBoostStepsAboveTheAskAskTheLastDesign) {
  Triple t;
  AeqEngine::ConvertRawIr(GenerateDemoRoom(), t.f, t.magDb, t.phaseDeg, 48000);
  AeqParamSet p = room_table::FirstSettings(room_table::Kind::FirMagnitude);
  auto e = RunSync(p, t);
  const int made = e->FirDesigns(), asked = e->FirDesignsAsked();
  for (double boost = 19; boost >= 10; --boost) e->setMaxBoost(boost);
  EXPECT_EQ(e->FirDesigns(), made);
  EXPECT_EQ(e->FirDesignsAsked() - asked, 10);
  p.MaxBoost = 10;
  const auto fresh = RunSync(p, t);
  EXPECT_EQ(e->Results().AeqFirTaps.vec(), fresh->Results().AeqFirTaps.vec());
}

// A newer change cancels stage E between its designs, but never two runs in a row: changes
// that come faster than the stage still bring corrections.
TEST(EngineEvents, ChangesFasterThanTheCorrectionStillBringCorrections) {
  Triple t;
  AeqEngine::ConvertRawIr(GenerateDemoRoom(), t.f, t.magDb, t.phaseDeg, 48000);
  AeqEngine e;
  int corrections = 0;
  QObject::connect(&e, &AeqEngine::DataAvailable, [&] { corrections += e.Results().CorrectionReady ? 1 : 0; });
  e.SetParameters(AeqParamSet());
  e.SetImpulseResponse(t.f, t.magDb, t.phaseDeg);
  ASSERT_TRUE(QTest::qWaitFor([&] { return corrections > 0; }, 20000));
  corrections = 0;
  AeqParamTarget target;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; corrections < 2 && clock.elapsed() < 20000; ++i) {
    target.TargetLevel = (i % 20) * 0.5;
    e.TargetChanged(target);
    QTest::qWait(2);
  }
  EXPECT_GE(corrections, 2);
  e.Close();
}

// What is left of a run in hand is read from the runs before it: one far longer than the
// rest (a drag step's way back into the rules, 29.5 ms among 12 ms ones) cancelled the
// next run 4 ms in, where it would have answered sooner left to end. A drag whose runs all
// grow is read as the longer.
TEST(EngineEvents, ARunFarLongerThanTheRestDoesNotStandForTheNext) {
  RecentRunTimes runs;
  EXPECT_EQ(runs.Typical(1e9), 1e9);
  for (double ms : {12.0, 11.0, 13.0, 12.5}) runs.Add(ms);
  runs.Add(29.5);
  EXPECT_EQ(runs.Typical(1e9), 12.5);
  runs.Add(30.0);
  runs.Add(31.0);
  EXPECT_EQ(runs.Typical(1e9), 29.5);
}

// The automatic range of 1/1-octave levels: a full-range loudspeaker (2nd order at 50 Hz and
// 15 kHz) is full-range however far its modes at 40 and 70 Hz stand over its mid band; a
// subwoofer (4th order at 25 and 120 Hz) over a floor 25-60 dB down is found over its band.
TEST(EngineRange, ModesHoweverLoudLeaveAFullRangeLoudspeakerFullRange) {
  Vec freq(8193);
  for (std::size_t k = 0; k < freq.size(); ++k) freq[k] = double(k) * 24000 / double(freq.size() - 1);
  const auto order = [](double f, double f0, int n) { return 10 * std::log10(1 + std::pow(f / f0, 2 * n)); };
  const auto bump = [](double f, double f0, double db) { return db * std::exp(-std::pow(std::log2(f / f0) / 0.4, 2)); };
  const auto speaker = [&](double modesDb) {
    Vec db(freq.size());
    for (std::size_t k = 1; k < freq.size(); ++k) {
      const double f = freq[k];
      db[k] = -order(50, f, 2) - order(f, 15000, 2) + bump(f, 40, modesDb) + bump(f, 70, modesDb);
    }
    db[0] = db[1];
    return db;
  };
  const auto subwoofer = [&](double floorDb) {
    Vec db(freq.size());
    for (std::size_t k = 1; k < freq.size(); ++k) {
      const double f = freq[k], band = -order(25, f, 4) - order(f, 120, 4);
      db[k] = 10 * std::log10(std::pow(10.0, band / 10) + std::pow(10.0, floorDb / 10));
    }
    db[0] = db[1];
    return db;
  };
  for (double modes : {25.0, 30.0, 45.0, 60.0}) {
    SCOPED_TRACE(modes);
    double lo, hi;
    AutoRange(freq, speaker(modes), &lo, &hi);
    EXPECT_LT(lo, 40);
    EXPECT_GT(hi, 12000);
  }
  for (double floor : {-25.0, -40.0, -60.0}) {
    SCOPED_TRACE(floor);
    double lo, hi;
    AutoRange(freq, subwoofer(floor), &lo, &hi);
    EXPECT_GE(lo, 20);
    EXPECT_LE(lo, 30);
    EXPECT_GE(hi, 100);
    EXPECT_LE(hi, 140);
  }
}

// A room's dip (a floor bounce's null with a cancellation beside it) that takes the 1/1-octave
// response of a full-range loudspeaker (2nd order at 50 Hz and 15 kHz) under its -6 dB limit
// for less than half an octave ended the range there: 30-75 Hz, where the loudspeaker holds,
// went uncorrected. A dip as wide as the band beyond it, or wider than half an octave, ends it.
TEST(EngineRange, ANarrowDipOfTheRoomsIsNoEndOfTheLoudspeakersBand) {
  Vec freq(8193);
  for (std::size_t k = 0; k < freq.size(); ++k) freq[k] = double(k) * 24000 / double(freq.size() - 1);
  const auto order = [](double f, double f0, int n) { return 10 * std::log10(1 + std::pow(f / f0, 2 * n)); };
  struct Case {
    const char* what;
    double dipHz, dipDb, widthOctaves;  // a dip of dipDb at dipHz, exp(-(log2(f / dipHz) / width)^2)
    double loFrom, loTo, hiFrom, hiTo;
  };
  const Case cases[] = {{"0.38 octave under the limit at 80 Hz", 80, -9, 0.3, 20, 40, 15000, 20000},
                        {"0.38 octave under the limit at 8 kHz", 8000, -9, 0.3, 20, 40, 15000, 20000},
                        {"an octave under the limit at 80 Hz", 80, -12, 0.6, 100, 150, 15000, 20000},
                        {"at 50 Hz, the band below it 0.2 octave", 50, -9, 0.3, 50, 70, 15000, 20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec db(freq.size());
    for (std::size_t k = 1; k < freq.size(); ++k) {
      const double f = freq[k];
      db[k] = -order(50, f, 2) - order(f, 15000, 2) + c.dipDb * std::exp(-std::pow(std::log2(f / c.dipHz) / c.widthOctaves, 2));
    }
    db[0] = db[1];
    double lo, hi;
    AutoRange(freq, db, &lo, &hi);
    EXPECT_GE(lo, c.loFrom);
    EXPECT_LE(lo, c.loTo);
    EXPECT_GE(hi, c.hiFrom);
    EXPECT_LE(hi, c.hiTo);
  }
}
