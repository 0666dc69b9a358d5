/*
 * Paints the icon in code and sets the application-wide desktop name, window icon and settings
 * folders. These are static Qt settings, so nothing here keeps state of its own.
 */
#include "platform/gui/desktop.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSettings>

namespace gui {

QIcon DravikIcon() {
  // The picture of data/desktop/dravik.svg (a 64-unit square), painted: Qt reads no SVG
  // without a plug-in the programs do not otherwise need.
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in the 64-unit square; at 16 pixels the scale is 0.25, and a bar
    // 10.24 wide covers 2.56 pixels.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRoundedRect(QRectF(0, 0, 64, 64), 11.52, 11.52);
    p.setBrush(QColor(0x64, 0x64, 0x64));
    p.drawRect(QRectF(11.52, 35.2, 10.24, 19.2));
    p.drawRect(QRectF(26.88, 28.8, 10.24, 25.6));
    p.drawRect(QRectF(42.24, 22.4, 10.24, 32));
    QPainterPath curve(QPointF(6.4, 28.8));
    curve.cubicTo(QPointF(22.4, 6.4), QPointF(38.4, 44.8), QPointF(57.6, 19.2));
    // Without this the open curve would also be filled with the bars' grey.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xfa, 0xa0, 0x1c), 4.48, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(curve);
    // Painting must be finished before the icon takes the pixmap.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void BelongToDravikEntry() {
  QGuiApplication::setDesktopFileName(QStringLiteral("dravik"));
  QGuiApplication::setWindowIcon(DravikIcon());
}

void KeepQtSettingsIn(const QString& folder) {
  // Affects only QSettings objects created afterwards.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace gui
