#include "lab/shell_windows/lab_controls.h"

#include <QPainter>

#include "ui/controls/flat_paint.h"

namespace lab::windows {

LabControlFactory ControlFactory;

namespace {
const char* FamilyTitle(PlotFamily f) {
  switch (f) {
    case PlotFamily::Measure: return "MEASURE";
    case PlotFamily::Calc: return "ZOV";
    case PlotFamily::Listen: return "LISTEN";
    case PlotFamily::Verify: return "VERIFY";
  }
  return "";
}
}  // namespace

PlotPlaceholder::PlotPlaceholder(PlotFamily family, int index, QWidget* parent)
    : QWidget(parent), title_(QStringLiteral("%1 %2").arg(QLatin1String(FamilyTitle(family))).arg(index + 1)) {
  // Qt skips erasing the background, so paintEvent must fill the whole rect first or stale pixels
  // remain.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPlaceholder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(10, 10, 10));
  // The margins hold the title above; a 400 x 300 widget leaves a 338 x 250 area.
  const QRect area = rect().adjusted(50, 22, -12, -28);
  p.setPen(QColor(48, 48, 48));
  for (int i = 1; i < 10; ++i) {
    const int x = area.left() + area.width() * i / 10;
    p.drawLine(x, area.top(), x, area.bottom());
  }
  for (int i = 1; i < 6; ++i) {
    const int y = area.top() + area.height() * i / 6;
    p.drawLine(area.left(), y, area.right(), y);
  }
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(area);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setFont(ui::controls::CaptionFont(9.75, true));
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  p.drawText(QRect(area.left(), 2, area.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, title_);
}

GridPlaceholder::GridPlaceholder(const QString& name, bool fileList, QWidget* parent)
    : QWidget(parent), name_(name), fileList_(fileList) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect GridPlaceholder::RowsRect() const {
  // Below the header row (file lists have none).
  const int header = fileList_ ? 0 : 22;
  return QRect(0, header, width(), height() - header);
}

void GridPlaceholder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x20, 0x20, 0x20));
  p.setPen(QColor(0x84, 0x81, 0x82));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect rows = RowsRect();
  if (!fileList_) {
    // Starts at 1 and stops above the rows, so the border drawn earlier survives.
    p.fillRect(QRect(1, 1, width() - 2, rows.top() - 1), QColor(0x40, 0x40, 0x40));
    for (int c = 1; c < 3; ++c) p.drawLine(width() * c / 3, 0, width() * c / 3, height());
  }
  // The first ruling closes the first row: y is 44 under a header, 22 in a file list.
  for (int y = rows.top() + 22; y < rows.bottom(); y += 22) p.drawLine(0, y, width(), y);
}

}  // namespace lab::windows
