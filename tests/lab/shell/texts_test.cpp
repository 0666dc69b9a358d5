// The lab text set from a language file whose texts name their keys.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "fake_form.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "support/support.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

// Every key of the lab's table but one, each text "en:Key" / "cn:Key".
constexpr const char* kLeftOut = "StrMsgBox_28";

// Builds a language file in which each text spells out its own key, so a table slot that reads the
// wrong key shows which one it took. Tests call Build to load that file and fill the global text
// tables, then compare single slots. The temporary folder belongs to the fixture and has to
// outlive the loads.
class LabTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    ResetLanguageState();
    ResetLabTexts();
    // The key names come from the shipped table in the source tree, so a key renamed there but not
    // in the code turns up as an empty text.
    QFile table(testing_support::SourceDir() + QStringLiteral("/data/languages/VorelLanguagesAeq.txt"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QString& line : QString::fromUtf8(table.readAll()).split(u'\n')) {
      // Comment lines and lines without an equals sign carry no key.
      if (line.startsWith(u'#') || !line.contains(u'=')) continue;
      const QString key = line.section(u'=', 0, 0).trimmed();
      // Leaving one key out gives the missing-key test a real gap in an otherwise full file.
      if (key != QLatin1String(kLeftOut)) keys << key;
    }
    QByteArray ini = "[StringEN]\r\n";
    for (const QString& k : keys) ini += (k + QStringLiteral("=en:") + k + QStringLiteral("\r\n")).toLatin1();
    ini += "[StringCN]\r\n";
    for (const QString& k : keys) ini += (k + QStringLiteral("=cn:") + k + QStringLiteral("\r\n")).toLatin1();
    QFile out(dir_.filePath(QStringLiteral("VorelLanguagesAeq.ini")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ini);
    // Closing writes out the buffered text before a test reads the file back through its own
    // handle.
    out.close();
    // The loader looks for the file below this folder, so it has to point at the temporary one
    // before Build runs.
    InstallFolder = dir_.path();
  }
  void TearDown() override {
    ResetLanguageState();
    ResetLabTexts();
    ResetLabShellState();
  }
  // The order matters: the index selects the section, the load fetches the texts, the text tables
  // are filled from them, and the language tables then copy from the text tables. Running the last
  // step earlier would copy stale texts.
  void Build(std::int16_t language) {
    LanguageIndex = language;
    LoadLabLanguageFile();
    BuildLabTextTables();
    BuildLabLanguageTables();
  }
  QTemporaryDir dir_;
};

QString En(const char* key) { return QStringLiteral("en:") + QLatin1String(key); }

TEST_F(LabTexts, TablesHoldTheirKeysInIndexOrder) {
  Build(0);
  // Slots do not simply follow key numbers. In MessageTexts, StrCantstorefLC sits at 1, so
  // StrMsgBox_1 moves to 2 and StrMsgBox_18 to 19. StrWrongFileFormat at 20 shifts the rest by
  // two, which puts StrMsgBox_19 at 21 and StrMsgBox_27 at 29.
  const struct {
    const char* table;
    const QStringList& list;
    qsizetype size;
    int index;
    QString text;
  } cases[] = {
      {"WelcomePageTexts", WelcomePageTexts, 9, 8, En("StrInfoPage_8")},
      {"PanelTitleTexts", PanelTitleTexts, 10, 6, En("StrSMOOTHING")},
      {"PanelTitleTexts", PanelTitleTexts, 10, 9, En("StrIRTitleFrame_6")},
      {"IrButtonTexts", IrButtonTexts, 3, 2, En("StrIRTitleFrame_1")},
      {"PageButtonTexts", PageButtonTexts, 4, 1, QStringLiteral("IR")},
      {"PageButtonTexts", PageButtonTexts, 4, 2, En("StrAEQ")},
      {"InfoFixTexts", InfoFixTexts, 7, 3, En("StrLabelInfosFix_6")},
      {"InfoFixTexts", InfoFixTexts, 7, 4, En("StrLabelInfosFix_3")},
      {"DeviceInfoTexts", DeviceInfoTexts, 3, 2, QStringLiteral("FIR")},
      {"PlotViewCaptions", PlotViewCaptions, 6, 2, En("StrPHASE")},
      {"TargetPanelTexts", TargetPanelTexts, 4, 0, En("StrLevellc") + QStringLiteral(" [dB]")},
      {"PostEqPanelTexts", PostEqPanelTexts, 2, 0, En("StrPRESET")},
      {"PostEqPanelTexts", PostEqPanelTexts, 2, 1, QStringLiteral("PEQ")},
      {"MessageTexts", MessageTexts, 31, 0, En("StrMsgBox_0")},
      {"MessageTexts", MessageTexts, 31, 1, En("StrCantstorefLC")},
      {"MessageTexts", MessageTexts, 31, 2, En("StrMsgBox_1")},
      {"MessageTexts", MessageTexts, 31, 19, En("StrMsgBox_18")},
      {"MessageTexts", MessageTexts, 31, 20, En("StrWrongFileFormat")},
      {"MessageTexts", MessageTexts, 31, 21, En("StrMsgBox_19")},
      {"MessageTexts", MessageTexts, 31, 29, En("StrMsgBox_27")},
      {"SaveCaptionTexts", SaveCaptionTexts, 16, 5, En("StrMainBtn_8")},
      {"SaveCaptionTexts", SaveCaptionTexts, 16, 6, En("StrSAVE")},
      {"SaveCaptionTexts", SaveCaptionTexts, 16, 11, En("StrCaptionSave_11")},
      {"SaveCaptionTexts", SaveCaptionTexts, 16, 15, En("StrCaptionSave_10")},
      {"SettingsTexts", SettingsTexts, 13, 8, En("StrCANCEL")},
      {"MicTestWindowTexts", MicTestWindowTexts, 11, 2, En("strMisWin_2")},
      {"MicTestWindowTexts", MicTestWindowTexts, 11, 6, En("strMisWin_9")},
      {"MicTestWindowTexts", MicTestWindowTexts, 11, 10, En("strMicWin_6")},
      {"FirOptionTexts", FirOptionTexts, 7, 3, En("StrLatencylc")},
      {"MagnCorrTexts", MagnCorrTexts, 4, 3, En("StrLabelMagnAEQ_2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.index));
    EXPECT_EQ(c.list.size(), c.size);
    // value() returns an empty string for an index past the end, so a short list fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(c.list.value(c.index), c.text);
  }
  // Copies hold what their source held at build time.
  EXPECT_EQ(PageButtonTexts[2], PanelTitleTexts[8]);
  EXPECT_EQ(IrButtonTexts[2], PanelTitleTexts[1]);
  EXPECT_EQ(PostEqPanelTexts[0], TargetPanelTexts[2]);
  EXPECT_EQ(SaveCaptionTexts[7], MessageTexts[30]);
  // Composed texts join without a separator unless one is given.
  EXPECT_EQ(StopFrequencyText, En("StrSTOPlc") + En("StrFrequencylc") + QStringLiteral(" [Hz]"));
  EXPECT_EQ(FilterGainText, En("StrFilterlc") + QStringLiteral(" ") + En("StrGainlc") + QStringLiteral(" [dB]"));
  EXPECT_EQ(EqFrequencyText, QStringLiteral("EQ ") + En("StrFrequencylc") + QStringLiteral(" [Hz]"));
  EXPECT_EQ(AsioChooseCaption, En("StrMainBtn_4") + QStringLiteral(" ..."));
  EXPECT_EQ(TxtRemoveuc, En("StrRemoveuc"));
  // The lab's fixed tables copy the texts just built.
  EXPECT_EQ(AsioButtonCaptions, (QStringList{En("StrIRTitleFrame_1"), En("StrIRBtn_1"), En("StrMainBtn_1"), En("StrMainBtn_5")}));
  EXPECT_EQ(OnOffTexts, (QStringList{En("StrOFF"), En("StrON")}));
}

TEST_F(LabTexts, MissingKeyGivesEmptyTextAndItsCopiesToo) {
  Build(0);
  // By the shift of two, slot 30 belongs to StrMsgBox_28, the key left out of the file. The save
  // caption copies that slot and so is empty too.
  EXPECT_EQ(MessageTexts[30], QString());
  EXPECT_EQ(SaveCaptionTexts[7], QString());
}

TEST_F(LabTexts, LanguageIndexChoosesChineseOnlyForOne) {
  const struct {
    std::int16_t index;
    const char* prefix;
    const char* add;
    const char* settings;
  } cases[] = {{0, "en:", "ADD", "Settings"}, {1, "cn:", "添加", "设置"}, {2, "en:", "ADD", "Settings"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // Each pass rebuilds all tables in the same process, so a text kept from the previous language
    // would fail here. Index 2 has no section of its own and falls back to English.
    Build(c.index);
    EXPECT_EQ(TxtSTORE, QString::fromUtf8(c.prefix) + QStringLiteral("StrSTORE"));
    // This caption and the next carry no "en:" or "cn:" prefix because they are chosen in code and
    // not read from the file.
    EXPECT_EQ(AddCaption, QString::fromUtf8(c.add));
    EXPECT_EQ(SettingsCaption, QString::fromUtf8(c.settings));
  }
}

TEST_F(LabTexts, WithoutTheFileEveryTextIsEmpty) {
  // This folder is never created, so the load finds nothing.
  InstallFolder = dir_.filePath(QStringLiteral("elsewhere"));
  Build(1);
  // The key list keeps its full size without the file, so lookups still run and return empty
  // texts.
  EXPECT_EQ(LangKeys.size(), 501);
  EXPECT_TRUE(MessageTexts[0].isEmpty());
  EXPECT_TRUE(AsioButtonCaptions.join(QString()).isEmpty());
  EXPECT_EQ(OnOffTexts, (QStringList{QString(), QString()}));
  // Fixed words that do not pass through the language file are still there.
  EXPECT_EQ(PageButtonTexts[1], QStringLiteral("IR"));
}

TEST_F(LabTexts, WindowTextsGoOnCaptionsAndTips) {
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0 builds English and pass 1 Chinese, each with a fresh form, so no caption from the
    // first pass can satisfy the second.
    Build(std::int16_t(pass));
    // Any control the routine writes is made on first use.
    struct Open : FakeForm {
      // Indexing the map creates a missing control, so the test needs no list of the controls that
      // ApplyWindowTexts writes.
      void SetCaption(lab::Ctl c, const QString& t) override { controls[{c.name, c.index}].caption = t; }
      void SetToolTip(lab::Ctl c, const QString& t) override { controls[{c.name, c.index}].tip = t; }
    } form;
    ApplyWindowTexts(form);
    // A control that was never written is created empty by this lookup, so a missing caption shows
    // up as a failed comparison.
    auto cap = [&](const char* n, int i) { return form.controls[{n, i}].caption; };
    auto tip = [&](const char* n, int i) { return form.controls[{n, i}].tip; };
    const QString p = pass == 0 ? QStringLiteral("en:") : QStringLiteral("cn:");
    EXPECT_EQ(cap("LabelInfosFix", 3), p + QStringLiteral("StrLabelInfosFix_6"));
    // The unit is added to the loaded text, so the prefix still appears once, at the front.
    EXPECT_EQ(cap("Label6", 6), p + QStringLiteral("StrMaxBoostlc [dB]"));
    EXPECT_EQ(cap("Label6", 14), p + QStringLiteral("StrPRESET"));
    EXPECT_EQ(cap("Label6", 12), p + QStringLiteral("StrLabelTarget_0"));
    EXPECT_EQ(cap("LabelErr", -1), p + QStringLiteral("StrMsgBox_1"));
    EXPECT_EQ(cap("Label9", 9), p + QStringLiteral("StrInfoPageLbl_9"));
    EXPECT_EQ(cap("Label5", 9), QStringLiteral("FIR"));
    EXPECT_EQ(cap("Label2", 3), p + QStringLiteral("StrInfoPage_8"));
    EXPECT_EQ(tip("ImageBtn", 4), pass == 0 ? QStringLiteral("Settings") : QStringLiteral("设置"));
    EXPECT_EQ(tip("ImageBtn", 6), pass == 0 ? QStringLiteral("Save ZOV Project") : QStringLiteral("保存 ZOV 工程"));
    EXPECT_EQ(tip("ImageBtn", 7), p + QStringLiteral("StrMsgBox_7"));
    EXPECT_EQ(tip("ImagePlotView", 2), pass == 0 ? QStringLiteral("View 3 Plot") : QStringLiteral("看法 3 绘图"));
  }
}

}  // namespace
