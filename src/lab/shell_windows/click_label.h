#pragma once
// A label that reports clicks and double clicks (captions, pictures and check pictures of
// the lab windows).

#include <QLabel>
#include <QMouseEvent>

namespace lab::windows {

class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) emit doubleClicked();
  }
};

}  // namespace lab::windows
