// The listen plots' trace tables, their two layout files per plot, and the zoom-all fits.

#include <QFile>
#include <cmath>
#include <limits>

#include "fixture.h"
#include "lab/plots/layout_files.h"
#include "lab/plots/listen_tables.h"
#include "lab/results/listen_arrays.h"
#include "platform/fileio/file_io.h"

using namespace lab;
using namespace lab::plots;

namespace {

using plotfiles::Read;
using plotfiles::Write;
// Builds file content from 16-bit values, low byte first, so -1 becomes FF FF and 5 becomes 05 00.
// The damaged files of the tests below are written from such bytes.
QByteArray Values(std::initializer_list<std::int16_t> v) {
  QByteArray b;
  for (std::int16_t x : v) b.append(char(x & 0xFF)).append(char((x >> 8) & 0xFF));
  return b;
}
// The reverse of Values. The quint8 casts stop a byte of 0x80 or more from being sign-extended and
// spoiling the other half of the pair. An odd byte at the end is dropped.
std::vector<std::int16_t> Decode(const QByteArray& b) {
  std::vector<std::int16_t> v;
  for (int i = 0; i + 1 < b.size(); i += 2) v.push_back(std::int16_t(quint8(b[i]) | quint8(b[i + 1]) << 8));
  return v;
}

// A listen model set up as plot index 1, with the order read from that plot's layout file or,
// without one, the default order.
class ListenTables : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    // The counter is global, so it is zeroed before the first read to keep an earlier test's
    // warnings out.
    LayoutWarnings = 0;
    listen.InitCurve(kListenTraceUppers, ReadLayoutOrder(ListenTracePosFilePath(1), listen, ListenDefaultOrder));
    listen.ucPlotIdx = 1;
  }
  // Lists the trace names of one view by position, from 0 up to and including TraceUpper, which is
  // the last index and not a count. It leaves the model switched to that view.
  QStringList TopToBottom(int view, bool shownOnly = false) {
    listen.ucPlotType = std::int16_t(view);
    QStringList names;
    for (int p = 0; p <= listen.TraceUpper[std::size_t(view)]; ++p) {
      const auto& r = listen.TraceTable[std::size_t(view)][std::size_t(listen.TraceAtPosition(p))];
      if (!shownOnly || r.Shown) names << r.Name;
    }
    return names;
  }
  PlotModel listen{ListenPlotVariant()};
};

}  // namespace

TEST_F(ListenTables, DefaultsWithoutFiles) {
  EXPECT_EQ(TopToBottom(0), (QStringList{"IR-C Equalized", "IR-C", "ZOV"}));
  EXPECT_EQ(TopToBottom(1), (QStringList{"IR-CS Equalized", "IR-CS", "IR-C Equalized", "IR-C", "ZOV", "Target",
                                         "PostEQ", "Target + PostEQ"}));
  EXPECT_EQ(TopToBottom(3), (QStringList{"IR-CS Equalized", "IR-CS", "IR-C Equalized", "IR-C", "ZOV"}));
  // After the set-up every trace is shown; the page layout brings the default ticks.
  EXPECT_EQ(TopToBottom(1, true).size(), 8);
  // With no file the call returns false but still sets the default ticks: view 1 goes from eight
  // shown traces to two.
  EXPECT_FALSE(ReadLayoutShown(ListenTraceShownFilePath(1), listen, ListenDefaultShown));
  EXPECT_EQ(TopToBottom(0, true), (QStringList{"IR-C Equalized", "IR-C", "ZOV"}));
  EXPECT_EQ(TopToBottom(1, true), (QStringList{"IR-CS Equalized", "IR-CS"}));
  EXPECT_EQ(TopToBottom(4, true), (QStringList{"IR-CS Equalized", "IR-CS"}));
  EXPECT_EQ(listen.TraceTable[1][5].ColorText, QString::number(TraceColorPostEq));

}

TEST_F(ListenTables, FilesHoldTheLayoutViewByView) {
  SetListenDefaultShown(listen);
  ASSERT_TRUE(WriteLayoutFile(ListenTraceShownFilePath(1), listen, true));
  EXPECT_TRUE(ListenTraceShownFilePath(1).endsWith("/Tmp/PlotTracesListen1.tmp"));
  EXPECT_TRUE(ListenTracePosFilePath(1).endsWith("/Tmp/PlotPosTracesListen1.tmp"));
  // The file holds one 16-bit flag per trace, -1 for shown and 0 for hidden, with the views one
  // after another: 3 + 8 + 5 + 5 + 5 = 26 values.
  EXPECT_EQ(Decode(Read(ListenTraceShownFilePath(1))),
            (std::vector<std::int16_t>{-1, -1, -1, 0, -1, 0, 0, 0, 0, 0, -1, 0, -1, 0, 0, -1, 0, -1, 0, 0, -1, 0, -1, 0, 0, -1}));
  // "ZOV" to the top of plot 1's magnitude view.
  listen.TraceOrder[1] = {3, 1, 5, 4, 2, 6, 7, 0};
  auto& ord = listen.TraceOrder[1];
  // TraceOrder maps a trace to its position. Each round lifts trace 3 by one place and moves the
  // trace that was there down, so the row stays a permutation. From position 4 it passes traces 0,
  // 4, 1 and 7, which ends in {4, 2, 5, 0, 3, 6, 7, 1}.
  while (ord[3] > 0) {
    const std::int16_t p = ord[3];
    ord[3] = std::int16_t(p - 1);
    // Trace 3 already holds p - 1 here, so it must be left out or it would be moved straight back.
    for (std::size_t j = 0; j < ord.size(); ++j)
      if (j != 3 && ord[j] == p - 1) ord[j] = p;
  }
  ASSERT_TRUE(WriteLayoutFile(ListenTracePosFilePath(1), listen, false));
  const auto pos = Decode(Read(ListenTracePosFilePath(1)));
  ASSERT_EQ(pos.size(), 26u);
  // The first three values belong to view 0; the eight of the magnitude view follow.
  EXPECT_EQ(std::vector<std::int16_t>(pos.begin() + 3, pos.begin() + 11), (std::vector<std::int16_t>{4, 2, 5, 0, 3, 6, 7, 1}));
  // Read back for that plot index only.
  PlotModel other{ListenPlotVariant()};
  // The file is read while the arguments of InitCurve are evaluated, before its body runs, so the
  // trace limits are put in place first.
  other.TraceUpper = kListenTraceUppers;
  other.InitCurve(kListenTraceUppers, ReadLayoutOrder(ListenTracePosFilePath(1), other, ListenDefaultOrder));
  EXPECT_EQ(other.TraceOrder[1], listen.TraceOrder[1]);
  PlotModel plot0{ListenPlotVariant()};
  plot0.TraceUpper = kListenTraceUppers;
  plot0.InitCurve(kListenTraceUppers, ReadLayoutOrder(ListenTracePosFilePath(0), plot0, ListenDefaultOrder));
  EXPECT_EQ(plot0.TraceOrder[1], ListenDefaultOrder(1));
  // Plot 0 has no order file in this test; a missing file gives the defaults without a warning.
  EXPECT_EQ(LayoutWarnings, 0);
}

TEST_F(ListenTables, DamagedFilesGiveThatViewsDefaultsAndOneWarning) {
  struct Case {
    const char* what;
    QByteArray order, shown;
    // -2 means that the file is intact and no warning is expected for it.
    int badOrderView, badShownView;  // -1: the whole file is short
  };
  const QByteArray okOrder = Values({0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4});
  QByteArray twice = okOrder, flag = QByteArray(52, '\0');
  // Byte 6 is the low byte of value 3, the first of view 1, so traces 0 and 1 both claim position
  // 1.
  twice[6] = 1;  // magnitude trace 0 at position 1 as well
  // View 2 starts at value 3 + 8 = 11, so value 12 is the flag of its trace 1.
  flag[2 * 12] = 5;  // a flag of view 2 that is neither 0 nor -1
  // In the short case 46 bytes hold 23 order values, which end two values into view 4, and 10
  // bytes hold 5 flags, which end two flags into view 1.
  const Case cases[] = {
      {"not a permutation", twice, QByteArray(52, '\0'), 1, -2},
      {"a bad flag", okOrder, flag, -2, 2},
      {"short files", okOrder.left(46), QByteArray(10, '\xff'), 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutWarnings = 0;
    gui_.Reset();
    Write(ListenTracePosFilePath(2), c.order);
    Write(ListenTraceShownFilePath(2), c.shown);
    gui_.Expect(gui::Answer::Ok);
    PlotModel m{ListenPlotVariant()};
    m.InitCurve(kListenTraceUppers, std::nullopt);
    const auto stored = ReadLayoutOrder(ListenTracePosFilePath(2), m, ListenDefaultOrder);
    ASSERT_TRUE(stored);
    // Damage costs only the view it is in: view 0 is still expected as the file has it.
    if (c.badOrderView >= 0) {
      EXPECT_EQ((*stored)[std::size_t(c.badOrderView)], ListenDefaultOrder(c.badOrderView));
      EXPECT_EQ((*stored)[0], (std::vector<std::int16_t>{0, 1, 2}));
    }
    if (c.badShownView >= -1) gui_.Expect(gui::Answer::Ok);
    // True even for a damaged file, unlike the false for a missing one.
    EXPECT_TRUE(ReadLayoutShown(ListenTraceShownFilePath(2), m, ListenDefaultShown));
    if (c.badShownView >= 0) {
      const int v = c.badShownView;
      for (int t = 0; t <= m.TraceUpper[std::size_t(v)]; ++t) {
        EXPECT_EQ(m.TraceTable[std::size_t(v)][std::size_t(t)].Shown != 0, ListenDefaultShown(v, t)) << v << "/" << t;
      }
    }
    // One warning per damaged file, however many views it spoils: the short files give 1 + 1 = 2.
    const int expected = (c.badOrderView >= 0) + (c.badShownView >= -1);
    EXPECT_EQ(LayoutWarnings, expected);
    ASSERT_EQ(int(gui_.Boxes().size()), expected);
    // The order file is read first, so its message is the first box.
    if (c.badOrderView >= 0) {
      EXPECT_TRUE(gui_.Boxes()[0].text.contains("PlotPosTracesListen2.tmp"));
    }
  }
}

TEST_F(ListenTables, ZoomAllFitsTheStoredCurvesOfThisPlotOnly) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int view;
    ResultArray* array;
    std::vector<double> values;
    double lo, hi;
  };
  // The expected unwrap limits are multiples of 180 around the data, -500..1000 giving -540..1080,
  // and the group delay limits are multiples of 10, -12..25 giving -20..30.
  const Case cases[] = {
      {"magnitude 3..12 keeps 0 dB", 1, &ListenAeqMagn, {3, 7.5, 12}, -1, 13},
      {"unwrap -500..1000", 3, &ListenIrCutEqPhaseUnwrap, {-500, 20, 1000}, -540, 1080},
      {"unwrap 0..170", 3, &ListenAeqPhaseUnwrap, {0, 170}, -180, 180},
      {"group delay -12..25", 4, &ListenAeqGroupDly, {-12, 25}, -20, 30},
      {"group delay -50..-35", 4, &ListenAeqGroupDly, {-50, -35}, -60, -20},
      {"group delay 12..25 stays below the data", 4, &ListenAeqGroupDly, {12, 25}, 0, 30},
      {"group delay 30..39 keeps a span", 4, &ListenIrCutGroupDly, {30, 39}, 20, 40},
      {"non-finite samples skipped", 4, &ListenIrCutGroupDly, {inf, 30, 39, -inf}, 20, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The curves are globals. Without clearing them all, the curve of an earlier case would widen
    // the fit of the next one.
    for (ResultArray* a : {&ListenIrCutMagn, &ListenIrCutSmoothMagn, &ListenTargetMagn, &ListenAeqMagn,
                           &ListenIrCutEqMagn, &ListenPostEqMagn, &ListenTargetPostEqMagn, &ListenIrCutSmoothEqMagn,
                           &ListenIrCutPhaseUnwrap, &ListenIrCutSmoothPhaseUnwrap, &ListenAeqPhaseUnwrap,
                           &ListenIrCutEqPhaseUnwrap, &ListenIrCutSmoothEqPhaseUnwrap, &ListenIrCutGroupDly,
                           &ListenIrCutSmoothGroupDly, &ListenAeqGroupDly, &ListenIrCutEqGroupDly,
                           &ListenIrCutSmoothEqGroupDly})
      a->clear();
    // Puts the group delay range of every plot back to -10..10, which the check on plot 0 below
    // relies on.
    for (auto& r : ListenPlotRangeGroupDly) r = {0, 0, -10, 10, -10, 10, 0};
    *c.array = c.values;
    listen.ucPlotType = std::int16_t(c.view);
    // Non-zero shifts, so that the check for 0 proves that Adapt cleared the one of this view.
    listen.ShiftMagnDb = listen.ShiftUnwrapDeg = listen.ShiftGroupDlyMs = 3;
    ASSERT_TRUE(listen.Adapt());
    // Index 1 is the ucPlotIdx given in SetUp.
    const PlotRange& r = c.view == 1 ? ListenPlotRangeMagn[1] : c.view == 3 ? ListenPlotRangeUnwrap[1] : ListenPlotRangeGroupDly[1];
    EXPECT_EQ(r.YMin, c.lo);
    EXPECT_EQ(r.YMax, c.hi);
    EXPECT_EQ(c.view == 1 ? listen.ShiftMagnDb : c.view == 3 ? listen.ShiftUnwrapDeg : listen.ShiftGroupDlyMs, 0);
    if (c.view == 4) {
      EXPECT_EQ(ListenPlotRangeGroupDly[0].YMin, -10);  // the other plots keep theirs
    }
  }
  // The time view: the stored curves' times; zoom-out has no 10 s limit but stays finite.
  ListenTimeFirst = -0.5;
  // The stored times span 7.5 + 0.5 = 8 s, and one step of zooming out doubles that to 16.
  ListenTimeLast = 7.5;
  listen.ucPlotType = 0;
  ASSERT_TRUE(listen.Adapt());
  EXPECT_EQ(ListenPlotRangeTime[1].XMin, -0.5);
  EXPECT_EQ(ListenPlotRangeTime[1].XMax - ListenPlotRangeTime[1].XMin, 8);
  ASSERT_TRUE(listen.StepZoom(false));
  EXPECT_EQ(ListenPlotRangeTime[1].XMax - ListenPlotRangeTime[1].XMin, 16);
  // This span of 2e308 is beyond the largest double, about 1.8e308, so the step must be refused
  // and the range left as it was.
  ListenPlotRangeTime[1].XMin = -1e308;
  ListenPlotRangeTime[1].XMax = 1e308;
  EXPECT_FALSE(listen.StepZoom(false));
  EXPECT_EQ(ListenPlotRangeTime[1].XMax, 1e308);
  // Back to the default: the stored curves' times, and the file's unwrap range.
  ASSERT_TRUE(listen.ToOriginal());
  EXPECT_EQ(ListenPlotRangeTime[1].XMin, -0.5);
  EXPECT_EQ(ListenPlotRangeTime[1].XMax, 7.5);
  // After the reset -720 and 360 must be the limits, not the -100 and 100 stored beside them.
  ListenPlotRangeUnwrap[1] = {0, 0, -720, 360, -100, 100, 0};
  listen.ucPlotType = 3;
  ASSERT_TRUE(listen.ToOriginal());
  EXPECT_EQ(ListenPlotRangeUnwrap[1].YMin, -720);
  EXPECT_EQ(ListenPlotRangeUnwrap[1].YMax, 360);
}
