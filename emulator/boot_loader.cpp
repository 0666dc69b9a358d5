/*
 * Plays the device side of a firmware update, one frame per step, with the session kept in
 * Device::boot. The reply's first data byte carries the outcome and stays at the caller's zero
 * (Ok) on success. Hello fixes version and length, Erase starts collecting, Chunk appends in
 * order, and Commit swaps the collected image in. A refused step returns before it changes the
 * session, so the host can send it again.
 */
#include "emulator/boot_loader.h"

#include "emulator/device.h"

#include <array>

namespace emulator {

namespace {

enum : std::uint8_t { Hello = 0x60, Erase = 0x61, Chunk = 0x62, Commit = 0x63 };
enum : std::uint8_t { Ok = 0, Protected = 1, EraseFailed = 2, WriteFailed = 3, CheckFailed = 4, WrongModel = 5, Unavailable = 6 };
constexpr int kLargestChunk = 1024;

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Reflected CRC-32, one bit at a time. 0u - (c & 1) is all ones when the low bit is set and zero
// otherwise, which applies the polynomial without a branch. Empty input gives 0.
std::uint32_t Crc32(const std::vector<std::uint8_t>& v) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : v) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

}  // namespace

bool IsBootCommand(std::uint8_t command) { return command >= Hello && command <= Commit; }

void HandleBootCommand(Device& d, const std::vector<std::uint8_t>& f, std::uint8_t* data) {
  BootLoader& b = d.boot;
  const std::uint8_t* a = f.data() + 4;
  std::uint8_t& status = data[0];
  switch (f[3]) {
    case Hello:
      if (b.script.unavailable) { status = Unavailable; return; }
      if (b.script.flashProtected) { status = Protected; return; }
      data[1] = d.identity.modelType;
      data[2] = d.memory[1], data[3] = d.memory[2];
      data[4] = kLargestChunk >> 8, data[5] = kLargestChunk & 0xFF;
      if (a[0] != d.identity.modelType) { status = WrongModel; return; }
      b.active = true;
      b.erased = false;
      b.newMajor = a[1], b.newMinor = a[2];
      b.length = Be32(a + 3);
      b.received.clear();
      return;
    case Erase:
      if (!b.active) { status = Unavailable; return; }
      if (b.script.eraseFails || Be32(a) != b.length) { status = EraseFailed; return; }
      b.erased = true;
      b.nextChunk = 0;
      b.received.clear();
      return;
    case Chunk: {
      const std::uint32_t k = std::uint32_t(a[0]) << 16 | a[1] << 8 | a[2];
      const std::size_t n = std::size_t(a[3]) << 8 | a[4];
      data[1] = a[0], data[2] = a[1], data[3] = a[2];
      // Chunk numbers must run 0, 1, 2 without gap or repeat, and the total may not pass the
      // announced length: 2500 bytes fit as 1024 + 1024 + 452.
      if (!b.erased || k != b.nextChunk || int(k) == b.script.failChunk || n > kLargestChunk ||
          b.received.size() + n > b.length) {
        status = WriteFailed;
        return;
      }
      unsigned sum = 0;
      for (std::size_t i = 0; i < n; ++i) sum += f[9 + i];
      b.received.insert(b.received.end(), f.begin() + 9, f.begin() + 9 + std::ptrdiff_t(n));
      ++b.nextChunk;
      // Only the low 16 bits of the byte sum are returned: 1024 bytes of 0xFF add up to 0x3FC00
      // and answer FC 00.
      data[4] = std::uint8_t(sum >> 8), data[5] = std::uint8_t(sum);
      return;
    }
    case Commit:
      if (!b.erased || b.script.checkFails || b.received.size() != b.length || Be32(a + 4) != b.length ||
          Crc32(b.received) != Be32(a)) {
        status = CheckFailed;
        return;
      }
      b.firmware = std::move(b.received);
      b.received.clear();
      // The next hello reports these two bytes as the running version.
      d.memory[1] = b.newMajor, d.memory[2] = b.newMinor;
      b.active = b.erased = false;
      ++b.commits;
      return;
    default: return;
  }
}

}  // namespace emulator
