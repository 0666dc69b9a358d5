#pragma once
// The display tables (combo lists, menus, block captions, state words) and the main
// window's language-dependent texts, built from the language table in the current language.

#include <cstdint>

// Rebuilds every display table of ui/language/state.h and sets the main window's texts.
// Called once at start-up after LoadLanguageFile, and again on each language change.
void BuildLanguageTables();

namespace lang {

// The editor's rewrite of EqInputModeTexts for the model family of the device it opens:
// the texts of model types 5..14 (StrEqInpMode_4..7) above type 4, else StrEqInpMode_0..3.
void SetEqInputModeTexts(std::int16_t modelType);

// The editor's refresh of FirTapLimitText by the language rule of BuildLanguageTables.
void SetFirTapLimitText();

}  // namespace lang
