// Loading a staged ZOV into the editor: the question, the order of the engine calls, the
// rows, the limits, and a staged state that does not fit.

#include "lab/params/load_edit.h"

#include "fixture.h"
#include "lab/files/codec.h"
#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/shell/upload.h"

using namespace lab::params;

namespace {

// Adds the two setters that loading calls to the shared log, so their place among the other calls
// can be checked. The boost starts at -1 to stand apart from any value sent here.
class LoadEngine : public FakeEngine {
 public:
  double boost = -1;
  void SetCorrectionKind(std::int32_t k) override { Log << QStringLiteral("Kind %1").arg(k); }
  void SetMaxBoost(double b) override { Log << QStringLiteral("Boost %1").arg(b), boost = b; }
};

// The three flags are added, enabled and selected, with -1 for true. Staged rows therefore arrive
// marked as selected.
GridRow Row(const char* a, const char* b, const char* c) { return {a, b, c, -1, -1, -1}; }

// Replaces the engine and the file and IR hooks with recorders writing to one Log, so a test can
// check both what was called and in which order. The staged values differ from the live ones set
// here, which makes an unwanted change visible.
class LoadEditTest : public ParamsFixture {
 protected:
  void SetUp() override {
    ParamsFixture::SetUp();
    gAeq = &engine;
    CorrPanel = {};
    Bands = {};
    lab_testing::RecordParamViews();  // again, after the resets above
    LoadEditHooks = {};
    // The name in use is read from and written to the same member, so a test can choose it
    // beforehand and see afterwards whether loading replaced it.
    LoadEditHooks.IrNameInUse = [this] { return inUse; };
    LoadEditHooks.SetIrNameInUse = [this](const QString& n) { inUse = n; };
    LoadEditHooks.StoredIr = [](QString& n, std::vector<double>& f, std::vector<double>& m, std::vector<double>& p) {
      n = "room.ir", f = {20, 20000}, m = {0, 0}, p = {0, 0};
      return true;
    };
    LoadEditHooks.LoadIr = [](const auto&, const auto&, const auto&) { Log << "LoadIr"; };
    LoadEditHooks.AEQModeItemSelected = [](std::int16_t m) { Log << QStringLiteral("Mode %1").arg(m); };
    FileHooks.SaveIrTmp = [](const QString& n, const auto&, const auto&, const auto&) { Log << "SaveIrTmp " + n; };
    FileHooks.LoadTargetFile = FileHooks.LoadPostTargetFile = [](const QString&) { return true; };
    ResetUnusedFilters = 0;
    // The staged name "house" must stand in this list for the lookup by name to succeed; it is at
    // index 2, the same as the staged index.
    TargetPresetNames = {"FLAT", "AUTO", "house"};
    PostTargetPresetNames = {"FLAT", "soft"};
    Stage();
  }
  // A full staged ZOV.
  void Stage() {
    // Mode 1, correction kind 2 and a boost of 12.5, a half on purpose: the setting keeps it while
    // the engine and the up/down get a whole number.
    StoredAeqMode = {1, 2, 12.5};
    StoredIrWindow.AutoWindow = 0;
    StoredSmoothMagnStart = {20, 200}, StoredSmoothMagnStop = {200, 24000}, StoredSmoothMagnValue = {0.5, 1};
    StoredSmoothMagnBands = MakeRowList(kSmoothMaxRow);
    StoredSmoothMagnBands.Rows[0] = Row("20", "200", "1/2");
    StoredSmoothMagnBands.Rows[1] = Row("200", "24000", "1");
    // LastRow is the index of the last row, not a count: 1 means two rows, and -1 an empty list.
    // The arrays of starts, stops and values need an entry for each of those rows.
    StoredSmoothMagnBands.LastRow = 1;
    StoredSmoothPhaseStart = {0}, StoredSmoothPhaseStop = {24000}, StoredSmoothPhaseValue = {0};
    StoredSmoothPhaseBands = MakeRowList(kSmoothMaxRow);
    StoredTargetSegments = MakeRowList(kTargetSegMaxRow);
    StoredTargetSegments.LastRow = 1;
    // The second segment's negative start marks a row that was added but not enabled.
    StoredTargetSegStart = {100, -1}, StoredTargetSegStop = {1000, 0}, StoredTargetSegSlope = {-3, 0};
    StoredTargetEqBands = MakeRowList(kPeqMaxRow);
    StoredTargetEqBands.LastRow = 0;
    StoredTargetFilters[0] = {-1, 0, 2000, -4, 2};
    StoredPostEqBands = MakeRowList(kPeqMaxRow);
    StoredCorrMagnBands = MakeRowList(kCorrMaxRow);
    StoredCorrPhaseBands = MakeRowList(kCorrMaxRow);
    StoredTargetPresetName = "house";
    StoredTargetPresetIndex = 2;
    StoredTarget.TargetLevelDb = 3.5;
    StoredFirOptions = {400, 6.0, 0, 0, 0, -1, -1};
    StoredIirOptions.FilterCount = 40;
    StoredMagnCorr.AutoRange = 0;
    StoredMagnCorr.MinFreqHz = 100;
    StoredResetUnusedFilters = 1;
  }
  // The engine's, the IR's and the mode's calls (no grid or plot entries).
  QStringList Calls() const {
    QStringList out;
    // Plot entries carry a number directly after the word, so that prefix has no trailing space.
    // The grid prefixes have one, to match only the entries of the grids.
    for (const QString& s : Log)
      if (!s.startsWith("plot") && !s.startsWith("seg ") && !s.startsWith("eq ") && !s.startsWith("post ") &&
          !s.startsWith("magn ") && !s.startsWith("phase "))
        out << s;
    return out;
  }
  LoadEngine engine;
  QString inUse = "room.ir";
};

TEST_F(LoadEditTest, AnnouncesEveryGroupInOrder) {
  // The staged IR is also called "room.ir", as is the one in use, so loading goes ahead without
  // asking.
  LoadEdit(1, 0);
  EXPECT_TRUE(gui_.Boxes().empty());  // same IR name: no question
  // The IR comes first, then the mode, and the groups follow with the IR window last. Repeated
  // names are expected: a group announces itself more than once. Joining both lists into one
  // string makes a failure print the two whole sequences.
  EXPECT_EQ(Calls().join(',').toStdString(), QStringList({"LoadIr", "SaveIrTmp room.ir", "Mode 1", "SmoothMagnChanged", "SmoothPhaseChanged",
                                  "TargetChanged", "TargetChanged", "PostEqChanged", "PostEqChanged", "Boost 12",
                                  "Kind 2", "CorrMagnChanged", "CorrMagnChanged", "CorrMagnChanged",
                                  "CorrPhaseChanged", "CorrPhaseChanged", "CorrPhaseChanged", "FirChanged",
                                  "IirChanged", "IrWindowChanged"}).join(',').toStdString());
  EXPECT_EQ(AeqSettings.MaxBoost, 12.5);
  // 12.5 rounds to the even 12 here, while the setting above keeps the fraction.
  EXPECT_EQ(CorrPanel.UpDownBoost, 12);
  EXPECT_EQ(ResetUnusedFilters, 1);
  EXPECT_FALSE(IrWindowParams.AutoWindow);
  EXPECT_FALSE(MagnCorrParams.AutoRange);
  EXPECT_EQ(MagnCorrParams.MinFreq, 100);
  EXPECT_EQ(CorrPanel.TextFreqMinMax[0], "100");
  EXPECT_FALSE(FirParams.AutoLatency);
  EXPECT_EQ(CorrPanel.TextTaps, "400");
  EXPECT_DOUBLE_EQ(MaxFirLatency, 7.3);
  // Target: preset, level boxes, rows (a negative start: added, not enabled).
  EXPECT_EQ(TargetPresetIndex, 2);
  // The base kind is the index for the first two presets, FLAT and AUTO, and 2 for those after
  // them.
  EXPECT_EQ(TargetBaseKind, 2);
  EXPECT_EQ(TargetParams.TargetLevel, 3.5);
  EXPECT_EQ(Panel.TextTargetLevel, "3.5");
  EXPECT_EQ(TargetSegments.Rows[1], (GridRow{"", "", "", -1, 0, 0}));
  EXPECT_EQ(TargetSegments.Rows[0].Col3, "-3");
  // The start of -1 stays in the parameters, so the arrays keep one entry for each row of the
  // grid.
  EXPECT_EQ(TargetParams.SegStarts, (std::vector<double>{100, -1}));
  EXPECT_EQ(TargetPeqFilters[0].Freq, 2000);
  // Only one filter row is staged; the filters above it are set to a gain of 0.
  EXPECT_EQ(TargetPeqFilters[1].Gain, 0);
  // Smoothing: every row goes to the grid.
  EXPECT_EQ(Only("magn add").size(), 31);
  // The staged row was marked as selected; loading clears that, so nothing is selected afterwards.
  EXPECT_EQ(SmoothMagnBands.Rows[0].RowSelected, 0);
}

TEST_F(LoadEditTest, TheAutomaticWindowComesBackIntoTheMembersItWasWrittenFrom) {
  audio::AeqParamIrWindow& w = IrWindowParams;
  // All values differ from each other, so a swap of start and stop or of the two modes would show.
  w.AutoStartMode0 = -0.011, w.AutoStopMode0 = 0.21, w.AutoStartMode1 = -0.003, w.AutoStopMode1 = 0.004;
  w.AutoTaper = 35;
  w.AutoWindow = false;
  StoredIrWindow = lab::files::LiveIrWindow();
  // The record's further values are the automatic start and stop of each mode and the taper.
  EXPECT_EQ(std::vector<double>({StoredIrWindow.IrWinValueA0, StoredIrWindow.IrWinValueB0, StoredIrWindow.IrWinValueA1,
                                 StoredIrWindow.IrWinValueB1, StoredIrWindow.IrWinValueC}),
            std::vector<double>({-0.011, 0.21, -0.003, 0.004, 35}));
  // Wiping the live window makes the stored record the only source for the values checked below.
  w = audio::AeqParamIrWindow{};
  LoadEdit(1, 0);
  EXPECT_EQ(std::vector<double>({w.AutoStartMode0, w.AutoStopMode0, w.AutoStartMode1, w.AutoStopMode1}),
            std::vector<double>({-0.011, 0.21, -0.003, 0.004}));
  EXPECT_EQ(w.AutoTaper, 35);
}

TEST_F(LoadEditTest, NoAtTheQuestionChangesNothing) {
  // A name other than the staged "room.ir" is what brings up the question.
  inUse = "other.ir";
  gui_.Expect(gui::Answer::No);
  // Copied before the call to show that the staged FIR options are not applied either.
  const audio::AeqParamFir fir = FirParams;
  LoadEdit(1, 0);
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_EQ(gui_.Boxes()[0].text, GetLangText("StrMsgBox_19"));
  EXPECT_EQ(gui_.Boxes()[0].defaultButton, gui::Answer::No);  // Enter keeps the IR in use
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_EQ(inUse, "other.ir");
  EXPECT_EQ(ResetUnusedFilters, 0);
  EXPECT_EQ(FirParams.Taps, fir.Taps);
}

TEST_F(LoadEditTest, TwiceGivesTheSame) {
  LoadEdit(1, 0);
  QStringList first = Log;
  // The kind is already the stored one the second time: the engine is not told again.
  first.removeAll("Kind 2");
  // Copies, because the second load writes to the same globals.
  const CorrPanelView panel = CorrPanel;
  const GridRowList seg = TargetSegments, magn = SmoothMagnBands;
  Log.clear();
  LoadEdit(1, 0);
  // Equal sizes are asserted first, since the loop reads both lists with one index.
  ASSERT_EQ(Log.size(), first.size());
  for (qsizetype i = 0; i < Log.size(); ++i) EXPECT_EQ(Log[i].toStdString(), first[i].toStdString()) << i;
  EXPECT_EQ(CorrPanel, panel);
  EXPECT_EQ(TargetSegments, seg);
  EXPECT_EQ(SmoothMagnBands, magn);
}

TEST_F(LoadEditTest, BoostRoundsHalfToEvenForTheEngine) {
  // Two halves are needed to tell the rules apart: 12.5 goes down to 12 and 13.5 up to 14, whereas
  // rounding halves up would give 13 for the first.
  for (auto [stored, sent] : {std::pair{12.5, 12.0}, std::pair{13.5, 14.0}}) {
    StoredAeqMode.MaxBoostDb = stored;
    LoadEdit(1, 0);
    EXPECT_EQ(AeqSettings.MaxBoost, stored);
    EXPECT_EQ(engine.boost, sent);
  }
}

TEST_F(LoadEditTest, LimitsHoldTapsAndIirCount) {
  // Read at run time, so the test follows the limit of the channel instead of repeating its
  // number.
  const std::int32_t limit = lab::GetChannelIirLimit();
  StoredIirOptions.FilterCount = limit + 30;
  // Numbers out of range are pulled to the nearest limit, not refused: 1000 taps become 512, and
  // further down 10 become 256. The latency of 12 is then cut to 9.7, the most allowed with 512
  // taps.
  StoredFirOptions.Taps = 1000;
  StoredFirOptions.AutoLatency = 0;
  StoredFirOptions.LatencyMs = 12;
  LoadEdit(1, 0);
  EXPECT_EQ(IirParams.FilterCount, limit);
  EXPECT_EQ(CorrPanel.UpDownIirCount, limit);
  EXPECT_EQ(CorrPanel.TextIirCount, QString::number(limit));
  EXPECT_EQ(FirParams.Taps, 512);
  EXPECT_DOUBLE_EQ(FirParams.Latency, 9.7);
  StoredFirOptions.Taps = 10;
  // A count of 0 is raised to 1, the lower end of the range.
  StoredIirOptions.FilterCount = 0;
  LoadEdit(1, 0);
  EXPECT_EQ(FirParams.Taps, 256);
  EXPECT_EQ(IirParams.FilterCount, 1);
}

TEST_F(LoadEditTest, EmptyListsAndRowsAboveTheStoredOnesCleared) {
  // Rows of an earlier edit above the stored ones.
  for (int i = 0; i < 5; ++i) TargetSegments.Rows[std::size_t(i)] = Row("1", "2", "3");
  TargetSegments.LastRow = 4;
  // Only the row counts are emptied. The staged arrays keep their two entries, and the load still
  // goes through: LastRow decides how many are used.
  StoredTargetSegments.LastRow = -1;
  StoredTargetEqBands.LastRow = -1;
  StoredSmoothMagnBands.LastRow = -1;
  TargetPeqFilters[3].Freq = 777;
  LoadEdit(1, 0);
  // An empty target list does not stay empty: it gets one blank row, added but not enabled, which
  // reaches the parameters as a start of -1.
  EXPECT_EQ(TargetSegments.LastRow, 0);
  EXPECT_EQ(TargetSegments.Rows[0], (GridRow{"", "", "", -1, 0, 0}));
  for (int i = 1; i < 5; ++i) EXPECT_EQ(TargetSegments.Rows[std::size_t(i)], GridRow{});
  EXPECT_EQ(TargetParams.SegStarts, (std::vector<double>{-1.0}));
  // Filters without a stored row are enabled with a gain of 0, and only the gain is neutral: the
  // frequency of 777 set above survives.
  for (const auto& f : TargetPeqFilters) EXPECT_TRUE(f.Enabled && f.Gain == 0);
  EXPECT_EQ(TargetPeqFilters[3].Freq, 777);
  // Smoothing has a different default from the target list: an enabled row over the whole range
  // with the width OFF.
  EXPECT_EQ(SmoothMagnBands.Rows[0], (GridRow{"0", "24000", GetLangText("StrOFF"), -1, -1, -1}));
  EXPECT_EQ(Only("magn add").size(), 31);
}

TEST_F(LoadEditTest, PresetNotInTheListAndModifiedMarks) {
  // With the name not found, the stored index decides, here 1 for AUTO. The post preset is found
  // by its name. A modified flag of -1 adds the " *" to the caption.
  StoredTargetPresetName = "gone";
  StoredTargetPresetIndex = 1;
  StoredTargetModified = -1;
  StoredPostPresetName = "soft";
  StoredPostEqModified = -1;
  Panel.TargetPresetCaption = "before";
  LoadEdit(1, 0);
  EXPECT_EQ(TargetPresetIndex, 1);
  EXPECT_EQ(TargetBaseKind, 1);
  EXPECT_EQ(Panel.TargetPresetCaption, "AUTO *");
  EXPECT_EQ(Panel.PostPresetCaption, "soft *");
  // An index past the list marks nothing and reads nothing past it.
  StoredTargetPresetIndex = 9;
  Panel.TargetPresetCaption = "before";
  LoadEdit(1, 0);
  EXPECT_EQ(Panel.TargetPresetCaption, "before");
  // Index 9 is beyond the three names, yet the base kind still follows the rule for indexes above
  // 1.
  EXPECT_EQ(TargetBaseKind, 2);
}

TEST_F(LoadEditTest, AStoredIrWithoutSoundIsRefusedChangingNothing) {
  // Two ways of having no usable sound: -200 dB at each point, and a single NaN among ordinary
  // values.
  const std::vector<double> silent(3, -200.0), bad{0, std::nan(""), 0};
  for (const auto* m : {&silent, &bad}) {
    // The lambda copies the pointer; both vectors outlive the loop, so it stays valid when the
    // hook runs.
    LoadEditHooks.StoredIr = [m](QString& n, std::vector<double>& f, std::vector<double>& mg, std::vector<double>& p) {
      n = "quiet.ir", f = {20, 200, 20000}, mg = *m, p = {0, 0, 0};
      return true;
    };
    Log.clear();
    const std::size_t boxes = gui_.Boxes().size();
    gui_.Expect(gui::Answer::Ok);
    LoadEdit(1, 0);
    // Exactly one new box, although "quiet.ir" differs from the name in use: the check of the IR
    // comes before the question about replacing it.
    ASSERT_EQ(gui_.Boxes().size(), boxes + 1);
    EXPECT_EQ(gui_.Boxes().back().text, GetLangText("StrIrSilent"));
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_EQ(inUse, "room.ir");
  }
}

TEST_F(LoadEditTest, StagedStateThatDoesNotFitIsRefused) {
  // One misfit of each sort: an array too short for its rows, arrays of unequal length, a LastRow
  // beyond the list, an unknown kind, a NaN inside a band, and a percentage above 100.
  const std::function<void()> misfits[] = {
      [] { StoredTargetSegStart.clear(); },
      [] { StoredSmoothMagnStop.pop_back(); },
      [] { StoredTargetEqBands.LastRow = 12; },
      [] { StoredAeqMode.CorrectionKind = 3; },
      [] { StoredMagnCorr.Bands[2].Amount = std::nan(""); },
      [] { StoredIrWindow.TaperPercent = 150; },
  };
  for (const auto& spoil : misfits) {
    Stage();
    spoil();
    Log.clear();
    const std::size_t boxes = gui_.Boxes().size();
    LoadEdit(1, 0);
    ASSERT_EQ(gui_.Boxes().size(), boxes + 1);
    EXPECT_EQ(gui_.Boxes().back().text, GetLangText("StrLoadEditRefused"));
    EXPECT_TRUE(Log.isEmpty());
    // The staged value is 1, so a 0 here shows that the refusal came before anything was taken
    // over.
    EXPECT_EQ(ResetUnusedFilters, 0);
  }
}

}  // namespace
