#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include "helpers.h"
#include "ui/common/state.h"
#include "ui/controls/number_box.h"
#include "ui/controls/uc_up_down.h"
#include "ui/controls/uc_up_down_text_ctrl.h"

using controls_test::Show;

namespace {

QPoint Centre(const QRect& r) { return r.center(); }

// (DecrIncr, UpDownValue) of every event so far.
std::vector<std::pair<int, int>> Steps(const QSignalSpy& s) {
  std::vector<std::pair<int, int>> v;
  for (const auto& args : s) v.emplace_back(args[0].toInt(), args[1].toInt());
  return v;
}

}  // namespace

TEST(UCUpDownTest, FirstStepOnThePressThenOneEvery200ms) {
  UCUpDown u;
  u.Inizialize(0, 10, 10, true, 660, 225);
  Show(u);
  QSignalSpy steps(&u, &UCUpDown::UpDownClick);
  auto* timer = u.findChild<QTimer*>("Timer1");
  ASSERT_NE(timer, nullptr);

  // At the top end the increment arrow does nothing, not even start the timer.
  QTest::mousePress(&u, Qt::LeftButton, {}, Centre(u.ArrowRect(1)));
  EXPECT_EQ(steps.count(), 0);
  EXPECT_FALSE(timer->isActive());
  EXPECT_FALSE(u.ArrowLit(1));
  QTest::mouseRelease(&u, Qt::LeftButton, {}, Centre(u.ArrowRect(1)));

  u.SetValues(3);
  QElapsedTimer clock;
  clock.start();
  QTest::mousePress(&u, Qt::RightButton, {}, Centre(u.ArrowRect(0)));  // any button
  EXPECT_EQ(Steps(steps), (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_TRUE(u.ArrowLit(0));
  EXPECT_EQ(timer->interval(), 200);
  QTest::qWait(120);
  EXPECT_EQ(steps.count(), 1);  // no repeat before 200 ms
  EXPECT_TRUE(QTest::qWaitFor([&] { return steps.count() == 2; }, 3000));
  EXPECT_GE(clock.elapsed(), 180);  // timers may fire a little early
  EXPECT_TRUE(QTest::qWaitFor([&] { return steps.count() == 3; }, 3000));
  EXPECT_GE(clock.elapsed(), 360);
  QTest::qWait(450);  // at the end the timer runs on without stepping
  EXPECT_EQ(Steps(steps), (std::vector<std::pair<int, int>>{{0, 2}, {0, 1}, {0, 0}}));
  EXPECT_TRUE(timer->isActive());
  QTest::mouseRelease(&u, Qt::RightButton, {}, Centre(u.ArrowRect(0)));
  EXPECT_FALSE(timer->isActive());
  EXPECT_FALSE(u.ArrowLit(0));
  EXPECT_FALSE(u.ButtonHeld);
}

TEST(UCUpDownTest, QuickClickIsOneStepAndHostValuesRaiseNothing) {
  UCUpDown u;
  u.Inizialize(0, 10, 0, true, 660, 225);
  Show(u);
  QSignalSpy steps(&u, &UCUpDown::UpDownClick);
  u.SetValues(5);
  EXPECT_EQ(steps.count(), 0);
  QTest::mouseClick(&u, Qt::LeftButton, {}, Centre(u.ArrowRect(1)));
  QTest::qWait(300);
  EXPECT_EQ(Steps(steps), (std::vector<std::pair<int, int>>{{1, 6}}));
  // A value set outside the range is kept; the next step toward the range is taken.
  u.SetRange(0, 10, 12);
  QTest::mouseClick(&u, Qt::LeftButton, {}, Centre(u.ArrowRect(0)));
  EXPECT_EQ(Steps(steps).back(), (std::pair<int, int>{0, 11}));
  u.Enabled(false);
  QTest::mouseClick(&u, Qt::LeftButton, {}, Centre(u.ArrowRect(0)));
  EXPECT_EQ(steps.count(), 2);
}

TEST(UCUpDownTest, LayoutHalvesTheControlWithAGap) {
  UCUpDown u;
  u.Inizialize(0, 1, 0, true, 660, 225);
  EXPECT_EQ(u.ArrowRect(0), QRect(0, 0, 21, 15));   // 660/2 - 15 = 315 twips
  EXPECT_EQ(u.ArrowRect(1), QRect(22, 0, 21, 15));  // after a 15-twip gap
}

TEST(UCUpDownTextCtrlTest, GeometryOfA60By30Box) {
  UCUpDownTextCtrl u;
  u.Inizialize(8, 1.5, true, 450, 900, 0, 10, 5, true);  // 60 x 30 pixels
  EXPECT_EQ(u.SurfaceWidth, 59);
  EXPECT_EQ(u.SurfaceHeight, 30);
  EXPECT_EQ(u.Text1()->geometry(), QRect(2, 3, 55, 13));  // top 0.33 x 30 - 6.5 = 3.4
  // a = 18: buttons on screen rows 18..29 (buffer rows 12 down to 1).
  EXPECT_EQ(u.ArrowRect(0), QRect(1, 18, 27, 11));
  EXPECT_EQ(u.ArrowRect(1), QRect(30, 18, 27, 11));
  const QImage& s = u.Surface();
  auto at = [&](int x, int bufferRow) { return s.pixelIndex(x, 30 - 1 - bufferRow); };
  EXPECT_EQ(at(1, 12), 20);   // top-left corner of the decrement button: border
  EXPECT_EQ(at(28, 1), 20);   // its bottom-right corner
  EXPECT_EQ(at(29, 6), 16);   // the gap shows the black field
  EXPECT_EQ(at(30, 12), 20);  // increment button
  EXPECT_EQ(at(57, 1), 20);
  EXPECT_EQ(at(5, 10), 21);   // fill
  // Glyphs: c = round(11/2 - 1) = 4; decrement d = round(27/2 - 1) = 12.
  EXPECT_EQ(at(14, 4), 16);
  EXPECT_EQ(at(14, 8), 16);
  EXPECT_EQ(at(12, 6), 16);
  EXPECT_EQ(at(12, 5), 21);
  // increment h = round(27/2 + 30 - 1) = 42 (half to even).
  EXPECT_EQ(at(42, 4), 16);
  EXPECT_EQ(at(44, 6), 16);
  EXPECT_EQ(at(44, 5), 21);
}

TEST(UCUpDownTextCtrlTest, HeldArrowIsLitAndStepsLikeTheArrowPair) {
  UCUpDownTextCtrl u;
  u.Inizialize(8, 1, false, 450, 900, 0, 10, 5, true);
  Show(u);
  QSignalSpy steps(&u, &UCUpDownTextCtrl::UpDownClick);
  QTest::mousePress(&u, Qt::LeftButton, {}, Centre(u.ArrowRect(1)));
  EXPECT_EQ(Steps(steps), (std::vector<std::pair<int, int>>{{1, 6}}));
  EXPECT_EQ(u.Surface().pixelIndex(40, 24), 19);
  EXPECT_EQ(u.Surface().pixelIndex(10, 24), 21);
  EXPECT_EQ(u.Text1()->text(), "1");  // stepping does not change the text
  QTest::mouseRelease(&u, Qt::LeftButton, {}, Centre(u.ArrowRect(1)));
  EXPECT_EQ(u.Surface().pixelIndex(40, 24), 21);
}

TEST(UCUpDownTextCtrlTest, DisabledShowsDashesAndIgnoresKeysAndArrows) {
  UCUpDownTextCtrl u;
  u.Inizialize(8, 2, true, 450, 900, 0, 10, 5, true);
  Show(u);
  QSignalSpy steps(&u, &UCUpDownTextCtrl::UpDownClick);
  QSignalSpy keys(&u, &UCUpDownTextCtrl::KeyPress);
  u.Enabled(false);
  EXPECT_EQ(u.Text1()->text(), "--");
  QTest::keyClicks(u.Text1(), "7");
  QTest::keyClick(u.Text1(), Qt::Key_Return);
  QTest::mouseClick(&u, Qt::LeftButton, {}, Centre(u.ArrowRect(1)));
  EXPECT_EQ(u.Text1()->text(), "--");
  EXPECT_EQ(steps.count() + keys.count(), 0);
  u.Text("9");  // while disabled the value is kept
  EXPECT_DOUBLE_EQ(u.valText, 2);
  u.Enabled(true);
  EXPECT_EQ(u.Text1()->text(), "2");
  u.SetValues(3, "2.50");
  EXPECT_EQ(u.Text1()->text(), "2.5");
  EXPECT_EQ(u.UpDownVal, 3);
  EXPECT_EQ(steps.count(), 0);
  EXPECT_THROW(u.SetValues(3, "abc"), std::invalid_argument);
}

TEST(UCUpDownTextCtrlTest, EnterReportsTextOrACarriageReturnWithoutRestoring) {
  ResetCommonState();
  UCUpDownTextCtrl u;
  u.Inizialize(8, 2, true, 450, 900, 0, 10, 5, true);
  QSignalSpy keys(&u, &UCUpDownTextCtrl::KeyPress);
  u.Text1()->setText("4.25");
  QTest::keyClick(u.Text1(), Qt::Key_Return);
  u.Text1()->setText("-");
  QTest::keyClick(u.Text1(), Qt::Key_Return);
  ASSERT_EQ(keys.count(), 2);
  EXPECT_EQ(keys[0][0].toString(), "4.25");
  EXPECT_EQ(keys[1][0].toString(), "\r");
  EXPECT_EQ(u.Text1()->text(), "-");
}
