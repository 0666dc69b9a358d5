// Loading the language file and looking keys up, as the programs do at start-up.

#include "ui/language/language.h"
#include "ui/language/state.h"

#include <gtest/gtest.h>

#include "support/broken_files.h"
#include "utf16.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <unistd.h>
#include <vector>

namespace {

using language_testing::U;

// CP936 bytes of the Chinese texts used below.
const QByteArray kShebei("\xC9\xE8\xB1\xB8");    // 设备
const QByteArray kZengyi("\xD4\xF6\xD2\xE6");    // 增益
const QString kShebeiText = U(u"\u8BBE\u5907");
const QString kZengyiText = U(u"\u589E\u76CA");

// One call of the setVisible hook. The calls are kept in the order they arrive, and
// ExpectChineseOffered relies on that order.
struct VisibleCall {
  lang::MainControl control;
  int index;
  bool visible;
};

// The language tables, LanguageIndex and the window hook are globals, so the state is reset both
// before and after each test. Otherwise one test's loaded file or chosen language would leak into
// the next.
class LanguageLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLanguageState();
    // The hook captures this, so it may only be called while the fixture lives.
    lang::MainWindow.setVisible = [this](lang::MainControl c, int i, bool v) {
      visible.push_back({c, i, v});
    };
  }
  void TearDown() override { ResetLanguageState(); }

  // Each call with the default name truncates and replaces the previous file, so a loop can write
  // case after case. The QFile closes when the function returns, so the bytes are on disk before
  // the caller loads the path. A failed open is an EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("lang.ini")) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }

  // Chinese offered: the Chinese item and the language button both shown.
  void ExpectChineseOffered(bool offered) {
    // Expects exactly the two calls of a single load, so a test that loads repeatedly must clear
    // visible before each load. The ASSERT leaves only this helper, before the indexing below
    // could run past the end; the calling test goes on.
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0].control, lang::MainControl::LanguageItem);
    EXPECT_EQ(visible[0].index, 1);
    EXPECT_EQ(visible[0].visible, offered);
    EXPECT_EQ(visible[1].control, lang::MainControl::FrameButtonLanguage);
    EXPECT_EQ(visible[1].visible, offered);
  }

  // En and Cn leave LanguageIndex changed. A test that checks the index a load has set must do so
  // before calling either of them.
  QString En(const QString& key) {
    LanguageIndex = 0;
    return GetLangText(key);
  }
  QString Cn(const QString& key) {
    LanguageIndex = 1;
    return GetLangText(key);
  }

  QTemporaryDir dir;
  std::vector<VisibleCall> visible;
};

// The spaces around "StrGAIN = GAIN " are deliberate: the lookups expect both key and text without
// them. The Chinese StrDEVICE text is the one that makes a load offer Chinese.
QByteArray GoodFile() {
  return "[Texts StringEN]\r\n"
         "StrDEVICE=DEVICE\r\n"
         "StrGAIN = GAIN \r\n"
         "[Texts StringCN]\r\n"
         "StrDEVICE=" + kShebei + "\r\n"
         "StrGAIN=" + kZengyi + "\r\n";
}

}  // namespace

TEST_F(LanguageLoad, MissingFileGivesBlankTablesAndHidesChinese) {
  LanguageIndex = 1;  // as saved by the last session
  LoadLanguageFileFrom(dir.filePath(QStringLiteral("absent.ini")));
  EXPECT_EQ(LanguageIndex, 0);
  ExpectChineseOffered(false);
  // Blank tables are 501 rows of one space, not empty lists. A real key matches no such row, so
  // the lookups below give an empty string and not the space.
  for (const QStringList* t : {&LangKeys, &LangTextEn, &LangTextCn}) {
    ASSERT_EQ(t->size(), 501);
    EXPECT_TRUE(std::all_of(t->begin(), t->end(), [](const QString& s) { return s == " "; }));
  }
  EXPECT_EQ(GetLangText(QStringLiteral("StrDEVICE")), QString());
  EXPECT_EQ(GetLangText(QStringLiteral("StrGAIN")), QString());
}

TEST_F(LanguageLoad, FolderOfThatNameCountsAsMissing) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("VorelLanguages.ini")));
  LoadLanguageFileFrom(dir.filePath(QStringLiteral("VorelLanguages.ini")));
  EXPECT_EQ(LangKeys.size(), 501);
  ExpectChineseOffered(false);
}

TEST_F(LanguageLoad, UnreadableFileCountsAsMissing) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const QString path = Write(GoodFile());
  // Takes away every permission bit, the owner's read bit included, so the file exists but cannot
  // be opened.
  QFile::setPermissions(path, QFileDevice::Permissions());
  LanguageIndex = 1;
  LoadLanguageFileFrom(path);
  EXPECT_EQ(LangKeys.size(), 501);
  EXPECT_EQ(LanguageIndex, 0);
  ExpectChineseOffered(false);
}

TEST_F(LanguageLoad, Cp936FileOffersChineseAndKeepsTheSavedIndex) {
  // Both saved values are tried because a good file must neither reset the index to 0 nor force it
  // to 1.
  for (std::int16_t saved : {std::int16_t{0}, std::int16_t{1}}) {
    visible.clear();
    LanguageIndex = saved;
    LoadLanguageFileFrom(Write(GoodFile()));
    EXPECT_EQ(LanguageIndex, saved);
    ExpectChineseOffered(true);
  }
  EXPECT_EQ(En(QStringLiteral("StrGAIN")), QStringLiteral("GAIN"));
  EXPECT_EQ(Cn(QStringLiteral("StrGAIN")), kZengyiText);
  EXPECT_EQ(Cn(QStringLiteral("StrDEVICE")), kShebeiText);
}

TEST_F(LanguageLoad, WrongChineseDeviceTextHidesChineseButKeepsEnglish) {
  // The same Chinese written as UTF-8 does not read as CP936: English only.
  const QByteArray utf8 = QStringLiteral("[StringEN]\r\nStrDEVICE=DEVICE\r\n[StringCN]\r\nStrDEVICE=")
                              .toUtf8() + kShebeiText.toUtf8() + "\r\n";
  // Valid CP936, but a different word: the device text itself is compared, so a clean decode alone
  // does not bring Chinese back.
  const QByteArray other = "[StringEN]\r\nStrDEVICE=DEVICE\r\n[StringCN]\r\nStrDEVICE=" + kZengyi +
                           "\r\n";
  for (const QByteArray& bytes : {utf8, other}) {
    visible.clear();
    LanguageIndex = 1;
    LoadLanguageFileFrom(Write(bytes));
    EXPECT_EQ(LanguageIndex, 0);
    ExpectChineseOffered(false);
    EXPECT_EQ(GetLangText(QStringLiteral("StrDEVICE")), QStringLiteral("DEVICE"));
  }
}

TEST_F(LanguageLoad, EnglishPairsWithChineseKeysByPosition) {
  // English keys are ignored: the n-th English entry belongs to the n-th Chinese key.
  LoadLanguageFileFrom(Write("[StringEN]\r\n"
                             "Wrong1=First\r\n"
                             "a line without equals\r\n"
                             "Wrong2=Second\r\n"
                             "[StringCN]\r\n"
                             "KeyA=CnA\r\n"
                             "KeyB=CnB\r\n"
                             "KeyC=CnC\r\n"));
  EXPECT_EQ(LangKeys, (QStringList{"KeyA", "KeyB", "KeyC"}));
  // The line without "=" takes no position, so "Second" is entry 1 and pairs with KeyB. The
  // English list stays shorter than the key list and is not padded.
  EXPECT_EQ(LangTextEn.size(), 2);
  EXPECT_EQ(En(QStringLiteral("KeyA")), QStringLiteral("First"));
  EXPECT_EQ(En(QStringLiteral("KeyB")), QStringLiteral("Second"));
  // Beyond the end of the English section: "" in English, the Chinese text in Chinese.
  EXPECT_EQ(En(QStringLiteral("KeyC")), QString());
  EXPECT_EQ(Cn(QStringLiteral("KeyC")), QStringLiteral("CnC"));
  EXPECT_EQ(En(QStringLiteral("Wrong1")), QString());
}

TEST_F(LanguageLoad, LookupIsExactAndTheFirstDuplicateWins) {
  LoadLanguageFileFrom(Write("[StringEN]\r\nStrOn=On 1\r\nStrOn=On 2\r\nStrOff=Off\r\n"
                             "[StringCN]\r\nStrOn=Kai 1\r\nStrOn=Kai 2\r\nStrOff=Guan\r\n"));
  EXPECT_EQ(En(QStringLiteral("StrOn")), QStringLiteral("On 1"));
  EXPECT_EQ(Cn(QStringLiteral("StrOn")), QStringLiteral("Kai 1"));
  // Duplicates keep their rows: the keys are StrOn, StrOn, StrOff, so StrOff is row 2 in both
  // languages. Dropping the repeated key alone would shift it to row 1 and give "On 2".
  EXPECT_EQ(En(QStringLiteral("StrOff")), QStringLiteral("Off"));
  EXPECT_EQ(En(QStringLiteral("stron")), QString());
  EXPECT_EQ(En(QStringLiteral("StrOn ")), QString());
  EXPECT_EQ(En(QStringLiteral("StrNone")), QString());
  // Any index other than 1 reads English.
  LanguageIndex = 7;
  EXPECT_EQ(GetLangText(QStringLiteral("StrOn")), QStringLiteral("On 1"));
}

TEST_F(LanguageLoad, BadFilesNeverCrashAndGiveEmptyTexts) {
  const QByteArray good = GoodFile();
  // The binary case passes its length, 16, because it begins with a zero byte, where a plain C
  // string would end.
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"LF line ends read as one line", QByteArray(good).replace("\r\n", "\n")},
      {"no sections", "StrDEVICE=DEVICE\r\nStrGAIN=GAIN\r\n"},
      {"binary garbage", QByteArray("\x00\xFF\x81\r\n[\x80=\x00\xFE\r\n=\r\n[", 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    visible.clear();
    LanguageIndex = 1;
    LoadLanguageFileFrom(Write(c.bytes));
    // Checked before En and Cn run, since both overwrite the index.
    EXPECT_EQ(LanguageIndex, 0);
    ExpectChineseOffered(false);
    EXPECT_EQ(En(QStringLiteral("StrDEVICE")), QString());
    EXPECT_EQ(Cn(QStringLiteral("StrGAIN")), QString());
    // Keys and Chinese texts come from the same section, so their counts must agree even for
    // garbage.
    EXPECT_EQ(LangKeys.size(), LangTextCn.size());
  }
}

// The generic table: no copy crashes or hangs; a folder or a pipe counts as missing (blank
// tables); a text cut or flipped keeps what it still holds.
TEST_F(LanguageLoad, BrokenFilesNeverHangAndAFolderOrPipeCountsAsMissing) {
  using namespace testing_support;
  FileLayout layout;
  const QByteArray good = GoodFile();
  layout.Good.assign(good.begin(), good.end());
  // Marks the start of each line and of each text after "=". In GoodFile the first header takes 18
  // bytes with its CR LF and "StrDEVICE=" another 10, so the list begins 0, 18, 28.
  for (std::size_t i = 0; i < layout.Good.size(); ++i)
    if (i == 0 || layout.Good[i - 1] == '\n' || layout.Good[i - 1] == '=') layout.Starts.push_back(i);
  // A shortened or empty file is no error for this reader; it takes whatever entries remain.
  layout.CutsRefused = false;
  layout.EmptyRefused = false;
  const QString path = dir.filePath(QStringLiteral("broken.ini"));
  ExpectBrokenRefused<int>(
      path, layout,
      [&] {
        const bool read = ReadLanguageTables(path);
        // Tested inside the callback because the next read overwrites the tables.
        if (!read) {
          EXPECT_EQ(LangKeys.size(), 501);
        }
        return read;
      },
      [] { return 0; });
}

TEST_F(LanguageLoad, ByteOrderMarkHidesAHeaderOnTheFirstLine) {
  // Read as CP936, EF BB forms one character and BF takes the "[" as its trail byte, so the first
  // line no longer opens with a bracket. The English section is lost, while the Chinese header
  // further down is still found.
  LoadLanguageFileFrom(Write("\xEF\xBB\xBF" + GoodFile()));
  EXPECT_TRUE(LangTextEn.isEmpty());
  EXPECT_EQ(LangKeys, (QStringList{"StrDEVICE", "StrGAIN"}));
  EXPECT_EQ(En(QStringLiteral("StrGAIN")), QString());
  EXPECT_EQ(Cn(QStringLiteral("StrGAIN")), kZengyiText);
}

TEST_F(LanguageLoad, TruncatedFileKeepsWhatItHolds) {
  // Cut inside the last Chinese character: the earlier entries still read.
  QByteArray cut = GoodFile();
  // Leaves the lone lead byte D2 at the end of the file, which decodes to U+FFFD in the StrGAIN
  // check below. Chinese is still offered because the device text is whole.
  cut.chop(3);  // CR LF and the trail byte of the last character
  LanguageIndex = 1;
  LoadLanguageFileFrom(Write(cut));
  EXPECT_EQ(LanguageIndex, 1);
  ExpectChineseOffered(true);
  EXPECT_EQ(Cn(QStringLiteral("StrDEVICE")), kShebeiText);
  EXPECT_EQ(Cn(QStringLiteral("StrGAIN")), U(u"\u589E\uFFFD"));
  EXPECT_EQ(En(QStringLiteral("StrGAIN")), QStringLiteral("GAIN"));
}

TEST_F(LanguageLoad, LabReaderFillsTablesWithoutTheChineseTest) {
  LanguageIndex = 1;
  // With no StrDEVICE entry, LoadLanguageFileFrom would hide Chinese and reset the index.
  // ReadLanguageTables must leave both the index and the window alone.
  const QByteArray noChinese = "[StringEN]\r\nStrON=ON\r\n[StringCN]\r\nStrON=\r\n";
  EXPECT_TRUE(ReadLanguageTables(Write(noChinese)));
  EXPECT_EQ(LanguageIndex, 1);
  EXPECT_TRUE(visible.empty());
  // No fall-back to English for an empty Chinese text.
  EXPECT_EQ(GetLangText(QStringLiteral("StrON")), QString());
  EXPECT_EQ(En(QStringLiteral("StrON")), QStringLiteral("ON"));

  // A failed read replaces the tables loaded above with blank ones. En left the index at 0, so the
  // last lookup reads the English text that was "ON" a moment ago.
  EXPECT_FALSE(ReadLanguageTables(dir.filePath(QStringLiteral("none.ini"))));
  EXPECT_EQ(LangTextEn.size(), 501);
  EXPECT_EQ(GetLangText(QStringLiteral("StrON")), QString());
}

// Depends on the test program's folder: a VorelLanguages.ini placed there would be loaded and the
// blank-table checks would fail.
TEST_F(LanguageLoad, StartUpLoaderLooksInTheProgramFolder) {
  EXPECT_EQ(lang::LanguageFilePath(),
            QCoreApplication::applicationDirPath() + QStringLiteral("/VorelLanguages.ini"));
  // No language file next to the test program: the blank tables.
  LoadLanguageFile();
  EXPECT_EQ(LangKeys.size(), 501);
  ExpectChineseOffered(false);
}
