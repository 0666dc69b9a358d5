/*
 * Refuses a minus sign up front in a numeric-only box without negatives, and hands other keys to
 * FilterNumericKey.
 */
#include "lab/shell/key_filter.h"

#include "ui/common/numeric_entry.h"

std::int16_t FilterSignedNumericKey(QLineEdit* textBox, std::int16_t& KeyAscii, bool allowDecimal,
                                    bool numericOnly, bool allowNegative) {
  if (KeyAscii == '-' && numericOnly && !allowNegative) {
    KeyAscii = 0;
    return 0;
  }
  return FilterNumericKey(textBox, KeyAscii, allowDecimal ? 1 : 0, numericOnly ? 1 : 0);
}
