#pragma once
// The language table: every text the user sees comes from it by key.

#include <QString>
#include <cstdint>

// 0 English, 1 Chinese.
extern std::int16_t LanguageIndex;

// The text of `key` in the current language; "" when the key is unknown.
QString GetLangText(const QString& key);
