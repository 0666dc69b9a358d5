// The verify selector on its own hand-over, and the verify trace map.

#include <gtest/gtest.h>

#include <QTest>

#include "lab/plots/trace_tables.h"
#include "lab/plots/verify_tables.h"
#include "lab/plots_windows/sel_trace_verify.h"
#include "lab/results/listen_arrays.h"

using namespace lab::plots;
using lab::plots::windows::UCSelTraceVerify;

namespace {

// Converts twips to pixels at 15 twips each, adding 0.5 before the cut so that it rounds to
// nearest: 980 twips give 65.33 and become 65, 1000 give 66.67 and become 67.
int Px(double twips) { return int(twips / 15.0 + 0.5); }

// The hand-over of a view with `n` traces in index order, all shown.
void HandOver(int view, int n) {
  InitPlotTables();
  // The selector tables are globals that outlive a test, so both are emptied first; otherwise
  // push_back would add to the rows of the test before.
  VerifyTraceSelectorRecords.clear();
  VerifyTraceSelectorOrder.clear();
  for (int i = 0; i < n; ++i) {
    // The colour travels as decimal text: trace 0 gets "255", trace 1 "510". Shown is -1 for on
    // and 0 for off.
    VerifyTraceSelectorRecords.push_back({std::int16_t(i), -1, VerifyTraceNames[std::size_t(view)][i],
                                          QString::number(0x0000FF * (i + 1))});
    VerifyTraceSelectorOrder.push_back(std::int16_t(i));
  }
  VerifyTraceSelectorFirst = 0;
}

}  // namespace

TEST(VerifySelector, NameClickBringsTheTraceToTheTopAndReports) {
  HandOver(1, 6);
  UCSelTraceVerify sel(nullptr);
  std::vector<std::pair<int, int>> events;
  sel.UpdateTraceList = [&](std::int16_t p, std::int16_t t) { events.emplace_back(p, t); };
  sel.InizializeTraceSelector(2);
  // Six rows of 220 twips plus 320 around them make 1640; the three rows of the time view make 980
  // further down.
  EXPECT_EQ(sel.SelFullHeight, 1640);
  // isVisibleTo asks whether a row would appear if the selector did. The selector is never shown
  // in this test, so isVisible would be false for every row.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(sel.Rows[std::size_t(i)].frame->isVisibleTo(&sel)) << i;
  EXPECT_FALSE(sel.Rows[6].frame->isVisibleTo(&sel));

  sel.ClickName(3);  // "IR-CS After"
  // Indexed by trace, each value is that trace's place from the top. Trace 3 goes to place 0,
  // traces 0 to 2 that stood above it move down by one, and 4 and 5 stay.
  const std::vector<std::int16_t> want{1, 2, 3, 0, 4, 5};
  EXPECT_EQ(sel.SelRowOrder, want);
  EXPECT_EQ(VerifyTraceSelectorOrder, want);  // written back before the event
  ASSERT_EQ(events.size(), 1u);
  // The first number is the one given to InizializeTraceSelector, the second the trace now on top.
  EXPECT_EQ(events[0], std::make_pair(2, 3));
  EXPECT_EQ(sel.Rows[3].area->toolTip(), QStringLiteral("IR Cut Smooth After"));
  // Rows are placed by their order value: trace 3 at 225 twips is y 15, trace 0 at 445 twips is y
  // 30.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sel.Rows[std::size_t(i)].frame->y(), Px(225 + 220 * want[std::size_t(i)])) << i;

  sel.ClickName(3);  // already on top: no move, still an event
  EXPECT_EQ(sel.SelRowOrder, want);
  EXPECT_EQ(events.size(), 2u);

  // The event names trace 3, the one on top, and not the trace whose check was clicked.
  sel.ClickCheck(5);  // hides, keeps every row, same top trace
  EXPECT_EQ(VerifyTraceSelectorRecords[5].Shown, 0);
  EXPECT_EQ(sel.SelRowOrder, want);
  EXPECT_EQ(events.back(), std::make_pair(2, 3));
  sel.ClickCheck(5);
  EXPECT_EQ(VerifyTraceSelectorRecords[5].Shown, -1);
}

// A row answers a click anywhere on its square and name, and shows the long name there;
// the check image stays above the click area where the two meet.
TEST(VerifySelector, TheRowsClickAreaCoversSquareAndName) {
  HandOver(1, 6);
  UCSelTraceVerify sel(nullptr);
  std::vector<std::pair<int, int>> events;
  sel.UpdateTraceList = [&](std::int16_t p, std::int16_t t) { events.emplace_back(p, t); };
  sel.InizializeTraceSelector(2);
  sel.show();
  const auto& row = sel.Rows[2];
  // The area is 113 pixels wide, so its last column is x 112. That is also Px(1665) + 1, the point
  // used below to test the overlap with the check image.
  EXPECT_EQ(row.area->geometry(), QRect(0, 0, Px(1695), row.frame->height()));
  const int mid = row.frame->height() / 2;
  // childAt returns the topmost child at a point, so the result shows the stacking order as well
  // as the geometry.
  auto hit = [&](int x) { return row.frame->childAt(x, mid); };
  EXPECT_EQ(hit(Px(60) + 2), row.area);      // the colour square
  EXPECT_EQ(hit(Px(1000)), row.area);        // the name
  EXPECT_EQ(hit(Px(1665) + 1), row.check);   // where they meet
  EXPECT_EQ(hit(Px(1760)), row.check);
  EXPECT_EQ(row.area->toolTip(), QStringLiteral("IR Cut Smooth Before"));

  // The area starts at the frame's origin, so frame coordinates serve as its own. The check image
  // starts elsewhere and needs mapFrom below.
  QTest::mouseClick(hit(Px(60) + 2), Qt::LeftButton, {}, QPoint(Px(60) + 2, mid));
  EXPECT_EQ(sel.SelRowOrder[2], 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(VerifyTraceSelectorRecords[2].Shown, -1);
  // The points are relative to the row's frame, so they still hold after the first click has moved
  // the row to the top.
  QWidget* check = hit(Px(1665) + 1);
  QTest::mouseClick(check, Qt::LeftButton, {}, check->mapFrom(row.frame, QPoint(Px(1665) + 1, mid)));
  EXPECT_EQ(VerifyTraceSelectorRecords[2].Shown, 0);
}

TEST(VerifySelector, TimeViewHeightsAndFolding) {
  HandOver(0, 3);
  UCSelTraceVerify sel(nullptr);
  sel.InizializeTraceSelector(0);
  EXPECT_EQ(sel.SelFullHeight, 980);
  EXPECT_FALSE(sel.Rows[3].frame->isVisibleTo(&sel));
  EXPECT_EQ(sel.height(), Px(980));
  sel.ToggleSelectorSize();
  EXPECT_EQ(sel.SelExpanded, 0);
  // Folding changes the widget's height to 14 pixels; the next call must bring back both the
  // unfolded state and the full height.
  EXPECT_EQ(sel.height(), Px(210));
  sel.InizializeTraceSelector(0);  // a view switch always unfolds
  EXPECT_EQ(sel.SelExpanded, 1);
  EXPECT_EQ(sel.SelFullHeight, 980);
}

TEST(VerifySelector, LongNamesOnlyForVerifyTraces) {
  const char* const pairs[][2] = {{"IR-C Before", "IR Cut Before"},     {"IR-C After", "IR Cut After"},
                                  {"IR-CS Before", "IR Cut Smooth Before"}, {"IR-CS After", "IR Cut Smooth After"},
                                  {"IR-C Equalized", "IR Cut Equalized"}, {"IR-CS Equalized", "IR Cut Smooth Equalized"},
                                  {"IR-C", ""},                           {"ZOV", ""}};
  for (const auto& p : pairs) EXPECT_EQ(VerifyTraceLongName(QString::fromLatin1(p[0])), QString::fromLatin1(p[1]));
}

// Every array holds one distinct number, so the front of X and Y tells exactly which array the map
// picked. In the time view the linear flag switches Y between dB and linear values and leaves the
// time axis alone; in the other views it switches X between log and linear frequency and leaves Y
// alone.
TEST(VerifyTraceMap, EachFamilyOnItsOwnAxis) {
  using namespace lab;
  ListenIrCutFreqLog = {1};
  ListenIrCutFreqLin = {2};
  VerifyFreqLog = {3};
  VerifyFreqLin = {4};
  ListenAeqFreqLog = {5};
  ListenAeqFreqLin = {6};
  ListenIrCutTime = {7};
  VerifyIrCutTime = {8};
  ListenIrCutEqTime = {9};
  ListenIrCutDb = {10};
  ListenIrCutLin = {11};
  VerifyIrCutDb = {12};
  VerifyIrCutLin = {13};
  ListenIrCutEqDb = {14};
  ListenIrCutEqLin = {15};
  ListenIrCutSmoothMagn = {16};
  VerifyIrCutSmoothGroupDly = {17};
  ListenIrCutSmoothEqPhaseUnwrap = {18};
  struct Row {
    int view, trace;
    bool lin;
    double x, y;
  };
  const Row rows[] = {
      {0, 0, false, 7, 10}, {0, 0, true, 7, 11},  {0, 1, false, 8, 12}, {0, 1, true, 8, 13},
      {0, 2, false, 9, 14}, {0, 2, true, 9, 15},  {1, 2, false, 1, 16}, {1, 2, true, 2, 16},
      {4, 3, false, 3, 17}, {4, 3, true, 4, 17},  {3, 5, false, 5, 18}, {3, 5, true, 6, 18},
  };
  for (const Row& r : rows) {
    const TraceArrays a = VerifyTraceData(r.view, r.trace, r.lin);
    SCOPED_TRACE(testing::Message() << "view " << r.view << " trace " << r.trace << " lin " << r.lin);
    // This must stop the test on failure, since front() on an empty array is undefined.
    ASSERT_TRUE(a.Present);
    EXPECT_EQ(a.X.front(), r.x);
    EXPECT_EQ(a.Y.front(), r.y);
  }
  // One past the end in each direction: the time view has traces 0 to 2, the magnitude view 0 to
  // 5, and the views end at 4.
  EXPECT_FALSE(VerifyTraceData(0, 3, false).Present);
  EXPECT_FALSE(VerifyTraceData(1, 6, false).Present);
  EXPECT_FALSE(VerifyTraceData(5, 0, false).Present);
  // Comparing addresses proves that the views refer to the global arrays themselves and not to
  // copies.
  EXPECT_EQ(VerifyViewArrays(1)[2].data(), ListenIrCutSmoothMagn.data());
  EXPECT_EQ(VerifyViewArrays(4)[3].data(), VerifyIrCutSmoothGroupDly.data());
}
