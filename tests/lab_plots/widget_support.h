#pragma once
// Mouse events on a plot picture and the folder of the pictures, for the plot widget tests.

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

#include "support/support.h"

namespace widget_support {

inline void MoveOn(QWidget* pic, double x, double y, Qt::MouseButtons b) {
  QMouseEvent e(QEvent::MouseMove, QPointF(x, y), pic->mapToGlobal(QPointF(x, y)), Qt::NoButton, b, Qt::NoModifier);
  QApplication::sendEvent(pic, &e);
}
inline void PressOn(QWidget* pic, double x, double y) {
  QTest::mousePress(pic, Qt::LeftButton, Qt::NoModifier, QPoint(int(x), int(y)));
}
inline void ReleaseOn(QWidget* pic, double x, double y) {
  QTest::mouseRelease(pic, Qt::LeftButton, Qt::NoModifier, QPoint(int(x), int(y)));
}

// build/gallery, made when missing.
inline QString GalleryDir() {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  return dir;
}

}  // namespace widget_support
