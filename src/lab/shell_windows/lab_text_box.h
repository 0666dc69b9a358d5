#pragma once
// The lab's numeric text box: each key passes FilterSignedNumericKey with the box's flags;
// Enter is reported for the parameter editor to read and apply the text.

#include <QKeyEvent>
#include <QLineEdit>

#include "lab/shell/key_filter.h"

namespace lab::windows {

class LabTextBox : public QLineEdit {
  Q_OBJECT
 public:
  LabTextBox(bool allowDecimal, bool numericOnly, bool allowNegative, QWidget* parent)
      : QLineEdit(parent), allowDecimal_(allowDecimal), numericOnly_(numericOnly), allowNegative_(allowNegative) {
    setFrame(false);
    setAlignment(Qt::AlignCenter);
  }

 signals:
  void Entered();

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    int code = -1;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) code = 13;
    else if (e->key() == Qt::Key_Backspace) code = 8;
    else if (e->matches(QKeySequence::Copy)) code = 3;
    else if (e->matches(QKeySequence::Paste)) code = 22;
    else if (e->matches(QKeySequence::Cut)) code = 24;
    else if (e->matches(QKeySequence::Undo)) code = 26;
    else if (!e->text().isEmpty() && e->text().at(0).isPrint() && e->text().at(0).unicode() < 0x7F)
      code = e->text().at(0).unicode();
    else if (!e->text().isEmpty() && e->text().at(0).isPrint())
      code = 0x7F;  // outside the filter's keys: refused
    if (code < 0) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    std::int16_t key = std::int16_t(code);
    const std::int16_t result = FilterSignedNumericKey(this, key, allowDecimal_, numericOnly_, allowNegative_);
    e->accept();
    if (result == 1) {
      emit Entered();
      return;
    }
    if (key == 0) return;
    if (key == code)
      QLineEdit::keyPressEvent(e);
    else
      insert(QString(QChar(char16_t(key))));
  }

 private:
  bool allowDecimal_, numericOnly_, allowNegative_;
};

}  // namespace lab::windows
