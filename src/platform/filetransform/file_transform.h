#pragma once
// The file-block transform: every packed block of our binary files goes through it. A
// packed block is a 9-byte header of ours (method, plain size, CRC-32 of the plain bytes)
// and then the plain bytes as a zlib stream. Bytes that do not shrink grow by deflate's
// framing only (compressBound), so the plain blocks of every format (28,672 bytes at
// most) fit the 16-bit upper-bound words. The reader also takes the stored form of
// earlier files (method 0xA0, the plain bytes as they are).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace filetransform {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kPackedHeaderSize = 9;
// Largest plain block packed or unpacked; a larger size in a header is refused before
// anything is allocated.
inline constexpr std::size_t kMaxPlainSize = 1u << 20;

class FileTransform {
 public:
  // The packed block, at least kPackedHeaderSize bytes; nothing for a plain block over
  // kMaxPlainSize or when deflate fails.
  std::optional<Bytes> Pack(std::span<const std::uint8_t> plain);
  // The plain block exactly as packed; nothing for a block that is cut, has bytes after
  // its end, an unknown method, a size over kMaxPlainSize or a wrong checksum.
  std::optional<Bytes> Unpack(std::span<const std::uint8_t> packed);
};

}  // namespace filetransform
