#include "ui/language/language.h"

#include "ui/language/language_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>

#include "platform/fileio/file_io.h"

namespace {

// Key -> index of its first occurrence in LangKeys.
QHash<QString, qsizetype>& KeyIndex() {
  static QHash<QString, qsizetype> index;
  return index;
}

// Without a file every table holds 501 blanks (indices 0..500), as the rest of the program
// has always seen it.
void FillBlankTables() {
  const QStringList blanks(501, QStringLiteral(" "));
  LangKeys = blanks;
  LangTextEn = blanks;
  LangTextCn = blanks;
}

}  // namespace

namespace lang {

QString LanguageFilePath() {
  return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kLanguageFileName);
}

void IndexLanguageTable() {
  auto& index = KeyIndex();
  index.clear();
  index.reserve(LangKeys.size());
  for (qsizetype i = 0; i < LangKeys.size(); ++i)
    if (!index.contains(LangKeys.at(i))) index.insert(LangKeys.at(i), i);
}

}  // namespace lang

QString GetLangText(const QString& key) {
  const auto& index = KeyIndex();
  const auto it = index.constFind(key);
  if (it == index.constEnd()) return {};
  const QStringList& texts = LanguageIndex == 1 ? LangTextCn : LangTextEn;
  return *it < texts.size() ? texts.at(*it) : QString();
}

namespace {

// The file's bytes when it is a readable regular file (an empty one has none); nothing for
// a missing file, a folder, a named pipe or a file we may not read.
std::optional<QByteArray> LanguageFileBytes(const QString& path) {
  const fileio::ReadResult r = fileio::ReadWholeFile(path, std::int64_t(16) << 20);
  if (r.Status == fileio::ReadStatus::Empty) return QByteArray();
  if (!r.Ok()) return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(r.Bytes.data()), qsizetype(r.Bytes.size()));
}

void TakeIniLines(const std::optional<QByteArray>& bytes) {
  IniLines.clear();
  if (bytes) IniLines = lang::SplitIniLines(lang::DecodeCodePage(*bytes));
}

}  // namespace

void ReadIniLines(const QString& path) { TakeIniLines(LanguageFileBytes(path)); }

QStringList GetSectionKeys(const QString& tag) {
  return lang::SectionEntries(IniLines, tag, lang::EntryPart::Key);
}

QStringList GetEnglishTexts() {
  return lang::SectionEntries(IniLines, QStringLiteral("StringEN"), lang::EntryPart::Text);
}

QStringList GetChineseTexts() {
  return lang::SectionEntries(IniLines, QStringLiteral("StringCN"), lang::EntryPart::Text);
}

bool ReadLanguageTables(const QString& path) {
  // Only a readable regular file counts; a folder or a pipe of that name, or a file we
  // may not read, is taken as missing.
  const std::optional<QByteArray> bytes = LanguageFileBytes(path);
  if (!bytes) {
    IniLines.clear();
    FillBlankTables();
    lang::IndexLanguageTable();
    return false;
  }
  TakeIniLines(bytes);
  // Keys come from the Chinese section; the English section pairs with it by position.
  LangKeys = GetSectionKeys(QStringLiteral("StringCN"));
  LangTextEn = GetEnglishTexts();
  LangTextCn = GetChineseTexts();
  lang::IndexLanguageTable();
  return true;
}

void LoadLanguageFileFrom(const QString& path) {
  ReadLanguageTables(path);

  const std::int16_t kept = LanguageIndex;
  LanguageIndex = 1;
  const bool chineseOffered = GetLangText(QStringLiteral("StrDEVICE")) == QStringLiteral("\u8BBE\u5907");
  LanguageIndex = chineseOffered ? kept : 0;

  auto& hooks = lang::MainWindow;
  if (hooks.setVisible) {
    hooks.setVisible(lang::MainControl::LanguageItem, 1, chineseOffered);
    hooks.setVisible(lang::MainControl::FrameButtonLanguage, 0, chineseOffered);
  }
}

void LoadLanguageFile() { LoadLanguageFileFrom(lang::LanguageFilePath()); }
