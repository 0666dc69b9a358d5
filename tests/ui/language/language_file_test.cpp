// The file format on its own: code-page decoding, line splitting, the section scan.

#include "ui/language/language_file.h"

#include <gtest/gtest.h>

#include "utf16.h"

using namespace lang;

namespace {

using language_testing::U;

}  // namespace

TEST(CodePage, DecodesRealCp936Bytes) {
  // "StrDEVICE=设备" as CP936 stores it; ASCII passes unchanged.
  const QByteArray bytes("StrDEVICE=\xC9\xE8\xB1\xB8");
  EXPECT_EQ(DecodeCodePage(bytes), U(u"StrDEVICE=\u8BBE\u5907"));
  EXPECT_EQ(DecodeCodePage(QByteArray("\xD6\xD0\xCE\xC4")), U(u"\u4E2D\u6587"));
}

TEST(CodePage, UndefinedOrCutSequencesBecomeReplacementsAndKeepLineEnds) {
  // A lead byte followed by CR LF cannot pair with them: the line end survives.
  EXPECT_EQ(DecodeCodePage(QByteArray("a=\xC9\r\nb=x")), U(u"a=\uFFFD\r\nb=x"));
  // A lead byte cut off at the end of the file.
  EXPECT_EQ(DecodeCodePage(QByteArray("b=\xC9\xE8\xB1")), U(u"b=\u8BBE\uFFFD"));
  // 0xFF is no character in CP936; decoding goes on after it.
  EXPECT_EQ(DecodeCodePage(QByteArray("\xFFok")), U(u"\uFFFDok"));
  EXPECT_EQ(DecodeCodePage(QByteArray()), QString());
}

TEST(CodePage, UnknownCodePageKeepsAsciiOnly) {
  EXPECT_EQ(DecodeCodePage(QByteArray("k=\xC9\xE8"), "NO-SUCH-CODEPAGE"), U(u"k=\uFFFD\uFFFD"));
}

TEST(IniLines, SplitAtCrLfOnlyAndTrimSpacesOnly) {
  const QStringList lines = SplitIniLines(QStringLiteral("  a = 1  \r\nb\nc\rd\r\n\tx \r\n"));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("a = 1"));
  EXPECT_EQ(lines[1], QStringLiteral("b\nc\rd"));
  EXPECT_EQ(lines[2], QStringLiteral("\tx"));
  EXPECT_EQ(lines[3], QString());
}

TEST(SectionScan, EntriesOfTheFirstMatchingSection) {
  const QStringList lines = {
      QStringLiteral("k0=outside"),
      QStringLiteral("[Texts StringEN v2]"),  // the tag may stand anywhere in the header
      QStringLiteral("a = one = two"),        // text is the part between the 1st and 2nd "="
      QStringLiteral("no equals sign"),       // skipped, does not count
      QStringLiteral(""),
      QStringLiteral("; note = counts"),      // no comment syntax
      QStringLiteral("b="),                   // empty text
      QStringLiteral("=orphan"),              // empty key
      QStringLiteral("[other]"),
      QStringLiteral("c=after"),
      QStringLiteral("[StringEN]"),           // a later header with the same tag is ignored
      QStringLiteral("d=ignored"),
  };
  EXPECT_EQ(SectionEntries(lines, QStringLiteral("StringEN"), EntryPart::Key),
            (QStringList{"a", "; note", "b", ""}));
  EXPECT_EQ(SectionEntries(lines, QStringLiteral("StringEN"), EntryPart::Text),
            (QStringList{"one", "counts", "", "orphan"}));
}

TEST(SectionScan, TagIsCaseSensitiveAndNeedsAHeaderLine) {
  const QStringList lines = {QStringLiteral("StringCN=not a header"), QStringLiteral("[stringcn]"),
                             QStringLiteral("a=1")};
  EXPECT_TRUE(SectionEntries(lines, QStringLiteral("StringCN"), EntryPart::Key).isEmpty());
  EXPECT_TRUE(SectionEntries({}, QStringLiteral("StringCN"), EntryPart::Key).isEmpty());
}
