/*
 * Checks the level meter and the latency row. The meter tests set a level with printMeter, then
 * read the palette index of each row of the bar image and compare it with the row that MeterRow
 * gives for that level; one test checks the painted pixels instead. The latency tests drive a row
 * of up to eight boxes through its setters and mouse clicks, and they depend on globals that the
 * fixture resets.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>

#include "helpers.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_bar_meter_h_ctrl.h"
#include "ui/controls/uc_latency_link.h"

using controls_test::Click;
using controls_test::PixelAt;
using controls_test::Show;

namespace {

constexpr int kOff = 5, kGreen = 12, kRed = 13, kOrange = 15;

// Palette index of buffer row r (row 0 at the bottom).
int Row(const UCBarMeterHCtrl& m, int r) {
  return m.Bar().pixelIndex(3, m.SurfaceHeightRows() - 1 - r);
}

// The lit rows as [first, last] of each colour, checked row by row against `lit`.
void ExpectLitUpTo(const UCBarMeterHCtrl& m, int top, int bottomRow = 0) {
  // The limits 222 and 185 are the marks of a 240-row meter, so this check fits only that height.
  // bottomRow itself stays unlit, and a top of -1 means no lit row.
  for (int r = 0; r < m.SurfaceHeightRows(); ++r) {
    int want = kOff;
    if (r > bottomRow && r <= top) want = r > 222 ? kRed : r > 185 ? kOrange : kGreen;
    ASSERT_EQ(Row(m, r), want) << "row " << r << " lit to " << top;
  }
}

}  // namespace

TEST(UCBarMeterTest, ScaleOfA240PixelMeter) {
  UCBarMeterHCtrl m;
  m.resize(8, 240);
  m.printMeter(-70);
  EXPECT_EQ(m.SurfaceHeightRows(), 240);
  EXPECT_EQ(m.BottomRowIndex(), 0);
  // The marks divide the height into 13 equal parts: 240 * 12 / 13 = 221.5, rounded to 222, and
  // 240 / 13 = 18.5 gives 18 for mark 12.
  EXPECT_EQ(m.SegmentRow(1), 222);
  EXPECT_EQ(m.SegmentRow(2), 203);
  EXPECT_EQ(m.SegmentRow(3), 185);
  EXPECT_EQ(m.SegmentRow(12), 18);
  EXPECT_EQ(m.Bar().size(), QSize(7, 240));
  ExpectLitUpTo(m, -1);
}

TEST(UCBarMeterTest, SegmentColoursAroundEachThreshold) {
  UCBarMeterHCtrl m;
  m.resize(8, 240);
  struct Case {
    float dB;
    int top;
  } cases[] = {
      {0, 240},     {3.5f, 240},  // above 0 is drawn as 0 dB
      {-1, 231},                  // red starts above -2 dB
      {-2, 222},    {-2.1f, 221}, {-5, 203},
      {-8, 185},    {-8.1f, 184},  // green below -8 dB
      {-35, 18},    {-49, 1},     {-50, 0}, {-70, 0},
  };
  for (const Case& c : cases) {
    m.printMeter(c.dB);
    // Rows run linearly between marks: -49 dB is 1/15 of the way from -50 (row 0) to -35 (row 18),
    // so 1.2 gives row 1.
    EXPECT_EQ(m.MeterRow(std::clamp(double(c.dB), -60.0, 0.0)), c.top) << c.dB;
    ExpectLitUpTo(m, c.top);
  }
  // A -8 dB level shows orange at its top, -8.1 only green.
  m.printMeter(-8);
  // Row 185 is the last green one. -7.9 dB gives 185 + 18 * 0.1 / 3 = 185.6, so it reaches row
  // 186, the first orange one.
  EXPECT_EQ(Row(m, 185), kGreen);
  m.printMeter(-7.9f);
  EXPECT_EQ(Row(m, 186), kOrange);
  m.printMeter(-1.9f);
  EXPECT_EQ(Row(m, 223), kRed);
}

TEST(UCBarMeterTest, OddHeightLightsTheBottomRowAsGreen) {
  UCBarMeterHCtrl m;
  m.resize(8, 241);
  m.printMeter(-49);
  EXPECT_EQ(m.SurfaceHeightRows(), 240);
  // An odd height loses one row, and the bottom index drops to -1. Row 0 is then above the bottom
  // and can light up, which it never does at height 240.
  EXPECT_EQ(m.BottomRowIndex(), -1);
  EXPECT_GE(m.MeterRow(-49), 0);
  EXPECT_EQ(Row(m, 0), kGreen);
  m.printMeter(-50);
  EXPECT_EQ(Row(m, 0), kOff);
}

TEST(UCBarMeterTest, PaintsTheBarOnItsBackground) {
  UCBarMeterHCtrl m;
  m.resize(10, 100);
  Show(m);
  m.printMeter(0);
  EXPECT_EQ(PixelAt(m, 3, 2), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(m, 3, 98), QColor(0, 255, 0));
  EXPECT_EQ(PixelAt(m, 8, 50), QColor(57, 87, 128));  // right of the 7 shown columns
}

class LatencyRow : public ::testing::Test {
 protected:
  void SetUp() override { ResetControlsState(); }
};

TEST_F(LatencyRow, OutputsAreNumberedInputsLettered) {
  UCLatencyLink row;
  CurrentDevice = 3;
  row.Inizialize(4);
  EXPECT_DOUBLE_EQ(row.WidthTwips(), 2805);
  const int lefts[] = {60, 750, 1440, 2130};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(row.BoxVisible(i), i < 4) << i;
    if (i < 4) {
      EXPECT_EQ(row.BoxRect(i).left(), lefts[i] / 15) << i;
    }
    EXPECT_EQ(row.ChannelLabel(i), QString::number(i + 1)) << i;
  }
  // A zero entry for the current device switches the labels from numbers to letters at the next
  // Inizialize.
  LatencyShown[3] = 0;
  row.Inizialize(2);
  EXPECT_EQ(row.ChannelLabel(0), "A");
  EXPECT_EQ(row.ChannelLabel(1), "B");
  EXPECT_FALSE(row.BoxVisible(2));
}

TEST_F(LatencyRow, LinkedBoxesAreLitAndClicksReportTheIndex) {
  UCLatencyLink row;
  row.Inizialize(8);
  Show(row);
  row.SetLatency(2, "1.25", 1);
  EXPECT_TRUE(row.BoxLit(2));
  EXPECT_EQ(row.BoxText(2), "1.25");
  EXPECT_EQ(PixelAt(row, row.BoxRect(2).left() + 3, row.BoxRect(2).top() + 3), QColor(250, 160, 28));
  row.SetLatency(2, "1.25", 0);
  EXPECT_EQ(PixelAt(row, row.BoxRect(2).left() + 3, row.BoxRect(2).top() + 3), QColor(100, 100, 100));
  QSignalSpy clicks(&row, &UCLatencyLink::LatencyClick);
  Click(&row, row.BoxRect(5).center());
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks[0][0].toInt(), 5);
  row.Inizialize(4);
  // BoxRect still returns a place for a hidden box, so the click lands there and must be ignored.
  Click(&row, row.BoxRect(5).center());  // hidden now
  EXPECT_EQ(clicks.count(), 1);
}
