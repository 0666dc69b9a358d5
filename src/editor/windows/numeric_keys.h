#pragma once
// The numeric key filter on a plain text box of the editor: keys as FilterNumericKey lets
// them through; Enter runs `enter`.

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

#include "ui/common/numeric_entry.h"

namespace editor {

// The numeric key filter on a plain text box; Enter runs `enter`.
class NumericKeys : public QObject {
 public:
  NumericKeys(QLineEdit* box, std::function<void()> enter, bool decimals = true)
      : QObject(box), box_(box), enter_(std::move(enter)), decimals_(decimals) {
    box->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Select all and the clipboard and undo shortcuts are the box's own, never characters.
    if (k->matches(QKeySequence::SelectAll) || k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste) ||
        k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Undo))
      return false;
    std::int16_t code = 0;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
      code = 13;
    else if (k->key() == Qt::Key_Backspace)
      code = 8;
    else if (!k->text().isEmpty())
      code = std::int16_t(k->text().at(0).unicode());
    else
      return false;  // arrows and the like move the caret
    if (FilterNumericKey(box_, code, decimals_ ? 1 : 0, 1) == 1) {
      enter_();
      return true;
    }
    if (code == 0) return true;
    if (code == 8) return false;
    box_->insert(QString(QChar(code)));
    return true;
  }

 private:
  QLineEdit* box_;
  std::function<void()> enter_;
  bool decimals_;
};

}  // namespace editor
