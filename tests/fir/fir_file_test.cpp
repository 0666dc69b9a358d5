// FIR coefficient files: text and CSV layouts, decimal marks, ranges, counts, and packed
// files, each either giving its taps or a refusal.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "fir/fir_file.h"
#include "platform/filetransform/file_transform.h"
#include "support/support.h"
#include "ui/common/state.h"

namespace {

using fir::FirFileKind;
using Bytes = std::vector<std::uint8_t>;

// Takes the characters without a terminating zero, so the length is that of the text: "0.1;0.2;3"
// gives 9 bytes.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string Lines(int n, const char* value) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(value) + "\r\n";
  return s;
}

// A packed file with the words U and P as given (P -1: the packed block's own).
Bytes Saf(const Bytes& plain, int u, int p = -1, std::size_t cut = 0) {
  Bytes packed = *filetransform::FileTransform().Pack(plain);
  // P holds the packed length minus one, not the length itself.
  if (p < 0) p = int(packed.size()) - 1;
  Bytes out(packed.size() - cut + 4);
  // Both words are stored low byte first. A negative U keeps its two's complement bits: -3 is
  // stored as FD FF.
  out[0] = std::uint8_t(u);
  out[1] = std::uint8_t(u >> 8);
  out[2] = std::uint8_t(p);
  out[3] = std::uint8_t(p >> 8);
  // Bytes are cut from the end only, while P still gives the uncut length; this makes a file
  // shorter than its header says.
  std::copy(packed.begin(), packed.end() - std::ptrdiff_t(cut), out.begin() + 4);
  return out;
}

// One file and its expected result. A message means a refusal; without one the taps are compared,
// or only their number when count is not zero.
struct Case {
  const char* what;
  Bytes bytes;
  FirFileKind kind;
  std::vector<double> taps;  // expected taps when message is empty
  const char* message = "";
  bool decimalComma = false;
  std::size_t count = 0;  // expected count when taps are not listed
};

TEST(FirFile, TableOfFiles) {
  // In the table, values out of range and wrong packed kinds or counts give the first message,
  // while text that does not parse and damaged packed blocks give the second.
  const char* wrong = "StrWrongFile";
  const char* format = "StrWrongFileFormat";
  const char* many = "TooManyTapsText";
  // The kind byte, then three taps as signed 24-bit codes, high byte first, in units of 1/2097152.
  // FF FF FF is -1 unit, 80 00 00 is -8388608 units or -4.0, and 7F FF FF is the largest code,
  // just under 4.
  const Bytes ff{'S', 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF};
  // Text values must lie strictly between -4 and 4, though a packed code may be exactly -4.0. An
  // exponent without a sign is dropped, so "1.5E3" reads as 1.5, while "1.5E+2" is 150 and
  // refused. In the packed rows U counts the tap bytes without the kind byte: 9 means three taps,
  // and 6 asks for more than a block with one tap holds.
  const std::vector<Case> cases = {
      {"txt with final break", B("0.5\r\n-0.25\r\n1E-1\r\n"), FirFileKind::Txt, {0.5, -0.25, 0.1}},
      {"txt without final break", B("0.5\r\n-0.25\r\n1E-1"), FirFileKind::Txt, {0.5, -0.25, 0.1}},
      {"two values, last unbroken", B("0.5\r\n-0.25"), FirFileKind::Txt, {0.5, -0.25}},
      {"comma decimals, point locale", B("0,5\n-0,25\n"), FirFileKind::Txt, {0.5, -0.25}},
      {"point decimals, comma locale", B("0.5\n-0,25\n"), FirFileKind::Txt, {0.5, -0.25}, "", true},
      {"blank lines skipped", B("0.5\r\n\r\n\n0.25\r\n"), FirFileKind::Txt, {0.5, 0.25}},
      {"empty first line", B("\r\n0.5\r\n0.25\r\n"), FirFileKind::Txt, {}, format},
      {"csv ; one line", B("0.1;0.2;0.3\r\n"), FirFileKind::Csv, {0.1, 0.2, 0.3}},
      {"csv , one line", B("0.125,0.250,0.375"), FirFileKind::Csv, {0.125, 0.25, 0.375}},
      {"csv whole numbers", B("1,2,3,4,5,6,7,8,9,1,2,3"), FirFileKind::Csv, {}, wrong},
      {"csv of 9 bytes", B("0.1;0.2;3"), FirFileKind::Csv, {}, wrong},
      {"csv lines ending in ,", B("0.1,\r\n0.2,\r\n0.3,\r\n"), FirFileKind::Csv, {0.1, 0.2, 0.3}},
      {"csv lines ending in ;", B("0,1;\r\n0,2;\r\n0,3;\r\n"), FirFileKind::Csv, {0.1, 0.2, 0.3}},
      {"csv two lines ending in , cut", B("0.1,\r\n0.2,\r\n"), FirFileKind::Csv, {}, format},
      {"csv two columns", B("0.1;0.2\r\n0.3;0.4\r\n"), FirFileKind::Csv, {}, format},
      {"512 values", B(Lines(512, "0.001")), FirFileKind::Txt, {}, "", false, 512},
      {"513 values", B(Lines(513, "0.001")), FirFileKind::Txt, {}, many},
      {"4.0", B("0.1\n4.0\n"), FirFileKind::Txt, {}, wrong},
      {"-4", B("0.1\n-4\n"), FirFileKind::Txt, {}, wrong},
      {"3.9999", B("3.9999\n-3.9999\n"), FirFileKind::Txt, {3.9999, -3.9999}},
      {"nan", B("0.1\nnan\n"), FirFileKind::Txt, {}, format},
      {"inf", B("0.1\ninf\n"), FirFileKind::Txt, {}, format},
      {"huge exponent", B("0.1\n1E+999\n"), FirFileKind::Txt, {}, format},
      {"exponents", B("1.5E-3\n1.5E3\n2E\n"), FirFileKind::Txt, {0.0015, 1.5, 0.0}},
      {"exponent out of range", B("1.5E+2\n"), FirFileKind::Txt, {}, wrong},
      {"hex text", B("0x10\n"), FirFileKind::Txt, {}, format},
      {"utf-16", Bytes{0xFF, 0xFE, '0', 0, '.', 0, '5', 0}, FirFileKind::Txt, {}, format},
      {"utf-8 bom", Bytes{0xEF, 0xBB, 0xBF, '0', '.', '5'}, FirFileKind::Txt, {}, format},
      {"one byte", B("1"), FirFileKind::Txt, {}, wrong},
      {"saf codes", Saf(ff, 9), FirFileKind::Saf, {-1.0 / 2097152, -4.0, 8388607.0 / 2097152}},
      {"saf kind A", Saf(Bytes{'A', 0x20, 0, 0}, 3), FirFileKind::Saf, {}, wrong},
      {"saf kind other", Saf(Bytes{'X', 0x20, 0, 0}, 3), FirFileKind::Saf, {}, wrong},
      {"saf no tap", Saf(Bytes{'S'}, 0), FirFileKind::Saf, {}, wrong},
      {"saf negative count", Saf(Bytes{'S', 0x20, 0, 0}, -3), FirFileKind::Saf, {}, wrong},
      {"saf U past the block", Saf(Bytes{'S', 0x20, 0, 0}, 6), FirFileKind::Saf, {}, format},
      {"saf P past the file", Saf(Bytes{'S', 0x20, 0, 0}, 3, 400), FirFileKind::Saf, {}, format},
      {"saf short block", Saf(Bytes{'S', 0x20, 0, 0}, 3, -1, 2), FirFileKind::Saf, {}, format},
      {"saf 513 taps", Saf(Bytes(1 + 3 * 513, 0), 3 * 513), FirFileKind::Saf, {}, wrong},
      {"saf three bytes", Bytes{3, 0, 0}, FirFileKind::Saf, {}, format},
      {"unknown kind", B("0.5\n"), FirFileKind::None, {}, wrong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The decimal mark is a global that the parser reads, so it is set for each row before the
    // call.
    DecimalComma = c.decimalComma;
    const fir::FirFileRead r = fir::ParseFirFile(c.bytes, c.kind, false);
    EXPECT_EQ(r.Message.toStdString(), std::string(c.message));
    EXPECT_EQ(r.Ok, *c.message == 0);
    // A refusal must not hand out the taps it had read up to the error.
    if (!r.Ok) {
      EXPECT_TRUE(r.Taps.empty());
      continue;
    }
    if (c.count) {
      EXPECT_EQ(r.Taps.size(), c.count);
      continue;
    }
    // Stops here on a size mismatch, since the loop below indexes both lists.
    ASSERT_EQ(r.Taps.size(), c.taps.size());
    for (std::size_t i = 0; i < c.taps.size(); ++i)
      EXPECT_NEAR(r.Taps[i], c.taps[i], 1e-12) << i;
  }
  // Puts the global back for the tests that run after this one.
  DecimalComma = false;
}

// A packed file of 513 taps asks for fewer; the output window's reader takes the lab's
// kind "A"; the writer and the reader agree.
TEST(FirFile, PackedCountsAndTheLabKind) {
  // The fill byte 0x53 is 'S', so the kind is accepted and the count of 513 is what gets refused.
  // The table's block of the same size is filled with zeros and fails on its kind first.
  EXPECT_EQ(fir::ParseFirFile(Saf(Bytes(1 + 3 * 513, 0x53), 3 * 513), FirFileKind::Saf, false).Message,
            fir::kTooManyTaps);
  // With true as the last argument kind 'A' is accepted; the table shows it refused with false.
  // The code 10 00 00 is 1048576 units, and 1048576 / 2097152 = 0.5.
  const fir::FirFileRead lab = fir::ParseFirFile(Saf(Bytes{'A', 0x10, 0, 0}, 3), FirFileKind::Saf, true);
  ASSERT_TRUE(lab.Ok);
  EXPECT_EQ(lab.Kind, 'A');
  EXPECT_EQ(lab.Taps, std::vector<double>{0.5});
  // The program's own writer and the reader agree; 768 as U gives 256 taps.
  std::vector<double> taps(256, 0.0);
  // 0.25 is exactly 524288 units, so it survives packing without rounding and the lists can be
  // compared for equality.
  taps[10] = 0.25;
  const Bytes file = fir::PackFirFile(taps);
  // 256 taps of 3 bytes are 768, stored low byte first as 00 03.
  EXPECT_EQ(file[0] | file[1] << 8, 768);
  const fir::FirFileRead back = fir::ParseFirFile(file, FirFileKind::Saf, false);
  ASSERT_TRUE(back.Ok);
  EXPECT_EQ(back.Taps, taps);
}

// Through the file: a missing or empty file ends silently and stays; a refused one shows
// its message titled "Load"; the kind comes from the extension in any case.
TEST(FirFile, ReadingAFileShowsRefusalsAndKeepsEmptyFiles) {
  QTemporaryDir dir;
  // The file closes when the lambda returns, so its data is written out before the reader opens
  // it.
  const auto write = [&](const QString& name, const QByteArray& data) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return dir.filePath(name);
  };
  auto& gui = testing_support::TestGui();
  gui.Reset();
  const QString empty = write(QStringLiteral("empty.txt"), {});
  EXPECT_FALSE(fir::ReadFirFile(empty, false).Ok);
  EXPECT_TRUE(QFile::exists(empty));
  EXPECT_FALSE(fir::ReadFirFile(dir.filePath(QStringLiteral("missing.txt")), false).Ok);
  EXPECT_TRUE(gui.Boxes().empty());

  // Starts as None, so the Txt found below can only come from the call.
  fir::FirFileKind kind = FirFileKind::None;
  const fir::FirFileRead ok = fir::ReadFirFile(write(QStringLiteral("My FIR.TXT"), "0.5\r\n0.25"), false, &kind);
  EXPECT_TRUE(ok.Ok);
  EXPECT_EQ(kind, FirFileKind::Txt);
  EXPECT_EQ(ok.Taps.size(), 2u);

  // The answer is set up before the call, because the message box appears during it.
  gui.Expect(gui::Answer::Ok);
  EXPECT_FALSE(fir::ReadFirFile(write(QStringLiteral("bad.csv"), "1,2,3,4,5,6,7,8,9,10"), false, &kind).Ok);
  // The kind is reported even though the content was refused.
  EXPECT_EQ(kind, FirFileKind::Csv);
  ASSERT_EQ(gui.Boxes().size(), 1u);
  EXPECT_EQ(gui.Boxes()[0].icon, gui::Icon::Exclamation);

  gui.Expect(gui::Answer::Ok);
  EXPECT_FALSE(fir::ReadFirFile(write(QStringLiteral("taps.dat"), "0.5\n"), false, &kind).Ok);
  EXPECT_EQ(kind, FirFileKind::Csv);  // an unknown extension keeps the last kind
  // The list keeps growing until Reset, so the second refusal makes two.
  EXPECT_EQ(gui.Boxes().size(), 2u);
  gui.Reset();
}

}  // namespace
