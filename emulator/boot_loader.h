#pragma once
// The processor's boot loader: the firmware update exchange (hello, erase, numbered chunks,
// commit). The firmware in use, and with it the version in system-data bytes 1 and 2,
// changes only at a commit whose length and CRC-32 match the whole image received.

#include <cstdint>
#include <vector>

namespace emulator {

struct Device;

// Refusals a test sets up.
struct BootScript {
  bool unavailable = false;     // the hello is refused: no update on this device
  bool flashProtected = false;  // the hello is refused: the flash is protected
  bool eraseFails = false;
  int failChunk = -1;           // the write of this chunk is refused
  bool checkFails = false;      // the commit's image check fails whatever was received
};

struct BootLoader {
  BootScript script;
  bool active = false;          // in the boot loader (it announces itself as kind 255)
  bool erased = false;
  std::uint8_t newMajor = 0, newMinor = 0;
  std::uint32_t length = 0, nextChunk = 0;
  std::vector<std::uint8_t> received;  // the image so far
  std::vector<std::uint8_t> firmware;  // the image last committed
  int commits = 0;
};

bool IsBootCommand(std::uint8_t command);
// Carries out a boot-loader frame; `data` is the reply from byte 4 (8 bytes).
void HandleBootCommand(Device& d, const std::vector<std::uint8_t>& f, std::uint8_t* data);

}  // namespace emulator
