/*
 * Calls the target and post-EQ handlers directly and checks that three views of an edit agree: the
 * global rows and captions, the parameters the fake engine receives, and the redraws written to
 * Log. Engine calls and drawing calls share that one Log, so a test can also check their order. A
 * dialog answer is queued with gui_.Expect before the handler that opens the box. Where nothing
 * may be handed over, a test takes engine_.calls beforehand and compares it afterwards.
 */
#include "fixture.h"

using namespace lab::params;

namespace {

class Target : public ParamsFixture {
 protected:
  void SetUp() override {
    ParamsFixture::SetUp();
    // The position in this list is the preset number. SetFileTarget takes 0 and 1 without a file,
    // while 2 runs the LoadTargetFile hook with "Room".
    TargetPresetNames = {"FLAT", "AUTO", "Room"};
    Panel.TargetPresetCaption = "FLAT";
  }
};

// The level is held between -50 and 50 in steps of 0.5, and the up-down position is twice the
// level plus 50: 3 gives 2 * 53 = 106. A typed 3.25 lies halfway between 3 and 3.5 and goes to 3,
// while 3.3 is nearer to 3.5.
TEST_F(Target, LevelEntriesSnapToHalfDecibelsWithTiesDown) {
  struct Case {
    const char* typed;
    const char* shown;
    std::int16_t upDown;
  };
  for (const Case& c : {Case{"3.25", "3", 106}, Case{"3.3", "3.5", 107}, Case{"-60", "-50", 0}, Case{"75", "50", 200}}) {
    SCOPED_TRACE(c.typed);
    Panel.TextTargetLevel = c.typed;
    OnTargetLevelEnter();
    EXPECT_EQ(Panel.TextTargetLevel, c.shown);
    EXPECT_EQ(Panel.UpDownTargetLevel, c.upDown);
    EXPECT_EQ(engine_.target->TargetLevel, QString::fromLatin1(c.shown).toDouble());
  }
  EXPECT_EQ(TargetModified, 0);  // the level does not mark the preset modified
  const int calls = engine_.calls;
  // Text that is no number costs one box and restores the last accepted level. That is the 50 of
  // the last loop case, so the order of the cases matters here.
  Panel.TextTargetLevel = "x";
  gui_.Expect(gui::Answer::Ok);
  OnTargetLevelEnter();
  EXPECT_EQ(Panel.TextTargetLevel, "50");
  EXPECT_EQ(engine_.calls, calls);
  EXPECT_EQ(gui_.Boxes().size(), 1u);
  // The way back from the up-down position: 99 / 2 - 50 = -0.5.
  OnTargetLevelUpDown(99);
  EXPECT_EQ(Panel.TextTargetLevel, "-0.5");
  EXPECT_EQ(engine_.target->TargetLevel, -0.5);
}

// Three ADDs make rows 0 to 2, but row 1 never gets values and is left out of the hand-over. Row 2
// is edited before row 0, yet 5000 from row 0 comes first in the engine's list.
TEST_F(Target, OnlyCommittedRowsBecomeSegmentsInRowOrder) {
  OnSegAddRow();
  EXPECT_EQ(TargetSegments.Rows[0].RowAdded, -1);  // the first ADD makes row 0
  OnSegAddRow();
  OnSegAddRow();
  OnSegCurveChanged(2, "100.6", "2000", "-3.25");
  OnSegCurveChanged(0, "5000", "8000", "1");
  EXPECT_EQ(engine_.target->SegStarts, (std::vector<double>{5000, 100.6}));
  EXPECT_EQ(engine_.target->SegSlopes, (std::vector<double>{1, -3.25}));
  EXPECT_TRUE(Log.contains("seg row 2 101|2000|-3.2"));  // the table shows rounded texts
  EXPECT_EQ(TargetSegments.Rows[2].Col1, "100.6");
  EXPECT_EQ(Panel.TargetPresetCaption, "FLAT *");
  // Removing the selected row moves the one above down and hands over the rest.
  TargetSegments.Rows[2].RowSelected = 0;
  gui_.Expect(gui::Answer::Yes);
  OnSegRemoveRow();
  // With row 2 deselected, row 0 is the one removed. Its 5000 goes, and the former row 2 moves to
  // index 1 with its unrounded 100.6.
  EXPECT_EQ(engine_.target->SegStarts, std::vector<double>{100.6});
  EXPECT_EQ(TargetSegments.Rows[1].Col1, "100.6");
  // Everything removed: one "no segment" entry.
  gui_.Expect(gui::Answer::Yes);
  // With no row selected, the removal takes the whole table, so the flags are cleared first.
  for (auto& r : TargetSegments.Rows) r.RowSelected = 0;
  OnSegRemoveRow();
  EXPECT_EQ(engine_.target->SegStarts, std::vector<double>{-1.0});
  EXPECT_EQ(engine_.target->SegStops, std::vector<double>{0.0});
  EXPECT_EQ(engine_.target->SegSlopes, std::vector<double>{0.0});
  EXPECT_EQ(TargetSegments.LastRow, -1);
  // No changes nothing.
  const int calls = engine_.calls;
  gui_.Expect(gui::Answer::No);
  OnSegRemoveRow();
  EXPECT_EQ(engine_.calls, calls);
}

TEST_F(Target, AGridEditRedrawsTheOtherPlotsBeforeTheHandOverAndThePostEqAfter) {
  OnTargetEqCurveChanged(4, "1200", "-3", "2");
  // The whole Log is compared, so an extra redraw or a second hand-over fails as well as a wrong
  // order.
  EXPECT_EQ(Log, (QStringList{"eq row 4 1200|-3|2", "plot1 cursor", "plot2 cursor", "TargetChanged"}));
  EXPECT_EQ(engine_.target->Peq[4].Freq, 1200);
  EXPECT_TRUE(engine_.target->Peq[4].Enabled);
  EXPECT_EQ(CurrentTargetPeq, 4);
  Log.clear();
  OnPostEqCurveChanged(1, "300", "2", "1");
  EXPECT_EQ(Log, (QStringList{"post row 1 300|2|1", "PostEqChanged", "plot1 cursorpost", "plot2 cursorpost"}));
  EXPECT_EQ(engine_.post->Peq[1].Gain, 2);
  // The modified flags use -1 for set and 0 for clear.
  EXPECT_EQ(PostEqModified, -1);
}

// The drag is compared with the row as rounded text. 100.2 and 0.04 become the 100 and 0 already
// there, so the row is just selected; 130.4 and 2.26 become 130 and 2.3, which differ and are
// sent.
TEST_F(Target, AHandleDragSendsOnlyWhenTheRoundedValuesChange) {
  OnTargetEqCurveChanged(0, "100", "0", "1");
  Log.clear();
  OnSendPEQ(1, 0, 100.2, 0.04);  // rounds to the row's texts
  EXPECT_EQ(Log, QStringList{"eq select 0"});
  OnSendPEQ(1, 0, 130.4, 2.26);
  EXPECT_EQ(TargetEqBands.Rows[0].Col1, "130");
  EXPECT_EQ(TargetEqBands.Rows[0].Col2, "2.3");
  EXPECT_EQ(engine_.target->Peq[0].Freq, 130.4);  // the filter keeps what the plot sent
  // The drag names plot 1 in its first argument, and that plot is left out of the redraw while
  // plot 0 is drawn.
  EXPECT_TRUE(Log.contains("plot0 cursor"));
  EXPECT_FALSE(Log.contains("plot1 cursor"));
  EXPECT_EQ(Log.back(), "eq select 0");
}

TEST_F(Target, FilterRemovalMovesTheFiltersAbove) {
  OnTargetEqAddRow();
  OnTargetEqAddRow();
  OnTargetEqAddRow();
  OnTargetEqCurveChanged(0, "100", "1", "1");
  OnTargetEqCurveChanged(1, "200", "2", "2");
  OnTargetEqCurveChanged(2, "300", "3", "3");
  // The edits above may have left rows selected, so the flags are cleared before row 1 alone is
  // marked.
  for (auto& r : TargetEqBands.Rows) r.RowSelected = 0;
  TargetEqBands.Rows[1].RowSelected = -1;
  gui_.Expect(gui::Answer::Yes);
  OnTargetEqRemoveRow();
  EXPECT_EQ(gui_.Boxes().back().text, GetLangText("StrMsgBox_5"));
  EXPECT_EQ(gui_.Boxes().back().defaultButton, gui::Answer::No);  // Enter removes nothing
  // The former filter 2, with 300 and 3, now sits at index 1, in step with the table row.
  EXPECT_EQ(engine_.target->Peq[1].Freq, 300);
  EXPECT_EQ(engine_.target->Peq[1].Gain, 3);
  EXPECT_EQ(TargetEqBands.LastRow, 1);
  gui_.Expect(gui::Answer::Yes);
  OnTargetEqRemoveRow();  // nothing selected: all of them
  // Removing everything sets the gains to 0 and leaves the filters enabled, so Enabled does not
  // tell whether a band is in use.
  for (const auto& f : engine_.target->Peq) {
    EXPECT_EQ(f.Gain, 0);
    EXPECT_TRUE(f.Enabled);
  }
  EXPECT_EQ(TargetEqBands.LastRow, -1);
}

TEST_F(Target, FlatAndAutoEmptyBothTablesAndKeepFrequencyAndQ) {
  OnTargetEqCurveChanged(2, "700", "6", "3");
  OnSegCurveChanged(0, "100", "200", "3");
  // The edits are made once, before the loop. The second pass, FLAT, starts from tables that AUTO
  // has emptied, and 700 and 3 must survive that pass too.
  for (std::int16_t preset : {1, 0}) {
    SCOPED_TRACE(preset);
    SetFileTarget(preset);
    EXPECT_EQ(engine_.target->BaseKind, preset);
    EXPECT_EQ(engine_.target->SegStarts, std::vector<double>{-1.0});
    EXPECT_EQ(engine_.target->Peq[2].Freq, 700);
    EXPECT_EQ(engine_.target->Peq[2].Q, 3);
    EXPECT_EQ(engine_.target->Peq[2].Gain, 0);
    EXPECT_EQ(Panel.TargetPresetCaption, TargetPresetNames[preset]);
    EXPECT_EQ(TargetModified, 0);
  }
  // The post-EQ's FLAT spreads the filters over the octave frequencies with Q 1.
  SetFileTargetPost(0);
  // Unlike the target's FLAT above, which left 700 and 3 alone, this one rewrites frequency and Q.
  EXPECT_EQ(engine_.post->Peq[9].Freq, 16000);
  EXPECT_EQ(engine_.post->Peq[9].Q, 1.0);
  EXPECT_TRUE(engine_.post->Peq[9].Enabled);
}

TEST_F(Target, ARefusedPresetFileLeavesThePreviousPresetShowing) {
  OnTargetEqCurveChanged(0, "100", "1", "1");  // "FLAT *"
  FileHooks.LoadTargetFile = [](const QString&) { return false; };
  const int calls = engine_.calls;
  SetFileTarget(2);
  EXPECT_EQ(TargetPresetIndex, 0);
  EXPECT_EQ(Panel.TargetPresetCaption, "FLAT *");
  EXPECT_EQ(TargetModified, -1);
  EXPECT_EQ(engine_.calls, calls);
  // The hook writes the loaded curve into the globals itself, and its result says whether the file
  // was accepted. After true, SetFileTarget passes those globals to the engine.
  FileHooks.LoadTargetFile = [](const QString& n) {
    TargetBaseKind = 1;
    TargetSegStart = {30};
    TargetSegStop = {90};
    TargetSegSlope = {6};
    return n == "Room";
  };
  SetFileTarget(2);
  EXPECT_EQ(Panel.TargetPresetCaption, "Room");
  EXPECT_EQ(engine_.target->BaseKind, 1);
  EXPECT_EQ(engine_.target->SegStarts, std::vector<double>{30});
  // A segment edit on a file preset hands the file's base kind.
  OnSegCurveChanged(0, "1", "2", "3");
  EXPECT_EQ(engine_.target->BaseKind, 1);
  EXPECT_EQ(Panel.TargetPresetCaption, "Room *");
}

// The start-up's name test: a stored preset that no longer matches shows "FLAT *" with
// the stored rows, because those filters still drive the correction.
TEST_F(Target, StartUpRestoresTheRowsAlsoWhenThePresetIsGone) {
  struct Case {
    const char* name;
    std::int16_t index;
    const char* storedName;
    const char* caption;
  };
  // The stored name must stand at the stored index. "Hall" is not the name at 2, and 7 lies past
  // the three names, so that case falls back although "Room" is in the list at 2.
  for (const Case& c : {Case{"matching", 2, "Room", "Room"}, Case{"renamed", 2, "Hall", "FLAT *"},
                        Case{"index outside", 7, "Room", "FLAT *"}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Assigned in place, so the address of engine_ stays the same while the previous case's
    // hand-overs are dropped.
    engine_ = FakeEngine{};
    FileHooks.ListTargetFiles = [] {
      TargetPresetNames = {"FLAT", "AUTO", "Room"};
      return true;
    };
    FileHooks.LoadPeqTmp = [] { return true; };
    StoredTargetPresetIndex = c.index;
    StoredTargetPresetName = c.storedName;
    StoredTargetEqBands.Rows[0] = {"500", "4", "2", -1, -1, -1};
    StoredTargetEqBands.LastRow = 0;
    // The same band as the row above, now as numbers: 500, 4 and 2 must agree with the row's
    // texts.
    StoredTargetFilters[0] = {-1, 0, 500, 4, 2};
    StoredTargetSegStart = {-1};
    StoredTargetSegStop = {0};
    StoredTargetSegSlope = {0};
    TargetModified = 0;
    CreateAeqParameters();
    EXPECT_EQ(Panel.TargetPresetCaption, c.caption);
    EXPECT_EQ(TargetEqBands.LastRow, 0);
    // The row was stored with its flags at -1, yet it comes back unselected.
    EXPECT_EQ(TargetEqBands.Rows[0].RowSelected, 0);
    EXPECT_TRUE(Log.contains("eq add 0 500|4|2"));
  }
}

}  // namespace
