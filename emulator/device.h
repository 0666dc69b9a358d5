#pragma once
// One emulated processor: its identity, its memory and the answers it gives.

#include "emulator/boot_loader.h"
#include "emulator/status.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emulator {

// The device memory: the current area and 32 stored programs of 32768 bytes each.
constexpr std::size_t kAreaSize = 32768;
constexpr std::size_t kMemorySize = 33 * kAreaSize;

struct Identity {
  std::uint8_t frameId = 1;     // identify reply byte 2: the id the host puts in its frames
  std::uint8_t modelType = 9;   // 0..14
  std::string name = "EMULATED DSP";  // 16 characters on the wire, space-padded
  std::array<std::uint8_t, 6> uniqueId{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x00};
};

// A new device's memory holds the factory contents of its identity (emulator/factory.h).
// Store (31) and recall (29) copy the program area between the current area and a stored
// program and set byte 39 of the system data; factory recall (32) puts the factory
// program area back.
// A CmdApplyBlock of a FIR (kind 0 input, 1 output), with the channel's 1536 tap bytes as
// the memory held them then.
struct FirApplyNote {
  int kind = 0, channel = 0;
  std::vector<std::uint8_t> taps;
};

struct Device {
  Device();

  Identity identity;
  std::vector<std::uint8_t> memory;      // kMemorySize bytes
  std::array<std::uint8_t, 64> status = IdleStatus();  // reply bytes 4..67 of the status read
  StatusScript statusScript;             // notices for N reads, moving levels
  std::array<std::uint8_t, 62> rta{};    // reply bytes 4..65 of the analyser read
  // Reply bytes 4..27 of the dynamic-EQ read; at rest no level and every band at 0 dB.
  std::array<std::uint8_t, 24> dynEq{0, 108, 108, 108, 108, 108, 0, 108, 108, 108, 108, 108,
                                     0, 108, 108, 108, 108, 108, 0, 108, 108, 108, 108, 108};
  // Per unit an input level (dBu): its meters then follow the block's static curves. With
  // moving levels (statusScript) a unit without one walks along a slow sine.
  std::array<std::optional<double>, 4> dynEqLevel{};
  std::uint32_t framesHandled = 0;
  std::vector<FirApplyNote> firApplies;  // in arrival order
  BootLoader boot;                       // the firmware update exchange

  // Carries out a request frame and returns its reply (exact length, data from byte 4).
  std::vector<std::uint8_t> Handle(const std::vector<std::uint8_t>& frame);

  // Memory access that ignores the part outside the memory (reads give 0 there).
  void Read(std::uint32_t address, std::uint8_t* out, std::size_t n) const;
  void Write(std::uint32_t address, const std::uint8_t* in, std::size_t n);

  // The whole memory back to the factory contents of the current identity.
  void ResetMemory();

 private:
  void CopyProgramArea(std::size_t fromBase, std::size_t toBase);
};

}  // namespace emulator
