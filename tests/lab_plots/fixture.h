#pragma once
// Shared set-up of the lab plot tests: fresh results and ranges, the tables built, the
// dialog seam scripted, and the standard ranges of a new IR.

#include <gtest/gtest.h>

#include <QStringList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "lab/lab_hook_fakes.h"
#include "lab/plots/plot_model.h"
#include "lab/results/results.h"
#include "lab/shell/state.h"
#include "platform/gui/scripted_gui.h"
#include "ui/common/state.h"

class PlotFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lab::ResetLabResults();
    lab::plots::ResetTraceColors();
    lab::plots::InitPlotTables();
    ::DecimalComma = false;
    gui::Install(&gui_);
    AeqFolder = dir_.path();
    for (int i = 0; i < 3; ++i) {
      lab::CalcPlotRangeTime[i].XMin = 0;
      lab::CalcPlotRangeTime[i].XMax = 0.5;
      lab::CalcPlotRangeMagn[i] = {10, 22000, 0, 0, -15, 15, 0};
      lab::CalcPlotRangeUnwrap[i] = {0, 0, -540, 180, -540, 180, 0};
      lab::CalcPlotRangeGroupDly[i] = {0, 0, -10, 10, -10, 10, 0};
    }
    model.InitCurve({4, 9, 6, 6, 6}, std::nullopt);
    model.ucPlotEnabled = true;
    // The lab window and the other plot families are not here.
    lab_testing::RecordWindowHooks();
    lab_testing::RecordRecolourHooks();
  }
  void TearDown() override { gui::Install(nullptr); }

  gui::ScriptedGui gui_;
  QTemporaryDir dir_;
  lab::plots::PlotModel model;
};

// The texts of the X (or Y) labels in slot order, "_" for a hidden one, trailing hidden ones
// dropped.
inline QStringList VisibleLabels(const lab::plots::GridModel& g, bool x) {
  QStringList out;
  if (x) {
    for (const auto& l : g.X) out << (l.Visible ? l.Text : QStringLiteral("_"));
  } else {
    for (const auto& l : g.Y) out << (l.Visible ? l.Text : QStringLiteral("_"));
  }
  while (!out.isEmpty() && out.back() == QLatin1String("_")) out.pop_back();
  return out;
}

// One row of an axis-label table: the view's range (s on view 0), its shift and scale, and
// the X (or Y) label texts expected.
struct AxisCase {
  const char* what;
  int view;
  double lo, hi;
  double shift;
  int linear;
  bool xLabels;
  QStringList expect;
};

// Sets each case on plot index 0 of `m`, computes a 1000 x 600 grid and checks the labels.
inline void CheckAxisCases(lab::plots::PlotModel& m, const std::vector<AxisCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m.ucPlotType = std::int16_t(c.view);
    m.XLinear[std::size_t(c.view)] = std::int16_t(c.linear);
    if (c.view == 0) {
      m.TimeRange().XMin = c.lo;
      m.TimeRange().XMax = c.hi;
      m.ShiftTimeMs = c.shift;
    } else if (c.view == 1) {
      m.MagnRange().YMin = c.lo;
      m.MagnRange().YMax = c.hi;
      m.ShiftMagnDb = c.shift;
    } else if (c.view == 3) {
      m.UnwrapRange().YMin = c.lo;
      m.UnwrapRange().YMax = c.hi;
    } else if (c.view == 4) {
      m.GroupDlyRange().YMin = c.lo;
      m.GroupDlyRange().YMax = c.hi;
    }
    const lab::plots::GridModel g = m.ComputeGrid(1000, 600);
    EXPECT_EQ(VisibleLabels(g, c.xLabels), c.expect);
    m.XLinear.fill(0);
    m.ShiftTimeMs = m.ShiftMagnDb = 0;
  }
}

// Whole files of the layout and colour tests.
namespace plotfiles {
inline QByteArray Read(const QString& p) {
  QFile f(p);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline void Write(const QString& p, const QByteArray& b) {
  QDir().mkpath(QFileInfo(p).absolutePath());
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b);
}
}  // namespace plotfiles
