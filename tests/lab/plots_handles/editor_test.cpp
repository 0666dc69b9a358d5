// The handle sets installed by the parameter editor on the lab window: a drag on one
// calculation plot reaches the editor's handler, which writes the row and the filter,
// re-places the handles of the other plots and marks the target modified.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <array>

#include "lab/params/bands.h"
#include "lab/params/editors.h"
#include "lab/params_windows/lab_window_fixture.h"
#include "lab/plots/handle_math.h"
#include "lab/plots_windows/point_handle.h"
#include "ui/controls/uc_cursor.h"

namespace {

using namespace lab::params;
using lab::plots::windows::UCPlotCalcolate;

class EditorHandles : public lab_window_fixture::LabWindowTest {
 protected:
  void SetUp() override {
    LabWindowTest::SetUp();
    Open();
  }
  static QWidget* Shown(UCPlotCalcolate* p) {
    for (QWidget* c : p->Pic->findChildren<QWidget*>())
      if (dynamic_cast<lab::plots::windows::PointHandle*>(c) && c->isVisibleTo(p->Pic)) return c;
    return nullptr;
  }
  static lab::plots::FreqAxis Axis(UCPlotCalcolate* p) {
    const auto& m = p->Model;
    return {m.XLinear[1], m.PlotWidthPx, m.FreqMin, m.FreqLinScale, m.FreqLogMin, m.FreqLogScale};
  }
};

TEST_F(EditorHandles, ADragWritesTheFilterAndReplacesTheOtherPlots) {
  std::array<UCPlotCalcolate*, 3> plots{Calc(0), Calc(1), Calc(2)};
  for (auto* p : plots) ASSERT_TRUE(p);
  for (auto* p : plots) {
    p->setUcPlotEnabled(true);
    p->MenuPlotType(1);
  }
  // A target filter row, selected in its grid.
  OnTargetEqAddRow();
  OnTargetEqCurveChanged(0, "1000", "-3", "1");
  OnTargetEqItemSelect(0);
  for (auto* p : plots) p->setUcShowCursor(true);
  // The one filter's handle: the only point handle shown.
  QWidget* handle = Shown(plots[1]);
  ASSERT_TRUE(handle);
  TargetModified = 0;
  const QPointF at(4, 4);
  auto send = [&](QEvent::Type t, QPointF p, Qt::MouseButtons held) {
    QMouseEvent e(t, p, handle->mapToGlobal(p), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  send(QEvent::MouseMove, at + QPointF(40, -30), Qt::LeftButton);
  plots[1]->DragTick();
  send(QEvent::MouseButtonRelease, at, Qt::NoButton);
  const double f = TargetPeqFilters[0].Freq;
  EXPECT_NE(f, 1000);
  EXPECT_GT(TargetPeqFilters[0].Gain, 0);
  EXPECT_EQ(TargetEqBands.Rows[0].Col1, QString::number(std::lround(f)));
  EXPECT_NE(TargetModified, 0);
  // The other magnitude plots show the filter where it now stands.
  for (int i : {0, 2}) {
    QWidget* other = Shown(plots[std::size_t(i)]);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->x() + 4, lab::plots::FreqToPlotX(Axis(plots[std::size_t(i)]), f)) << i;
  }
}

}  // namespace

namespace {

TEST_F(EditorHandles, ACorrectionBandDragWritesTheBandAndMovesItOnTheOtherPlots) {
  std::array<UCPlotCalcolate*, 3> plots{Calc(0), Calc(1), Calc(2)};
  ViewState.ShowCorrHandles = {1, 0};
  for (auto* p : plots) {
    p->setUcPlotEnabled(true);
    p->MenuPlotType(1);
  }
  MagnCorrParams.AutoBands = false;
  OnCorrCurveChanged(0, 0, "1000", "0.33", "50");
  auto cursor = [](UCPlotCalcolate* p) -> UCCursor* {
    for (UCCursor* c : p->Pic->findChildren<UCCursor*>())
      if (c->isVisibleTo(p->Pic)) return c;
    return nullptr;
  };
  UCCursor* c = cursor(plots[1]);
  ASSERT_TRUE(c);
  const QPointF at(4, 4);
  auto send = [&](QEvent::Type t, QPointF p, Qt::MouseButtons held) {
    QMouseEvent e(t, p, c->mapToGlobal(p), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(c, &e);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  EXPECT_TRUE(CorrDragActive[0]);
  send(QEvent::MouseMove, at + QPointF(25, -40), Qt::LeftButton);
  plots[1]->DragTick();
  send(QEvent::MouseButtonRelease, at, Qt::NoButton);
  EXPECT_FALSE(CorrDragActive[0]);
  const double percent = CorrMagnBands.Rows[0].Col3.toDouble();
  EXPECT_GT(percent, 50);
  EXPECT_GT(CorrMagnBands.Rows[0].Col1.toDouble(), 1000);
  // The same band on the other plots stands at the new percent.
  for (int i : {0, 2}) {
    UCCursor* other = cursor(plots[std::size_t(i)]);
    ASSERT_TRUE(other) << i;
    const double H = plots[std::size_t(i)]->Pic->height();
    EXPECT_NEAR(other->y() + 4, lab::plots::PercentToPlotY(H, percent), 0.5) << i;
    EXPECT_EQ(other->Look(), 1) << i;  // and is the one filled
  }
}

}  // namespace
