#pragma once
// The language texts of the set-up files by their Latin-1 keys.

#include <QString>

#include "ui/language/language.h"

namespace setup {

inline QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }

}  // namespace setup
