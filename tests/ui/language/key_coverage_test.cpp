// Guard of the language files: every key that the code asks for must be in both sections
// of the file its program reads, and the sections must pair key for key. Keys under
// src/lab/ belong to Lumbrex's file, every other key to Dravik's.
//
// A key reaches GetLangText as a literal, through a helper or a variable, or from a table,
// so the scan takes every string literal shaped like a key ("Str..." or "str..."), not only
// the arguments of GetLangText. Keys the code builds from a pattern are expanded below.

#include "support/main_window_fake.h"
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

// A string literal shaped like a key, also as u"" or inside QStringLiteral and friends.
const QRegularExpression& KeyLiteralPattern() {
  static const QRegularExpression re(QStringLiteral(R"re((?<![A-Za-z0-9_])u?"([Ss]tr[A-Za-z0-9_%]*)")re"));
  return re;
}

// Literals of that shape that are not keys: the names of the file's two sections.
const QSet<QString>& NotKeys() {
  static const QSet<QString> s{QStringLiteral("StringEN"), QStringLiteral("StringCN")};
  return s;
}

// Keys the code builds from a pattern with .arg(), with the characters it fills in.
struct Pattern {
  const char* key;
  const char* fills;
};
constexpr Pattern kBuiltKeys[] = {
    {"StrEqInpMode_%1", "01234567"},             // EQ modes: 0..3 small models, 4..7 the others
    {"StrKEEP_%1", "0123"},                      // the recall options of the settings window
    {"StrRESETCHANNELGROUPSETTINGS_%1", "ABCD"},  // one group reset a channel
};

void AddUse(KeyUses& uses, const QString& key, const QString& where) {
  if (!uses.contains(key)) uses.insert(key, {where});
}

// Keys used in the code below src/, split by program. A pattern the table above does not
// know is reported under its own text, so it fails as a missing key.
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
    for (auto m = KeyLiteralPattern().globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      const QString key = match.captured(1);
      if (NotKeys().contains(key)) continue;
      const int line = text.left(match.capturedStart()).count(u'\n') + 1;
      const QString where = path.mid(root.size() - 3) + u':' + QString::number(line);
      bool built = false;
      for (const Pattern& p : kBuiltKeys)
        if (key == QLatin1String(p.key)) {
          for (const char* c = p.fills; *c; ++c) AddUse(uses, key.arg(QChar::fromLatin1(*c)), where);
          built = true;
        }
      if (!built) AddUse(uses, key, where);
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

TEST(LanguageKeys, ScannerSeesKeysHoweverTheyReachTheLookup) {
  KeyUses dravik, lab;
  ScanSources(dravik, lab);
  for (const char* key : {
           "StrDEVICE",                   // a plain literal
           "StrBell",                     // a table of keys
           "StrAllEQfilterswillbereset",  // through a wrapper of the literal
           "StrPEQFLAT",                  // through a helper's argument
           "StrEqInpMode_7",              // built from a pattern
       })
    EXPECT_TRUE(dravik.contains(QLatin1String(key))) << key;
  EXPECT_FALSE(dravik.contains(QStringLiteral("StrEqInpMode_%1")));
  EXPECT_FALSE(dravik.contains(QStringLiteral("StringEN")));
  EXPECT_FALSE(dravik.contains(QString()));
  EXPECT_TRUE(lab.contains(QStringLiteral("strMisWin_0")));
  EXPECT_FALSE(dravik.contains(QStringLiteral("strMisWin_0")));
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
  testing_support::MainWindowFake mainWindow;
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
