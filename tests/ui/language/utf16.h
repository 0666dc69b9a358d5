#pragma once
// Texts of the language tests written as UTF-16 literals.

#include <QString>

namespace language_testing {

inline QString U(const char16_t* s) { return QString::fromUtf16(s); }

}  // namespace language_testing
