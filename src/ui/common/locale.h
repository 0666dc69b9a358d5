#pragma once
// The locale's decimal separator, read once at start-up: typed separators and number
// texts follow it for the whole run.

#include <QChar>
#include <QString>

#include "ui/common/state.h"

namespace ui {

// Reads the system locale's separator into ::DecimalComma.
void InitDecimalSeparator();

// The separator the run uses: ',' when DecimalComma, else '.'.
inline QChar DecimalSeparator() { return ::DecimalComma ? QChar(',') : QChar('.'); }

// Locale-aware text to number, as the classic conversion: the run's separator is the
// decimal point, surrounding blanks are ignored. Throws std::invalid_argument when the
// text is no number, or names or overflows to a value that is not finite ("nan", "inf",
// "1e999").
double LocaleTextToDouble(const QString& text);

}  // namespace ui
