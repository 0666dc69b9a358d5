/*
 * Frames a packed block inside a record: length words whose width and order follow BlockWords,
 * then the bytes themselves. Writing compresses first and checks both sizes, so a refusal appends
 * nothing. Reading takes the words in the same order, checks the packed count against the bytes
 * left, then unpacks exactly that many. A refusal while reading also fails the caller's reader, so
 * its later reads fail too.
 */
#include "platform/filetransform/packed_block.h"

#include <limits>

namespace filetransform {
namespace {

bool Wide(BlockWords words) {
  return words == BlockWords::Int32PackedPlain || words == BlockWords::Int32PackedOnly;
}

// The narrowing is unchecked here: WritePackedBlock has already held both sizes to MaxPackedSize.
void PutWord(RecordWriter& out, BlockWords words, std::int64_t v) {
  if (Wide(words))
    out.Int32(std::int32_t(v));
  else
    out.Int16(std::int16_t(v));
}

bool GetWord(RecordReader& in, BlockWords words, std::int32_t& v) {
  if (Wide(words)) return in.Int32(v);
  // Widening keeps the sign, so a 16-bit packed word of FF FF arrives as -1 and is refused as
  // negative.
  std::int16_t w = 0;
  in.Int16(w);
  v = w;
  return in.Ok();
}

}  // namespace

// A word holds the count minus 1, so the 16-bit forms reach 32,767 + 1 = 32,768 bytes.
std::size_t MaxPackedSize(BlockWords words) {
  return Wide(words) ? std::size_t(std::numeric_limits<std::int32_t>::max()) + 1
                     : std::size_t(std::numeric_limits<std::int16_t>::max()) + 1;
}

bool WritePackedBlock(RecordWriter& out, std::span<const std::uint8_t> plain, BlockWords words) {
  // An empty block has no upper bound to write.
  if (plain.empty() || plain.size() > MaxPackedSize(words)) return false;
  FileTransform transform;
  const auto packed = transform.Pack(plain);
  if (!packed || packed->empty() || packed->size() > MaxPackedSize(words)) return false;
  const std::int64_t packedWord = std::int64_t(packed->size()) - 1;
  const std::int64_t plainWord = std::int64_t(plain.size()) - 1;
  switch (words) {
    case BlockWords::Int16PlainPacked:
      PutWord(out, words, plainWord);
      PutWord(out, words, packedWord);
      break;
    case BlockWords::Int32PackedOnly:
      PutWord(out, words, packedWord);
      break;
    default:
      PutWord(out, words, packedWord);
      PutWord(out, words, plainWord);
      break;
  }
  out.Bytes(*packed);
  return true;
}

std::optional<ReadBlock> ReadPackedBlock(RecordReader& in, BlockWords words) {
  ReadBlock block;
  std::int32_t packedWord = -1;
  switch (words) {
    case BlockWords::Int16PlainPacked:
      GetWord(in, words, block.PlainWord);
      GetWord(in, words, packedWord);
      break;
    case BlockWords::Int32PackedOnly:
      GetWord(in, words, packedWord);
      break;
    default:
      GetWord(in, words, packedWord);
      GetWord(in, words, block.PlainWord);
      break;
  }
  // One check covers both words, as a reader that failed on the first stays failed on the second.
  if (!in.Ok()) return std::nullopt;
  // A negative word, or one past the file's end, announces nothing that can be read; the
  // count is checked against the bytes left before any buffer is sized from it.
  if (packedWord < 0 || std::size_t(packedWord) + 1 > in.Remaining()) {
    in.Fail();
    return std::nullopt;
  }
  Bytes packed(std::size_t(packedWord) + 1);
  in.Bytes(packed);
  FileTransform transform;
  auto plain = transform.Unpack(packed);
  if (!plain) {
    in.Fail();
    return std::nullopt;
  }
  block.Plain = std::move(*plain);
  return block;
}

}  // namespace filetransform
