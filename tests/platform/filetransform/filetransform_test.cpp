/*
 * Checks that packed blocks and record images come back exactly as written and that damaged input
 * is refused. The byte builders feed FileTransform directly, whose output must hold a zlib stream
 * behind a short header. The record tests write fields in order and read them back in that order,
 * with a failed read leaving the reader failed. The packed block tests join the two: length words
 * and a packed body go through a RecordWriter and come back through a RecordReader, with a field
 * on either side to show the positions stay right.
 */
#include "platform/filetransform/file_transform.h"
#include "platform/filetransform/packed_block.h"
#include "platform/filetransform/record_image.h"

#include <gtest/gtest.h>

#include <random>

#include <zlib.h>

namespace {

using filetransform::BlockWords;
using filetransform::Bytes;
using filetransform::FileTransform;
using filetransform::RecordReader;
using filetransform::RecordWriter;

// Noise that deflate cannot shrink. The generator is seeded by the caller, so a given size and
// seed give the same bytes on each run; the cast keeps the low byte of each 32-bit draw.
Bytes Random(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& v : b) v = std::uint8_t(gen());
  return b;
}

// A block as the formats fill them: a header-like part, then zeros.
Bytes Filled(std::size_t n) {
  Bytes b(n, 0);
  // The pattern repeats after 251 bytes: index 36 gives 252 % 251 = 1. The min keeps the loop
  // inside blocks shorter than 2112 bytes, which then have no zero tail.
  for (std::size_t i = 0; i < std::min<std::size_t>(n, 2112); ++i) b[i] = std::uint8_t(i * 7 % 251);
  return b;
}

TEST(FileTransform, RoundTripsEveryFormatSizeWithinTheSixteenBitBound) {
  for (std::size_t n : {std::size_t(4096), std::size_t(6144), std::size_t(28672), std::size_t(1920),
                        std::size_t(13312), std::size_t(1 + 3 * 512), std::size_t(1)}) {
    // Zeros, noise and a mix cover the best, the worst and a usual case for the compressor at each
    // size.
    for (const Bytes& plain : {Bytes(n, 0), Random(n, unsigned(n)), Filled(n)}) {
      FileTransform t;
      const auto packed = t.Pack(plain);
      ASSERT_TRUE(packed) << n;
      // The words of the 16-bit formats hold packed size - 1 up to 32767.
      EXPECT_LE(packed->size(), compressBound(uLong(n)) + filetransform::kPackedHeaderSize) << n;
      EXPECT_LE(packed->size(), 32768u) << n;
      // After our header the block is a zlib stream, noise included.
      ASSERT_GT(packed->size(), filetransform::kPackedHeaderSize + 2) << n;
      // One byte more than needed, so a stream that inflated to n + 1 bytes would show in the
      // length instead of stopping at the buffer's end. uncompress takes the capacity in got and
      // leaves the real length there.
      Bytes inflated(n + 1);
      uLongf got = uLongf(inflated.size());
      EXPECT_EQ(uncompress(inflated.data(), &got, packed->data() + filetransform::kPackedHeaderSize,
                           uLong(packed->size() - filetransform::kPackedHeaderSize)),
                Z_OK)
          << n;
      EXPECT_EQ(got, n);
      // A new object does the unpacking, so the packed bytes alone must carry what is needed, with
      // no state left over from t.
      const auto back = FileTransform().Unpack(*packed);
      ASSERT_TRUE(back) << n;
      EXPECT_EQ(*back, plain) << n;
    }
  }
  // Zeros do shrink: the transform is not a plain copy.
  EXPECT_LT(FileTransform().Pack(Bytes(28672, 0))->size(), 200u);
  // An empty block packs and comes back empty.
  EXPECT_EQ(FileTransform().Unpack(*FileTransform().Pack(Bytes{})), Bytes{});
}

// Files written before every block was a zlib stream kept noise as it was: still read.
TEST(FileTransform, ReadsTheStoredBlocksOfEarlierFiles) {
  const Bytes plain = Random(300, 9);
  Bytes stored(filetransform::kPackedHeaderSize);
  stored[0] = 0xA0;
  // Writes a little-endian 32-bit value by hand: 300 is 0x12C and becomes 2C 01 00 00.
  const auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) stored[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
  };
  put(1, std::uint32_t(plain.size()));
  // The checksum covers the plain bytes, seeded with zlib's own start value from the null-buffer
  // call.
  put(5, std::uint32_t(crc32(crc32(0L, Z_NULL, 0), plain.data(), uInt(plain.size()))));
  stored.insert(stored.end(), plain.begin(), plain.end());
  EXPECT_EQ(FileTransform().Unpack(stored), plain);
  // The length still agrees after this flip, so the checksum is what has to catch it.
  stored.back() ^= 1;
  EXPECT_FALSE(FileTransform().Unpack(stored));
}

TEST(FileTransform, RefusesCutCorruptedAndForeignBlocks) {
  for (const Bytes& plain : {Filled(4096), Random(4096, 3)}) {  // shrinks, then does not
    const Bytes packed = *FileTransform().Pack(plain);
    FileTransform t;
    // The cuts leave nothing, part of a header, a header without body, half the block, and all but
    // the last byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(5), filetransform::kPackedHeaderSize,
                            packed.size() / 2, packed.size() - 1})
      EXPECT_FALSE(t.Unpack(std::span(packed).first(cut))) << "cut at " << cut;
    Bytes longer = packed;
    longer.push_back(0);
    EXPECT_FALSE(t.Unpack(longer));
    // Any single flipped bit, in the header or in the body, is refused.
    for (std::size_t at : {std::size_t(0), std::size_t(1), std::size_t(4), std::size_t(6),
                           std::size_t(20), packed.size() - 1}) {
      // A new copy for each position, so that one flip cannot hide or undo another.
      Bytes bad = packed;
      bad[at] ^= 0x10;
      EXPECT_FALSE(t.Unpack(bad)) << "flip at " << at;
    }
  }
  // A header announcing a huge block is refused before anything is sized from it.
  Bytes huge = *FileTransform().Pack(Bytes(16, 0));
  // The four length bytes become 0xFFFFFFFF, that is 4294967295 plain bytes.
  huge[1] = huge[2] = huge[3] = huge[4] = 0xFF;
  EXPECT_FALSE(FileTransform().Unpack(huge));
  // Packing has the same limit: one byte beyond kMaxPlainSize is refused at writing, too.
  EXPECT_FALSE(FileTransform().Pack(Bytes(filetransform::kMaxPlainSize + 1)));
}

TEST(RecordImage, FieldsAreLittleEndianAndTextsCounted) {
  RecordWriter w;
  w.Byte(0xAB);
  w.Int16(-2);
  w.Int32(0x01020304);
  w.Single(1.0f);
  w.Double(-2.0);
  w.Text("");
  w.Text(QString::fromLatin1("A\xE9"));
  w.Text(QString(QChar(0x4E2D)));  // no one-byte code
  const std::vector<float> curve{0.5f, -1.0f};
  w.SingleArray(curve);
  // Worked out by hand: -2 is FE FF, 1.0f is 0x3F800000 and so 00 00 80 3F, and -2.0 is seven zero
  // bytes and C0. A text is a 16-bit count and one byte per character. The array has a 16-bit 1, a
  // 32-bit count of 2, four zero bytes, then its floats.
  const Bytes expected{0xAB, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F,
                       0, 0, 0, 0, 0, 0, 0x00, 0xC0, 0, 0, 2, 0, 'A', 0xE9, 1, 0, '?',
                       1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0x80, 0xBF};
  EXPECT_EQ(w.Data(), expected);

  RecordReader r(w.Data());
  std::uint8_t b = 0;
  std::int16_t i16 = 0;
  std::int32_t i32 = 0;
  float f = 0;
  double d = 0;
  // t1 starts non-empty, so reading the empty text has to overwrite it.
  QString t1 = "x", t2, t3;
  std::vector<float> back;
  EXPECT_TRUE(r.Byte(b) && r.Int16(i16) && r.Int32(i32) && r.Single(f) && r.Double(d) &&
              r.Text(t1) && r.Text(t2) && r.Text(t3) && r.SingleArray(back));
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(i32, 0x01020304);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(d, -2.0);
  EXPECT_EQ(t1, "");
  EXPECT_EQ(t2, QString::fromLatin1("A\xE9"));
  // The character with no one-byte code was written as a question mark, so this text does not
  // survive the round trip.
  EXPECT_EQ(t3, "?");
  EXPECT_EQ(back, curve);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_TRUE(r.Ok());
}

TEST(RecordImage, ImpossibleOrCutFieldsFailTheReaderForGood) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Each count disagrees with the bytes behind it. The fourth case announces 0x0FFFFFFF floats,
  // about 1 GiB, with four bytes left, so the count must be checked before memory is taken for it.
  const Case cases[] = {
      {"text count past the end", {5, 0, 'a', 'b'}},
      {"negative text count", {0xFF, 0xFF, 'a'}},
      {"array of two dimensions", {2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"array count past the end", {1, 0, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0, 1, 2, 3, 4}},
      {"negative array count", {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    RecordReader r(c.bytes);
    QString text;
    std::vector<float> values;
    // The first byte picks the reader: the array cases start with 1 or 2, the text cases with 5 or
    // 0xFF.
    const bool ok = c.bytes[0] == 1 || c.bytes[0] == 2 ? r.SingleArray(values) : r.Text(text);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_FALSE(r.Ok()) << c.name;
    EXPECT_TRUE(text.isEmpty() && values.empty()) << c.name;
    // Nothing after a failure reads, even where bytes are left.
    std::uint8_t b = 7;
    // b starts at 7, so the zero expected next shows that a failed read clears its output.
    EXPECT_FALSE(r.Byte(b)) << c.name;
    EXPECT_EQ(b, 0) << c.name;
  }
}

TEST(PackedBlock, WordsInEachFormatsWidthAndOrder) {
  const Bytes plain = Filled(4096);
  const std::size_t packedSize = FileTransform().Pack(plain)->size();
  struct Case {
    BlockWords words;
    std::size_t wordBytes;
    Bytes head;
  };
  // The words hold size - 1: 4096 plain bytes are stored as 4095, or 0x0FFF, hence the FF 0F in
  // the cases. The packed size comes from a separate Pack call, so packing must give the same
  // result for the same input.
  const std::uint8_t lo = std::uint8_t(packedSize - 1), hi = std::uint8_t((packedSize - 1) >> 8);
  const Case cases[] = {
      {BlockWords::Int16PackedPlain, 4, {lo, hi, 0xFF, 0x0F}},
      {BlockWords::Int16PlainPacked, 4, {0xFF, 0x0F, lo, hi}},
      {BlockWords::Int32PackedPlain, 8, {lo, hi, 0, 0, 0xFF, 0x0F, 0, 0}},
      {BlockWords::Int32PackedOnly, 4, {lo, hi, 0, 0}},
  };
  for (const auto& c : cases) {
    RecordWriter w;
    w.Int16(0x1234);
    ASSERT_TRUE(filetransform::WritePackedBlock(w, plain, c.words));
    w.Int16(0x5678);  // what follows the block is read in its place
    const Bytes& out = w.Data();
    ASSERT_EQ(out.size(), 2 + c.wordBytes + packedSize + 2);
    EXPECT_EQ(Bytes(out.begin() + 2, out.begin() + 2 + std::ptrdiff_t(c.wordBytes)), c.head);

    RecordReader r(out);
    std::int16_t before = 0, after = 0;
    r.Int16(before);
    const auto block = filetransform::ReadPackedBlock(r, c.words);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Plain, plain);
    // The form with just a packed word has no plain length to report and gives -1.
    EXPECT_EQ(block->PlainWord, c.words == BlockWords::Int32PackedOnly ? -1 : 4095);
    EXPECT_TRUE(r.Int16(after));
    EXPECT_EQ(after, 0x5678);
  }
}

TEST(PackedBlock, CutOrNegativeWordsAndTooLongBlocksAreRefused) {
  RecordWriter w;
  ASSERT_TRUE(filetransform::WritePackedBlock(w, Random(6144, 1), BlockWords::Int16PackedPlain));
  const Bytes& out = w.Data();
  // The two words take bytes 0 to 3. The cuts fall inside the first word, inside the second, right
  // after both, and one byte before the end of the body.
  for (std::size_t cut : {std::size_t(1), std::size_t(3), std::size_t(4), out.size() - 1}) {
    RecordReader r(std::span<const std::uint8_t>(out).first(cut));
    EXPECT_FALSE(filetransform::ReadPackedBlock(r, BlockWords::Int16PackedPlain)) << cut;
    EXPECT_FALSE(r.Ok()) << cut;
  }
  Bytes negative = out;
  // Sets the top bit of the packed word, which makes it a negative 16-bit number.
  negative[1] = 0x80;
  RecordReader rn(negative);
  EXPECT_FALSE(filetransform::ReadPackedBlock(rn, BlockWords::Int16PackedPlain));
  Bytes garbled = out;
  // Byte 100 lies in the body, so both words remain right and the block's own check has to refuse
  // it.
  garbled[100] ^= 1;
  RecordReader rg(garbled);
  EXPECT_FALSE(filetransform::ReadPackedBlock(rg, BlockWords::Int16PackedPlain));

  // Noise larger than 32,768 bytes cannot be announced by 16-bit words: nothing is written.
  RecordWriter big;
  EXPECT_FALSE(filetransform::WritePackedBlock(big, Random(40000, 2), BlockWords::Int16PackedPlain));
  EXPECT_TRUE(big.Data().empty());
  EXPECT_TRUE(filetransform::WritePackedBlock(big, Random(40000, 2), BlockWords::Int32PackedPlain));
  // An empty block would need the word 0 - 1 = -1, so it is refused here although Pack accepts it.
  EXPECT_FALSE(filetransform::WritePackedBlock(big, Bytes{}, BlockWords::Int16PackedPlain));
}

}  // namespace
