#pragma once
// The language table: every text the user sees comes from it by key.

#include "ui/language/state.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// 0 English, 1 Chinese.
extern std::int16_t LanguageIndex;

// The text of `key` in the current language; "" when the key is unknown. The first of
// duplicate keys wins; a key beyond the end of the English section answers "" in English.
QString GetLangText(const QString& key);

// Loads "VorelLanguages.ini" from the program's folder once at start-up, then decides
// whether Chinese is offered: only when the Chinese text of StrDEVICE reads "设备". If not,
// the Chinese menu item and the language button are hidden and LanguageIndex becomes 0.
void LoadLanguageFile();
// The same from a given file (tests, other installations).
void LoadLanguageFileFrom(const QString& path);

// Fills LangKeys, LangTextEn and LangTextCn from the file at `path` and indexes them, with
// no Chinese test and no control touched (the lab's loader stands on this). A missing or
// unreadable file leaves 501 entries of " " in each table, so every real key reads "".
// Returns false in that case.
bool ReadLanguageTables(const QString& path);

// Steps of the load, on IniLines.
void ReadIniLines(const QString& path);
QStringList GetSectionKeys(const QString& tag);
QStringList GetEnglishTexts();
QStringList GetChineseTexts();

namespace lang {

inline constexpr const char* kLanguageFileName = "VorelLanguages.ini";
inline constexpr const char* kLabLanguageFileName = "VorelLanguagesAeq.ini";

// Where LoadLanguageFile looks: the executable's folder + "/VorelLanguages.ini".
QString LanguageFilePath();

// Rebuilds the lookup index from LangKeys; call after changing LangKeys by hand.
void IndexLanguageTable();

}  // namespace lang
