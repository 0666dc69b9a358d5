// The display tables and the main window's texts, in both languages and in build order.

#include "ui/language/display_tables.h"
#include "ui/language/language.h"
#include "ui/language/language_file.h"
#include "ui/language/state.h"

#include "support/main_window_fake.h"
#include "support/support.h"
#include "utf16.h"

#include <gtest/gtest.h>

#include <QFile>
#include <vector>

namespace {

using language_testing::U;

// Every key of the installed language file, each with the texts "en:<key>" and "cn:<key>",
// so a cell shows which key it was built from.
void LoadMarkedTable() {
  // ASSERT leaves only this helper, but a fatal failure during SetUp makes gtest skip the test
  // body, so no test runs on an empty table.
  QFile f(testing_support::BinDir() + QStringLiteral("/VorelLanguages.ini"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "language file not installed";
  const QStringList lines = lang::SplitIniLines(lang::DecodeCodePage(f.readAll()));
  // The keys come from the StringCN section alone and serve for both languages.
  LangKeys = lang::SectionEntries(lines, QStringLiteral("StringCN"), lang::EntryPart::Key);
  // Keys and texts are parallel lists: entry i of each text list belongs to key i. Both are
  // emptied first so that the loop below keeps them in step.
  LangTextEn.clear();
  LangTextCn.clear();
  for (const QString& k : LangKeys) {
    LangTextEn.append(QStringLiteral("en:") + k);
    LangTextCn.append(QStringLiteral("cn:") + k);
  }
  // Comes last, because the index has to cover the lists just filled.
  lang::IndexLanguageTable();
}

// Builds an expected table: "@StrGATE" gives "en:StrGATE", "EQ" stays "EQ" and "" gives an empty
// cell. The mark works only at the start of a cell, so texts such as "2x en:StrDspApp_01" are
// written out in full.
QStringList En(std::initializer_list<const char*> cells) {
  // A cell "@Key" stands for the English text of Key; others are fixed texts.
  QStringList out;
  for (const char* c : cells)
    out.append(c[0] == '@' ? QStringLiteral("en:") + QString::fromUtf8(c + 1) : QString::fromUtf8(c));
  return out;
}

// Gives each test empty tables, an installed main window fake and a language table whose texts
// show their own keys.
class DisplayTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come first, or it would wipe what the next two calls set up.
    ResetLanguageState();
    mainWindow_.Install();
    LoadMarkedTable();
  }
  // Tests hang lambdas on global hooks that refer to their own local variables, so the state is
  // reset again once the test body is over.
  void TearDown() override { ResetLanguageState(); }

  testing_support::MainWindowFake mainWindow_;
};

}  // namespace

TEST_F(DisplayTables, EnglishTablesHoldTheirKeysAndFixedTexts) {
  // The number shows up in one cell only, the last of DspAppNames, as "4x en:StrDspApp_05". The
  // other prefixes there are fixed.
  lang::CurrentDeviceInputCount = [] { return 4; };
  LanguageIndex = 0;
  // Reads LanguageIndex and the hooks when called, so both have to be set before it.
  BuildLanguageTables();

  // Cells are compared exactly, blanks included: three of the four OutModeNames end in a blank. In
  // XoverTypeNames cells 13 and 14 hold a single blank, which keeps "-40dB NXF" at index 15.
  const struct {
    const char* name;
    const QStringList& actual;
    QStringList expected;
  } tables[] = {
      {"RtaAverageTexts", RtaAverageTexts, En({"1", "2", "4", "8", "16", "32", "64"})},
      {"PlotKindTexts", PlotKindTexts, En({"@StrMAGNITUDE", "@StrPHASE"})},
      {"DspAppNames", DspAppNames,
       {"1x en:StrDspApp_00", "2x en:StrDspApp_01", "en:StrDspApp_02",
        "2x en:StrDYNAMICEQUALIZER", "2x en:StrDspApp_04", "4x en:StrDspApp_05"}},
      {"DspAppTitles", DspAppTitles, En({"@StrDspAppTitle_0", "", "", "DEQ", "", ""})},
      {"FilterTypeNames", FilterTypeNames,
       En({"@StrBell", "@StrHiShelving1st", "@StrHiShelving2nd", "Hi-Shelving VariQ",
           "@StrLoShelving1st", "@StrLoShelving2nd", "Lo-Shelving VariQ", "@StrLoPass1st",
           "@StrLoPass2nd", "Low Pass VariQ", "@StrHiPass1st", "@StrHiPass2nd",
           "High Pass VariQ", "@StrBandPass", "@StrNotch", "@StrAllPass1st", "@StrAllPass2nd"})},
      {"XoverTypeNames", XoverTypeNames,
       En({"@StrBypass", "- 6 dB/oct BW", "-12dB/oct BW", "-12dB/oct LR", "-12dB/oct BS",
           "-18dB/oct BW", "-24dB/oct BW", "-24dB/oct LR", "-24dB/oct BS", "-36dB/oct BW",
           "-36dB/oct LR", "-48dB/oct BW", "-48dB/oct LR", " ", " ", "-40dB NXF", "-45dB NXF",
           "-50dB NXF", "-55dB NXF", "-60dB NXF", "-65dB NXF", "-70dB NXF", "<-75dB NXF"})},
      {"FirTypeNames", FirTypeNames,
       En({"@StrFIRType_0", "@StrFIRType_1", "@StrFIRType_2", "@StrFIRType_3", "@StrFIRType_4"})},
      {"FirWindowNames", FirWindowNames,
       En({"Rect", "Kaiser", "Sinc", "Hanning", "Hamming", "Blackman", "Blackman-Harris",
           "Blackman-Nuttal", "Nuttal", "Kaiser-Bessel", "Sine"})},
      {"EqInputModeTexts", EqInputModeTexts,
       En({"@StrEqInpMode_0", "@StrEqInpMode_1", "@StrEqInpMode_2", "@StrEqInpMode_3"})},
      {"OutModeNames", OutModeNames,
       {"en:StrXOVER-IIR + 8 PEQ", "en:StrXOVER-XAL + 8 PEQ ", "en:StrXOVER-FIR + 8 PEQ ",
        "en:StrXOVER-IIR + FIR + 4 PEQ "}},
      {"OutModeFileTags", OutModeFileTags,
       En({"_(XOVER-IIR+8PEQ)", "_(XOVER-XAL+8PEQ)", "_(XOVER-FIR+8PEQ)",
           "_(XOVER-IIR+FIR+4PEQ)"})},
      {"OnlineTexts", OnlineTexts, En({"@StrOFFLINE", "@StrONLINE"})},
      {"InputBlockNames", InputBlockNames,
       En({"@StrGATE", "@StrGAIN", "@StrDELAY", "@StrPOLARITY", "EQ", "@StrCMP", "DLF",
           "@StrPLUGIN"})},
      {"OutputBlockNames", OutputBlockNames,
       En({"@StrHPLP", "PEQ", "@StrDELAY", "@StrPOLARITY", "@StrCMP", "@StrGAIN", "@StrLIM",
           "@StrHLIM"})},
      {"OnOffTexts", OnOffTexts, En({"@StrOFF", "@StrON"})},
      {"GeneratorSignalNames", GeneratorSignalNames,
       En({"@StrWHITE", "@StrPINK", "@StrFILTEREDWHITE", "@StrFILTEREDPINK", "@StrSINE",
           "@StrSWEEP"})},
      {"OpenCloseTexts", OpenCloseTexts, En({"@StrOPEN", "@StrCLOSE"})},
      {"SpeedTexts", SpeedTexts, En({"@StrSLOW", "@StrMID", "@StrFAST"})},
      {"AutoCmpTexts", AutoCmpTexts, En({"@StrAUTOCMP", "@StrAUTOKNEE", "@StrAUTOMAKEUP"})},
      {"RtaSourceTexts", RtaSourceTexts,
       En({"@StrINPUTPREPROC", "@StrINPUTPOSTEQ", "@StrOUTPUT"})},
      {"GeneratorParamTexts", GeneratorParamTexts, En({"@StrSineFreqlc", "@StrSweepTimelc"})},
      {"GeneratorLabelTexts", GeneratorLabelTexts,
       En({"@StrENABLE", "@StrMODE", "@StrCHANNELASSIGNMENT", "@StrTYPE", "@StrLEVEL",
           "@StrEQUALIZER", "@StrLevellc"})},
      {"HardLimitAttackTexts", HardLimitAttackTexts, En({"ATK: 10ms", "ATK: 5ms", "ATK: 0ms"})},
  };
  // EXPECT goes on after a mismatch, so one run reports each wrong table by name.
  for (const auto& t : tables) EXPECT_EQ(t.actual, t.expected) << t.name;
  EXPECT_EQ(MuteText, QStringLiteral("en:StrMUTE"));
  // No "en:" mark here or in the next line: these two texts are fixed in the code and do not come
  // from the language file.
  EXPECT_EQ(FirTapLimitText, QStringLiteral("Please load a file with 512 taps or less."));
  EXPECT_EQ(ImportFirCaption, QStringLiteral("Import FIR"));
}

TEST_F(DisplayTables, ChineseTakesTheKeyTextsWhereEnglishHasFixedOnes) {
  LanguageIndex = 1;
  BuildLanguageTables();
  // Cells 3, 6, 9 and 12 are the four variable-Q filters. English shows fixed texts there, such as
  // "Hi-Shelving VariQ", while Chinese looks up a key.
  EXPECT_EQ(FilterTypeNames[3], QStringLiteral("cn:StrHiShelvingQ"));
  EXPECT_EQ(FilterTypeNames[6], QStringLiteral("cn:StrLoShelvingQ"));
  EXPECT_EQ(FilterTypeNames[9], QStringLiteral("cn:StrLoPassQ"));
  EXPECT_EQ(FilterTypeNames[12], QStringLiteral("cn:StrHiPassQ"));
  // Only the word in front is looked up; the colon and the time are added to it. English has the
  // fixed "ATK" instead.
  EXPECT_EQ(HardLimitAttackTexts, (QStringList{"cn:StrAttacklc1: 10ms", "cn:StrAttacklc1: 5ms",
                                               "cn:StrAttacklc1: 0ms"}));
  // Fixed in the code for Chinese as well, so there is no "cn:" mark.
  EXPECT_EQ(FirTapLimitText, U(u"\u8BF7\u52A0\u8F7D 512 \u6B21\u6216\u66F4\u5C11\u7684\u6587\u4EF6."));
  EXPECT_EQ(ImportFirCaption, U(u"\u5BFC\u5165 FIR"));
  // Fixed texts stay.
  EXPECT_EQ(XoverTypeNames[1], QStringLiteral("- 6 dB/oct BW"));
  EXPECT_EQ(InputBlockNames[4], QStringLiteral("EQ"));
}

// Builds English and then Chinese over it. A leftover keyed cell would still show "en:", and a
// build that added to the old tables instead of replacing them would give 34 filter names, not 17.
TEST_F(DisplayTables, SwitchingLanguageLeavesNothingOfTheOther) {
  LanguageIndex = 0;
  BuildLanguageTables();
  LanguageIndex = 1;
  BuildLanguageTables();
  for (const QStringList* t :
       {&RtaAverageTexts, &PlotKindTexts, &DspAppNames, &DspAppTitles, &FilterTypeNames,
        &XoverTypeNames, &FirTypeNames, &FirWindowNames, &EqInputModeTexts, &OutModeNames,
        &OutModeFileTags, &OnlineTexts, &InputBlockNames, &OutputBlockNames, &OnOffTexts,
        &GeneratorSignalNames, &OpenCloseTexts, &SpeedTexts, &AutoCmpTexts, &RtaSourceTexts,
        &GeneratorParamTexts, &GeneratorLabelTexts, &HardLimitAttackTexts})
    for (const QString& cell : *t) EXPECT_FALSE(cell.contains(QStringLiteral("en:"))) << cell.toStdString();
  EXPECT_EQ(FilterTypeNames.size(), 17);
  EXPECT_EQ(MuteText, QStringLiteral("cn:StrMUTE"));
}

TEST_F(DisplayTables, WithoutALanguageFileOnlyFixedTextsRemain) {
  // Loading a file that does not exist clears the marked table instead of failing, so each key now
  // gives an empty text.
  LoadLanguageFileFrom(testing_support::BinDir() + QStringLiteral("/no-such-file.ini"));
  BuildLanguageTables();
  // QString compares a null and an empty string as equal, so either would pass.
  EXPECT_EQ(FilterTypeNames[0], QString());
  // LanguageIndex is not set in this test; the English text shows that the reset leaves it at 0.
  EXPECT_EQ(FilterTypeNames[3], QStringLiteral("Hi-Shelving VariQ"));
  EXPECT_EQ(XoverTypeNames[0], QString());
  EXPECT_EQ(XoverTypeNames[1], QStringLiteral("- 6 dB/oct BW"));
  EXPECT_EQ(FirWindowNames[0], QStringLiteral("Rect"));
  EXPECT_EQ(InputBlockNames[4], QStringLiteral("EQ"));
  EXPECT_EQ(OutputBlockNames[1], QStringLiteral("PEQ"));
  EXPECT_EQ(DspAppTitles[3], QStringLiteral("DEQ"));
  // Composed cells keep their fixed part: "1x " and the empty text of the key. The next line does
  // the same with a suffix.
  EXPECT_EQ(DspAppNames[0], QStringLiteral("1x "));
  EXPECT_EQ(OutModeNames[0], QStringLiteral("-IIR + 8 PEQ"));
  EXPECT_EQ(MuteText, QString());
  // Empty texts still take up their cells, so the indices into a table hold without a language
  // file.
  EXPECT_EQ(OnOffTexts, (QStringList{"", ""}));
}

TEST_F(DisplayTables, PluginListNamesTheCurrentDevicesInputs) {
  // Unset hook: no device.
  BuildLanguageTables();
  // Without a hook the count is taken as 0 and the cell is still built.
  EXPECT_EQ(DspAppNames[5], QStringLiteral("0x en:StrDspApp_05"));
  lang::CurrentDeviceInputCount = [] { return 3; };
  // The count is read during the build, so the table changes only when it is built again.
  BuildLanguageTables();
  EXPECT_EQ(DspAppNames[5], QStringLiteral("3x en:StrDspApp_05"));
}

TEST_F(DisplayTables, EditorRewritesEqModesByModelFamily) {
  BuildLanguageTables();
  // Replaces the whole table that the build filled: 5 selects keys 4 to 7, while 4 brings back
  // keys 0 to 3, the same cells the build gives.
  lang::SetEqInputModeTexts(5);
  EXPECT_EQ(EqInputModeTexts,
            En({"@StrEqInpMode_4", "@StrEqInpMode_5", "@StrEqInpMode_6", "@StrEqInpMode_7"}));
  lang::SetEqInputModeTexts(4);
  EXPECT_EQ(EqInputModeTexts,
            En({"@StrEqInpMode_0", "@StrEqInpMode_1", "@StrEqInpMode_2", "@StrEqInpMode_3"}));
}

// The main window's texts arrive in build order, between the tables around them.
TEST_F(DisplayTables, MainWindowTextsInOrder) {
  // Each hook adds one line, so the log holds both the texts and the order in which they arrive.
  std::vector<QString> log;
  auto name = [](lang::MainControl c) {
    using C = lang::MainControl;
    // There is no default case, so a compiler that checks switches over enums can point out a
    // control added later without a name here.
    switch (c) {
      case C::LanguageMenu: return "LanguageMenu";
      case C::LanguageItem: return "LanguageItem";
      case C::FrameButtonLanguage: return "FrameButtonLanguage";
      case C::LabelButtonLanguage: return "LabelButtonLanguage";
      case C::PlotMenuItem: return "PlotMenuItem";
      case C::PEQMenuItem: return "PEQMenuItem";
      case C::ImageButton: return "ImageButton";
      case C::ImgSearchDev: return "ImgSearchDev";
      case C::ImageAdd: return "ImageAdd";
      case C::ImageConnect: return "ImageConnect";
      case C::ImageDisconnect: return "ImageDisconnect";
      case C::LabelGuiUpdating: return "LabelGuiUpdating";
      case C::MainWindow: return "MainWindow";
    }
    return "?";
  };
  // Which neighbouring tables are already built when each text arrives.
  auto built = [] {
    // Five marks, one for each table in the order of the build, with "-" for a table that is still
    // empty. "[RD---]" means that RtaAverageTexts and DspAppNames are filled and OutModeFileTags
    // is not. This needs tables that start out empty, so the test builds only once.
    return QStringLiteral(" [%1%2%3%4%5]")
        .arg(RtaAverageTexts.isEmpty() ? '-' : 'R')
        .arg(DspAppNames.isEmpty() ? '-' : 'D')
        .arg(OutModeFileTags.isEmpty() ? '-' : 'T')
        .arg(OnlineTexts.isEmpty() ? '-' : 'O')
        .arg(HardLimitAttackTexts.isEmpty() ? '-' : 'H');
  };
  lang::MainWindow.setCaption = [&](lang::MainControl c, int i, const QString& s) {
    // The text goes in as the last arg, so a percent sign in it could not be taken for a
    // placeholder.
    log.push_back(QStringLiteral("caption %1 %2 %3").arg(name(c)).arg(i).arg(s) + built());
  };
  lang::MainWindow.setChecked = [&](lang::MainControl c, int i, bool on) {
    // The bool is written as a number, 1 for checked and 0 for unchecked.
    log.push_back(QStringLiteral("checked %1 %2 %3").arg(name(c)).arg(i).arg(on) + built());
  };
  lang::MainWindow.setToolTip = [&](lang::MainControl c, int i, const QString& s) {
    log.push_back(QStringLiteral("tip %1 %2 %3").arg(name(c)).arg(i).arg(s) + built());
  };
  // Logs its own call too: the count is asked for once per build, before the first table is
  // filled.
  lang::CurrentDeviceInputCount = [&] {
    log.push_back(QStringLiteral("input count") + built());
    return 2;
  };
  // The prefix is put in front of the window title as it stands, so its trailing blank separates
  // the two: "ZQ cn:StrXALSeries".
  TitlePrefix = QStringLiteral("ZQ ");
  LanguageIndex = 1;
  BuildLanguageTables();

  // A line reads as action, control, index, text and table marks. The language items carry fixed
  // texts in both scripts, and the chosen item is checked before the other one is unchecked.
  std::vector<QString> expected = {
      "input count [-----]",
      "caption LanguageMenu 0 cn:StrLanguage [R----]",
      "caption LanguageItem 0 English | \u82F1\u8A9E [R----]",
      "caption LanguageItem 1 Chinese | \u4E2D\u6587 [R----]",
      "checked LanguageItem 1 1 [R----]",
      "checked LanguageItem 0 0 [R----]",
      "caption LabelButtonLanguage 0 \u4E2D\u6587 [R----]",
      "caption PlotMenuItem 0 cn:StrMAGNITUDE [R----]",
      "caption PlotMenuItem 1 cn:StrPHASE [R----]",
  };
  // The keys stand in the order of the filter types, so entry i is also the key behind
  // FilterTypeNames[i] in Chinese; entries 3, 6, 9 and 12 are the variable-Q ones.
  const char* peq[] = {"StrBell",         "StrHiShelving1st", "StrHiShelving2nd", "StrHiShelvingQ",
                       "StrLoShelving1st", "StrLoShelving2nd", "StrLoShelvingQ",   "StrLoPass1st",
                       "StrLoPass2nd",    "StrLoPassQ",       "StrHiPass1st",     "StrHiPass2nd",
                       "StrHiPassQ",      "StrBandPass",      "StrNotch",         "StrAllPass1st",
                       "StrAllPass2nd"};
  // All 17 items arrive after DspAppNames is filled and before OutModeFileTags is.
  for (int i = 0; i < 17; ++i)
    expected.push_back(QStringLiteral("caption PEQMenuItem %1 cn:%2 [RD---]").arg(i).arg(peq[i]));
  // Tool tips follow the order of the calls, not of the indices: buttons 1, 2 and 7 come early, 0
  // and 6 late. The title comes last, once OnlineTexts is filled but before HardLimitAttackTexts.
  for (const char* line : {"tip ImageButton 1 cn:StrLoadProject [RDT--]",
                           "tip ImageButton 2 cn:StrSaveProject [RDT--]",
                           "tip ImageButton 7 cn:StrNewProject [RDT--]",
                           "tip ImgSearchDev 0 cn:StrSearchNew [RDT--]",
                           "tip ImageAdd 0 cn:StrAddNew [RDT--]",
                           "tip ImageConnect 0 cn:StrConnectAll [RDT--]",
                           "tip ImageDisconnect 0 cn:StrDisconnectAll [RDT--]",
                           "tip ImageButton 0 cn:StrAddGroup [RDT--]",
                           "tip ImageButton 6 cn:StrVuMeterMute [RDT--]",
                           "caption LabelGuiUpdating 0 cn:StrAutoUpdate [RDT--]",
                           "caption MainWindow 0 ZQ cn:StrXALSeries [RDTO-]"})
    expected.push_back(QString::fromUtf8(line));
  // Comparing the whole log also catches an extra, missing or repeated call.
  EXPECT_EQ(log, expected);
}

TEST_F(DisplayTables, EnglishChecksTheEnglishItem) {
  std::vector<std::pair<int, bool>> checks;
  QString button;
  // The control is ignored and each call recorded, so a check mark set on anything else would
  // break the comparison below.
  lang::MainWindow.setChecked = [&](lang::MainControl, int i, bool on) { checks.emplace_back(i, on); };
  lang::MainWindow.setCaption = [&](lang::MainControl c, int, const QString& s) {
    if (c == lang::MainControl::LabelButtonLanguage) button = s;
  };
  LanguageIndex = 0;
  BuildLanguageTables();
  // The chosen item comes first here as well: English checks 0 and then unchecks 1, where Chinese
  // checks 1 and then unchecks 0.
  EXPECT_EQ(checks, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}}));
  // The button shows the name of the language in use, a fixed text without the "en:" mark.
  EXPECT_EQ(button, QStringLiteral("English"));
}
