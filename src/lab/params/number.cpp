/*
 * Turns numbers into the page's texts and back: the text functions share one formatter, while
 * rounding and parsing are passed on to the plots' number code.
 */
#include "lab/params/number.h"

#include "lab/plots/number_text.h"
#include "ui/common/locale.h"

namespace lab::params {

namespace {
QString General(double v, int digits) {
  if (v == 0) v = 0;  // no "-0"
  QString t = QString::number(v, 'g', digits);
  // QString::number writes a point in any locale, so the separator is put in afterwards.
  t.replace(QLatin1Char('.'), ui::DecimalSeparator());
  return t;
}
}  // namespace

QString NumText(double v) { return General(v, 15); }
QString SingleText(float v) { return General(double(v), 7); }
QString RoundedText(double v, int decimals) { return NumText(RoundEven(v, decimals)); }
double RoundEven(double v, int decimals) { return plots::RoundHalfEven(v, decimals); }
std::optional<double> ReadNumber(const QString& text) { return plots::ParseNumber(text); }

}  // namespace lab::params
