// The correction bands: start-up rows, the engine's automatic bands into the grid, edits
// leaving the automatic mode, removal and the handle drag.

#include "lab/params/bands.h"

#include "fixture.h"
#include "lab/files/row_lists.h"

using namespace lab::params;

namespace {

class BandsTest : public ParamsFixture {
 protected:
  void SetUp() override {
    ParamsFixture::SetUp();
    Bands = {};
    Bands.Grids = {&grids_[3], &grids_[4]};  // logged as "magn", "phase"
    Bands.RemoveRow = [](int, GridRowList& l, std::int16_t i, lab::GridTable* t) { lab::files::RemoveAeqMagnRow(l, i, t); };
    lab_testing::RecordParamViews();  // again, after the reset above
    AutoCorrFreq = {std::vector<double>{0.0}, std::vector<double>{0.0}};
    AutoCorrAmount = AutoCorrBw = AutoCorrFreq;
    FillCorrectionGrids();
    Log.clear();
  }
  void TearDown() override {
    Bands = {};
    ParamsFixture::TearDown();
  }
  static void Commit(std::int16_t i, const char* f, const char* bw, const char* pc) {
    OnCorrCurveChanged(0, i, f, bw, pc);
  }
};

TEST_F(BandsTest, StartUpShowsOneDefaultBand) {
  const GridRowList& l = CorrRows(0);
  EXPECT_EQ(l.LastRow, 0);
  EXPECT_EQ(l.Rows[0], (GridRow{"1000", "1/3", "100", -1, -1, -1}));
  EXPECT_EQ(l.Rows[1], GridRow{});
  EXPECT_DOUBLE_EQ(MagnCorrParams.Band(1).Amount, 1.0);
}

TEST_F(BandsTest, AutomaticResultIntoTheGrid) {
  // Before any result: the zero placeholder is no band.
  OnCorrAuto(0);
  EXPECT_TRUE(MagnCorrParams.AutoBands);
  EXPECT_EQ(CorrAutoRows(0).LastRow, -1);
  EXPECT_EQ(CorrAutoRows(0).Rows[0], (GridRow{"1000", "1/3", "100", 0, 0, 0}));
  // Labels by exact value only; at most ten bands.
  AutoCorrFreq[0] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100};
  AutoCorrBw[0] = {1, 0.5, 0.333, 0.166, 0.3333, 1, 1, 1, 1, 1, 1};
  AutoCorrAmount[0] = {0.25, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  FillCorrGrid(0);
  const GridRowList& a = CorrAutoRows(0);
  EXPECT_EQ(a.LastRow, 9);
  EXPECT_EQ(a.Rows[0].Col2, "1");
  EXPECT_EQ(a.Rows[0].Col3, "25");
  EXPECT_EQ(a.Rows[1].Col2, "1/2");
  EXPECT_EQ(a.Rows[2].Col2, "1/3");
  EXPECT_EQ(a.Rows[3].Col2, "1/6");
  EXPECT_EQ(a.Rows[4].Col2, "1/3");  // 0.3333 keeps the previous label
  EXPECT_EQ(a.Rows[9].Col1, "1000");
}

TEST_F(BandsTest, AnyEditLeavesTheAutomaticMode) {
  AutoCorrFreq[0] = {100, 200};
  AutoCorrBw[0] = {1, 1};
  AutoCorrAmount[0] = {0.5, 0.5};
  const std::function<void()> edits[] = {
      [] { OnCorrAddRow(0); },
      [] { Commit(1, "250", "1", "40"); },
      [] { OnCorrHandleDragged(1, 0, 0, 150, 50); },
  };
  for (std::size_t e = 0; e < 3; ++e) {
    const auto& edit = edits[e];
    MagnCorrParams.AutoBands = false;
    OnCorrAuto(0);
    ASSERT_TRUE(MagnCorrParams.AutoBands);
    Log.clear();
    edit();
    EXPECT_FALSE(MagnCorrParams.AutoBands);
    EXPECT_TRUE(Log.contains("CorrMagnChanged"));
    EXPECT_EQ(CorrRows(0).Rows[0].Col1, e == 2 ? "150" : "100");
  }
  // A drag to where the shown handle already is tells the engine nothing.
  Log.clear();
  OnCorrHandleDragged(1, 0, 0, 150, 50);
  EXPECT_FALSE(Log.contains("CorrMagnChanged"));
}

TEST_F(BandsTest, RemovingTheThirdOfFiveMovesTheRestUp) {
  const char* f[] = {"100", "200", "300", "400", "500"};
  for (std::int16_t i = 1; i < 5; ++i) OnCorrAddRow(0);
  for (std::int16_t i = 0; i < 5; ++i) Commit(i, f[i], "1", "50");
  OnCorrItemSelect(0, 2);
  gui_.Expect(gui::Answer::Yes);
  OnCorrRemoveRow(0);
  const GridRowList& l = CorrRows(0);
  EXPECT_EQ(l.LastRow, 3);
  EXPECT_EQ(l.Rows[2].Col1, "400");
  EXPECT_EQ(l.Rows[3].Col1, "500");
  EXPECT_EQ(l.Rows[4], GridRow{});
  EXPECT_EQ(MagnCorrParams.Band(2).Freq, 400);
  EXPECT_DOUBLE_EQ(MagnCorrParams.Band(4).Amount, 1.0);
  // Nothing selected: the question is about all bands; Yes leaves one default band.
  gui_.Expect(gui::Answer::Yes);
  OnCorrRemoveRow(0);
  EXPECT_EQ(gui_.Boxes().back().text, GetLangText("StrMsgBox_4"));
  EXPECT_EQ(gui_.Boxes().back().defaultButton, gui::Answer::No);  // Enter removes nothing
  EXPECT_EQ(l.LastRow, 0);
  EXPECT_EQ(l.Rows[0], (GridRow{"1000", "1/3", "100", -1, -1, 0}));
}

}  // namespace
