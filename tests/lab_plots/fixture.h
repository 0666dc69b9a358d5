#pragma once
// Shared set-up of the lab plot tests: fresh results and ranges, the tables built, the
// dialog seam scripted, and the standard ranges of a new IR.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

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
