/*
 * Drives ComputeVerify with a scripted engine and checks the arrays, plot ranges, curve
 * registrations and error boxes it leaves behind. Script decides what the engine hands back, the
 * Listen globals hold the stored measurement, and the Verify globals receive the result. Those
 * globals outlive a test, so SetUp assigns a known time axis, correction kind and latency before
 * each one. Plot calls are read back from the fixture's Log, messages from gui_.
 */
#include <stdexcept>

#include "lab/measure/verify.h"
#include "lab/shell/lab_language.h"
#include "results_fixture.h"

namespace {

using lab::measure::ComputeVerify;

constexpr double kPi = 3.14159265358979;

class VerifyTest : public ResultsFixture {
 protected:
  void SetUp() override {
    ResultsFixture::SetUp();
    // Three points 1/48000 s apart, ending at about -0.96 ms, so the unshifted axis lies wholly
    // below zero.
    lab::ListenIrCutTime = {-0.001, -0.001 + 1.0 / 48000, -0.001 + 2.0 / 48000};
    lab::ListenIrCutEqTime = {-0.0005, 0.0};
    lab::ListenCorrKind = 1;
    lab::ListenFirLatency = 0.005;
    lab::VerifyRawIr = {0, 1, 0};
    // The engine's cut IR has `n` points; every phase in radians of its own length.
    Script(3);
  }
  void Script(std::size_t n) {
    // n is captured by value because the engine calls this after Script has returned. The indices
    // follow the order of VerifyEngine's twelve output arguments.
    verifyEngine_.verify = [n](std::array<audio::Vec*, 12>& o) {
      // This fill must come first: the lines below replace single outputs, and the rest keep n
      // ones.
      for (audio::Vec* v : o) v->assign(n, 1.0);
      *o[5] = audio::Vec(n, kPi);            // IR-C phase
      *o[6] = audio::Vec(n + 2, -kPi / 2);   // IR-C unwrapped: longer
      *o[9] = audio::Vec(1, kPi / 4);        // IR-CS phase: shorter
      *o[10] = audio::Vec(n, kPi / 3);       // IR-CS unwrapped
      *o[7] = audio::Vec(n, 5.0);            // group delays, ms
      *o[11] = audio::Vec(n, 12.0);
      return 0;
    };
  }
};

TEST_F(VerifyTest, TimeAxisIsTheStoredOneShiftedByTheLatencyOfAFirKind) {
  struct Case {
    std::int32_t kind;
    double shift;
  };
  for (const Case c : {Case{1, 0.0}, Case{0, 0.005}, Case{2, 0.005}}) {
    lab::ListenCorrKind = c.kind;
    ASSERT_TRUE(ComputeVerify()) << c.kind;
    ASSERT_EQ(lab::VerifyIrCutTime.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(lab::VerifyIrCutTime[i], lab::ListenIrCutTime[i] + c.shift);
    EXPECT_DOUBLE_EQ(lab::VerifyTimeMin, -0.001);
    // With kind 1 the axis ends at about -0.96 ms, so 0.0 is the larger. With kinds 0 and 2 the 5
    // ms shift moves the end to about 4.04 ms, which wins.
    EXPECT_DOUBLE_EQ(lab::VerifyTimeMax, std::max(0.0, lab::VerifyIrCutTime.back()));
    for (const lab::PlotRange& r : lab::VerifyPlotRangeTime)
      EXPECT_TRUE(r.XMin == lab::VerifyTimeMin && r.XMax == lab::VerifyTimeMax);
  }
}

TEST_F(VerifyTest, StoredCutOfAnotherLengthGivesATimeAxisAsLongAsTheVerifyIr) {
  // Five engine points against three stored ones: the axis has to run on at the same 1/48000 s
  // spacing.
  Script(5);
  ASSERT_TRUE(ComputeVerify());
  ASSERT_EQ(lab::VerifyIrCutTime.size(), lab::VerifyIrCutLin.size());
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(lab::VerifyIrCutTime[i], -0.001 + double(i) / 48000, 1e-12);
}

TEST_F(VerifyTest, EveryPhaseArrayIsConvertedOverItsOwnLength) {
  ASSERT_TRUE(ComputeVerify());
  // An exact comparison, so the conversion must give the same double as this product; the phases
  // below allow a tolerance.
  EXPECT_EQ(lab::VerifyIrCutPhase, lab::ResultArray(3, kPi * 57.2957795130823));
  ASSERT_EQ(lab::VerifyIrCutPhaseUnwrap.size(), 5u);
  for (double v : lab::VerifyIrCutPhaseUnwrap) EXPECT_NEAR(v, -90.0, 1e-9);
  ASSERT_EQ(lab::VerifyIrCutSmoothPhase.size(), 1u);
  EXPECT_NEAR(lab::VerifyIrCutSmoothPhase[0], 45.0, 1e-9);
  for (double v : lab::VerifyIrCutSmoothPhaseUnwrap) EXPECT_NEAR(v, 60.0, 1e-9);
  EXPECT_EQ(lab::VerifyIrCutMagn, lab::ResultArray(3, 1.0));
}

TEST_F(VerifyTest, RangesFollowTheStoredAndVerifyTracesAndGroupDelayStartsAtTenMs) {
  struct Case {
    const char* what;
    lab::ResultArray unwrap;
    double yMin, yMax;
  };
  // The verify traces reach only -90 and 60 degrees, so the stored trace decides. A peak of 200
  // passes 180 and widens both ends to 360, though the minimum is just -180.
  for (const Case& c : {Case{"-100..50", {-100, 50}, -180, 180}, Case{"up to 200", {200, -180}, -360, 360}}) {
    lab::ListenIrCutPhaseUnwrap = c.unwrap;
    ASSERT_TRUE(ComputeVerify());
    for (const lab::PlotRange& r : lab::VerifyPlotRangeUnwrap)
      EXPECT_TRUE(r.YMin == c.yMin && r.YMax == c.yMax && r.YMinOriginal == c.yMin && r.YMaxOriginal == c.yMax)
          << c.what << " " << r.YMin << ".." << r.YMax;
  }
  for (const lab::PlotRange& r : lab::VerifyPlotRangeMagn)
    EXPECT_TRUE(r.XMin == 10 && r.XMax == 22000 && r.YMin == -15 && r.YMax == 15);
  // The scripted smoothed group delay is 12 ms, yet ComputeVerify leaves this range at 10.
  for (const lab::PlotRange& r : lab::VerifyPlotRangeGroupDly)
    EXPECT_TRUE(r.YMin == -10 && r.YMax == 10 && r.YMinOriginal == -10 && r.YMaxOriginal == 10);

  // The group-delay routine alone: every trace between 2 and 25 ms.
  lab::ListenIrCutGroupDly = {2, 25};
  lab::VerifyIrCutGroupDly = {3};
  lab::VerifyIrCutSmoothGroupDly = {24};
  lab::measure::CheckMinMaxPlotGroupDly_Verify();
  for (const lab::PlotRange& r : lab::VerifyPlotRangeGroupDly)
    EXPECT_TRUE(r.YMin == 10 && r.YMax == 30 && r.YMinOriginal == 10 && r.YMaxOriginal == 30);
}

TEST_F(VerifyTest, SuccessRegistersEveryVerifyTraceWithDrawingOffThenRestartsUndo) {
  // One plot starts disabled, to show that success switches it on and does not merely restore its
  // earlier state.
  verifyEnabled_[1] = false;
  ASSERT_TRUE(ComputeVerify());
  for (int p = 0; p < 3; ++p) {
    const QString plot = QStringLiteral("verify%1").arg(p);
    const QStringList adds = Only(plot + " add");
    ASSERT_EQ(adds.size(), 3 + 4 * 6) << p;
    EXPECT_EQ(adds.mid(0, 4), (QStringList{plot + " add 0/0", plot + " add 1/0", plot + " add 2/0", plot + " add 0/1"}));
    // Entry 15 is 3 + 2 * 6, the start of the third group of six curves. Its view number is 4, so
    // view numbers are not consecutive.
    EXPECT_EQ(adds.mid(15, 1), (QStringList{plot + " add 0/4"}));
    EXPECT_TRUE(verifyEnabled_[p]);
    // indexOf gives -1 for a missing entry, so an undo restart that never happened fails here too.
    EXPECT_GT(Log.indexOf(plot + " undo"), Log.indexOf(plot + " enabled 1"));
  }
  EXPECT_TRUE(gui_.Boxes().empty());
}

TEST_F(VerifyTest, FailureIsReportedWithItsStepAndLeavesThePlotsAlone) {
  struct Case {
    const char* what;
    std::function<int(std::array<audio::Vec*, 12>&)> engine;
    bool emptyStoredTime;
    int step;
  };
  const Case cases[] = {
      {"engine refuses", [](std::array<audio::Vec*, 12>&) { return 1; }, false, 0},
      {"engine throws", [](std::array<audio::Vec*, 12>&) -> int { throw std::runtime_error("x"); }, false, 0},
      {"no stored time axis", nullptr, true, 3},
  };
  for (const Case& c : cases) {
    if (c.engine) verifyEngine_.verify = c.engine;
    else Script(3);
    // The axis is not refilled afterwards, so a case that needs it must stand before this one.
    if (c.emptyStoredTime) lab::ListenIrCutTime.clear();
    gui_.Reset();
    gui_.Expect(gui::Answer::Ok);
    Log.clear();
    EXPECT_FALSE(ComputeVerify()) << c.what;
    ASSERT_EQ(gui_.Boxes().size(), 1u) << c.what;
    EXPECT_EQ(gui_.Boxes()[0].text, QStringLiteral("Error: %1").arg(c.step)) << c.what;
    EXPECT_EQ(gui_.Boxes()[0].title, AsioButtonCaptions.value(2));
    EXPECT_TRUE(Only("verify").isEmpty()) << c.what;
  }
}

}  // namespace

// After, Before and Equalized on one reference: the After levelled so that, less the stored
// correction, it has the Before's level, and for a FIR kind its phases delayed by the FIR's
// latency onto the Before's direct sound.
TEST_F(VerifyTest, TheAfterTakesTheBeforesLevelAndTheFirsDelay) {
  verifyEngine_.verify = [](std::array<audio::Vec*, 12>& o) {
    for (audio::Vec* v : o) v->assign(4, 0.0);
    *o[2] = {0, 1000, 1500, 3000};
    *o[4] = {0, 3, 3, 3};  // IR-C After, dB
    *o[8] = {1, 4, 4, 4};  // IR-CS After
    *o[7] = audio::Vec(4, 2.0);
    return 0;
  };
  // The 0 Hz point holds 0 in the After, the correction and the Before. A plain mean over all four
  // points would give 1.5 and -3, a shift of 4.5 dB instead of the expected 6.
  lab::ListenAeqMagn = {0, 1, 1, 1};      // the correction, +1 dB
  lab::ListenIrCutMagn = {0, -4, -4, -4};  // the Before
  lab::ListenCorrKind = 0;
  lab::ListenFirLatency = 0.00025;
  ASSERT_TRUE(ComputeVerify());
  // After less the correction sits at +2 dB, the Before at -4: the After comes down 6 dB.
  EXPECT_NEAR(lab::VerifyIrCutMagn[1], -3.0, 1e-9);
  // The smoothed After takes the same 6 dB shift, 4 - 6, and is not levelled by itself.
  EXPECT_NEAR(lab::VerifyIrCutSmoothMagn[1], -2.0, 1e-9);
  // 0.25 ms is a quarter turn at 1 kHz.
  EXPECT_NEAR(lab::VerifyIrCutPhase[1], -90.0, 1e-9);
  EXPECT_NEAR(lab::VerifyIrCutPhase[2], -135.0, 1e-9);
  // 3 kHz times 0.25 ms is 0.75 turn: -270 degrees, wrapped to 90 here and left whole in the
  // unwrapped array.
  EXPECT_NEAR(lab::VerifyIrCutPhase[3], 90.0, 1e-9);
  EXPECT_NEAR(lab::VerifyIrCutPhaseUnwrap[3], -270.0, 1e-9);
  EXPECT_NEAR(lab::VerifyIrCutGroupDly[0], 2.25, 1e-12);

  // An IIR kind has no latency to add.
  lab::ListenCorrKind = 1;
  // The engine refills its outputs on this call, so the earlier delay must not linger. The latency
  // is still 0.25 ms; the kind alone keeps it out.
  ASSERT_TRUE(ComputeVerify());
  EXPECT_NEAR(lab::VerifyIrCutPhase[1], 0.0, 1e-12);
}
