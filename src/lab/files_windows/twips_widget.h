#pragma once
// Geometry, visibility, text and colour of child widgets written in twips, each only when
// it differs from what was last written, and counted, so that a layout run that changes
// nothing writes nothing.

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cmath>

#include <QPainter>

#include "ui/controls/uc_v_scroll.h"

namespace lab::files::windows {

// A cell or row outline: a filled rectangle with a one-pixel border.
class OutlineBox : public QWidget {
 public:
  using QWidget::QWidget;
  QColor fill{20, 20, 20}, border{130, 129, 132};
  bool rounded = false;  // the buttons' outline

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (rounded) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(border);
      p.setBrush(fill);
      p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
      return;
    }
    p.fillRect(rect(), fill);
    p.setPen(border);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// One step of a list's scroll bar (positive down, negative up) within 0..maximum; false
// at the limit or for 0.
inline bool StepScroll(UCvScroll* s, int incDecr) {
  std::int32_t v = s->ucmValue();
  if (incDecr > 0 && v < s->ucmMax())
    ++v;
  else if (incDecr < 0 && v > 0)
    --v;
  else
    return false;
  s->ucmValue(v);
  return true;
}

inline int TwipsPx(double twips) { return int(std::lround(twips / 15.0)); }

struct PropertyWriter {
  int writes = 0;
  bool force = false;  // the first layout sets everything outright

  void Geometry(QWidget* w, double left, double top, double width, double height) {
    const QRect r(TwipsPx(left), TwipsPx(top), TwipsPx(width), TwipsPx(height));
    if (!force && w->geometry() == r) return;
    ++writes;
    w->setGeometry(r);
  }
  void Visible(QWidget* w, bool on) {
    if (!force && w->isVisibleTo(w->parentWidget()) == on && w->property("tw_shown").isValid()) return;
    ++writes;
    w->setProperty("tw_shown", on);
    w->setVisible(on);
  }
  void Text(QLabel* l, const QString& s) {
    if (!force && l->text() == s) return;
    ++writes;
    l->setText(s);
  }
  void Text(QLineEdit* l, const QString& s) {
    if (!force && l->text() == s) return;
    ++writes;
    l->setText(s);
  }
  void Enabled(QWidget* w, bool on) {
    if (!force && !w->testAttribute(Qt::WA_ForceDisabled) == on) return;
    ++writes;
    w->setEnabled(on);
  }
  void Fill(OutlineBox* b, QColor c) {
    if (!force && b->fill == c) return;
    ++writes;
    b->fill = c;
    b->update();
  }
  void Border(OutlineBox* b, QColor c) {
    if (!force && b->border == c) return;
    ++writes;
    b->border = c;
    b->update();
  }
  void Background(QWidget* w, QColor c) {
    if (!force && w->property("tw_bg").value<QColor>() == c && w->property("tw_bg").isValid()) return;
    ++writes;
    w->setProperty("tw_bg", c);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
  }
};

}  // namespace lab::files::windows
