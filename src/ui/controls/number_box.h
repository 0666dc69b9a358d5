#pragma once
// The frameless number box inside the text boxes, faders and up/down box: every key goes
// through the numeric key filter; Enter is reported to the owner.

#include <QLineEdit>

namespace ui::controls {

class NumberBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit NumberBox(QWidget* parent = nullptr);

  bool decimals = false;
  // A locked box keeps its text and ignores every key.
  bool locked = false;
  // Text colour while disabled (the same as enabled unless set).
  void SetColours(const QColor& text, const QColor& disabledText);

 signals:
  // Enter passed the filter (which may have tidied the text).
  void EnterPressed();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace ui::controls
