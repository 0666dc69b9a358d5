/*
 * Filters the keys typed into numeric boxes and reads numbers with an exponent. FilterNumericKey
 * answers through keyCode, which it zeroes or replaces, and its return value marks Enter.
 * ParseExponentNumber splits the text at the first E and leaves the mantissa to
 * LocaleTextToDouble. Both depend on ::DecimalComma, so it must be set beforehand.
 */
#include "ui/common/numeric_entry.h"

#include <QLineEdit>
#include <cmath>

#include "ui/common/locale.h"
#include "ui/common/state.h"

namespace {
constexpr std::int16_t kCopy = 3, kBackspace = 8, kPaste = 22, kCut = 24, kUndo = 26;
constexpr std::int16_t kEnter = 13;

// Caret as the box reports it: the start of the selection when there is one.
int Caret(const QLineEdit* box) {
  return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}
}  // namespace

std::int16_t FilterNumericKey(QLineEdit* box, std::int16_t& keyCode, std::int16_t decimals,
                              std::int16_t strict) {
  const std::int16_t k = keyCode;
  const QString text = box->text();

  // Editing keys must leave here, or the last lines would refuse them as unknown characters.
  if (k == kCopy || k == kBackspace || k == kPaste || k == kCut || k == kUndo) return 0;
  if (k >= '0' && k <= '9') return 0;
  if ((k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z')) {
    if (strict != 0) keyCode = 0;
    return 0;
  }
  if (k == '-') {
    // Caret gives a selection's start, so a minus can replace selected text at the front, unless
    // the box already holds a minus, even inside the selection.
    if (strict != 0 && (text.contains(QLatin1Char('-')) || Caret(box) != 0)) keyCode = 0;
    return 0;
  }
  if (k == '.' || k == ',') {
    if (decimals == 0) {
      keyCode = 0;
      return 0;
    }
    const char sep = ::DecimalComma ? ',' : '.';
    keyCode = text.contains(QLatin1Char(sep)) ? std::int16_t(0) : std::int16_t(sep);
    return 0;
  }
  if (k == kEnter) {
    QString t = text;
    if (t.startsWith(QLatin1String("1:"))) t.remove(0, 2);
    const qsizetype at = t.indexOf(QLatin1String(":1"));
    if (at >= 0) t.truncate(at);
    // Written back only on a change, since setText moves the cursor and clears the undo history.
    if (t != text) box->setText(t);
    return 1;
  }
  keyCode = 0;
  return 0;
}

double ParseExponentNumber(const QString& text) {
  qsizetype e = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].toUpper() == QLatin1Char('E')) {
      e = i;
      break;
    }
  }
  if (e < 0) return ui::LocaleTextToDouble(text);

  QString digits;
  QChar sign;
  // Collects digits and keeps the last sign, skipping other characters: "E-3" yields "3" and '-',
  // a factor of 0.001.
  for (qsizetype i = e; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    else if (c == QLatin1Char('-') || c == QLatin1Char('+')) sign = c;
  }
  double factor = 1.0;
  if (digits.isEmpty()) factor = 0.0;
  else if (sign == QLatin1Char('-')) factor = std::pow(10.0, -digits.toDouble());
  else if (sign == QLatin1Char('+')) factor = std::pow(10.0, digits.toDouble());
  // The mantissa is read even when the factor is 0, so text starting with E still throws.
  return ui::LocaleTextToDouble(text.left(e)) * factor;
}
