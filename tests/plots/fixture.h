#pragma once
// Shared set-up of the plot tests: start-up grids, clean globals, mouse events sent
// straight to a widget (so a move carries exactly the buttons the test says), and pixels
// of a plot's kept image.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "devices/state.h"
#include "link/plugin/state.h"
#include "plots/plot_widget.h"
#include "plots/state.h"
#include "tables/grids.h"
#include "ui/controls/state.h"
#include "ui/language/state.h"

namespace plots_test {

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDisplayGrids();
    ResetPlotsState();
    ResetDevicesState();
    ResetControlsState();
    ResetPluginState();
    LanguageIndex = 0;
  }
  void TearDown() override { ResetPlotsState(); }
};

inline void Send(QWidget* w, QEvent::Type t, QPointF local, Qt::MouseButton b, Qt::MouseButtons held) {
  QMouseEvent e(t, local, w->mapToGlobal(local), b, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
// Positions in the coordinates of the widget's parent (the plot picture for handles).
inline QPointF Local(QWidget* w, QPointF inParent) { return inParent - QPointF(w->pos()); }
inline void Press(QWidget* w, QPointF inParent) {
  Send(w, QEvent::MouseButtonPress, Local(w, inParent), Qt::LeftButton, Qt::LeftButton);
}
inline void Move(QWidget* w, QPointF inParent, Qt::MouseButtons held = Qt::LeftButton) {
  Send(w, QEvent::MouseMove, Local(w, inParent), Qt::NoButton, held);
}
inline void Release(QWidget* w, QPointF inParent) {
  Send(w, QEvent::MouseButtonRelease, Local(w, inParent), Qt::LeftButton, Qt::NoButton);
}
inline QPointF Centre(QWidget* w) { return QPointF(w->pos()) + QPointF(w->width() / 2.0, w->height() / 2.0); }

// Shows the plot at w x h pixels so that it lays itself out.
inline void ShowAt(QWidget& w, int width, int height) {
  w.resize(width, height);
  w.show();
  QApplication::processEvents();
}

inline QRgb KeptPixel(plots::PlotWidget& p, int x, int y) { return p.Pic()->Surface().Kept().pixel(x, y); }

}  // namespace plots_test
