/*
 * Splits transfers of device memory into chunks that fit the link and sends one command for each.
 * Both directions first check the address range, then put address and length into the shared
 * WordScratch. Writes pass their data through PayloadBuffer, and reads take theirs from
 * ReplyBuffer, so those buffers hold only the latest exchange.
 */
#include "link/blocks.h"

#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "ui/common/numbers.h"
#include "ui/common/state.h"

#include <algorithm>
#include <vector>

namespace blocks {

namespace {

// The sum is made in 64 bits because a large address plus length could overflow 32 bits and seem
// to fit.
bool FitsAddressSpace(std::int32_t address, std::int64_t length) {
  return address >= 0 && length >= 0 && std::int64_t(address) + length <= kAddressLimit;
}

// One block command with its address and length taken from WordScratch, as every block
// sender does: address in bytes 1..3 of word 0, length in bytes 6..7 of word 1.
std::int16_t SendBlockCommand(std::int16_t slot, std::uint8_t command, std::int32_t address,
                              int length) {
  // The second word must follow the first at offset 4. For 768 bytes at address 960 the command
  // carries 0, 3, 192 and then 3, 0.
  StoreWordBE(address, 0);
  StoreWordBE(length, 4);
  return SendDeviceCommand(slot, command, WordScratch[1], WordScratch[2], WordScratch[3],
                           WordScratch[6], WordScratch[7]);
}

}  // namespace

int WriteChunkSize(std::int16_t slot) {
  if (IsDeviceSlot(slot) && DeviceTable[std::size_t(slot)].LinkKind == LinkKindUsb)
    return kUsbWriteChunk;
  return kWriteChunk;
}

bool ReadCounted(std::int16_t slot, std::int16_t result) {
  return result == 0 && LastExchangeReplied && IsDeviceSlot(slot) &&
         DeviceTable[std::size_t(slot)].Connected != 0;
}

}  // namespace blocks

bool WriteDeviceBlock(std::int16_t slot, std::int32_t address, std::int32_t length,
                      const std::uint8_t* data) {
  if (!blocks::FitsAddressSpace(address, length)) return false;
  if (length > 0 && data == nullptr) return false;
  const int chunk = blocks::WriteChunkSize(slot);
  // For 1000 bytes in chunks of 384, full is 768 and rest is 232; a block shorter than one chunk
  // skips the loop and goes out as the rest.
  const std::int32_t full = length / chunk * chunk;
  const int rest = int(length % chunk);
  auto send = [&](std::int32_t offset, int n) {
    std::copy_n(data + offset, n, PayloadBuffer.begin());
    return blocks::SendBlockCommand(slot, CmdBlockWrite, address + offset, n) == 0;
  };
  for (std::int32_t offset = 0; offset < full; offset += chunk)
    if (!send(offset, chunk)) return false;
  return rest == 0 || send(full, rest);
}

bool ReadDeviceBlock(std::int16_t slot, std::int32_t address, std::span<std::uint8_t> out,
                     std::int16_t* result) {
  if (!blocks::FitsAddressSpace(address, std::int64_t(out.size()))) return false;
  // Read into a buffer of our own so that `out` changes only when the whole block counted.
  std::vector<std::uint8_t> got(out.size());
  for (std::size_t offset = 0; offset < got.size(); offset += blocks::kReadChunk) {
    const int n = int(std::min<std::size_t>(blocks::kReadChunk, got.size() - offset));
    const std::int16_t r =
        blocks::SendBlockCommand(slot, CmdBlockRead, address + std::int32_t(offset), n);
    // Stored before the test, so the caller also gets the result of the read that stopped the
    // loop.
    if (result) *result = r;
    if (!blocks::ReadCounted(slot, r)) return false;
    // The data starts four bytes into the reply. It must be copied before the next command
    // replaces ReplyBuffer.
    std::copy_n(ReplyBuffer.begin() + 4, n, got.begin() + std::ptrdiff_t(offset));
  }
  std::copy(got.begin(), got.end(), out.begin());
  return true;
}
