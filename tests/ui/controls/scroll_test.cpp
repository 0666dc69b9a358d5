/*
 * Tests the scroll bar, the vertical tab and the two drag handles with simulated mouse input. The
 * scroll bar tests work in twips, 15 to a pixel, and watch two signals: ValueChanged for arrow
 * steps and ValueScrollChanged for thumb drags. The tab and the handles only report the mouse, and
 * their host has to act on it, so those tests also check what the controls leave unchanged.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include "helpers.h"
#include "ui/controls/uc_cursor.h"
#include "ui/controls/uc_v_scroll.h"
#include "ui/controls/uc_vertical_line.h"
#include "ui/controls/uc_vertical_pic.h"

using controls_test::Click;
using controls_test::Show;

namespace {

// 165 x 1560 twips: a track of 1050 twips between the two 255-twip buttons.
class ScrollBar : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.resize(11, 104);
    Show(bar);
  }
  // Press and release are separate so that a test can look at the bar while an arrow is held.
  void Press(int button) { QTest::mousePress(&bar, Qt::LeftButton, {}, bar.ButtonRect(button).center()); }
  void Release(int button) { QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.ButtonRect(button).center()); }
  // Finds the repeat timer by its object name, so renaming it inside the control makes this return
  // null.
  QTimer* Timer() { return bar.findChild<QTimer*>("Timer1"); }
  UCvScroll bar;
};

}  // namespace

TEST_F(ScrollBar, ThumbCoversOneStepOfTheTrack) {
  bar.InitUCvScroll(20, 0, 0, true, 50);
  EXPECT_DOUBLE_EQ(bar.TrackBottom() - bar.TrackTop(), 1050);
  // A range of 0 to 20 has 21 positions, so each gets 1050 / 21 = 50 twips of the track.
  EXPECT_DOUBLE_EQ(bar.ThumbHeightTwips(), 50);
  EXPECT_DOUBLE_EQ(bar.ThumbTopTwips(), 255);
  QSignalSpy stepped(&bar, &UCvScroll::ValueChanged);
  QSignalSpy dragged(&bar, &UCvScroll::ValueScrollChanged);
  bar.ucmValue(20);
  EXPECT_DOUBLE_EQ(bar.ThumbTopTwips() + bar.ThumbHeightTwips(), bar.TrackBottom());
  bar.ucmMax(0);  // leaves the thumb where it is
  // Value 20 puts the thumb at 255 + 20 * 50 = 1255, and lowering the maximum does not move it.
  EXPECT_DOUBLE_EQ(bar.ThumbTopTwips(), 1255);
  // Values set from code send neither signal; only mouse input does.
  EXPECT_EQ(stepped.count() + dragged.count(), 0);
}

TEST_F(ScrollBar, ArrowsStepWithinTheLimits) {
  bar.InitUCvScroll(10, 2, 2, true, 50);
  QSignalSpy stepped(&bar, &UCvScroll::ValueChanged);
  Press(1);  // at ucmMin: nothing, no timer
  EXPECT_EQ(stepped.count(), 0);
  EXPECT_FALSE(Timer()->isActive());
  Release(1);
  bar.ucmValue(9);
  // The step reaches the maximum, so there is nothing left to repeat. The arrow still looks
  // pressed until the release.
  Press(0);  // one below ucmMax: one step, no timer
  ASSERT_EQ(stepped.count(), 1);
  EXPECT_EQ(stepped[0][0].toInt(), 10);
  EXPECT_FALSE(Timer()->isActive());
  EXPECT_TRUE(bar.ArrowPressed(0));
  Release(0);
  EXPECT_FALSE(bar.ArrowPressed(0));
}

TEST_F(ScrollBar, AutoRepeatWaits400msThenRunsAtTheRepeatInterval) {
  bar.InitUCvScroll(100, 0, 50, true, 50);
  QSignalSpy stepped(&bar, &UCvScroll::ValueChanged);
  QElapsedTimer clock;
  clock.start();
  Press(1);
  EXPECT_EQ(stepped.count(), 1);
  EXPECT_EQ(bar.ucmValue(), 49);
  EXPECT_EQ(Timer()->interval(), 400);
  // Well short of the 400 ms delay, so only the step made by the press itself may have arrived.
  QTest::qWait(250);
  EXPECT_EQ(stepped.count(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return stepped.count() == 2; }, 3000));
  EXPECT_GE(clock.elapsed(), 370);  // timers may fire a little early
  // The first repeat switches the timer from the long delay to the interval given to
  // InitUCvScroll.
  EXPECT_EQ(Timer()->interval(), 50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return stepped.count() >= 4; }, 3000));
  Release(1);
  EXPECT_FALSE(Timer()->isActive());
  const int n = stepped.count();
  QTest::qWait(120);
  EXPECT_EQ(stepped.count(), n);
  // Ties the signals to the value: each one stands for exactly one step down from 50.
  EXPECT_EQ(bar.ucmValue(), 50 - n);
}

TEST_F(ScrollBar, WithoutARepeatIntervalTheRepeatStopsAfterOneStep) {
  bar.InitUCvScroll(100, 0, 50, true, 0);
  QSignalSpy stepped(&bar, &UCvScroll::ValueChanged);
  Press(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return stepped.count() == 2; }, 3000));
  EXPECT_FALSE(Timer()->isActive());
  Release(0);
  // Two steps in all: one from the press and one when the first delay ends.
  EXPECT_EQ(bar.ucmValue(), 52);
}

TEST_F(ScrollBar, ThumbDragSnapsAndStaysInTheTrack) {
  bar.InitUCvScroll(10, 0, 0, true, 50);
  QSignalSpy dragged(&bar, &UCvScroll::ValueScrollChanged);
  const QPoint grab = bar.ThumbRect().center();
  QTest::mousePress(&bar, Qt::LeftButton, {}, grab);
  // The thumb travels 1000 twips over 10 steps, so one step is 100 twips and the value changes at
  // half of that.
  QTest::mouseMove(&bar, grab + QPoint(0, 3));  // 45 twips: under half a step
  EXPECT_EQ(dragged.count(), 0);
  // The distance counts from the grab point, not from the previous move: 4 pixels are 60 twips,
  // which rounds to step 1.
  QTest::mouseMove(&bar, grab + QPoint(0, 4));  // 60 twips: 0.6 of a step
  EXPECT_EQ(dragged.count(), 1);
  EXPECT_EQ(bar.ucmValue(), 1);
  // Far beyond the end of the track, so the thumb stops at the last position.
  QTest::mouseMove(&bar, grab + QPoint(0, 500));
  EXPECT_EQ(bar.ucmValue(), 10);
  EXPECT_DOUBLE_EQ(bar.ThumbTopTwips(), bar.TrackBottom() - bar.ThumbHeightTwips());
  QTest::mouseMove(&bar, grab + QPoint(0, -500));
  EXPECT_EQ(bar.ucmValue(), 0);
  EXPECT_DOUBLE_EQ(bar.ThumbTopTwips(), bar.TrackTop());
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, grab);
  // One signal for each change, to 1, 10 and 0; the release adds none.
  EXPECT_EQ(dragged.count(), 3);
}

TEST_F(ScrollBar, DisabledDoesNothingButAReleaseRestoresTheArrow) {
  bar.InitUCvScroll(10, 0, 5, false, 50);
  QSignalSpy stepped(&bar, &UCvScroll::ValueChanged);
  QSignalSpy dragged(&bar, &UCvScroll::ValueScrollChanged);
  Press(0);
  EXPECT_FALSE(bar.ArrowPressed(0));
  Release(0);
  const QPoint grab = bar.ThumbRect().center();
  QTest::mousePress(&bar, Qt::LeftButton, {}, grab);
  QTest::mouseMove(&bar, grab + QPoint(0, 40));
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, grab);
  EXPECT_EQ(stepped.count() + dragged.count(), 0);
  EXPECT_EQ(bar.ucmValue(), 5);
  // Disabled while held: the release still ends the press.
  bar.ucmEnabled(true);
  Press(0);
  EXPECT_TRUE(bar.ArrowPressed(0));
  bar.ucmEnabled(false);
  // A held arrow must be let go even when the bar is disabled, or it would stay drawn as pressed.
  Release(0);
  EXPECT_FALSE(bar.ArrowPressed(0));
  EXPECT_FALSE(Timer()->isActive());
}

TEST(UCVerticalPicTest, ClickReportsTheToggledFlagWithoutRepainting) {
  UCVerticalPic tab;
  tab.InitPic("TARGET", true);
  Show(tab);
  const QImage selected = tab.Picture();
  QSignalSpy picked(&tab, &UCVerticalPic::SelectedPic);
  Click(&tab, {6, 40});
  ASSERT_EQ(picked.count(), 1);
  // The signal carries the opposite of the current flag, while the picture stays as it was until
  // the host calls SelectPic.
  EXPECT_FALSE(picked[0][0].toBool());
  EXPECT_EQ(tab.Picture(), selected);
  tab.SelectPic(false);
  EXPECT_NE(tab.Picture(), selected);
  // The caption is drawn along the tab: some text pixels in the middle third.
  const QImage img = tab.Picture();
  int text = 0;
  // Counts bright pixels away from both ends, so a caption that is missing or drawn only at one
  // end fails the test.
  for (int y = img.height() / 3; y < 2 * img.height() / 3; ++y)
    for (int x = 0; x < img.width(); ++x)
      if (QColor(img.pixel(x, y)).lightness() > 120) ++text;
  EXPECT_GT(text, 10);
}

TEST(DragHandles, LineReportsTheMouseOnlyOnItsHandle) {
  UCverticalLine line;
  Show(line);
  QSignalSpy down(&line, &UCverticalLine::mMouseDown);
  QSignalSpy move(&line, &UCverticalLine::mMouseMove);
  QSignalSpy up(&line, &UCverticalLine::mMouseUp);
  const QRect h = line.HandleRect();
  EXPECT_EQ(h.top(), int(line.height() * 0.1));
  // Moving over the handle without a pressed button reports nothing.
  QTest::mouseMove(&line, h.center());
  EXPECT_EQ(move.count(), 0);
  QTest::mousePress(&line, Qt::LeftButton, Qt::ShiftModifier, h.topLeft() + QPoint(2, 3));
  ASSERT_EQ(down.count(), 1);
  EXPECT_EQ(down[0][0].toInt(), 1);
  EXPECT_EQ(down[0][1].toInt(), 1);
  // Positions are relative to the handle and in twips: 2 and 3 pixels become 30 and 45. The two
  // values before them are the left button and the Shift key.
  EXPECT_FLOAT_EQ(down[0][2].toFloat(), 30);
  EXPECT_FLOAT_EQ(down[0][3].toFloat(), 45);
  // Once the press began on the handle, moves outside it are reported too, until the release.
  QTest::mouseMove(&line, h.center() + QPoint(40, 0));
  EXPECT_EQ(move.count(), 1);
  QTest::mouseRelease(&line, Qt::LeftButton, {}, h.center() + QPoint(40, 0));
  EXPECT_EQ(up.count(), 1);
  QTest::mouseMove(&line, h.center());
  EXPECT_EQ(move.count(), 1);
  EXPECT_EQ(line.pos(), QPoint(0, 0));  // the host moves it, not the line
}

TEST(DragHandles, CursorStaysHighlightedUntilTheHostResetsIt) {
  UCCursor c;
  Show(c);
  EXPECT_EQ(c.size(), QSize(9, 9));
  QSignalSpy down(&c, &UCCursor::mMouseDown);
  QSignalSpy up(&c, &UCCursor::mMouseUp);
  QTest::mousePress(&c, Qt::RightButton, {}, {4, 4});
  EXPECT_EQ(c.Look(), 1);
  QTest::mouseRelease(&c, Qt::RightButton, {}, {4, 4});
  EXPECT_EQ(down[0][0].toInt(), 2);
  EXPECT_EQ(up.count(), 1);
  // The release does not clear the highlight; only FillColor(0) does.
  EXPECT_EQ(c.Look(), 1);
  c.resize(30, 30);
  // Besides clearing the look, this call puts the cursor back to its fixed 9 by 9 size.
  c.FillColor(0);
  EXPECT_EQ(c.Look(), 0);
  EXPECT_EQ(c.size(), QSize(9, 9));
}
