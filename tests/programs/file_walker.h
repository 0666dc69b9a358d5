#pragma once
// Walks one of our binary files by the format's own tables, independently of the readers:
// little-endian numbers, texts as a count and bytes, packed blocks as their words and bytes.

#include <cstdint>
#include <vector>

#include "platform/filetransform/file_transform.h"

namespace programs_testing {

struct FileWalker {
  const std::vector<std::uint8_t>& b;
  int wordWidth = 2;  // the packed blocks' length words: 2 (Int16) or 4 (Int32)
  std::size_t p = 0;
  bool ok = true;
  bool Need(std::size_t n) { return ok = ok && p + n <= b.size(); }
  std::int32_t Int(int width) {
    if (!Need(std::size_t(width))) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= std::uint32_t(b[p + std::size_t(i)]) << (8 * i);
    p += std::size_t(width);
    return width == 1 ? std::int32_t(v) : width == 2 ? std::int16_t(v) : std::int32_t(v);
  }
  void Skip(std::size_t n) { if (Need(n)) p += n; }
  void Texts(int n) {
    for (int i = 0; i < n && ok; ++i) Skip(std::size_t(Int(2)));
  }
  // Packed word, plain word (which must be `plainWord`), the packed bytes: the plain block.
  std::vector<std::uint8_t> Packed(std::int32_t plainWord) {
    const std::int32_t packedWord = Int(wordWidth);
    ok = ok && Int(wordWidth) == plainWord && packedWord >= 0;
    if (!Need(std::size_t(packedWord) + 1)) return {};
    std::vector<std::uint8_t> packed(b.begin() + std::ptrdiff_t(p), b.begin() + std::ptrdiff_t(p) + packedWord + 1);
    p += std::size_t(packedWord) + 1;
    auto plain = filetransform::FileTransform().Unpack(packed);
    ok = ok && plain && plain->size() == std::size_t(plainWord) + 1;
    return plain ? *plain : std::vector<std::uint8_t>{};
  }
};

}  // namespace programs_testing
