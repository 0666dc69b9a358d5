// The computation page's tables losing the focus, and the bandwidth menu of the band
// tables, on the lab window.

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "lab_window_fixture.h"

#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/shell/layout.h"

namespace {

using GridFocus = lab_window_fixture::LabWindowTest;
using namespace lab::params;

// Row flags are numbers, and anything but 0 counts as selected. A list without rows gives false.
bool AnySelected(const GridRowList& l) {
  for (const GridRow& r : l.Rows)
    if (r.RowSelected != 0) return true;
  return false;
}

TEST_F(GridFocus, LeavingATableClearsItsSelectionMovingWithinKeepsIt) {
  Open();
  w->PageButtonClicked(2);
  for (std::int16_t k : {2, 3, 4}) lab::TogglePanel(*w, 2, k);
  w->activateWindow();
  // Qt gives keyboard focus only inside an active window, so without this wait the focus changes
  // below might never happen.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  // The segment table needs a committed row here, or there would be no cell for the loop to click.
  emit Grid("GridTargetSeg")->SendAddRow();
  emit Grid("GridTargetSeg")->CurveChanged(0, "100", "1000", "-3");
  const struct {
    const char* grid;
    GridRowList* rows;
  } cases[] = {{"GridAEQMagn", &CorrMagnBands}, {"GridSmoothMagn", &SmoothMagnBands}, {"GridTargetSeg", &TargetSegments}};
  QWidget* elsewhere = w->Control("TextBoost");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    GridTab* g = Grid(c.grid);
    ASSERT_TRUE(g);
    QTest::mouseClick(g->Cell(0, 0), Qt::LeftButton);
    QTest::mouseClick(g->Cell(0, 2), Qt::LeftButton);
    // Runs whatever the second click has queued. If moving between cells of one table were taken
    // for leaving it, the selection would be gone after this.
    QCoreApplication::processEvents();
    EXPECT_TRUE(AnySelected(*c.rows));
    EXPECT_TRUE(g->Rows()[0].selected);
    elsewhere->setFocus();
    // Raised after the focus change has been handled.
    EXPECT_TRUE(AnySelected(*c.rows));
    QCoreApplication::processEvents();
    EXPECT_FALSE(AnySelected(*c.rows));
    EXPECT_FALSE(g->Rows()[0].selected);
  }
}

TEST_F(GridFocus, ABandwidthPickReachesTheEngineThroughTheWindowsMenu) {
  Open();
  w->PageButtonClicked(2);
  lab::TogglePanel(*w, 2, 4);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    GridTab* g = Grid(side == 0 ? "GridAEQMagn" : "GridAEQPhase");
    QString opened;
    // Replaces the popup with a recorder, so no menu opens and blocks the test. The item is then
    // triggered by hand.
    g->popupMenu = [&](const char* menu, QPoint) { opened = QString::fromLatin1(menu); };
    QTest::mouseClick(g->Cell(0, 1), Qt::LeftButton);
    EXPECT_EQ(opened, "BWCorrMenu");
    // Item 3 is "1/6 Oct".
    w->Menu("BWCorrMenu")->actions()[3]->trigger();
    EXPECT_EQ(g->Rows()[0].text[1], "1/6");
    const audio::AeqParamCorrection& corr = side == 0 ? MagnCorrParams : PhaseCorrParams;
    // Both tables share one menu, so the pick must go to the table clicked last. The engine value
    // is the fixed 0.166, not 1 divided by 6.
    EXPECT_EQ(corr.Bands[0].Bandwidth, 0.166);
    EXPECT_EQ((side == 0 ? CorrMagnBands : CorrPhaseBands).Rows[0].Col2, "1/6");
  }
}

}  // namespace
