#include <gtest/gtest.h>

#include "fit_cases.h"

using namespace audio;
using namespace audio_test;

namespace {

// Restores the default thread count when a test ends.
struct Threads {
  explicit Threads(int n) { SetCorrectionThreads(n); }
  ~Threads() { SetCorrectionThreads(0); }
};

}  // namespace

// The fit spread over helper threads gives the serial fit's bells to the last bit: the
// optimiser amplifies any change of rounding into moved bells.
TEST(FitThreads, TheFitGivesTheSerialBitsOnEveryThreadCount) {
  const auto cases = FitCases();
  std::vector<Vec> serial;
  {
    Threads one(1);
    for (const auto& r : cases) serial.push_back(FitNumbers(DesignIir(r)));
  }
  for (int n : {2, 3, 8}) {
    Threads spread(n);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(testing::Message() << n << " threads, case " << i);
      EXPECT_TRUE(SameBits(FitNumbers(DesignIir(cases[i])), serial[i]));
    }
  }
}

TEST(FitThreads, TheCorrectionStageGivesTheSerialBitsOnEveryThreadCount) {
  const Triple t = RoomTriple();
  for (const StageCase& c : kStageCases) {
    SCOPED_TRACE(c.name);
    Vec serial;
    {
      Threads one(1);
      serial = StageNumbers(RunStage(c, t)->Results());
    }
    Threads spread(3);
    const auto e = RunStage(c, t);
    if (c.kind != 0) {
      EXPECT_FALSE(e->Results().AeqIirFreq.empty());
    }
    EXPECT_TRUE(SameBits(StageNumbers(e->Results()), serial));
  }
}

// A new IR's own arrays, taken point by point in chunks over the pool, are the serial ones.
TEST(FitThreads, ANewIrGivesTheSerialBitsOnEveryThreadCount) {
  const Triple t = RoomTriple();
  const auto numbers = [&] {
    const auto e = RunStage(kStageCases[0], t);
    const AeqResults& r = e->Results();
    Vec v;
    for (const ResultVec* a : {&r.IrLin, &r.IrDb, &r.IrMagn, &r.IrPhase, &r.IrCutMagn}) {
      const Vec& x = *a;
      v.push_back(double(x.size()));
      v.insert(v.end(), x.begin(), x.end());
    }
    return v;
  };
  Vec serial;
  {
    Threads one(1);
    serial = numbers();
  }
  Threads spread(3);
  EXPECT_TRUE(SameBits(numbers(), serial));
}

// The switch that moves the fit's Jacobian by a unit in the last place reaches the fit (the
// room table reads what such a difference moves), and 0 gives the fit its own bits back.
TEST(FitThreads, AJacobianALastBitOffMovesTheFitAndZeroGivesItsBitsBack) {
  const auto cases = FitCases();
  std::vector<Vec> own;
  for (const auto& r : cases) own.push_back(FitNumbers(DesignIir(r)));
  struct Back {
    ~Back() { SetFitJacobianUlps(0); }
  } back;
  for (int ulps : {1, -1}) {
    SetFitJacobianUlps(ulps);
    int moved = 0;
    for (const auto& r : cases) moved += SameBits(FitNumbers(DesignIir(r)), own[&r - &cases[0]]) ? 0 : 1;
    EXPECT_GT(moved, 0) << ulps << " ulp";
  }
  SetFitJacobianUlps(0);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(SameBits(FitNumbers(DesignIir(cases[i])), own[i])) << i;
}
