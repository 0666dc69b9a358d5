#pragma once
// The key filter every numeric text box runs on each key press, and the reader of
// numbers written with an exponent.

#include <QString>
#include <cstdint>

class QLineEdit;

// Judges `keyCode` (a character code) against the box's text before the key takes
// effect. A refused key gets code 0; "." and "," become the run's decimal separator.
// Enter tidies a ratio in the box ("1:8" and "8:1" become "8") and returns 1; every
// other key returns 0. `decimals` non-zero lets a separator in; `strict` non-zero keeps
// letters out and "-" to the front of a text without one.
std::int16_t FilterNumericKey(QLineEdit* box, std::int16_t& keyCode, std::int16_t decimals,
                              std::int16_t strict);

// "1.5E-3" reads 0.0015 and "1.5E+2" 150. An exponent without a sign gives a factor of
// 1 ("1.5E2" reads 1.5) and one without digits a factor of 0 ("1.5E" reads 0): the
// coefficient files read with it rely on that. The mantissa follows the run's decimal
// separator. Throws std::invalid_argument when the mantissa is no number.
double ParseExponentNumber(const QString& text);
