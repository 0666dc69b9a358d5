/*
 * Drives the button-like controls with simulated clicks and checks their pixels, caption
 * rectangles, cursors and Click signals. Each control is initialized with its size in twips,
 * height before width, then shown, and after that changed through its status, caption and enabled
 * calls. Further tests count paint events to show that a refresh with nothing new costs no
 * drawing. The state button differs from the others: its face is an indexed image built through
 * the shared DibPixels buffer.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <utility>

#include "helpers.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_button_page.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_combo_label.h"
#include "ui/controls/uc_state_button_ctrl.h"

using controls_test::Click;
using controls_test::PixelAt;
using controls_test::Show;

namespace {
// kLit is the face or outline at status 1, kFill the dark button face and kGrey the outline of a
// dark page button.
const QColor kLit(250, 160, 28), kFill(100, 100, 100), kGrey(128, 128, 128);
}

TEST(UCButtonTest, StatusOneIsLitEveryOtherStatusDark) {
  UCButton b;
  b.Initialize("STORE", 8, "tip", 1, 0x141414, 0xC0C0C0, true, 375, 1200);
  Show(b);
  // 1200 x 375 twips at 15 twips a pixel.
  EXPECT_EQ(b.size(), QSize(80, 25));
  EXPECT_EQ(b.toolTip(), "tip");
  EXPECT_EQ(PixelAt(b, 5, 3), kLit);
  // Only the value 1 lights the face; 2 and -1 must not count as "on".
  for (std::int16_t s : {0, 2, -1}) {
    b.eStatus(s, "STORE");
    EXPECT_EQ(PixelAt(b, 5, 3), kFill) << s;
  }
  // The caption is centred on the face.
  const QRectF c = b.CaptionRect();
  EXPECT_NEAR(c.center().x(), 40, 1);
  EXPECT_NEAR(c.center().y(), 12.5, 1);
}

TEST(UCButtonTest, ClicksOnlyWhileEnabledAndADisabledFaceIsDimmed) {
  UCButton b;
  b.Initialize("GO", 8, "", 0, 0x141414, 0xC0C0C0, true, 375, 1200);
  Show(b);
  QSignalSpy clicks(&b, &UCButton::Click);
  Click(&b, {40, 12});
  // The right button raises Click too, which makes the count 2.
  Click(&b, {5, 20}, Qt::RightButton);
  EXPECT_EQ(clicks.count(), 2);
  const QImage before = b.grab().toImage();
  b.eEnabled(false);
  EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
  Click(&b, {40, 12});
  EXPECT_EQ(clicks.count(), 2);
  // Locked, the caption and the frame are dimmed towards the background.
  const QImage dimmed = b.grab().toImage();
  EXPECT_NE(dimmed, before);
  // Gives the lightness of the brightest pixel, which tells dimming apart from just any change of
  // the picture.
  auto brightest = [](const QImage& img) {
    int most = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) most = std::max(most, QColor(img.pixel(x, y)).lightness());
    return most;
  };
  EXPECT_LT(brightest(dimmed), brightest(before) * 3 / 4);
  b.eEnabled(true);
  EXPECT_EQ(b.grab().toImage(), before);
  // Disabling the widget itself (a locked window) dims it the same way.
  b.setEnabled(false);
  // Both ways of disabling must give the same picture, pixel for pixel, so that a locked window
  // looks uniform.
  EXPECT_EQ(b.grab().toImage(), dimmed);
  b.setEnabled(true);
  EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
  b.MousePointer(11);
  EXPECT_EQ(b.cursor().shape(), Qt::WaitCursor);
  b.myWait(99);
  EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
}

TEST(UCButtonTest, NewCaptionKeepsItsLeftEdgeUntilTheNextStatus) {
  UCButton b;
  b.Initialize("A", 8, "", 0, 0x141414, 0xC0C0C0, true, 375, 1500);
  const double left = b.CaptionRect().left();
  // cCaption swaps the text without centring it again. eStatus does centre it, so the longer text
  // then begins further left.
  b.cCaption("A much longer caption");
  EXPECT_DOUBLE_EQ(b.CaptionRect().left(), left);
  b.eStatus(0, "A much longer caption");
  EXPECT_LT(b.CaptionRect().left(), left);
}

namespace {
// Counts the paint events of a widget.
struct PaintCount : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    // False lets the event go on to the widget, which still paints itself; the filter only counts.
    return false;
  }
};

// Paints what waits and gives how many paints the counted widget had since the last look.
int PaintsOf(PaintCount& count) {
  // Repaints are queued, not done at once, so the queue has to be emptied before the counter is
  // read. The read also sets the counter back to 0 for the next step.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  return std::exchange(count.paints, 0);
}
}  // namespace

// A refresh sets every button's status and caption again: a face with nothing new is not
// painted again, and a new status, caption or width is.
TEST(UCButtonTest, TheSameStatusAndCaptionPaintNothingAndANewOnePaints) {
  UCButton b;
  UCButtonPage page;
  UCCombo combo;
  b.Initialize("ENABLE", 8, "", 0, 0x141414, 0xC0C0C0, true, 375, 1100);
  page.Initialize("IN A", 8, "", 0, 0x141414, 0x00FF00, true, 375, 900);
  combo.Initialize("FLAT *", 8, "", 0x141414, 0xC0C0C0, true, 315, 1500);
  PaintCount bc, pc, cc;
  for (auto [w, c] : {std::pair<QWidget*, PaintCount*>{&b, &bc}, {&page, &pc}, {&combo, &cc}}) {
    Show(*w);
    w->installEventFilter(c);
    // Takes away the paints caused by showing the widget, so that the counts below start from 0.
    PaintsOf(*c);
  }
  for (int i = 0; i < 3; ++i) {
    b.eStatus(0, "ENABLE");
    page.eStatus(0, "IN A");
    combo.cCaption("FLAT *");
  }
  EXPECT_EQ(PaintsOf(bc), 0);
  EXPECT_EQ(PaintsOf(pc), 0);
  EXPECT_EQ(PaintsOf(cc), 0);
  const QImage dark = b.grab().toImage();
  b.eStatus(1, "ENABLE");
  EXPECT_GT(PaintsOf(bc), 0);
  EXPECT_NE(b.grab().toImage(), dark);
  b.eStatus(1, "DISABLE");
  EXPECT_GT(PaintsOf(bc), 0);
  page.eStatus(1, "IN A");
  EXPECT_GT(PaintsOf(pc), 0);
  combo.cCaption("FLAT");
  EXPECT_GT(PaintsOf(cc), 0);
  EXPECT_EQ(combo.CaptionText(), "FLAT");
}

// The caption's measure is kept, and follows the face: a caption too long for it is set
// smaller to fit, and at full size again when the face is wide enough.
TEST(UCButtonTest, ALongCaptionShrinksToTheFaceAndGrowsBackWithIt) {
  UCButton b;
  b.Initialize("A", 8, "", 0, 0x141414, 0xC0C0C0, true, 375, 9000);
  // The single letter fits easily, so its height is that of the full font size.
  const double full = b.CaptionRect().height();
  b.eStatus(0, "A caption too long for a narrow face");
  const double wide = b.CaptionRect().width();
  EXPECT_LE(wide, b.width() - 4);
  // 600 pixels become 150, and the same factor later gives exactly 600 again. That is why the
  // width and height at the end can be compared for equality.
  b.resize(b.width() / 4, b.height());
  EXPECT_LT(b.CaptionRect().width(), wide);
  EXPECT_LE(b.CaptionRect().width(), b.width() - 4);
  EXPECT_LT(b.CaptionRect().height(), full);
  b.resize(b.width() * 4, b.height());
  EXPECT_DOUBLE_EQ(b.CaptionRect().width(), wide);
  EXPECT_DOUBLE_EQ(b.CaptionRect().height(), full);
}

TEST(UCButtonPageTest, OutlineAndCaptionFollowTheStatus) {
  UCButtonPage p;
  p.Initialize("IN A", 8, "", 1, 0x141414, 0x00FF00, true, 375, 900);
  Show(p);
  // Row 0 is the top edge of the 60 x 25 pixel face, where only the outline is drawn.
  EXPECT_EQ(PixelAt(p, 30, 0), kLit);     // outline
  EXPECT_EQ(PixelAt(p, 3, 12), QColor(Qt::black));  // black face
  p.eStatus(0, "IN A");
  EXPECT_EQ(PixelAt(p, 30, 0), kGrey);
  QSignalSpy clicks(&p, &UCButtonPage::Click);
  p.eEnabled(false);
  Click(&p, {30, 12});
  EXPECT_EQ(clicks.count(), 0);
  p.eEnabled(true);
  Click(&p, {30, 12});
  EXPECT_EQ(clicks.count(), 1);
}

TEST(UCComboTest, CenterRaisesTheCaptionAndTheArrowSitsRight) {
  UCCombo c;
  c.Initialize("Bell", 8, "", 0x141414, 0xC0C0C0, true, 300, 1500);
  Show(c);
  // The top before Center is kept because the test is about the shift: an argument of 2 raises the
  // caption by 2 pixels.
  const double top0 = c.CaptionRect().top();
  c.Center(2);
  EXPECT_DOUBLE_EQ(top0 - c.CaptionRect().top(), 2.0);  // 30 twips
  EXPECT_DOUBLE_EQ(c.CaptionRect().left(), 4.0);         // 60 twips
  const QRectF a = c.ArrowRect();
  // The face is 1500 / 15 = 100 pixels wide, and the arrow keeps the same 4-pixel margin on the
  // right as the caption does on the left.
  EXPECT_DOUBLE_EQ(a.right(), 100.0 - 4.0);
  EXPECT_EQ(PixelAt(c, int(a.left()) + 8, int(a.top())), QColor(128, 128, 128));
  QSignalSpy clicks(&c, &UCCombo::Click);
  c.eEnabled(false);
  Click(&c, {50, 10});
  EXPECT_EQ(clicks.count(), 0);
  c.eEnabled(true);
  Click(&c, {50, 10});
  EXPECT_EQ(clicks.count(), 1);
  c.cCaption("Notch");
  EXPECT_EQ(c.CaptionText(), "Notch");
}

TEST(UCComboLabelTest, CaptionSitsFifteenTwipsHighAndDisabledRaisesNothing) {
  UCComboLabel c;
  UCCombo ref;
  c.Initialize("96 kHz", 8, "", 0x141414, 0xC0C0C0, true, 300, 1500);
  ref.Initialize("96 kHz", 8, "", 0x141414, 0xC0C0C0, true, 300, 1500);
  // A plain combo with the same caption and size is the yardstick, so the font's own metrics
  // cancel out and just the 15 twips, 1 pixel, remain.
  EXPECT_DOUBLE_EQ(ref.CaptionRect().top() - c.CaptionRect().top(), 1.0);
  Show(c);
  QSignalSpy clicks(&c, &UCComboLabel::Click);
  c.eEnabled(false);
  EXPECT_EQ(c.cursor().shape(), Qt::ArrowCursor);
  Click(&c, {50, 10});
  EXPECT_EQ(clicks.count(), 0);
}

TEST(UCStateButtonCtrlTest, FacePixelsOfA61By21Button) {
  // The pixel buffer is shared by the controls, so it is emptied before its size is checked.
  ResetControlsState();
  UCStateButtonCtrl b;
  b.Inizialize(6, 0, "ON", "", 0xC0C0C0, 315, 915);  // 61 x 21 pixels
  EXPECT_EQ(b.SurfaceWidth, 59);
  EXPECT_EQ(b.SurfaceHeight, 20);
  EXPECT_EQ(b.FontSize, 8);  // 6 is drawn at 8
  // Rows of a device-independent bitmap are padded to a multiple of 4 bytes: 59 one-byte pixels
  // take 60. The 20 rows are followed by one extra element.
  EXPECT_EQ(DibPixels.size(), 60u * 20u + 1u);
  // Compares the palette index of every pixel: 0 in the four corners, `border` along the edges and
  // `fill` inside. A failed ASSERT leaves only this lambda, not the test.
  auto check = [&](std::uint8_t border, std::uint8_t fill) {
    const QImage& f = b.Face();
    ASSERT_EQ(f.size(), QSize(59, 20));
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 59; ++x) {
        const bool ex = x == 0 || x == 58, ey = y == 0 || y == 19;
        const int want = ex && ey ? 0 : ex || ey ? border : fill;
        ASSERT_EQ(f.pixelIndex(x, y), want) << x << "," << y;
      }
    }
  };
  check(20, 21);
  // Status 1 moves both indices, from 20 and 21 to 18 and 19.
  b.PrintBtn(1, "ON");
  check(18, 19);
  Show(b);
  EXPECT_EQ(PixelAt(b, 3, 3), QColor(250, 160, 28));
}

TEST(UCStateButtonCtrlTest, EnabledGatesOnlyTheClick) {
  UCStateButtonCtrl b;
  b.Inizialize(8, 0, "ON", "", 0xC0C0C0, 315, 915);
  Show(b);
  QSignalSpy clicks(&b, &UCStateButtonCtrl::Click);
  Click(&b, {20, 10});
  // Locking this control stops the signal but leaves the hand cursor, unlike eEnabled on the other
  // buttons.
  b.Enabled(false);
  Click(&b, {20, 10});
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
  b.eCaption("OFF");
  EXPECT_EQ(b.Caption(), "OFF");
}
