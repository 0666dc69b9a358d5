// Guard of the language files: every key that the code looks up by a literal must be in
// both sections of the file its program reads, and the sections must pair key for key.
// Keys under src/lab/ belong to Lumbrex's file, every other key to Dravik's.

#include "ui/language/display_tables.h"
#include "ui/language/language.h"
#include "ui/language/language_file.h"
#include "ui/language/state.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

struct Use {
  QString where;  // file:line of the first use
};
using KeyUses = QMap<QString, Use>;

// GetLangText("Key"), also through QStringLiteral / u"".
const QRegularExpression& LookupPattern() {
  static const QRegularExpression re(
      QStringLiteral(R"re(\bGetLangText\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*)?u?"([^"\\]*)")re"));
  return re;
}

// Keys used in the code below src/, split by program.
void ScanSources(KeyUses& dravik, KeyUses& lab) {
  const QString root = testing_support::SourceDir() + QStringLiteral("/src");
  const QString labRoot = root + QStringLiteral("/lab/");
  QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    KeyUses& uses = path.startsWith(labRoot) ? lab : dravik;
    for (auto m = LookupPattern().globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      const QString key = match.captured(1);
      if (uses.contains(key)) continue;
      const int line = text.left(match.capturedStart()).count(u'\n') + 1;
      uses.insert(key, {path.mid(root.size() - 3) + u':' + QString::number(line)});
    }
  }
}

struct Sections {
  QStringList enKeys, cnKeys, enTexts, cnTexts;
};

Sections ReadInstalled(const char* fileName) {
  Sections s;
  QFile f(testing_support::BinDir() + u'/' + QLatin1String(fileName));
  if (!f.open(QIODevice::ReadOnly)) return s;
  const QStringList lines = lang::SplitIniLines(lang::DecodeCodePage(f.readAll()));
  using lang::EntryPart;
  s.enKeys = lang::SectionEntries(lines, QStringLiteral("StringEN"), EntryPart::Key);
  s.cnKeys = lang::SectionEntries(lines, QStringLiteral("StringCN"), EntryPart::Key);
  s.enTexts = lang::SectionEntries(lines, QStringLiteral("StringEN"), EntryPart::Text);
  s.cnTexts = lang::SectionEntries(lines, QStringLiteral("StringCN"), EntryPart::Text);
  return s;
}

// Both sections list the same keys in the same order, once each.
void ExpectPaired(const char* fileName, const Sections& s) {
  SCOPED_TRACE(fileName);
  ASSERT_FALSE(s.cnKeys.isEmpty()) << "no Chinese section or file not installed";
  ASSERT_EQ(s.enKeys.size(), s.cnKeys.size()) << "the sections have different lengths";
  for (qsizetype i = 0; i < s.cnKeys.size(); ++i)
    EXPECT_EQ(s.enKeys[i], s.cnKeys[i]) << "entry " << i << " pairs two different keys";
  QSet<QString> seen;
  for (const QString& k : s.cnKeys) {
    EXPECT_FALSE(seen.contains(k)) << "key " << k.toStdString() << " is listed twice";
    seen.insert(k);
  }
}

// Every used key has a non-empty text in both sections.
void ExpectCovered(const char* fileName, const Sections& s, const KeyUses& uses) {
  SCOPED_TRACE(fileName);
  for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
    const qsizetype i = s.cnKeys.indexOf(it.key());
    const std::string where = it.key().toStdString() + " (used at " + it->where.toStdString() + ")";
    if (i < 0) {
      ADD_FAILURE() << "missing key " << where;
      continue;
    }
    EXPECT_FALSE(i >= s.enTexts.size() || s.enTexts[i].isEmpty()) << "no English text for " << where;
    EXPECT_FALSE(s.cnTexts[i].isEmpty()) << "no Chinese text for " << where;
  }
}

}  // namespace

TEST(LanguageKeys, ScannerSeesTheLookupsOfThisLibrary) {
  KeyUses dravik, lab;
  ScanSources(dravik, lab);
  // Plain, QStringLiteral and table-builder lookups are all found.
  EXPECT_TRUE(dravik.contains(QStringLiteral("StrDEVICE")));
  EXPECT_TRUE(dravik.contains(QStringLiteral("StrBell")));
  EXPECT_TRUE(dravik.contains(QStringLiteral("StrEqInpMode_7")));
  EXPECT_FALSE(dravik.contains(QString()));
}

TEST(LanguageKeys, DravikFileHoldsEveryKeyTheCodeUses) {
  KeyUses dravik, lab;
  ScanSources(dravik, lab);
  const Sections s = ReadInstalled(lang::kLanguageFileName);
  ExpectPaired(lang::kLanguageFileName, s);
  ExpectCovered(lang::kLanguageFileName, s, dravik);
}

TEST(LanguageKeys, LabFileHoldsEveryKeyTheLabCodeUses) {
  KeyUses dravik, lab;
  ScanSources(dravik, lab);
  const Sections s = ReadInstalled(lang::kLabLanguageFileName);
  ExpectPaired(lang::kLabLanguageFileName, s);
  ExpectCovered(lang::kLabLanguageFileName, s, lab);
}

// The installed file really offers Chinese, and every cell that names a key is filled.
TEST(LanguageKeys, InstalledFileFillsEveryDisplayTable) {
  ResetLanguageState();
  bool chineseShown = false;
  lang::MainWindow.setVisible = [&](lang::MainControl c, int, bool v) {
    if (c == lang::MainControl::LanguageItem) chineseShown = v;
  };
  lang::CurrentDeviceInputCount = [] { return 4; };
  LanguageIndex = 1;
  LoadLanguageFileFrom(testing_support::BinDir() + QStringLiteral("/VorelLanguages.ini"));
  EXPECT_TRUE(chineseShown);
  EXPECT_EQ(LanguageIndex, 1);

  for (std::int16_t language : {std::int16_t{0}, std::int16_t{1}}) {
    SCOPED_TRACE(language);
    LanguageIndex = language;
    BuildLanguageTables();
    const struct {
      const char* name;
      const QStringList& cells;
    } tables[] = {
        {"PlotKindTexts", PlotKindTexts},   {"DspAppNames", DspAppNames},
        {"FilterTypeNames", FilterTypeNames}, {"XoverTypeNames", XoverTypeNames},
        {"FirTypeNames", FirTypeNames},     {"EqInputModeTexts", EqInputModeTexts},
        {"OutModeNames", OutModeNames},     {"OnlineTexts", OnlineTexts},
        {"InputBlockNames", InputBlockNames}, {"OutputBlockNames", OutputBlockNames},
        {"OnOffTexts", OnOffTexts},         {"GeneratorSignalNames", GeneratorSignalNames},
        {"OpenCloseTexts", OpenCloseTexts}, {"SpeedTexts", SpeedTexts},
        {"AutoCmpTexts", AutoCmpTexts},     {"RtaSourceTexts", RtaSourceTexts},
        {"GeneratorParamTexts", GeneratorParamTexts},
        {"GeneratorLabelTexts", GeneratorLabelTexts},
        {"HardLimitAttackTexts", HardLimitAttackTexts},
    };
    for (const auto& t : tables)
      for (qsizetype i = 0; i < t.cells.size(); ++i)
        EXPECT_FALSE(lang::TrimSpaces(t.cells[i]).isEmpty() && !(&t.cells == &XoverTypeNames && (i == 13 || i == 14)))
            << t.name << " entry " << i;
    // Cells joined to a fixed text show the key's text too.
    for (const QString& name : DspAppNames) EXPECT_GT(name.size(), 3) << name.toStdString();
    EXPECT_GT(OutModeNames[0].size(), QStringLiteral("-IIR + 8 PEQ").size());
    EXPECT_FALSE(DspAppTitles[0].isEmpty());
    EXPECT_FALSE(MuteText.isEmpty());
    lang::SetEqInputModeTexts(9);
    for (const QString& t : EqInputModeTexts) EXPECT_FALSE(t.isEmpty());
  }
  ResetLanguageState();
}
