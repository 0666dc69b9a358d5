/*
 * Holds the shared state of the language system as plain globals, which other code fills and reads
 * directly. ResetLanguageState lists them by name, so a global added here needs its own line there
 * or it keeps its value across a reset.
 */
#include "ui/language/state.h"

#include "ui/language/language.h"

std::int16_t LanguageIndex = 0;

QStringList IniLines;
QStringList LangKeys;
QStringList LangTextEn;
QStringList LangTextCn;

// The same literal stands in ResetLanguageState; change both together.
QString TitlePrefix = QStringLiteral("ZQ ");

QStringList RtaAverageTexts;
QStringList PlotKindTexts;
QStringList DspAppNames;
QStringList DspAppTitles;
QStringList FilterTypeNames;
QStringList XoverTypeNames;
QStringList FirTypeNames;
QStringList FirWindowNames;
QStringList EqInputModeTexts;
QStringList OutModeNames;
QStringList OutModeFileTags;
QStringList OnlineTexts;
QStringList InputBlockNames;
QStringList OutputBlockNames;
QStringList OnOffTexts;
QStringList GeneratorSignalNames;
QString MuteText;
QStringList OpenCloseTexts;
QStringList SpeedTexts;
QStringList AutoCmpTexts;
QStringList RtaSourceTexts;
QStringList GeneratorParamTexts;
QStringList GeneratorLabelTexts;
QStringList HardLimitAttackTexts;
QString FirTapLimitText;
QString ImportFirCaption;

namespace lang {
// The hooks start empty, and calling an empty std::function throws, so a caller tests a hook
// first.
MainWindowHooks MainWindow;
std::function<int()> CurrentDeviceInputCount;
}  // namespace lang

void ResetLanguageState() {
  LanguageIndex = 0;
  IniLines.clear();
  LangKeys.clear();
  LangTextEn.clear();
  LangTextCn.clear();
  // The lookup index is stored apart from LangKeys; without this call the old keys would still
  // lead to positions in the emptied tables.
  lang::IndexLanguageTable();
  TitlePrefix = QStringLiteral("ZQ ");
  for (QStringList* t : {&RtaAverageTexts, &PlotKindTexts, &DspAppNames, &DspAppTitles,
                         &FilterTypeNames, &XoverTypeNames, &FirTypeNames, &FirWindowNames,
                         &EqInputModeTexts, &OutModeNames, &OutModeFileTags, &OnlineTexts,
                         &InputBlockNames, &OutputBlockNames, &OnOffTexts,
                         &GeneratorSignalNames, &OpenCloseTexts, &SpeedTexts, &AutoCmpTexts,
                         &RtaSourceTexts, &GeneratorParamTexts, &GeneratorLabelTexts,
                         &HardLimitAttackTexts})
    t->clear();
  MuteText.clear();
  FirTapLimitText.clear();
  ImportFirCaption.clear();
  lang::MainWindow = {};
  lang::CurrentDeviceInputCount = nullptr;
}
