/*
 * Drives the fader controls by mouse, keys, wheel and host calls, and checks thumb positions,
 * drawn pixels and reported values. Input from the user changes SlVal, moves the thumb and raises
 * SliderValueChanged; a value set by the host moves the thumb silently. The text in the value box
 * belongs to the host, which has to write it after a change. The Fader fixture covers the full
 * fader with box and LED, and the later tests cover the variants, each with its own travel.
 * Vertical faders have their maximum at the top, the horizontal one at the right.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QWheelEvent>

#include "helpers.h"
#include "support/support.h"
#include "ui/common/state.h"
#include "ui/controls/number_box.h"
#include "ui/controls/uc_shape_text.h"
#include "ui/controls/uc_slder_simple.h"
#include "ui/controls/uc_slider.h"
#include "ui/controls/uc_slider_ctrl.h"
#include "ui/controls/uc_slider_gain.h"
#include "ui/controls/uc_slider_h.h"

using controls_test::PixelAt;
using controls_test::Show;

namespace {

// Colours of the empty background, the groove and the scale ticks.
const QColor kGround(20, 20, 20), kGroove(0, 0, 0), kTick(57, 87, 128);

// Collects the first argument of each recorded signal in order, so that a test can compare both
// the values and how many were reported.
std::vector<int> Values(const QSignalSpy& s) {
  std::vector<int> v;
  for (const auto& a : s) v.push_back(a[0].toInt());
  return v;
}

// Grabs the thumb at its middle and drags it by dy pixels in `steps` moves.
void Drag(QWidget* w, QRect thumb, int dx, int dy) {
  // There is one move between press and release, so one drag reports one value however far it
  // goes. Offsets beyond the travel are allowed and test the clamping.
  const QPoint from = thumb.center();
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  QTest::mouseMove(w, from + QPoint(dx, dy));
  QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(dx, dy));
}

class Fader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The state is shared by the controls, so it is reset before the fader is built. Starting at
    // the maximum of 300 puts the thumb at the top, row 27.
    ResetCommonState();
    // The design size: 45 x 232 pixels.
    f.Inizialize(300, 0, 300, true, 3480, 675, 8, "12.0", true, true, 180);
    Show(f);
  }
  UCSliderCtrl f;
};

}  // namespace

TEST_F(Fader, LayoutOfTheDesignSize) {
  EXPECT_EQ(f.ThumbRect(), QRect(15, 27, 15, 28));
  f.Value(150, "");  // the thumb away from the groove's ends
  const auto& t = f.Track();
  EXPECT_EQ(t.SurfaceTop, 27);
  // 232 rows less the 27 above the surface and 1 below it.
  EXPECT_EQ(t.SurfaceHeight, 204);
  EXPECT_EQ(t.SurfaceWidth, 43);
  EXPECT_EQ(t.SurfaceLeft, 1);
  EXPECT_EQ(f.ThumbMin(), 27);
  // The travel is 201 - 27 = 174 pixels for 300 steps; the expected values in the tests below rest
  // on it.
  EXPECT_EQ(f.ThumbMax(), 201);
  EXPECT_EQ(f.ValueBox()->geometry(), QRect(1, 0, 43, 17));
  // Groove: screen columns 21..23, rounded ends at rows 29 and 227.
  EXPECT_EQ(PixelAt(f, 22, 29), kGroove);
  EXPECT_EQ(PixelAt(f, 21, 29), kGround);
  EXPECT_EQ(PixelAt(f, 22, 227), kGroove);
  EXPECT_EQ(PixelAt(f, 22, 228), kGround);
  for (int x : {21, 23}) EXPECT_EQ(PixelAt(f, x, 100), kGroove);
  EXPECT_EQ(PixelAt(f, 20, 100), kGround);
  EXPECT_EQ(PixelAt(f, 24, 100), kGround);
  // Ticks on rows 41, 58, .., 211: left in columns 4..11, right 33..40.
  for (int i = 0; i <= 10; ++i) {
    const int y = 41 + 17 * i;
    for (int x : {4, 11, 33, 40}) EXPECT_EQ(PixelAt(f, x, y), kTick) << x << "," << y;
    EXPECT_EQ(PixelAt(f, 3, y), kGround);
    EXPECT_EQ(PixelAt(f, 12, y), kGround);
    // The row below is empty, so a tick is one pixel high.
    EXPECT_EQ(PixelAt(f, 4, y + 1), kGround);
  }
}

TEST_F(Fader, DragGivesTheProportionalValueAndStaysInside) {
  QSignalSpy changed(&f, &UCSliderCtrl::SliderValueChanged);
  // 5 pixels are 5 * 300 / 174 = 8.62 steps down; the result is 300 less the whole part, 8.
  Drag(&f, f.ThumbRect(), 0, 5);  // 5 px below the top of a 174-px travel
  EXPECT_EQ(Values(changed), std::vector<int>{292});
  EXPECT_EQ(f.SlVal, 292);
  EXPECT_EQ(f.ThumbPos(), 32);  // the thumb stays where it was put
  // Dragging 400 pixels goes far past the end of the travel: the thumb stops at 201 and the value
  // at 0.
  Drag(&f, f.ThumbRect(), 0, 400);
  EXPECT_EQ(f.SlVal, 0);
  EXPECT_EQ(f.ThumbPos(), 201);
  Drag(&f, f.ThumbRect(), 0, -400);
  EXPECT_EQ(f.SlVal, 300);
  EXPECT_EQ(f.ThumbPos(), 27);
  // A move that keeps the value still reports it; a move without a press does nothing.
  const QPoint at = f.ThumbRect().center();
  changed.clear();
  // The press alone reports nothing; the one value expected below comes from the move, although it
  // goes nowhere.
  QTest::mousePress(&f, Qt::LeftButton, {}, at);
  QTest::mouseMove(&f, at);
  QTest::mouseRelease(&f, Qt::LeftButton, {}, at);
  QTest::mouseMove(&f, at + QPoint(0, 50));
  EXPECT_EQ(Values(changed), std::vector<int>{300});
  EXPECT_EQ(f.valueText, "");  // the host writes the text
}

TEST_F(Fader, HostValuesAndDoubleClickReset) {
  QSignalSpy changed(&f, &UCSliderCtrl::SliderValueChanged);
  f.Value(120, "-6.0");
  // 120 lies 180 below the maximum, so the thumb is 174 * 180 / 300 = 104.4 pixels under the top,
  // at 131.4. The position keeps its fraction.
  EXPECT_FLOAT_EQ(f.ThumbPos(), float(27 + 174.0 * 180 / 300));
  EXPECT_EQ(f.valueText, "-6.0");
  EXPECT_EQ(f.ValueBox()->Text1()->text(), "-6.0");
  // A host can write a value back while handling the signal without setting off another one.
  EXPECT_EQ(changed.count(), 0);
  testing_support::DoubleClick(&f, f.ThumbRect().center());
  EXPECT_EQ(Values(changed), std::vector<int>{180});
  EXPECT_EQ(f.SlVal, 180);
  EXPECT_FLOAT_EQ(f.ThumbPos(), float(27 + 174.0 * 120 / 300));
  EXPECT_EQ(f.ValueBox()->Text1()->text(), "-6.0");  // the old text until the host writes
}

TEST_F(Fader, DoubleClickDoesNothingWhenNotAsked) {
  UCSliderCtrl g;
  // The start value 40 differs from the reset value 50, so an unwanted reset would show.
  g.Inizialize(100, 0, 40, true, 3480, 675, 8, "0", false, false, 50);
  Show(g);
  QSignalSpy changed(&g, &UCSliderCtrl::SliderValueChanged);
  testing_support::DoubleClick(&g, g.ThumbRect().center());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(g.SlVal, 40);
}

TEST_F(Fader, KeysStepLikeATrackBarUpToTheEnds) {
  f.Value(299, "");
  f.setFocus();
  QSignalSpy changed(&f, &UCSliderCtrl::SliderValueChanged);
  // Up and Left add 1, Down and Right take 1 away, and the page keys move by 5. Page Up from 299
  // stops at 300. Home goes to the maximum, as that is the top of the fader.
  struct Case {
    Qt::Key key;
    int value;
  } cases[] = {{Qt::Key_Up, 300},     {Qt::Key_Up, 300},       {Qt::Key_Down, 299},
               {Qt::Key_Right, 298},  {Qt::Key_Left, 299},     {Qt::Key_PageDown, 294},
               {Qt::Key_PageUp, 299}, {Qt::Key_PageUp, 300},   {Qt::Key_End, 0},
               {Qt::Key_Down, 0},     {Qt::Key_PageDown, 0},   {Qt::Key_Home, 300}};
  // Twelve keys give nine reports: the second Up, and Down and Page Down at 0, change nothing.
  for (const Case& c : cases) {
    QTest::keyClick(&f, c.key);
    EXPECT_EQ(f.SlVal, c.value) << c.key;
  }
  // A key at an end moves nothing and reports nothing.
  EXPECT_EQ(Values(changed), (std::vector<int>{300, 299, 298, 299, 294, 299, 300, 0, 300}));
  EXPECT_EQ(f.ThumbPos(), 27);  // the thumb jumps to the value
}

TEST_F(Fader, WheelStepsAFocusedFader) {
  f.Value(150, "");
  QSignalSpy changed(&f, &UCSliderCtrl::SliderValueChanged);
  // Sends the event straight to the fader, with the notch in the vertical angle delta. One notch
  // is 120, so -240 means two steps down: 151 to 149.
  auto wheel = [&](int delta) {
    const QPointF at = f.ThumbRect().center();
    QWheelEvent e(at, f.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f, &e);
  };
  wheel(120);
  EXPECT_EQ(changed.count(), 0);  // not focused: the wheel is the window's
  f.setFocus();
  wheel(120);
  wheel(-240);
  EXPECT_EQ(Values(changed), (std::vector<int>{151, 149}));
}

TEST_F(Fader, EnterInTheValueBoxGoesToTheHost) {
  QSignalSpy keys(&f, &UCSliderCtrl::TextKeyPress);
  QSignalSpy changed(&f, &UCSliderCtrl::SliderValueChanged);
  f.ValueBox()->Text1()->setText("3.5");
  QTest::keyClick(f.ValueBox()->Text1(), Qt::Key_Return);
  ASSERT_EQ(keys.count(), 1);
  EXPECT_EQ(keys[0][0].toString(), "3.5");
  // The typed text is only passed on. The value stays at 300 until the host has read the text and
  // sets it.
  EXPECT_EQ(f.SlVal, 300);
  EXPECT_EQ(changed.count(), 0);
  f.Text("3.5");
  EXPECT_EQ(f.valueText, "3.5");
}

TEST_F(Fader, FocusAndEnabledPictures) {
  // Picture 0 is the idle thumb, 4 the focused one and 5 the disabled one.
  EXPECT_EQ(f.ThumbPicture(), 0);
  f.setFocus();
  EXPECT_EQ(f.ThumbPicture(), 4);
  f.clearFocus();
  EXPECT_EQ(f.ThumbPicture(), 0);
  QTest::mousePress(&f, Qt::LeftButton, {}, f.ThumbRect().center());
  EXPECT_EQ(f.ThumbPicture(), 4);  // grabbing the thumb focuses the fader
  QTest::mouseRelease(&f, Qt::LeftButton, {}, f.ThumbRect().center());
  UCSliderCtrl off;
  // Starting disabled locks the fader and its box at once but keeps the idle picture; only a call
  // to Enabled changes it.
  off.Inizialize(10, 0, 5, false, 3480, 675, 8, "0", false, false, 0);
  Show(off);
  EXPECT_FALSE(off.isEnabled());
  EXPECT_FALSE(off.ValueBox()->isEnabled());
  EXPECT_EQ(off.ThumbPicture(), 0);  // until Enabled is called
  QSignalSpy changed(&off, &UCSliderCtrl::SliderValueChanged);
  QTest::keyClick(&off, Qt::Key_Up);
  Drag(&off, off.ThumbRect(), 0, 30);
  EXPECT_EQ(changed.count(), 0);
  off.Enabled(false);
  EXPECT_EQ(off.ThumbPicture(), 5);
  off.Enabled(true);
  EXPECT_EQ(off.ThumbPicture(), 0);
}

TEST_F(Fader, LedStaysHiddenUntilShown) {
  // The colour set while the LED is hidden is kept, and shows as red once the LED appears.
  f.LedColor(3);
  EXPECT_FALSE(f.LedShown());
  EXPECT_EQ(PixelAt(f, 37, 26), kGround);
  f.LedVisible(true);
  EXPECT_EQ(PixelAt(f, 37, 26), QColor(255, 0, 0));
}

TEST_F(Fader, ResizeRedrawsAndKeepsTheValue) {
  f.Value(100, "x");
  f.resize(45, 300);
  // 300 - 27 - 1 = 272, so the longer fader ends its travel at 269 instead of 201.
  EXPECT_EQ(f.Track().SurfaceHeight, 272);
  EXPECT_EQ(f.SlVal, 100);
  EXPECT_EQ(f.ThumbMax(), 14 + (272 - 14 - 1) - 2);
}

TEST(FaderVariants, GainAndSimpleTravelOnTheirPictures) {
  UCSliderGain g;
  g.Inizialize(300, 0, 300, true, 8, "0.0", true, true, 180);
  Show(g);
  // No size is passed in: this variant takes its size from its picture, and its travel ends at
  // 147.
  EXPECT_EQ(g.size(), QSize(39, 176));
  EXPECT_EQ(g.ThumbRect(), QRect(12, 27, 15, 28));
  Drag(&g, g.ThumbRect(), 0, 500);
  EXPECT_EQ(g.SlVal, 0);
  EXPECT_EQ(g.ThumbPos(), 147);
  UCSlderSimple s;
  s.Inizialize(100, 0, 0, true, 8, "-10", false, false, 0);
  EXPECT_EQ(s.size(), QSize(39, 190));
  EXPECT_EQ(s.ThumbPos(), 157);
  EXPECT_EQ(s.ValueBox()->geometry(), QRect(1, 0, 38, 17));
  s.resize(80, 400);  // the host's size changes only the outline
  EXPECT_EQ(s.ThumbMax(), 157);
  EXPECT_EQ(s.ValueBox()->geometry(), QRect(1, 0, 38, 17));
  s.Value(100, "0");
  EXPECT_EQ(s.ThumbPos(), 27);
}

TEST(FaderVariants, SimpleFaderLed) {
  UCSlderSimple s;
  s.Inizialize(100, 0, 0, true, 8, "-10", false, false, 0);
  Show(s);
  // A pixel far from the LED gives the background to compare with, as the ground here is part of a
  // picture.
  EXPECT_EQ(PixelAt(s, 35, 26), PixelAt(s, 1, 100));  // hidden after Inizialize
  s.LedColor(2);
  s.LedVisible(true);
  EXPECT_EQ(PixelAt(s, 35, 26), QColor(0, 255, 0));
}

TEST(FaderVariants, DrawnFaderWithoutBoxAndLed) {
  UCSlider s;
  s.Inizialize(100, 0, 50, true, 3180, 690, false, 0);  // 46 x 212 pixels
  Show(s);
  const auto& t = s.Track();
  EXPECT_EQ(t.SurfaceTop, 10);
  EXPECT_EQ(t.SurfaceHeight, 202);
  EXPECT_EQ(t.SurfaceWidth, 43);
  // Half of the 46 - 43 = 3 spare columns.
  EXPECT_DOUBLE_EQ(t.SurfaceLeft, 1.5);
  EXPECT_EQ(s.ThumbMin(), 8);
  EXPECT_EQ(s.ThumbMax(), 178);
  // Ticks on rows 24, 41, .., 194; the surface is copied to column 2.
  EXPECT_EQ(PixelAt(s, 5, 24), kTick);
  EXPECT_EQ(PixelAt(s, 12, 194), kTick);
  EXPECT_EQ(PixelAt(s, 4, 24), kGround);
  const QImage before = s.grab().toImage();
  // This variant accepts the LED calls, but they must not change a single pixel.
  s.LedVisible(true);
  s.LedColor(3);
  EXPECT_EQ(s.grab().toImage(), before);
  QSignalSpy changed(&s, &UCSlider::SliderValueChanged);
  s.Value(100);
  EXPECT_EQ(s.ThumbPos(), 8);
  EXPECT_EQ(changed.count(), 0);
}

TEST(FaderVariants, HorizontalFaderRoundsDownAndRunsLeftToRight) {
  UCSliderH h;
  h.Inizialize(120, 0, 0, true, 1800, 13020, true, 60);
  Show(h);
  QSignalSpy changed(&h, &UCSliderH::SliderValueChanged);
  // Positions of this fader are in twips, not pixels: the travel runs from 105 to 3045, which is
  // 2940.
  EXPECT_EQ(h.ThumbPos(), 105);
  // 1000 twips is 66.67 pixels: a 67-pixel drag puts the thumb 1005 twips right.
  Drag(&h, h.ThumbRect(), 67, 0);
  EXPECT_EQ(h.SlVal, 41);  // 120 x 1005 / 2940 = 41.02
  Drag(&h, h.ThumbRect(), -67, 0);
  EXPECT_EQ(h.SlVal, 0);
  // 500 pixels are 7500 twips, well past the right end. The 3 pixels downwards have no effect.
  Drag(&h, h.ThumbRect(), 500, 3);
  EXPECT_EQ(h.SlVal, 120);
  EXPECT_EQ(h.ThumbPos(), 3045);
  h.Value(60);
  // Half the range is half the travel: 105 + 2940 / 2.
  EXPECT_EQ(h.ThumbPos(), 1575);
  changed.clear();
  h.setFocus();
  // Down and Page Down raise the value here, the reverse of the vertical faders, and End goes to
  // the maximum. Starting from 60, Right and Down give 61 and 62.
  for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_PageDown, Qt::Key_PageUp,
                    Qt::Key_Up, Qt::Key_End})
    QTest::keyClick(&h, k);
  EXPECT_EQ(Values(changed), (std::vector<int>{61, 62, 61, 66, 61, 60, 120}));
  EXPECT_EQ(h.ThumbPos(), 3045);
  QTest::keyClick(&h, Qt::Key_Home);
  EXPECT_EQ(h.SlVal, 0);
  testing_support::DoubleClick(&h, h.ThumbRect().center());
  EXPECT_EQ(h.SlVal, 60);
}

TEST(FaderVariants, HorizontalDragTakesTheWholePart) {
  // 990 twips right of the leftmost place is 40.4 of 120: 40.
  UCSliderH h;
  h.Inizialize(120, 0, 0, true, 1800, 13020, false, 0);
  Show(h);
  const QPoint from = h.ThumbRect().topLeft() + QPoint(0, 5);  // grabbed at 0 twips
  QTest::mousePress(&h, Qt::LeftButton, {}, from);
  QTest::mouseMove(&h, QPoint(from.x() + 66, from.y()));  // 990 twips: 40.4
  // The value is already set by the move, before the button is released.
  EXPECT_EQ(h.SlVal, 40);
  QTest::mouseRelease(&h, Qt::LeftButton, {}, from);
}
