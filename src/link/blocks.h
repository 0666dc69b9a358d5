#pragma once
// Block transfers of device memory: every read and write of an image, and of a single
// field, goes through these two functions.
//
// The reader rule: a block read counts only when its exchange returned 0 with a reply and
// the slot is still connected afterwards. A skipped exchange (slot off line, sending
// suppressed) also returns 0 but leaves a stale ReplyBuffer, so it never counts. A reader
// changes its target only from reads that counted; after a link loss every later
// exchange of the slot is skipped, so a sequence of readers runs to its end sending
// nothing and changing nothing.

#include <cstdint>
#include <span>

namespace blocks {

// Write chunk of a USB slot (a frame of 58 bytes) and of RS-485 and TCP slots (394).
inline constexpr int kUsbWriteChunk = 48;
inline constexpr int kWriteChunk = 384;
// Every block read asks for at most this much (a reply of 773 bytes).
inline constexpr int kReadChunk = 768;
// Device addresses are 24 bits.
inline constexpr std::int32_t kAddressLimit = 1 << 24;

// Write chunk of the slot's link kind.
int WriteChunkSize(std::int16_t slot);

// True when the exchange that returned `result` counts as a read of the slot (see above).
bool ReadCounted(std::int16_t slot, std::int16_t result);

}  // namespace blocks

// Writes data[0..length-1] to device memory from `address`, in chunks of 48 bytes on USB
// and 384 on the other links (a shorter last chunk for the rest), one CmdBlockWrite
// each. Stops at the first chunk that failed and returns false; part of the block may be
// on the device then. True when every chunk was acknowledged, or skipped because the slot
// is not connected (as every send). False without sending for a negative length or a
// block that does not fit the 24-bit address space. PayloadBuffer and WordScratch hold
// the last chunk afterwards.
bool WriteDeviceBlock(std::int16_t slot, std::int32_t address, std::int32_t length,
                      const std::uint8_t* data);
inline bool WriteDeviceBlock(std::int16_t slot, std::int32_t address,
                             std::span<const std::uint8_t> data) {
  return WriteDeviceBlock(slot, address, std::int32_t(data.size()), data.data());
}

// Reads out.size() bytes from `address` in reads of at most 768 bytes (CmdBlockRead at
// address + offset, copied to the same offset). True when every read counted; `out` is
// written only then and is left exactly as it was otherwise. Stops at the first read
// that did not count. `result`, when given, receives the transport's result of the last
// read made (0 or -1). True without sending for an empty block; false without sending
// for a block outside the 24-bit address space.
bool ReadDeviceBlock(std::int16_t slot, std::int32_t address, std::span<std::uint8_t> out,
                     std::int16_t* result = nullptr);
