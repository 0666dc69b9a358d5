#pragma once
// The language file format, as functions on data: code-page decoding, line splitting and
// the section scan. The loader in language.cpp strings them together.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lang {

// The code page of our language files. Fixed rather than taken from the machine, so the
// Chinese texts decode the same everywhere.
inline constexpr const char* kLanguageCodePage = "CP936";

// `bytes` decoded from an 8-bit code page with iconv. A byte sequence the code page does not
// define (or one cut off at the end) becomes U+FFFD and decoding goes on after it, so a
// damaged file never swallows the line ends around the damage. When the code page is not
// available, ASCII bytes pass and every other byte becomes U+FFFD.
QString DecodeCodePage(const QByteArray& bytes, const char* codePage = kLanguageCodePage);

// `s` without leading and trailing space characters (only U+0020; tabs stay).
QString TrimSpaces(const QString& s);

// The text split at each CR LF pair (a lone CR or LF does not end a line), every line
// trimmed of spaces.
QStringList SplitIniLines(const QString& text);

// Which part of an entry line a section scan returns.
enum class EntryPart { Key, Text };

// The entries of the first section whose header line (a line starting with "[") contains
// `tag`, case-sensitively: for every line of that section holding "=", the trimmed part
// before the first "=" (Key) or between the first and the second "=" (Text). Nothing when
// no header holds the tag.
QStringList SectionEntries(const QStringList& lines, const QString& tag, EntryPart part);

}  // namespace lang
