#include "ui/language/language.h"

std::int16_t LanguageIndex = 0;

QString GetLangText(const QString&) { return {}; }
