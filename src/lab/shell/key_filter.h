#pragma once
// The key filter of the lab's numeric text boxes: the shared filter, with a box-by-box
// choice whether a minus sign may be typed at all.

#include <cstdint>

class QLineEdit;

// 1 when the key was Enter (the box's "1:" / ":1" ratio marks removed), else 0. A refused
// key gets code 0; "." and "," become the locale's separator. With numericOnly and without
// allowNegative a "-" is always refused; otherwise "-" passes as the shared filter lets it.
std::int16_t FilterSignedNumericKey(QLineEdit* textBox, std::int16_t& KeyAscii, bool allowDecimal,
                                    bool numericOnly, bool allowNegative);
