#pragma once
// A draggable handle on a plot picture (band point, band handle, Q handle) and the drag
// state every handle shares. Positions are floating point in picture pixels; the widget's
// integer geometry only shows them. A drag ends at the release, and also when the grab
// is lost or a move comes with no button (a release swallowed by a modal box).

#include <QColor>
#include <QPointF>
#include <QWidget>

namespace plots {

class HandleLabel : public QWidget {
  Q_OBJECT
 public:
  HandleLabel(QWidget* picture, int index);
  int Index() const { return index_; }

  void SetPos(double left, double top);
  double Left() const { return left_; }
  double Top() const { return top_; }
  void SetSide(int side);  // square handles
  int Side() const { return width(); }
  void SetLook(const QString& caption, QColor back, QColor fore, int fontPx, bool opaque);
  const QString& Caption() const { return caption_; }
  bool Down() const { return down_; }

 signals:
  // Pointer positions in picture pixels.
  void pressed(int index, QPointF pos);
  void moved(int index, QPointF pos);
  void released(int index, QPointF pos);
  void hovered(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  bool event(QEvent*) override;

 private:
  QPointF ToPicture(QPointF local) const { return QPointF(pos()) + local; }
  void EndDrag(QPointF pos);
  int index_;
  double left_ = 0, top_ = 0;
  QString caption_;
  QColor back_ = QColor(255, 128, 0), fore_ = Qt::black;
  int fontPx_ = 7;
  bool opaque_ = true;
  bool down_ = false;
};

// The drag of one handle: the grab offset, the floating position before the limits, and
// the flags of the drag steps.
struct HandleDrag {
  bool dragging = false;
  bool moved = false;
  bool holdPlacement = false;
  double grabX = 0, grabY = 0;
  double left = 0, top = 0;

  void Press(double handleLeft, double handleTop, QPointF pointer) {
    dragging = true;
    moved = false;
    left = handleLeft;
    top = handleTop;
    grabX = pointer.x() - handleLeft;
    grabY = pointer.y() - handleTop;
  }
  // The handle follows the pointer, keeping the grab offset.
  void Follow(QPointF pointer) {
    left = pointer.x() - grabX;
    top = pointer.y() - grabY;
  }
  // Ends the drag; true when it moved (the final report is due). Hold placement is
  // cleared before that report so the host places the stored value.
  bool Release() {
    dragging = false;
    if (!moved) return false;
    moved = false;
    holdPlacement = false;
    return true;
  }
};

}  // namespace plots
