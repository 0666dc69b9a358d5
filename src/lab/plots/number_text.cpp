/*
 * Turns plot values into text for labels, readouts and limit boxes, and typed text back into
 * numbers.
 */
#include "lab/plots/number_text.h"

#include <cmath>
#include <stdexcept>

#include "ui/common/locale.h"

namespace lab::plots {

// With one decimal, 0.25 scales to 2.5 and gives 0.2, while 0.75 scales to 7.5 and gives 0.8. NaN
// and infinities come back unchanged.
double RoundHalfEven(double v, int decimals) {
  if (!std::isfinite(v)) return v;
  const double scale = std::pow(10.0, decimals);
  // nearbyint rounds in the default mode: to nearest, exact halves to even.
  return std::nearbyint(v * scale) / scale;
}

QString NumberText(double v, int decimals) {
  double r = RoundHalfEven(v, decimals);
  if (r == 0) r = 0;  // no "-0"
  QString t = QString::number(r, 'f', decimals < 0 ? 0 : decimals);
  // Zeros are cut only behind a decimal point: 2.50 becomes 2.5 and 3.00 becomes 3, but 120 keeps
  // its zero.
  if (t.contains(QLatin1Char('.'))) {
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  }
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  t.replace(QLatin1Char('.'), ui::DecimalSeparator());
  return t;
}

QString GeneralNumberText(double v) {
  if (v == 0) v = 0;  // no "-0"
  QString t = QString::number(v, 'g', 15);
  t.replace(QLatin1Char('.'), ui::DecimalSeparator());
  return t;
}

std::optional<double> ParseNumber(const QString& text) {
  try {
    return ui::LocaleTextToDouble(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace lab::plots
