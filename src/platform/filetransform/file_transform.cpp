#include "platform/filetransform/file_transform.h"

#include <zlib.h>

namespace filetransform {
namespace {

constexpr std::uint8_t kStored = 0xA0;  // read only: blocks of earlier files
constexpr std::uint8_t kDeflated = 0xA1;

void PutU32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

std::uint32_t GetU32(std::span<const std::uint8_t> in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(in[at + std::size_t(i)]) << (8 * i);
  return v;
}

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  return std::uint32_t(crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size())));
}

}  // namespace

std::optional<Bytes> FileTransform::Pack(std::span<const std::uint8_t> plain) {
  if (plain.size() > kMaxPlainSize) return std::nullopt;
  uLongf deflatedSize = compressBound(uLong(plain.size()));
  Bytes out(kPackedHeaderSize + deflatedSize);
  const int rc = compress2(out.data() + kPackedHeaderSize, &deflatedSize, plain.data(),
                           uLong(plain.size()), Z_BEST_COMPRESSION);
  if (rc != Z_OK) return std::nullopt;
  // Always a zlib stream, even for bytes that do not shrink (deflate then stores them
  // with a few bytes of framing), so every block of every file has the one form.
  out[0] = kDeflated;
  out.resize(kPackedHeaderSize + deflatedSize);
  PutU32(out, 1, std::uint32_t(plain.size()));
  PutU32(out, 5, Crc(plain));
  return out;
}

std::optional<Bytes> FileTransform::Unpack(std::span<const std::uint8_t> packed) {
  if (packed.size() < kPackedHeaderSize) return std::nullopt;
  const std::uint8_t method = packed[0];
  const std::uint32_t size = GetU32(packed, 1);
  const std::uint32_t crc = GetU32(packed, 5);
  if (size > kMaxPlainSize) return std::nullopt;
  const auto body = packed.subspan(kPackedHeaderSize);
  Bytes plain;
  if (method == kStored) {
    if (body.size() != size) return std::nullopt;
    plain.assign(body.begin(), body.end());
  } else if (method == kDeflated) {
    plain.resize(size);
    uLongf plainSize = size;
    uLong bodySize = uLong(body.size());
    // A zero-sized destination has no valid pointer of its own; zlib still wants one.
    std::uint8_t scratch = 0;
    const int rc = uncompress2(size != 0 ? plain.data() : &scratch, &plainSize, body.data(),
                               &bodySize);
    if (rc != Z_OK || plainSize != size || bodySize != body.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (Crc(plain) != crc) return std::nullopt;
  return plain;
}

}  // namespace filetransform
