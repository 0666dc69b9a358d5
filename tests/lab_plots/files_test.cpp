// The trace layout files: names, 72 bytes, a kept tail, and files that cannot be used.

#include <QFile>

#include "fixture.h"
#include "lab/plots/layout_files.h"
#include "platform/fileio/file_io.h"

using namespace lab;
using namespace lab::plots;

namespace {

using plotfiles::Read;
using plotfiles::Write;

}  // namespace

// Order and shown files have the same size: the five views hold 5 + 10 + 7 + 7 + 7 = 36 traces,
// each a two-byte number, which makes 72 bytes. Only index 2 is saved, so loading index 1 later
// finds no file and returns nothing, without a warning.
TEST_F(PlotFixture, LayoutFilesRoundTripUnderTheIndexGiven) {
  // This must stay a permutation of 0..9. The loader replaces any other order with the view's
  // default, and the comparison below would fail.
  model.TraceOrder[1] = {0, 1, 9, 2, 3, 4, 5, 6, 7, 8};
  model.TraceTable[0][4].Shown = 0;
  ASSERT_TRUE(SavePlotPosTraces(model, 2));
  ASSERT_TRUE(SavePlotTraces(model, 2));
  EXPECT_TRUE(TraceOrderFilePath(2).endsWith("Tmp/PlotPosTraces2.tmp"));
  EXPECT_TRUE(TraceShownFilePath(0).endsWith("Tmp/PlotTraces0.tmp"));
  EXPECT_EQ(Read(TraceOrderFilePath(2)).size(), 72);
  EXPECT_EQ(Read(TraceShownFilePath(2)).size(), 72);
  const auto stored = LoaPlotPosTraces(model, 2);
  ASSERT_TRUE(stored);
  for (int v = 0; v < 5; ++v) EXPECT_EQ((*stored)[std::size_t(v)], model.TraceOrder[std::size_t(v)]);
  // A second model starts with its own ticks, so the 0 found in it can only have come from the
  // file.
  PlotModel other;
  other.InitCurve({4, 9, 6, 6, 6}, std::nullopt);
  EXPECT_TRUE(LoaPlotTraces(other, 2));
  EXPECT_EQ(other.TraceTable[0][4].Shown, 0);
  EXPECT_EQ(other.TraceTable[0][3].Shown, -1);
  EXPECT_FALSE(LoaPlotPosTraces(model, 1));  // no file
  EXPECT_EQ(LayoutWarnings, 0);
}

TEST_F(PlotFixture, LayoutFileTailKeptAndDefaultsWithoutFile) {
  // Eight bytes more than the layout needs: saving must rewrite the first 72 and leave the rest as
  // it was.
  Write(TraceShownFilePath(0), QByteArray(80, '\x07'));
  ASSERT_TRUE(SavePlotTraces(model, 0));
  const QByteArray b = Read(TraceShownFilePath(0));
  ASSERT_EQ(b.size(), 80);
  EXPECT_EQ(b.mid(72), QByteArray(8, '\x07'));
  EXPECT_EQ(quint8(b[0]), 0xFF);  // -1, shown
  PlotModel fresh;
  fresh.InitCurve({4, 9, 6, 6, 6}, std::nullopt);
  // The load reports false but still sets ticks: the magnitude view is left with its two default
  // traces.
  EXPECT_FALSE(LoaPlotTraces(fresh, 1));
  QStringList magn;
  for (const auto& r : fresh.TraceTable[1]) if (r.Shown) magn << r.Name;
  EXPECT_EQ(magn, (QStringList{"IR-CS", "IR-CS Equalized"}));
}

TEST_F(PlotFixture, BadLayoutFilesGiveThatViewsDefaultsAndOneWarning) {
  LayoutWarnings = 0;
  // Views 0 and 1 whole and valid, view 2 no permutation, the rest missing (short file).
  QByteArray b;
  // Low byte first, two bytes a value. The 5 + 10 + 7 values put below fill 44 of the 72 bytes, so
  // views 3 and 4 have no data.
  auto put = [&](std::int16_t v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
  for (std::int16_t v : {4, 3, 2, 1, 0}) put(v);
  for (std::int16_t v = 0; v < 10; ++v) put(v);
  for (std::int16_t v : {0, 0, 0, 0, 0, 0, 0}) put(v);
  Write(TraceOrderFilePath(0), b);
  // One answer is scripted although three views are unusable, because the warning is given per
  // file, not per view.
  gui_.Expect(gui::Answer::Ok);
  const auto stored = LoaPlotPosTraces(model, 0);
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)[0], (std::vector<std::int16_t>{4, 3, 2, 1, 0}));
  EXPECT_EQ((*stored)[2], DefaultTraceOrder(2));
  EXPECT_EQ((*stored)[4], DefaultTraceOrder(4));
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_TRUE(gui_.Boxes()[0].text.contains("PlotPosTraces0.tmp"));

  // A failed write returns false and warns once until a write succeeds.
  fileio::TestWriteFaults.FailRename = true;
  gui_.Expect(gui::Answer::Ok);
  EXPECT_FALSE(SavePlotTraces(model, 1));
  EXPECT_FALSE(SavePlotPosTraces(model, 1));
  fileio::TestWriteFaults = {};
  // Two boxes in all: one from the load above and one for both failed saves together.
  EXPECT_EQ(gui_.Boxes().size(), 2u);
  EXPECT_TRUE(SavePlotTraces(model, 1));
}
