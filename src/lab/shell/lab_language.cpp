/*
 * Reads the lab's language table, then builds small caption lists from it, so the load must come
 * first.
 */
#include "lab/shell/lab_language.h"

#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

QStringList AsioButtonCaptions;

void LoadLabLanguageFile() {
  ReadLanguageTables(InstallFolder + u'/' + QLatin1String(lang::kLabLanguageFileName));
}

void BuildLabLanguageTables() {
  AsioButtonCaptions = {PanelTitleTexts.value(1), IrButtonTexts.value(1), PageButtonTexts.value(3),
                        TxtMainBtn_5};
  // Off is entry 0, on is entry 1.
  OnOffTexts = {GetLangText("StrOFF"), GetLangText("StrON")};
}
