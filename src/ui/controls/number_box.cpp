#include "ui/controls/number_box.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <stdexcept>

#include "ui/common/locale.h"
#include "ui/common/numeric_entry.h"
#include "ui/controls/flat_paint.h"

namespace ui::controls {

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
  if (locked) {
    e->accept();
    return;
  }
  int code = -1;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    code = 13;
  else if (e->key() == Qt::Key_Backspace)
    code = 8;
  else if (e->matches(QKeySequence::Copy))
    code = 3;
  else if (e->matches(QKeySequence::Paste))
    code = 22;
  else if (e->matches(QKeySequence::Cut))
    code = 24;
  else if (e->matches(QKeySequence::Undo))
    code = 26;
  else if (!e->text().isEmpty() && e->text().at(0).isPrint())
    code = e->text().at(0).unicode();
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

}  // namespace ui::controls
