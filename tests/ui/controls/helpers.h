#pragma once
// Small helpers of the control tests: show a widget on the offscreen screen, read a
// pixel of what it paints, and click or drag at a point.

#include <QImage>
#include <QTest>
#include <QWidget>

namespace controls_test {

inline void Show(QWidget& w) {
  w.show();
  w.activateWindow();
  (void)QTest::qWaitForWindowActive(&w);
}

// The colour the widget paints at (x, y).
inline QColor PixelAt(QWidget& w, int x, int y) {
  return QColor(w.grab().toImage().pixel(x, y));
}

inline void Click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseClick(w, b, Qt::NoModifier, at);
}

}  // namespace controls_test
