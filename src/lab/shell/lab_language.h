#pragma once
// The lab's language file and its small fixed tables.

#include <QStringList>

// Captions of the buttons UCBtnAsio 0..3 (measure, microphone test, verify, verify view).
extern QStringList AsioButtonCaptions;

// Reads InstallFolder + "/VorelLanguagesAeq.ini" into the language table. Without the
// file every one of 501 entries is blank and every key reads "". LanguageIndex stays as
// the host handed it over.
void LoadLabLanguageFile();

// OnOffTexts and AsioButtonCaptions; after BuildLabTextTables, whose texts it copies.
void BuildLabLanguageTables();
