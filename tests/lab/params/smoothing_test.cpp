/*
 * Works the two smoothing editors, 0 for magnitude and 1 for phase, through their grid and plot
 * handlers. Enabled rows of the band list become parallel arrays of starts, stops and widths,
 * which the fake engine keeps for comparison, while Log holds the calls to grids and plots. Both
 * editors are filled first, so tests begin with the default row from 0 to 24000 Hz.
 */
#include "fixture.h"

using namespace lab::params;

namespace {

class Smoothing : public ParamsFixture {
 protected:
  void SetUp() override {
    ParamsFixture::SetUp();
    FillSmoothingEditors();
    Log.clear();
  }
};

TEST_F(Smoothing, TheLabelPicksTheWidth) {
  struct Case {
    const char* label;
    double width;
  };
  // Widths are looked up by label, not calculated: 1/3 gives 0.333, and the unlisted 1/5 gives 0,
  // the same as OFF.
  for (const Case& c : {Case{"1/3", 0.333}, Case{"1/48", 0.0208}, Case{"OFF", 0}, Case{"1", 1}, Case{"1/5", 0}}) {
    SCOPED_TRACE(c.label);
    OnSmoothCurveChanged(0, 0, "20", "20000", c.label);
    EXPECT_EQ(engine_.magn->BandWidths, std::vector<double>{c.width});
  }
  OnSmoothCurveChanged(1, 0, "20", "900", "1/6");
  EXPECT_EQ(engine_.phase->BandStops, std::vector<double>{900});
  EXPECT_EQ(engine_.phase->BandWidths, std::vector<double>{0.166});
}

TEST_F(Smoothing, RowsAreSentAsTheyStandAndFreshRowsNot) {
  OnSmoothAddRow(0);
  OnSmoothAddRow(0);
  OnSmoothCurveChanged(0, 2, "5000", "2000", "1/2");
  OnSmoothAddRow(0);  // row 3: added, not enabled
  // Only rows 0 and 2 remain to be sent. Row 2 goes out as 5000 to 2000, since the order of its
  // ends is not corrected.
  SmoothMagnBands.Rows[1] = {"", "3000", "1", -1, -1, 0};  // an empty start is not sent
  SendSmoothBands(0);
  EXPECT_EQ(engine_.magn->BandStarts, (std::vector<double>{0, 5000}));
  EXPECT_EQ(engine_.magn->BandStops, (std::vector<double>{24000, 2000}));
  EXPECT_TRUE(Log.contains("plot2 smooth"));
}

TEST_F(Smoothing, RemovalsLeaveADefaultRow) {
  // The only row removed as the selected one: the row procedure's own default.
  gui_.Expect(gui::Answer::Yes);
  OnSmoothRemoveRow(0);
  EXPECT_EQ(SmoothMagnBands.Rows[0].Col1, "20");
  EXPECT_EQ(engine_.magn->BandStops, std::vector<double>{20000});
  // Nothing selected: everything goes and the start-up row comes back.
  for (auto& r : SmoothMagnBands.Rows) r.RowSelected = 0;
  gui_.Expect(gui::Answer::Yes);
  OnSmoothRemoveRow(0);
  EXPECT_EQ(gui_.Boxes().back().text, GetLangText("StrMsgBox_4"));
  EXPECT_EQ(gui_.Boxes().back().defaultButton, gui::Answer::No);  // Enter removes nothing
  // This default starts at 0 and ends at 24000, unlike the 20 to 20000 after the first removal.
  EXPECT_EQ(engine_.magn->BandStarts, std::vector<double>{0});
  EXPECT_EQ(engine_.magn->BandStops, std::vector<double>{24000});
}

TEST_F(Smoothing, DragsRoundHalfToEvenAndNeedASelectedEnabledRow) {
  OnSmoothItemSelect(0, 0);
  EXPECT_TRUE(Log.contains("plot0 focusmagn 0"));
  // Halves go to the even number: 100.5 gives 100 and 20001.5 gives 20002. The later drag rounds
  // to the same pair, so the engine is not called.
  OnSendSmoothVal(0, 100.5, 20001.5);
  EXPECT_EQ(SmoothMagnBands.Rows[0].Col1, "100");
  EXPECT_EQ(SmoothMagnBands.Rows[0].Col2, "20002");
  EXPECT_EQ(engine_.magn->BandStarts, std::vector<double>{100});
  const int calls = engine_.calls;
  Log.clear();
  OnSendSmoothVal(0, 100.4, 20002.2);  // the same whole hertz: only the selection again
  EXPECT_EQ(engine_.calls, calls);
  EXPECT_EQ(Log, QStringList{"magn select 0"});
  // After ADD nothing is selected, and a drag edits nothing.
  OnSmoothAddRow(0);
  EXPECT_TRUE(Log.contains("plot1 lostmagn"));
  Log.clear();
  OnSendSmoothVal(0, 300, 400);
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_EQ(engine_.calls, calls);
}

TEST_F(Smoothing, LostFocusKeepsTheSelectionDuringALineDrag) {
  OnSmoothItemSelect(1, 0);
  // While the flag is set, a lost focus is ignored; otherwise the drag would lose the row it
  // edits.
  SmoothPhaseDragActive = true;
  OnSmoothLostFocus(1);
  EXPECT_EQ(SmoothPhaseBands.SelectedRow, 0);
  SmoothPhaseDragActive = false;
  OnSmoothLostFocus(1);
  EXPECT_EQ(SmoothPhaseBands.SelectedRow, -1);
  EXPECT_TRUE(Log.contains("plot2 lostphase"));
}

}  // namespace
