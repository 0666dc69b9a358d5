// The fast curves against the straightforward evaluation, on both kernel builds: random
// designs of every band type and slope code and records of extreme bytes, compared in
// 20 Hz..20 kHz within 1e-6 (dB, rad) or one step of the stored single precision.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "direct_reference.h"
#include "filters/band_response.h"
#include "filters/device_recompute.h"
#include "filters/state.h"
#include "filters/xover_response.h"
#include "fixture.h"
#include "platform/numeric/vec_kernels.h"

using namespace filters_test;

namespace {
// Has to be 4 or higher, as crossovers are set on the output channels only.
constexpr int kOut = 7;
}

namespace {

// 1e-6, or one step of a single at the value when that is coarser.
double Allowed(double ref) {
  // The reference is rounded to single first, because the step that matters is the one at the
  // stored value.
  const float f = float(ref);
  // The gap to the next single above. Below 16 it is at most 9.5e-7, so 1e-6 decides; at -300 dB
  // it is about 3.1e-5 and takes over.
  const double ulp = double(std::nextafter(std::fabs(f), INFINITY)) - std::fabs(f);
  return std::max(1e-6, ulp);
}

// Runs each test once per kernel build: the parameter is true for SIMD and false for scalar. The
// kernel choice is global, so SetUp makes it and TearDown withdraws it.
class EqualityTest : public EngineTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // SimdKernels gives null when the build has none; the test is then skipped rather than passing
    // on the scalar kernels under the SIMD name.
    const numeric::VectorKernels* k = GetParam() ? numeric::SimdKernels() : &numeric::ScalarKernels();
    if (!k) GTEST_SKIP() << "built without the SIMD kernels";
    numeric::UseKernels(k);
  }
  void TearDown() override {
    // Also runs after a skipped SetUp, when no kernels were chosen.
    numeric::UseKernels(nullptr);
    EngineTest::TearDown();
  }

  // Worst excess over the allowance (<= 0 passes) in 20 Hz..20 kHz, with where it is.
  static void Compare(std::span<const float> got, const std::vector<double>& want,
                      const std::string& what) {
    // Only a point beyond its allowance raises this above 0 and sets the index. On a pass the
    // index stays -1, which is harmless because the failure message that uses it is evaluated only
    // when the assertion fails.
    double worst = 0;
    int at = -1;
    for (int i = 0; i < GridPoints; ++i) {
      const double f = i * GridStepHz;
      // Leaves out 0 Hz, where the reference holds fixed values instead of an evaluated response.
      if (f < 20 || f > 20000) continue;
      const double d = std::fabs(double(got[std::size_t(i)]) - want[std::size_t(i)]);
      if (d - Allowed(want[std::size_t(i)]) > worst) {
        worst = d - Allowed(want[std::size_t(i)]);
        at = i;
      }
    }
    ASSERT_LE(worst, 0.0) << what << " at point " << at << ": " << got[std::size_t(at)]
                          << " against " << want[std::size_t(at)];
  }

  // The slot must already hold the band. Engine and reference read the same parameters and share
  // the design functions, so a difference points to the evaluation of the curve, not to the
  // coefficients.
  void CheckBand(int ch, int band, const std::string& what) {
    CalcBandResponse(kSlot, std::int16_t(ch), std::int16_t(band));
    std::vector<double> m, p;
    direct_ref::Curves(direct_ref::BandStage(kSlot, std::int16_t(ch), std::int16_t(band)), m, p);
    const int index = filters::BandCurveIndex(ch, band);
    Compare(BandCurveMagnitude.Read(kSlot, index), m, what + " magnitude");
    Compare(BandCurvePhase.Read(kSlot, index), p, what + " phase");
  }

  // Side 0 is the high pass and side 1 the low pass, each with its own lower frequency limit.
  void CheckSide(int ch, int side, const std::string& what) {
    CalcXoverResponse(kSlot, std::int16_t(ch), std::int16_t(side));
    std::vector<double> m, p;
    direct_ref::Curves(direct_ref::SideStage(kSlot, std::int16_t(ch), std::int16_t(side)), m, p);
    const int index = filters::XoverCurveIndex(ch, side);
    Compare(CurveBankMagnitude.Read(kSlot, index), m, what + " magnitude");
    Compare(CurveBankPhase.Read(kSlot, index), p, what + " phase");
  }
};

TEST_P(EqualityTest, RandomBandsOfEveryType) {
  // The fixed seed repeats the same designs on every run, so a reported failure can be reproduced.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> freq(20, 20000), q(0, 100), gain(0, 60);
  for (int type = 0; type <= 16; ++type)
    for (int k = 0; k < 12; ++k) {
      const int f = freq(rng), qc = q(rng), g = gain(rng);
      // Odd rounds use an output and even ones an input, giving each type six designs on either
      // kind of channel.
      SetBand(k % 2 ? 5 : 1, 3, type, f, qc, g);
      CheckBand(k % 2 ? 5 : 1, 3,
                "type " + std::to_string(type) + " f " + std::to_string(f) + " q " +
                    std::to_string(qc) + " g " + std::to_string(g));
    }
}

TEST_P(EqualityTest, BandsOfExtremeBytes) {
  struct Case {
    int freq, q, gain;
  };
  // Types 17 and 255 are unknown, and the reference for them is flat.
  for (int type : {0, 1, 3, 4, 6, 7, 9, 12, 13, 14, 15, 16, 17, 255})
    for (const Case c : {Case{0, 0, 0}, {65535, 255, 127}, {20, 100, 60}, {20000, 0, 0},
                         {1, 255, 1}, {65535, 0, 255}}) {
      SetBand(2, 30, type, c.freq, c.q, c.gain);
      CheckBand(2, 30, "type " + std::to_string(type) + " bytes " + std::to_string(c.freq) + "/" +
                           std::to_string(c.q) + "/" + std::to_string(c.gain));
      // Compare sees only 20 Hz to 20 kHz, and a NaN difference never counts as greater, so finite
      // values are asserted separately. The entry is 2 * 31 + 30 = 92.
      ASSERT_TRUE(AllFinite(BandCurveMagnitude.Read(kSlot, 2 * 31 + 30)));
    }
}

TEST_P(EqualityTest, CrossoverSidesOfEverySlopeCode) {
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> freq(10, 40000);
  // Codes 0, 13, 14 and 23 have no design and must come out flat; 15 to 22 are the all-pass pairs.
  for (int code = 0; code <= 23; ++code)
    for (int k = 0; k < 3; ++k) {
      // The first round takes the ends of the 16-bit range, and the others may also fall outside
      // the limits, so clamping is compared too.
      const int hp = k == 0 ? 0 : freq(rng), lp = k == 0 ? 65535 : freq(rng);
      SetXover(kOut, 0, code, hp, code, lp);
      for (int side : {0, 1})
        CheckSide(kOut, side, "code " + std::to_string(code) + " side " + std::to_string(side) +
                                  " f " + std::to_string(side ? lp : hp));
    }
}

// The whole device computed on the pool gives the serial curves bit for bit.
TEST_P(EqualityTest, ParallelRecomputeIsTheSerialOneBitForBit) {
  std::mt19937 rng(13);
  std::uniform_int_distribution<int> type(0, 16), freq(20, 20000), q(0, 100), gain(0, 60),
      slope(0, 22);
  for (int ch = 0; ch < 12; ++ch) {
    SetGainWord(ch, 500 + ch * 10);
    for (int b = 0; b < (ch < 4 ? 31 : 8); ++b) SetBand(ch, b, type(rng), freq(rng), q(rng), gain(rng));
    if (ch >= 4) SetXover(ch, 0, slope(rng), freq(rng), slope(rng), freq(rng));
  }
  Rec().InpEqMode(1) = 1;
  // Copies the curves out in a fixed order, so equal offsets in two snapshots mean the same point.
  // Entries without storage are read as well.
  auto snapshot = [] {
    std::vector<float> all;
    for (const CurveBank* b : {&BandCurveMagnitude, &BandCurvePhase, &CurveBankMagnitude,
                               &CurveBankPhase, &ChannelCurveMagnitude, &ChannelCurvePhase,
                               &PeqTraceMagnitude, &PeqTracePhase, &TargetTraceMagnitude,
                               &TargetTracePhase})
      for (int e = 0; e < b->Entries(); ++e) {
        const auto c = b->Read(kSlot, e);
        all.insert(all.end(), c.begin(), c.end());
      }
    for (const auto* v : {&FirTraceMagnitude, &FirTracePhase}) all.insert(all.end(), v->begin(), v->end());
    return all;
  };
  // The single-threaded result is the reference and has to be taken before the first reset.
  filters::SetRecomputeThreads(1);
  RecomputeDeviceResponses(kSlot);
  const std::vector<float> serial = snapshot();
  filters::SetRecomputeThreads(4);
  // Repeated because the threads may interleave differently each time.
  for (int run = 0; run < 3; ++run) {
    // Without the reset, a curve the parallel run failed to compute would still hold the earlier
    // values and compare equal.
    ResetFilterState();
    RecomputeDeviceResponses(kSlot);
    const std::vector<float> parallel = snapshot();
    ASSERT_EQ(parallel.size(), serial.size());
    // Comparing bytes also tells 0 from -0, which == would accept.
    ASSERT_EQ(std::memcmp(parallel.data(), serial.data(), serial.size() * sizeof(float)), 0) << run;
    EXPECT_EQ(SingleTraceSlot, kSlot);
    // Inputs may finish in any order on the pool, yet the traces must end as in a serial pass,
    // with channel 3.
    EXPECT_EQ(SingleTraceChannel, 3);  // the single traces are the last input's
  }
  filters::SetRecomputeThreads(0);
  EXPECT_FALSE(Rate48kMode);
}

// The names replace the numeric suffix, as in RandomBandsOfEveryType/Simd.
INSTANTIATE_TEST_SUITE_P(Kernels, EqualityTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Simd" : "Scalar"; });

// A slot nobody edited holds no curve; flat and bypassed stages of a recomputed one
// hold none either.
TEST_F(EngineTest, IdleSlotAndFlatStagesHoldNoCurves) {
  // Gain code 40 is 5 dB, which makes this the only one of the three bands with a curve to store.
  SetBand(0, 0, 0, 1000, 20, 40);
  SetBand(0, 1, 0, 1000, 20, 30);        // 0 dB bell: flat
  SetBand(0, 2, 0, 1000, 20, 40, true);  // bypassed
  RecomputeDeviceResponses(kSlot);
  EXPECT_TRUE(BandCurveMagnitude.Allocated(kSlot, 0));
  EXPECT_FALSE(BandCurveMagnitude.Allocated(kSlot, 1));
  EXPECT_FALSE(BandCurvePhase.Allocated(kSlot, 2));
  for (const CurveBank* b : {&BandCurveMagnitude, &CurveBankMagnitude, &ChannelCurveMagnitude,
                             &PeqTraceMagnitude, &XoverProtoMagnitude})
    for (int e = 0; e < b->Entries(); ++e) ASSERT_FALSE(b->Allocated(kSlot + 1, e));
}

}  // namespace
