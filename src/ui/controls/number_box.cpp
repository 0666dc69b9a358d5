#include "ui/controls/number_box.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <stdexcept>

#include "ui/common/locale.h"
#include "ui/common/numeric_entry.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/state.h"

namespace ui::controls {

namespace {

// The character code a key press stands for (Enter 13, Backspace 8, the clipboard and undo
// shortcuts 3, 22, 24, 26); -1 for keys that type nothing (select all among them).
int KeyCode(QKeyEvent* e) {
  // Select all types nothing, as in every text box of the desktop.
  if (e->matches(QKeySequence::SelectAll)) return -1;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return 13;
  if (e->key() == Qt::Key_Backspace) return 8;
  if (e->matches(QKeySequence::Copy)) return 3;
  if (e->matches(QKeySequence::Paste)) return 22;
  if (e->matches(QKeySequence::Cut)) return 24;
  if (e->matches(QKeySequence::Undo)) return 26;
  if (!e->text().isEmpty() && e->text().at(0).isPrint()) return e->text().at(0).unicode();
  return -1;
}

}  // namespace

void ShowCommitted(QLineEdit* box, const QString& committed) {
  box->setText(committed);
  box->setCursorPosition(committed.isEmpty() ? 0 : 1);
}

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setAlignment(Qt::AlignCenter);
  setTextMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  SetColours(QColor(192, 192, 192), QColor(192, 192, 192));
}

void NumberBox::SetColours(const QColor& text, const QColor& disabledText) {
  QPalette pal = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, Qt::black);
    pal.setColor(group, QPalette::Window, Qt::black);
    pal.setColor(group, QPalette::Text, group == QPalette::Disabled ? disabledText : text);
  }
  setPalette(pal);
}

std::optional<QString> NumberBox::TypedNumber() const {
  const QString typed = text();
  try {
    ui::LocaleTextToDouble(typed);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  return typed.trimmed();
}

int NumberBox::PlaceInField(int fontSize, int fieldWidth, double middle) {
  const int boxH = RowHeight(fontSize);
  setFont(CaptionFont(fontSize, false));
  setGeometry(2, int(middle - boxH / 2.0), fieldWidth - 4, boxH);
  return boxH;
}

void NumberBox::keyPressEvent(QKeyEvent* e) {
  if (::LabControlVariants && !locked) {
    LabKeyPress(e, KeyCode(e));
    return;
  }
  if (locked) {
    e->accept();
    return;
  }
  const int code = KeyCode(e);
  if (code < 0) {
    // Moving the caret, Delete, Tab: no character, so the filter does not see them.
    QLineEdit::keyPressEvent(e);
    return;
  }
  std::int16_t key = std::int16_t(code > 0x7FFF ? 0x7FFF : code);
  const std::int16_t result = FilterNumericKey(this, key, decimals ? 1 : 0, 1);
  e->accept();
  if (result == 1) {
    emit EnterPressed();
    return;
  }
  if (key == 0) return;
  if (key == code) {
    QLineEdit::keyPressEvent(e);
  } else {
    insert(QString(QChar(char16_t(key))));
  }
}

void NumberBox::LabKeyPress(QKeyEvent* e, int code) {
  e->accept();
  if (code < 0 || code == 3 || code == 8 || code == 22 || code == 24 || code == 26 ||
      (code >= '0' && code <= '9') || code == '+' || code == '-') {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (code == 13) {
    emit EnterPressed();
    return;
  }
  if ((code == '.' || code == ',') && (decimals || labRule == LabRule::Rout)) {
    insert(QString(ui::DecimalSeparator()));
    return;
  }
  emit KeyRefused(QChar(char16_t(code)));
}

}  // namespace ui::controls

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_number_box.cpp"
