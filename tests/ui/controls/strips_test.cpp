/*
 * Checks the input and output block strips by what they paint and which signals their clicks
 * raise. A strip's own rectangles supply both the points to click and the areas read back from a
 * grabbed image. An index names a block, not its place on screen, so positions are looked up
 * through BlockRect. Caption and box are checked apart, because hiding a caption must leave its
 * box painted.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "helpers.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_block_output.h"
#include "ui/language/state.h"

using controls_test::Click;
using controls_test::PixelAt;
using controls_test::Show;

namespace {
int Left(const QRect& r) { return r.left() * 15; }  // back to twips

// What the strip paints of a block: its box's fill and border, and how many pixels of black
// text its caption has inside the box.
struct Drawn {
  QColor centreFill, leftBorder;
  int textPixels = 0;
};
// The 2-pixel inset keeps the border out of the text count, and the limit of 50 keeps out the fill
// (lightness 100) and border (about 130). A caption wholly outside its box gives an empty
// intersection, so the count is 0.
Drawn DrawnIn(QWidget& w, const QRect& box, const QRect& caption) {
  const QImage img = w.grab().toImage();
  Drawn d;
  d.centreFill = img.pixelColor(box.center().x(), box.top() + 3);
  d.leftBorder = img.pixelColor(box.left(), box.center().y());
  const QRect text = caption.intersected(box.adjusted(2, 2, -2, -2));
  for (int y = text.top(); y <= text.bottom(); ++y)
    for (int x = text.left(); x <= text.right(); ++x)
      if (img.pixelColor(x, y).lightness() < 50) ++d.textPixels;
  return d;
}
const QColor kBoxFill(100, 100, 100), kBoxBorder(0x82, 0x81, 0x84);
}  // namespace

TEST(UCBlockInputTest, SmallModelsShowSevenBlocksAndARedMute) {
  UCBlockInput s;
  s.Initialize("M", 1, 0x00FFFF, "CH-In A", 0);
  Show(s);
  EXPECT_TRUE(s.Muted());
  EXPECT_EQ(PixelAt(s, s.MuteRect().center().x(), 3), QColor(255, 0, 0));
  // Block 6 sits fifth, between blocks 3 and 4, so the left edges rise only when read in this
  // order. 510 twips is pixel 34.
  const int order[] = {0, 1, 2, 3, 6, 4, 5};  // GATE GAIN DELAY POLARITY L.F EQ CMP
  const int lefts[] = {510, 1350, 2190, 3030, 4110, 4950, 5760};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Left(s.BlockRect(order[i])), lefts[i]) << order[i];
  // The plug-in block lies outside the strip: showing it changes nothing visible.
  EXPECT_GE(s.BlockRect(7).left(), s.width());
  const QImage before = s.grab().toImage();
  s.ShowHideAppDsp(true);
  EXPECT_EQ(s.grab().toImage(), before);
}

TEST(UCBlockInputTest, LargeModelsKeepAnEmptyPluginBoxUntilShown) {
  UCBlockInput s;
  // The last argument picks the layout: 0 in the test above leaves block 7 outside the strip, 1
  // gives it a place inside and moves block 5 from 5760 to 5820 twips.
  s.Initialize("M", 0, 0x00FFFF, "CH-In A", 1);
  Show(s);
  EXPECT_FALSE(s.Muted());
  EXPECT_EQ(Left(s.BlockRect(7)), 4920);
  EXPECT_EQ(Left(s.BlockRect(5)), 5820);
  EXPECT_FALSE(s.CaptionVisible(7));
  // Between EQ and CMP: a box drawn as the others are, with no text in it.
  const Drawn hidden = DrawnIn(s, s.BlockRect(7), s.CaptionRect(7));
  EXPECT_EQ(hidden.centreFill, kBoxFill);
  EXPECT_EQ(hidden.leftBorder, kBoxBorder);
  EXPECT_EQ(hidden.textPixels, 0);
  // A visible caption must yield black pixels, or the zero count for block 7 would prove nothing.
  EXPECT_GT(DrawnIn(s, s.BlockRect(4), s.CaptionRect(4)).textPixels, 0);
  // One spy counts through the whole test: 0 after the hidden caption, 1 after the shown one,
  // still 1 after the hidden EQ caption.
  QSignalSpy blocks(&s, &UCBlockInput::LabelClick);
  Click(&s, s.CaptionRect(7).center());
  EXPECT_EQ(blocks.count(), 0);
  s.ShowHideAppDsp(true);
  const Drawn shown = DrawnIn(s, s.BlockRect(7), s.CaptionRect(7));
  EXPECT_EQ(shown.leftBorder, kBoxBorder);
  EXPECT_GT(shown.textPixels, 0);
  Click(&s, s.CaptionRect(7).center());
  ASSERT_EQ(blocks.count(), 1);
  EXPECT_EQ(blocks[0][0].toInt(), 7);
  s.ShowHideEq(false);
  Click(&s, s.CaptionRect(4).center());
  EXPECT_EQ(blocks.count(), 1);
  const Drawn eq = DrawnIn(s, s.BlockRect(4), s.CaptionRect(4));
  EXPECT_EQ(eq.leftBorder, kBoxBorder);
  EXPECT_EQ(eq.textPixels, 0);
}

TEST(UCBlockInputTest, CaptionsComeFromTheDisplayTable) {
  UCBlockInput s;
  InputBlockNames = {"G", "A", "D", "P", "E", "C", "F", "X"};
  s.RefreshCaptions();
  EXPECT_EQ(s.BlockCaption(6), "F");
  // The table is a global, so it is emptied again to keep these letters out of later tests.
  InputBlockNames.clear();
  s.cCaptionInp("CH-Kick", 0x0000FF);
  EXPECT_EQ(s.NameCaption(), "CH-Kick");
}

TEST(UCBlockOutputTest, ClicksReportTheBlockIndexAndTheMute) {
  UCBlockOutput s;
  s.Initialize("M", 2, 0xFFFF00, "CH-OUT 1");
  Show(s);
  EXPECT_FALSE(s.Muted());  // only status 1 is red
  EXPECT_EQ(PixelAt(s, s.MuteRect().left() + 10, 3), QColor(100, 100, 100));
  EXPECT_EQ(Left(s.BlockRect(5)), 3300);  // GAIN before CMP on screen
  EXPECT_EQ(Left(s.BlockRect(4)), 3990);
  QSignalSpy blocks(&s, &UCBlockOutput::LabelClick);
  QSignalSpy mute(&s, &UCBlockOutput::Click);
  Click(&s, s.CaptionRect(3).center());
  Click(&s, s.MuteRect().center());
  // Inside the box but outside its caption: nothing.
  Click(&s, {s.BlockRect(0).center().x(), 1});
  ASSERT_EQ(blocks.count(), 1);
  EXPECT_EQ(blocks[0][0].toInt(), 3);
  EXPECT_EQ(mute.count(), 1);
  s.cCaption(1, "M");
  EXPECT_TRUE(s.Muted());
}

TEST(UCBlockOutputTest, ShowBlockHidesOneOrAllCaptionsAndKeepsTheBoxes) {
  UCBlockOutput s;
  Show(s);
  s.ShowBlock(3, false);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.CaptionVisible(i), i != 3) << i;
  // 8 addresses all blocks at once, as 9 does below; 0 to 7 address one.
  s.ShowBlock(8, false);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(s.CaptionVisible(i)) << i;
    const Drawn d = DrawnIn(s, s.BlockRect(i), s.CaptionRect(i));
    EXPECT_EQ(d.leftBorder, kBoxBorder) << i;
    EXPECT_EQ(d.textPixels, 0) << i;
  }
  s.ShowBlock(9, true);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(s.CaptionVisible(i)) << i;
}
