#pragma once
// The one number formatter of the lab plots: a value rounded to n decimals (exact halves to
// the even digit), written in its shortest plain form with the run's decimal separator.

#include <QString>
#include <optional>

namespace lab::plots {

double RoundHalfEven(double v, int decimals);
// "-7.25", "0.5", "120", "-1998"; with DecimalComma "-7,25".
QString NumberText(double v, int decimals);
// A value unrounded in its general form: up to 15 significant digits, the run's separator.
QString GeneralNumberText(double v);
// A typed number in the run's format; nothing for text that is no finite number.
std::optional<double> ParseNumber(const QString& text);

}  // namespace lab::plots
