/*
 * Checks how a finished set of engine results is taken over into the lab's global arrays, without
 * running an engine. Each result test fills an AeqResults by hand, passes it to DataAvailable and
 * then reads the arrays, the editor texts and the pending flags. The ready flags in the results
 * decide which groups are copied, while the global settings decide which parts of a group count.
 * The drawing itself is left to the refresh timer, which the intake only arms. The last test
 * follows the busy picture from start to end.
 */
#include <cmath>

#include "results_fixture.h"

namespace {

using lab::measure::DataAvailable;
using namespace lab::measure;

// Phases arrive in radians and are stored in degrees; the 1e-9 tolerances below absorb the
// shortened constant.
constexpr double kPi = 3.14159265358979;

class IntakeTest : public ResultsFixture {};

TEST_F(IntakeTest, IrResultFillsItsGroupResetsTimeAndMagnitudeRangesAndRestartsUndo) {
  // A marker value: IrCutReady stays false, so this array must come through untouched.
  lab::IrCutMagn = {7};
  // Fills the ranges with values that no reset would produce, so an axis that was skipped shows
  // up.
  for (lab::PlotRanges* r : {&lab::CalcPlotRangeMagn, &lab::MisPlotRangeMagn, &lab::CalcPlotRangeTime, &lab::MisPlotRangeTime})
    for (lab::PlotRange& x : *r) x = {1, 2, 3, 4, 5, 6, 0};
  audio::AeqResults r;
  r.IrReady = true;
  r.IrTime = {-0.01, 0.0, 0.01, 0.02};
  r.IrLin = r.IrDb = {1, 2, 3, 4};
  // 10 Hz and 22000 Hz count for the extremes, 9.99 Hz and 22001 Hz do not.
  r.IrFreqLin = r.IrFreqLog = {9.99, 10, 1000, 22000, 22001};
  // The largest and smallest values sit at 9.99 and 22001 Hz on purpose. Were either counted, the
  // extremes would be 50 and -50 instead of 6 and -3.
  r.IrMagn = {50, -3, 1, 6, -50};
  r.IrPhase = {0, kPi, -kPi / 2, 0, 0};
  // Inside the band the values run from -pi to 2 pi, which gives -180 and 360 degrees; the ±100 at
  // the ends must be ignored.
  r.IrPhaseUnwrap = {-100, kPi, -kPi, 2 * kPi, 100};
  r.IrGroupDly = {-99, 2, 5, 3, 99};
  DataAvailable(r);

  EXPECT_EQ(lab::IrTimeFirst, -0.01);
  EXPECT_EQ(lab::IrTimeLast, 0.02);
  EXPECT_EQ(lab::MisIrTimeFirst, -0.01);
  EXPECT_NEAR(lab::IrPhase[1], 180.0, 1e-9);
  EXPECT_NEAR(lab::IrPhase[2], -90.0, 1e-9);
  EXPECT_EQ(lab::MagnTraceMax[0], 6);
  EXPECT_EQ(lab::MagnTraceMin[0], -3);
  EXPECT_NEAR(lab::UnwrapTraceMax[0], 360.0, 1e-9);
  EXPECT_NEAR(lab::UnwrapTraceMin[0], -180.0, 1e-9);
  // Group delay starts from -30/+30.
  EXPECT_EQ(lab::GroupDlyTraceMax[0], 5);
  EXPECT_EQ(lab::GroupDlyTraceMin[0], 2);
  EXPECT_EQ(lab::IrCutMagn, lab::ResultArray{7});
  for (const lab::PlotRanges* rs : {&lab::CalcPlotRangeTime, &lab::MisPlotRangeTime})
    for (const lab::PlotRange& x : *rs) EXPECT_TRUE(x.XMin == -0.01 && x.XMax == 0.02);
  for (const lab::PlotRanges* rs : {&lab::CalcPlotRangeMagn, &lab::MisPlotRangeMagn})
    for (const lab::PlotRange& x : *rs) EXPECT_TRUE(x.XMin == 10 && x.XMax == 22000 && x.YMin == -15 && x.YMax == 15);
  for (const char* plot : {"calc0", "calc1", "calc2", "mis0", "mis1", "mis2"})
    EXPECT_EQ(Only(QString::fromLatin1(plot) + " undo").size(), 2) << plot;
  EXPECT_TRUE(PendingIr);
  EXPECT_TRUE(lab::measure::TimerPlotArmed());
}

TEST_F(IntakeTest, NothingReadyChangesNoArrayAndStillArmsTheRefresh) {
  lab::IrMagn = {1};
  lab::AeqMagn = {2};
  audio::AeqResults r;
  // The data is there but no ready flag is set, so neither these arrays nor the reference sample
  // may be copied.
  r.IrMagn = {9, 9};
  r.AeqMagn = {9, 9};
  r.IrRefSample = 480;
  DataAvailable(r);
  EXPECT_EQ(lab::IrMagn, lab::ResultArray{1});
  EXPECT_EQ(lab::AeqMagn, lab::ResultArray{2});
  EXPECT_EQ(lab::params::IrRefSample, 0);
  EXPECT_FALSE(PendingIr || PendingAeq || PendingIrCut);
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_TRUE(lab::measure::TimerPlotArmed());
}

TEST_F(IntakeTest, CorrectionKindDecidesWhichCorrectionArraysAreRead) {
  struct Case {
    std::int32_t kind;
    bool taps, iir;
  };
  // Kind 0 takes the FIR taps, 1 the IIR bands, 2 both and 3 neither.
  for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{3, false, false}}) {
    // One-element arrays, so the size alone tells whether they were replaced: 3 taps or 2 bands if
    // so, 1 if not.
    AeqFirTaps = {0.5};
    AeqIirFreq = {100};
    // Otherwise PendingIirGrid set by one kind would still be set when the next is checked.
    lab::measure::ClearPendingFlags();
    AeqSettings.CorrectionKind = c.kind;
    audio::AeqResults r;
    r.CorrectionReady = true;
    r.AeqFirTaps = {1, 2, 3};
    r.AeqIirFreq = {1000, 2000};
    r.AeqIirGainCode = {30, 31};
    r.AeqIirQCode = {5, 6};
    DataAvailable(r);
    EXPECT_EQ(AeqFirTaps.size(), c.taps ? 3u : 1u) << c.kind;
    EXPECT_EQ(AeqIirFreq.size(), c.iir ? 2u : 1u) << c.kind;
    EXPECT_EQ(PendingIirGrid, c.iir) << c.kind;
    // Set even for kind 3, where no correction array is read.
    EXPECT_TRUE(PendingAeq);
  }
}

TEST_F(IntakeTest, AutomaticBandsFillTheGridAndClearTheRowsBeyond) {
  MagnCorrParams.AutoBands = true;
  PhaseCorrParams.AutoBands = false;
  // The phase group has automatic bands off, so this marker must survive although the results
  // carry three phase bands.
  lab::params::AutoCorrFreq[1] = {123};
  // Upper index 0, 9, and 12 (more than the ten rows hold).
  for (const int upper : {0, 9, 12}) {
    audio::AeqResults r;
    r.CorrectionReady = true;
    r.MagnCorrResult.Bands.assign(std::size_t(upper + 1), {});
    for (int i = 0; i <= upper; ++i) r.MagnCorrResult.AddBand(i) = {100.0 * (i + 1), 0.5, 0.25};
    r.PhaseCorrResult.Bands.assign(3, {500, 1, 1});
    DataAvailable(r);
    // The upper index is one less than the band count. Index 12 means 13 bands, cut to 10, so the
    // last frequency shown is 1000 and LastRow is 9.
    const std::size_t shown = std::size_t(std::min(upper + 1, 10));
    EXPECT_EQ(lab::params::AutoCorrFreq[0].size(), shown) << upper;
    EXPECT_EQ(lab::params::AutoCorrFreq[0].back(), 100.0 * double(shown)) << upper;
    EXPECT_EQ(CorrMagnAutoBands.LastRow, std::int16_t(shown - 1)) << upper;
    // With upper index 0 only row 0 may be marked; rows 1 to 9 must be empty.
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(CorrMagnAutoBands.Rows[i].RowAdded != 0, i < shown) << upper;
  }
  EXPECT_EQ(lab::params::AutoCorrFreq[1], std::vector<double>{123});
}

TEST_F(IntakeTest, AutomaticWindowOfTheModeIsTakenAndDrawnWithItsTaper) {
  struct Case {
    std::int32_t mode;
    double start, stop;
  };
  // Both modes' windows are filled in with different values, so taking the one of the wrong mode
  // would show.
  for (const Case c : {Case{0, -0.01, 0.02}, Case{1, -0.002, 0.004}}) {
    IrWindowParams.AutoWindow = true;
    // The user's taper of 10 has to give way to the automatic 50.
    IrWindowParams.IrCutWinTaper = 10;
    AeqSettings.AeqMode = c.mode;
    audio::AeqResults r;
    r.IrReady = true;
    r.IrTime = {-0.05, 0.05};
    r.IrRefSample = 0;
    r.IrWindowResult.AutoStartMode0 = -0.01;
    r.IrWindowResult.AutoStopMode0 = 0.02;
    r.IrWindowResult.AutoStartMode1 = -0.002;
    r.IrWindowResult.AutoStopMode1 = 0.004;
    r.IrWindowResult.AutoTaper = 50;
    DataAvailable(r);
    EXPECT_EQ(lab::IrCutWinStart, c.start);
    EXPECT_EQ(lab::IrCutWinStop, c.stop);
    // Rounded, because a product such as 0.01 * 48000 need not be exactly whole. Mode 0 gives 480
    // and 960, hence 1442 points; mode 1 gives 96 and 192, hence 290.
    const std::size_t nl = std::size_t(std::lround(-c.start * 48000)), nr = std::size_t(std::lround(c.stop * 48000));
    ASSERT_EQ(lab::IrCutWin.size(), nl + nr + 2);
    EXPECT_EQ(lab::IrCutWin.front(), 0.0);
    // Half the rising side is taper: its middle point is still on the flank.
    EXPECT_LT(lab::IrCutWin[nl / 4], 1.0);
    EXPECT_EQ(lab::IrCutWin[nl], 1.0);
    EXPECT_EQ(lab::params::Panel.TextTaper, QStringLiteral("50"));
    EXPECT_EQ(lab::params::Panel.AutoWinStatus, 1);
    EXPECT_EQ(lab::measure::AutoWinTaper, 50);
  }
}

TEST_F(IntakeTest, ManualWindowIsRebuiltFromTheCutUnlessTheUserDraggedIt) {
  IrWindowParams.AutoWindow = false;
  IrWindowParams.IrCutWinTaper = 0;
  AeqSettings.AeqMode = 1;
  audio::AeqResults r;
  r.IrCutReady = true;
  r.IrWindowResult.CutStartMode1 = -0.001;
  r.IrWindowResult.CutStopMode1 = 0.002;
  lab::params::IrRefSample = 0;

  // While the user's drag is in force, a new cut must not replace the window.
  lab::params::IrCutWinDragged = true;
  lab::IrCutWin = {0.5};
  DataAvailable(r);
  EXPECT_FALSE(PendingIrCutWin);
  EXPECT_EQ(lab::IrCutWin, lab::ResultArray{0.5});

  // The same results are delivered again, so the cleared drag flag is the only difference.
  lab::params::IrCutWinDragged = false;
  DataAvailable(r);
  EXPECT_TRUE(PendingIrCutWin);
  EXPECT_EQ(lab::IrCutWinStart, -0.001);
  EXPECT_EQ(lab::IrCutWinStop, 0.002);
  ASSERT_EQ(lab::IrCutWin.size(), 48u + 96u + 2u);
  // The window array begins one sample before the cut start, which accounts for part of the two
  // extra points.
  EXPECT_NEAR(lab::IrCutWinTime.front(), -0.001 - 1.0 / 48000, 1e-9);  // single precision
}

TEST_F(IntakeTest, EngineLatencyAndAutomaticRangeReachTheEditor) {
  int changed = 0;
  lab::params::CorrPlots.Changed = [&] { ++changed; };
  FirParams.AutoLatency = true;
  MagnCorrParams.AutoRange = true;
  PhaseCorrParams.AutoRange = false;
  PhaseCorrParams.AutoMinFreq = 1;
  lab::params::CorrPanel.TextFreqMinMax[2] = QStringLiteral("50");
  audio::AeqResults r;
  r.CorrectionReady = true;
  // 4.567 ms at 48 kHz is about 219 samples. The box shows two decimals, while the stored latency
  // keeps its full value.
  r.AeqLatencyMs = 4.567;
  r.AeqLatencySamples = 219;
  r.MagnCorrResult.AutoMinFreq = 123.4;
  r.MagnCorrResult.AutoMaxFreq = 7890.6;
  // Must be ignored, since the automatic range of the phase group is off: the parameter stays 1
  // and its box stays 50.
  r.PhaseCorrResult.AutoMinFreq = 999;
  DataAvailable(r);
  EXPECT_EQ(lab::params::CorrPanel.TextLatency, QStringLiteral("4.57"));
  EXPECT_EQ(lab::AeqLatencyMs, 4.567);
  EXPECT_EQ(lab::AeqFirLatencySamples, 219);
  // The parameter keeps 123.4; only the text is rounded to whole numbers.
  EXPECT_EQ(MagnCorrParams.AutoMinFreq, 123.4);
  EXPECT_EQ(lab::params::CorrPanel.TextFreqMinMax[0], QStringLiteral("123"));
  EXPECT_EQ(lab::params::CorrPanel.TextFreqMinMax[1], QStringLiteral("7891"));
  EXPECT_EQ(PhaseCorrParams.AutoMinFreq, 1);
  EXPECT_EQ(lab::params::CorrPanel.TextFreqMinMax[2], QStringLiteral("50"));
  // The number of redraws is left open; at least one is needed.
  EXPECT_GE(changed, 1);

  // Without automatic latency (and no phase-only FIR) the box keeps the typed value.
  FirParams.AutoLatency = false;
  lab::params::CorrPanel.TextLatency = QStringLiteral("3");
  r.AeqLatencyMs = 6;
  DataAvailable(r);
  EXPECT_EQ(lab::params::CorrPanel.TextLatency, QStringLiteral("3"));
}

TEST_F(IntakeTest, BusyPictureCyclesWhileBusyAndEndsOnTheRestingPicture) {
  bool running = false;
  QList<int> shown;
  lab::measure::Busy.TimerRunning = [&] { return running; };
  lab::measure::Busy.SetTimerRunning = [&](bool on) { running = on; };
  lab::measure::Busy.ShowPicture = [&](int f) { shown << f; };
  lab::measure::EndProcessing();  // not running: still the resting picture
  lab::measure::StartProcessing();
  EXPECT_TRUE(running);
  // Nine ticks show pictures 1 to 8 and then 1 again. Picture 0 is kept for rest, so the cycle
  // skips it.
  for (int i = 0; i < 9; ++i) lab::measure::TimerProcessingTick();
  lab::measure::EndProcessing();
  EXPECT_FALSE(running);
  // Starting shows no picture itself: the list holds one resting picture, nine ticks and the final
  // resting picture.
  EXPECT_EQ(shown, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 0}));
  EXPECT_EQ(lab::measure::BusyFrame, 0);
}

}  // namespace
