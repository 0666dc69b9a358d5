/*
 * Checks how a stored result file is loaded for listening. Each test writes sample files with
 * aeq_sample, loads them through ReadFileListen and compares the globals it fills with the recipe
 * or with values recomputed from the sample data. The ListenRead fixture swaps the StoredPlots
 * callbacks for recorders, so plot switching, curve adding and undo resets become lists of
 * strings. The last test covers refusals, which must show one message box and leave the loaded
 * result as it was.
 */
#include "aeq_sample.h"
#include "fixture.h"
#include "lab/files/codec.h"
#include "lab/files/listen_read.h"
#include "lab/params/state.h"
#include "lab/results/results.h"
#include "lab/shell/upload.h"
#include "platform/audio/aeq_dsp.h"
#include "ui/language/language.h"

using namespace lab::files;

namespace {

class ListenRead : public FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    // Cleared so that a check cannot pass on values an earlier test loaded.
    ListenAeqInfo = {};
    StoredPlots = {};
    // The callbacks capture this, so they are valid only while the fixture lives; TearDown drops
    // them before the object goes.
    StoredPlots.Enabled = [this](int f, int p) { return enabled[f][p]; };
    StoredPlots.SetEnabled = [this](int f, int p, bool on) {
      enabled[f][p] = on;
      calls << QStringLiteral("%1 %2 %3").arg(on ? "on" : "off").arg(f).arg(p);
    };
    StoredPlots.AddCurve = [this](int f, int p, int ix, int view) {
      // Only plot (0, 0) is logged, so the curve counts and positions checked below belong to a
      // single plot.
      if (f == 0 && p == 0) curves << QStringLiteral("%1/%2").arg(ix).arg(view);
    };
    StoredPlots.ReInitUndo = [this](int f, int p) { calls << QStringLiteral("undo %1 %2").arg(f).arg(p); };
  }
  void TearDown() override {
    StoredPlots = {};
    FilesFixture::TearDown();
  }
  QString Session() const { return Path("Sessions/S1"); }

  // Plot (0, 1) starts disabled so that the test can see the reader switch it on.
  bool enabled[2][3] = {{true, false, true}, {true, true, true}};
  QStringList calls, curves;
};

TEST_F(ListenRead, CurvesFactsAndPlots) {
  aeq_sample::Recipe s;
  s.kind = 2;
  s.freqs = {100, 2000};
  s.phase = true;
  ASSERT_TRUE(aeq_sample::Write(Session(), "A", s));
  ASSERT_TRUE(ReadFileListen("S1", "A"));

  EXPECT_EQ(ListenAeqInfo, (ListenAeqInfoRecord{2, 1, 1, 2, 2, 2021, 3, 5, 9, 7}));
  EXPECT_EQ(ListenFirTaps.size(), 2u);
  EXPECT_EQ(ListenFirTaps[0], 0x100000);  // 0.5 * 2^21
  EXPECT_EQ(ListenIirFreq, (std::vector<std::int32_t>{100, 2000}));

  // Phases shown in degrees; the group delay from the radian unwrap, before conversion.
  const auto d = aeq_sample::Data(s);
  // The factor is 180/pi, so 1 radian is shown as about 57.3 degrees.
  EXPECT_NEAR(lab::ListenIrCutPhase[3], d.IrCutPhase[3] * 57.2957795130823, 1e-9);
  std::vector<double> unwrap, gd;
  audio::UnwrapPhase(d.IrCutPhase, unwrap);
  audio::GroupDelay(lab::ListenIrCutFreqLin, unwrap, gd);
  // Exact equality holds because the expected values come from the same two functions run on the
  // same radians. Degrees fed into GroupDelay would give a different result.
  EXPECT_EQ(lab::ListenIrCutGroupDly, gd);
  EXPECT_NEAR(lab::ListenIrCutPhaseUnwrap[7], unwrap[7] * 57.2957795130823, 1e-9);
  EXPECT_EQ(lab::ListenIrCutEqGroupDly, d.IrCutEqGroupDly);  // stored, not computed
  EXPECT_DOUBLE_EQ(lab::ListenTargetPostEqMagn[2], 1 + 1.0);

  // Time range from the three rebuilt axes, not the stored 99.
  EXPECT_DOUBLE_EQ(lab::ListenTimeFirst, -0.02);
  // Seven steps of 1/48000 past 0.005, about 0.005146.
  EXPECT_DOUBLE_EQ(lab::ListenTimeLast, 0.005 + 7 / 48000.0);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(lab::ListenPlotRangeMagn[std::size_t(p)].XMin, 10);
    EXPECT_EQ(lab::ListenPlotRangeMagn[std::size_t(p)].YMax, 15);
    EXPECT_EQ(lab::ListenPlotRangeUnwrap[std::size_t(p)].YMin, -720);
    EXPECT_EQ(lab::ListenPlotRangeGroupDly[std::size_t(p)].YMaxOriginal, 5);
  }
  EXPECT_DOUBLE_EQ(lab::ListenFirLatency, 0.0045);
  EXPECT_EQ(ListenIrWindowParams.IrCutWinTaper, 25);

  // Every plot draws afterwards, the disabled one too; 26 curves each in the fixed order.
  EXPECT_TRUE(enabled[0][0] && enabled[0][1] && enabled[0][2]);
  EXPECT_EQ(curves.size(), 26);
  // Entries read index/view: view 0 takes three curves, then the index restarts at 0 for view 1.
  // Views do not follow in numeric order, since view 4 starts at position 16 while the list ends
  // in view 3.
  EXPECT_EQ(curves.mid(0, 4), (QStringList{"0/0", "1/0", "2/0", "0/1"}));
  EXPECT_EQ(curves.mid(16, 2), (QStringList{"0/4", "1/4"}));
  EXPECT_EQ(curves.last(), "4/3");
  // Switches and undo resets share this list, so an undo entry in last place shows that no plot
  // was switched on or off after it.
  EXPECT_EQ(calls.last(), "undo 0 2");
}

// The part a result does not have reads as one neutral entry, not as an empty list: a tap of 1.0 *
// 2^21 = 2097152, or a single 0 in each IIR list. The IIR file is read first, so the FIR read also
// has to replace its 500 with 0.
TEST_F(ListenRead, CountsOfZero) {
  aeq_sample::Recipe iirOnly;
  iirOnly.kind = 1;
  iirOnly.freqs = {500};
  aeq_sample::Recipe firOnly;
  firOnly.taps = {1.0};
  ASSERT_TRUE(aeq_sample::Write(Session(), "iir", iirOnly));
  ASSERT_TRUE(aeq_sample::Write(Session(), "fir", firOnly));
  ASSERT_TRUE(ReadFileListen("S1", "iir"));
  EXPECT_EQ(ListenFirTaps, std::vector<std::int32_t>{2097152});  // one tap of 1.0
  ASSERT_TRUE(ReadFileListen("S1", "fir"));
  EXPECT_EQ(ListenIirFreq, std::vector<std::int32_t>{0});
  EXPECT_EQ(ListenIirGainCode, std::vector<std::int32_t>{0});
  EXPECT_EQ(ListenIirQCode, std::vector<std::int32_t>{0});
}

// The mode the LISTEN page tells: an IIR result corrects no phase, whatever the greyed
// PHASE option kept when it was computed.
TEST_F(ListenRead, AnIirResultCorrectsTheMagnitudeOnly) {
  aeq_sample::Recipe iir, fir;
  iir.kind = 1;
  iir.freqs = {500};
  // Both recipes ask for phase, so only the kind can explain the different answers. Reading the
  // FIR file second also shows that the 0 does not stick.
  iir.phase = fir.phase = true;
  ASSERT_TRUE(aeq_sample::Write(Session(), "iir", iir));
  ASSERT_TRUE(aeq_sample::Write(Session(), "fir", fir));
  ASSERT_TRUE(ReadFileListen("S1", "iir"));
  EXPECT_EQ(ListenAeqInfo.MagnitudeCorrection, 1);
  EXPECT_EQ(ListenAeqInfo.PhaseCorrection, 0);
  ASSERT_TRUE(ReadFileListen("S1", "fir"));
  EXPECT_EQ(ListenAeqInfo.PhaseCorrection, 1);
}

// A FIR result that left its phase out (its phase curve all zero) is stored and listened to
// as the magnitude correction it is; one that kept it, as magnitude and phase.
TEST_F(ListenRead, APhaseLeftOutIsStoredAndToldAsMagnitudeOnly) {
  AeqSettings.CorrectionKind = 0;
  ::PhaseCorrParams.Enabled = true;
  for (const bool leftOut : {true, false}) {
    SCOPED_TRACE(leftOut);
    // Only the curve changes between passes; the settings above stay the same, with phase enabled
    // in both.
    lab::AeqCorrCurvePhase = leftOut ? lab::ResultArray(4, 0.0) : lab::ResultArray{0, 1, 1, 0};
    EXPECT_EQ(LiveCorrectionBlock(true).Record.CorrActive, leftOut ? 0 : -1);
    // With false the curve has no say: CorrActive stays -1 even when the curve is all zero.
    EXPECT_EQ(LiveCorrectionBlock(false).Record.CorrActive, -1);
    aeq_sample::Recipe r;
    // The recipe takes its phase flag from the live record, which ties the storing side to the
    // reading side: 0 becomes false and is told as 0, -1 becomes true and is told as 1.
    r.phase = LiveCorrectionBlock(true).Record.CorrActive != 0;
    ASSERT_TRUE(aeq_sample::Write(Session(), "f", r));
    ASSERT_TRUE(ReadFileListen("S1", "f"));
    EXPECT_EQ(ListenAeqInfo.PhaseCorrection, leftOut ? 0 : 1);
  }
  lab::AeqCorrCurvePhase.clear();
}

TEST_F(ListenRead, MissingOrDamagedChangesNothing) {
  ASSERT_TRUE(aeq_sample::Write(Session(), "good"));
  // A good load comes first so that the globals hold real values; against defaults, an untouched
  // result and a cleared one would look alike.
  ASSERT_TRUE(ReadFileListen("S1", "good"));
  const auto info = ListenAeqInfo;
  const auto taps = ListenFirTaps;
  const auto phase = lab::ListenIrCutPhase;
  const auto bytes = aeq_sample::Bytes({});
  Put("Sessions/S1/cut.aeq", QByteArray(reinterpret_cast<const char*>(bytes.data()), 500));
  QByteArray v21(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  // Only the first byte differs from a complete sample, and that alone has to be enough for a
  // refusal.
  v21[0] = 21;
  Put("Sessions/S1/v21.aeq", v21);
  // The last name leads back to the good file loaded above, so it is refused for the path in the
  // name and not for its content.
  for (const char* name : {"none", "cut", "v21", "../S1/good"}) {
    SCOPED_TRACE(name);
    // Drops the boxes of the previous pass, so the count of one below belongs to this name alone.
    gui_.Reset();
    gui_.Expect(gui::Answer::Ok);
    EXPECT_FALSE(ReadFileListen("S1", name));
    ASSERT_EQ(gui_.Boxes().size(), 1u);
    EXPECT_EQ(gui_.Boxes()[0].title, GetLangText("StrMsgBox_18"));
    EXPECT_EQ(ListenAeqInfo, info);
    EXPECT_EQ(ListenFirTaps, taps);
    EXPECT_EQ(lab::ListenIrCutPhase, phase);
  }
}

}  // namespace
