#pragma once
// Globals of the language system: the language table, the display tables built from it,
// and the hooks through which the loader and the table builder reach the main window.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// 0 English, 1 Chinese; any other value reads as English.
extern std::int16_t LanguageIndex;

// The language file split into trimmed lines (kept after the load).
extern QStringList IniLines;
// Keys and their texts, entry i of each belonging to key i. LangTextEn may be shorter than
// LangKeys when the file's English section is shorter.
extern QStringList LangKeys;
extern QStringList LangTextEn;
extern QStringList LangTextCn;

// Put in front of the main window's caption ("ZQ "); the shell sets it at load.
extern QString TitlePrefix;

// Display tables, rebuilt whole by BuildLanguageTables; the index is the code each entry
// names (filter type, slope, mode ...).
extern QStringList RtaAverageTexts;
extern QStringList PlotKindTexts;
extern QStringList DspAppNames;
extern QStringList DspAppTitles;
extern QStringList FilterTypeNames;
extern QStringList XoverTypeNames;
extern QStringList FirTypeNames;
extern QStringList FirWindowNames;
extern QStringList EqInputModeTexts;
extern QStringList OutModeNames;
extern QStringList OutModeFileTags;
extern QStringList OnlineTexts;
extern QStringList InputBlockNames;
extern QStringList OutputBlockNames;
extern QStringList OnOffTexts;
extern QStringList GeneratorSignalNames;
extern QString MuteText;
extern QStringList OpenCloseTexts;
extern QStringList SpeedTexts;
extern QStringList AutoCmpTexts;
extern QStringList RtaSourceTexts;
extern QStringList GeneratorParamTexts;
extern QStringList GeneratorLabelTexts;
extern QStringList HardLimitAttackTexts;
extern QString FirTapLimitText;
extern QString ImportFirCaption;

namespace lang {

// The main-window controls that the loader and BuildLanguageTables set. `index` is the
// control's index in its array (0 for single controls).
enum class MainControl {
  LanguageMenu,
  LanguageItem,
  FrameButtonLanguage,
  LabelButtonLanguage,
  PlotMenuItem,
  PEQMenuItem,
  ImageButton,
  ImgSearchDev,
  ImageAdd,
  ImageConnect,
  ImageDisconnect,
  LabelGuiUpdating,
  MainWindow,
};

// Installed by the main window; each does nothing while unset.
struct MainWindowHooks {
  std::function<void(MainControl, int index, bool visible)> setVisible;
  std::function<void(MainControl, int index, const QString& caption)> setCaption;
  std::function<void(MainControl, int index, bool checked)> setChecked;
  std::function<void(MainControl, int index, const QString& tip)> setToolTip;
};
extern MainWindowHooks MainWindow;

// Input count of the model of the current device (2, 3 or 4; 0 when there is none or the
// model type is unknown). Installed by the device layer; 0 while unset.
extern std::function<int()> CurrentDeviceInputCount;

}  // namespace lang

// Back to the start-up state (empty tables, English, no hooks), for tests.
void ResetLanguageState();
