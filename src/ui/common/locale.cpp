#include "ui/common/locale.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace ui {

void InitDecimalSeparator() {
  ::DecimalComma = QLocale::system().decimalPoint() != QStringLiteral(".");
}

double LocaleTextToDouble(const QString& text) {
  QString t = text.trimmed();
  // The other separator is no decimal point in this locale.
  if (::DecimalComma) {
    if (t.contains('.')) throw std::invalid_argument("not a number: " + text.toStdString());
    t.replace(',', '.');
  } else if (t.contains(',')) {
    throw std::invalid_argument("not a number: " + text.toStdString());
  }
  bool ok = false;
  double v = QLocale::c().toDouble(t, &ok);
  // "nan", "inf" and values beyond a double are no numbers a user typed.
  if (!ok || !std::isfinite(v)) throw std::invalid_argument("not a number: " + text.toStdString());
  return v;
}

}  // namespace ui
