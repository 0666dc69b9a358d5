#pragma once
// The page's number texts: general form with at most 15 significant digits (7 for a
// single-precision value), no trailing zeros, the run's decimal separator.

#include <QString>
#include <optional>

namespace lab::params {

QString NumText(double v);
QString SingleText(float v);
// v rounded to `decimals` (halves to even), as text.
QString RoundedText(double v, int decimals);
double RoundEven(double v, int decimals = 0);
// Nothing for text that is no finite number.
std::optional<double> ReadNumber(const QString& text);

}  // namespace lab::params
