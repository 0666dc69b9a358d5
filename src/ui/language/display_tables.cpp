/*
 * Fills the shared display lists with words from the language table and fixed literals, and pushes
 * captions, check marks and tool tips to the main window through hooks. BuildLanguageTables runs
 * the builders one after another, and each reads the current LanguageIndex or GetLangText, so the
 * language has to be in place before the call. Most lists are assigned whole, so a rebuild
 * replaces the old language. A list position serves as the index of its entry, which makes the
 * order of the literals part of their meaning.
 */
#include "ui/language/display_tables.h"

#include "ui/common/hook.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

using lang::MainControl;

// This and the two helpers below reach the main window through the lang::MainWindow hooks, with a
// control id and an index within that control, so the builders need no widget class.
void SetCaption(MainControl c, int index, const QString& text) {
  hook::Need(lang::MainWindow.setCaption)(c, index, text);
}

void SetChecked(MainControl c, int index, bool checked) {
  hook::Need(lang::MainWindow.setChecked)(c, index, checked);
}

void SetToolTip(MainControl c, int index, const QString& tip) {
  hook::Need(lang::MainWindow.setToolTip)(c, index, tip);
}


// The RTA's averages, the language menu and the plot menu.
void BuildMenuTexts() {
  // This list is appended to, not assigned, so without the clear each language change would add
  // another seven entries.
  RtaAverageTexts.clear();
  // Powers of two from 1 << 0 to 1 << 6: 1, 2, 4, 8, 16, 32, 64.
  for (int n = 0; n < 7; ++n) RtaAverageTexts.append(QString::number(1 << n));

  SetCaption(MainControl::LanguageMenu, 0, GetLangText("StrLanguage"));
  // Both names are literals, so they read the same whichever language is active.
  SetCaption(MainControl::LanguageItem, 0, QStringLiteral("English | 英語"));
  SetCaption(MainControl::LanguageItem, 1, QStringLiteral("Chinese | 中文"));
  // Only items 0 and 1 exist; any index other than 1 reads as English.
  const int checkedItem = LanguageIndex == 1 ? 1 : 0;
  // Both marks are written on each build: going from index 1 to 0 sets item 0 and also clears the
  // mark left on item 1.
  SetChecked(MainControl::LanguageItem, checkedItem, true);
  SetChecked(MainControl::LanguageItem, 1 - checkedItem, false);
  SetCaption(MainControl::LabelButtonLanguage, 0,
             LanguageIndex == 0 ? QStringLiteral("English") : QStringLiteral("中文"));

  // The list position is also the plot menu's item index, so magnitude has to stay at 0 and phase
  // at 1.
  PlotKindTexts = {GetLangText("StrMAGNITUDE"), GetLangText("StrPHASE")};
  for (int i = 0; i < PlotKindTexts.size(); ++i)
    SetCaption(MainControl::PlotMenuItem, i, PlotKindTexts.at(i));
}

// The plug-ins' names (the current device's inputs in one) and titles.
void BuildDspAppTexts(int inputs) {
  // Only the last name carries the input count, for example "4x " for four inputs and "0x " while
  // the count hook is unset. The number is fixed into the text here, so it changes only with the
  // next build.
  DspAppNames = {
      QStringLiteral("1x ") + GetLangText("StrDspApp_00"),
      QStringLiteral("2x ") + GetLangText("StrDspApp_01"),
      GetLangText("StrDspApp_02"),
      QStringLiteral("2x ") + GetLangText("StrDYNAMICEQUALIZER"),
      QStringLiteral("2x ") + GetLangText("StrDspApp_04"),
      QString::number(inputs) + QStringLiteral("x ") + GetLangText("StrDspApp_05"),
  };

  // Has six positions like DspAppNames; an entry added to one list needs its partner in the other.
  DspAppTitles = {GetLangText("StrDspAppTitle_0"), QString(), QString(),
                  QStringLiteral("DEQ"), QString(), QString()};
}

// The PEQ menu's filter types and the crossover's, FIR types and windows.
void BuildFilterNames() {
  // Affects only the four VariQ names, which come from the language table for index 1 and are
  // English literals otherwise.
  const bool chinese = LanguageIndex == 1;
  // Seventeen types, bell at 0 to second-order all-pass at 16. The loop below gives each one to
  // the PEQ menu item of the same index, so a changed order also changes what a menu item says.
  FilterTypeNames = {
      GetLangText("StrBell"),
      GetLangText("StrHiShelving1st"),
      GetLangText("StrHiShelving2nd"),
      chinese ? GetLangText("StrHiShelvingQ") : QStringLiteral("Hi-Shelving VariQ"),
      GetLangText("StrLoShelving1st"),
      GetLangText("StrLoShelving2nd"),
      chinese ? GetLangText("StrLoShelvingQ") : QStringLiteral("Lo-Shelving VariQ"),
      GetLangText("StrLoPass1st"),
      GetLangText("StrLoPass2nd"),
      chinese ? GetLangText("StrLoPassQ") : QStringLiteral("Low Pass VariQ"),
      GetLangText("StrHiPass1st"),
      GetLangText("StrHiPass2nd"),
      chinese ? GetLangText("StrHiPassQ") : QStringLiteral("High Pass VariQ"),
      GetLangText("StrBandPass"),
      GetLangText("StrNotch"),
      GetLangText("StrAllPass1st"),
      GetLangText("StrAllPass2nd"),
  };
  for (int i = 0; i < FilterTypeNames.size(); ++i)
    SetCaption(MainControl::PEQMenuItem, i, FilterTypeNames.at(i));

  // Apart from the bypass entry these names do not depend on the language. The two single blanks
  // hold positions 13 and 14, so that the NXF slopes run from 15 (-40dB) to 22 (<-75dB); removing
  // them would shift all eight.
  XoverTypeNames = {
      GetLangText("StrBypass"),
      QStringLiteral("- 6 dB/oct BW"),
      QStringLiteral("-12dB/oct BW"),
      QStringLiteral("-12dB/oct LR"),
      QStringLiteral("-12dB/oct BS"),
      QStringLiteral("-18dB/oct BW"),
      QStringLiteral("-24dB/oct BW"),
      QStringLiteral("-24dB/oct LR"),
      QStringLiteral("-24dB/oct BS"),
      QStringLiteral("-36dB/oct BW"),
      QStringLiteral("-36dB/oct LR"),
      QStringLiteral("-48dB/oct BW"),
      QStringLiteral("-48dB/oct LR"),
      QStringLiteral(" "),
      QStringLiteral(" "),
      QStringLiteral("-40dB NXF"),
      QStringLiteral("-45dB NXF"),
      QStringLiteral("-50dB NXF"),
      QStringLiteral("-55dB NXF"),
      QStringLiteral("-60dB NXF"),
      QStringLiteral("-65dB NXF"),
      QStringLiteral("-70dB NXF"),
      QStringLiteral("<-75dB NXF"),
  };

  FirTypeNames = {GetLangText("StrFIRType_0"), GetLangText("StrFIRType_1"),
                  GetLangText("StrFIRType_2"), GetLangText("StrFIRType_3"),
                  GetLangText("StrFIRType_4")};

  // Eleven fixed names, the same in either language, with Rect at 0 and Sine at 10.
  FirWindowNames = {QStringLiteral("Rect"),          QStringLiteral("Kaiser"),
                    QStringLiteral("Sinc"),          QStringLiteral("Hanning"),
                    QStringLiteral("Hamming"),       QStringLiteral("Blackman"),
                    QStringLiteral("Blackman-Harris"), QStringLiteral("Blackman-Nuttal"),
                    QStringLiteral("Nuttal"),        QStringLiteral("Kaiser-Bessel"),
                    QStringLiteral("Sine")};
}

// The input EQ's and the output's modes, and the output modes' file tags.
void BuildModeNames() {
  // Type 0 selects the texts StrEqInpMode_0 to 3. A language change therefore also drops a set
  // chosen for a type above 4, and SetEqInputModeTexts has to be called again to bring it back.
  lang::SetEqInputModeTexts(0);

  const QString xover = GetLangText("StrXOVER");
  // The last three names end in a blank, which counts when a text is compared with them.
  OutModeNames = {xover + QStringLiteral("-IIR + 8 PEQ"), xover + QStringLiteral("-XAL + 8 PEQ "),
                  xover + QStringLiteral("-FIR + 8 PEQ "),
                  xover + QStringLiteral("-IIR + FIR + 4 PEQ ")};

  // Same order as OutModeNames, but without words from the language table, so a tag does not
  // change with the language. The tags are plain ASCII and pass CheckFileName.
  OutModeFileTags = {QStringLiteral("_(XOVER-IIR+8PEQ)"), QStringLiteral("_(XOVER-XAL+8PEQ)"),
                     QStringLiteral("_(XOVER-FIR+8PEQ)"),
                     QStringLiteral("_(XOVER-IIR+FIR+4PEQ)")};
}

// The main window's tool tips and its update caption.
void BuildToolTips() {
  // The index picks one of several image buttons; 0, 1, 2, 6 and 7 get a tip here.
  SetToolTip(MainControl::ImageButton, 1, GetLangText("StrLoadProject"));
  SetToolTip(MainControl::ImageButton, 2, GetLangText("StrSaveProject"));
  SetToolTip(MainControl::ImageButton, 7, GetLangText("StrNewProject"));
  SetToolTip(MainControl::ImgSearchDev, 0, GetLangText("StrSearchNew"));
  SetToolTip(MainControl::ImageAdd, 0, GetLangText("StrAddNew"));
  SetToolTip(MainControl::ImageConnect, 0, GetLangText("StrConnectAll"));
  SetToolTip(MainControl::ImageDisconnect, 0, GetLangText("StrDisconnectAll"));
  SetToolTip(MainControl::ImageButton, 0, GetLangText("StrAddGroup"));
  SetToolTip(MainControl::ImageButton, 6, GetLangText("StrVuMeterMute"));
  SetCaption(MainControl::LabelGuiUpdating, 0, GetLangText("StrAutoUpdate"));
}

// The blocks', switches', generator's and RTA's words.
void BuildBlockAndGeneratorTexts() {
  OnlineTexts = {GetLangText("StrOFFLINE"), GetLangText("StrONLINE")};

  // Eight input blocks in index order; EQ and DLF are literals and stay the same in either
  // language.
  InputBlockNames = {GetLangText("StrGATE"),     GetLangText("StrGAIN"),
                     GetLangText("StrDELAY"),    GetLangText("StrPOLARITY"),
                     QStringLiteral("EQ"),       GetLangText("StrCMP"),
                     QStringLiteral("DLF"),      GetLangText("StrPLUGIN")};

  // Eight output blocks, in an order of their own: delay is at 2 in both lists, but gain is at 1
  // for inputs and at 5 here.
  OutputBlockNames = {GetLangText("StrHPLP"),  QStringLiteral("PEQ"),     GetLangText("StrDELAY"),
                      GetLangText("StrPOLARITY"), GetLangText("StrCMP"), GetLangText("StrGAIN"),
                      GetLangText("StrLIM"),   GetLangText("StrHLIM")};

  // Off comes first, at 0, and on at 1, the same way round as offline and online above.
  OnOffTexts = {GetLangText("StrOFF"), GetLangText("StrON")};

  GeneratorSignalNames = {GetLangText("StrWHITE"),         GetLangText("StrPINK"),
                          GetLangText("StrFILTEREDWHITE"), GetLangText("StrFILTEREDPINK"),
                          GetLangText("StrSINE"),          GetLangText("StrSWEEP")};

  MuteText = GetLangText("StrMUTE");

  // Here the open word is at 0 and the close word at 1.
  OpenCloseTexts = {GetLangText("StrOPEN"), GetLangText("StrCLOSE")};

  SpeedTexts = {GetLangText("StrSLOW"), GetLangText("StrMID"), GetLangText("StrFAST")};

  AutoCmpTexts = {GetLangText("StrAUTOCMP"), GetLangText("StrAUTOKNEE"),
                  GetLangText("StrAUTOMAKEUP")};

  RtaSourceTexts = {GetLangText("StrINPUTPREPROC"), GetLangText("StrINPUTPOSTEQ"),
                    GetLangText("StrOUTPUT")};

  GeneratorParamTexts = {GetLangText("StrSineFreqlc"), GetLangText("StrSweepTimelc")};

  GeneratorLabelTexts = {GetLangText("StrENABLE"),    GetLangText("StrMODE"),
                         GetLangText("StrCHANNELASSIGNMENT"), GetLangText("StrTYPE"),
                         GetLangText("StrLEVEL"),     GetLangText("StrEQUALIZER"),
                         GetLangText("StrLevellc")};
}
}  // namespace

namespace lang {

// Both branches assign four texts, so the list keeps its length and an index from 0 to 3 stays
// valid when the family changes. Type 4 still takes the first set, type 5 the second.
void SetEqInputModeTexts(std::int16_t modelType) {
  if (modelType > 4) {
    EqInputModeTexts = {GetLangText("StrEqInpMode_4"), GetLangText("StrEqInpMode_5"),
                        GetLangText("StrEqInpMode_6"), GetLangText("StrEqInpMode_7")};
  } else {
    EqInputModeTexts = {GetLangText("StrEqInpMode_0"), GetLangText("StrEqInpMode_1"),
                        GetLangText("StrEqInpMode_2"), GetLangText("StrEqInpMode_3")};
  }
}

void SetFirTapLimitText() {
  // Index 0 gives the English sentence and any other index the Chinese one; the text is a literal,
  // so the language table is not needed.
  FirTapLimitText = LanguageIndex == 0 ? QStringLiteral("Please load a file with 512 taps or less.")
                                       : QStringLiteral("请加载 512 次或更少的文件.");
}

}  // namespace lang

void BuildLanguageTables() {
  // Taken first: the plug-in list names the current device's inputs.
  const int inputs = lang::CurrentDeviceInputCount ? lang::CurrentDeviceInputCount() : 0;

  BuildMenuTexts();
  BuildDspAppTexts(inputs);
  BuildFilterNames();
  BuildModeNames();
  BuildToolTips();
  BuildBlockAndGeneratorTexts();

  // TitlePrefix goes in front unchanged; only the series name after it is translated.
  SetCaption(MainControl::MainWindow, 0, TitlePrefix + GetLangText("StrXALSeries"));

  // Both branches list the attack times in the same order, 10, 5 and 0 ms, so an index means the
  // same time in either language; only the word in front differs.
  if (LanguageIndex == 1) {
    const QString attack = GetLangText("StrAttacklc1");
    HardLimitAttackTexts = {attack + QStringLiteral(": 10ms"), attack + QStringLiteral(": 5ms"),
                            attack + QStringLiteral(": 0ms")};
  } else {
    HardLimitAttackTexts = {QStringLiteral("ATK: 10ms"), QStringLiteral("ATK: 5ms"),
                            QStringLiteral("ATK: 0ms")};
  }

  lang::SetFirTapLimitText();

  ImportFirCaption = LanguageIndex == 0 ? QStringLiteral("Import FIR") : QStringLiteral("导入 FIR");
}
