#pragma once
// The emulator with one device on loopback TCP (slot 1), one on a USB pseudo-terminal
// (slot 2, COM1) and one on an RS-485 bus (slot 3, id 3, COM2), with clean images.

#include "support/image_hooks_fake.h"
#include "link/blocks.h"
#include "link/device_memory.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/link_fixture.h"
#include "ui/common/state.h"

namespace link_testing {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::int16_t kTcpSlot = 1, kUsbSlot = 2, kBusSlot = 3;

class MemoryFixture : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ResetImageState();
    image_.Install();
    ResetLinkState();
    ResetCommonState();
    tcp_ = emu.AddTcp();
    usb_ = emu.AddUsb();
    bus_ = emu.AddRs485({3});
    StartEmulator();
    UsePorts({usb_, bus_});
    TcpSlot(kTcpSlot, tcp_);
    UsbSlot(kUsbSlot, 1);
    BusSlot(kBusSlot, 3, 2);
  }
  void TearDown() override {
    ResetImageState();
    ResetLinkState();
    LinkFixture::TearDown();
  }

  // The FIR tools and the editor take the image's calls; neither is here.
  testing_support::ImageHooksFake image_;

  int Endpoint(std::int16_t slot) const {
    return slot == kTcpSlot ? tcp_ : slot == kUsbSlot ? usb_ : bus_;
  }
  int BusId(std::int16_t slot) const { return slot == kBusSlot ? 3 : 0; }
  Bytes Memory(std::int16_t slot, std::uint32_t address, std::size_t n) {
    return emu.ReadMemory(Endpoint(slot), BusId(slot), address, n);
  }
  void SetMemory(std::int16_t slot, std::uint32_t address, const Bytes& bytes) {
    emu.WriteMemory(Endpoint(slot), BusId(slot), address, bytes);
  }

  // Block commands logged from `from` on: (address, length) of each, and the frame size.
  struct Block {
    std::uint32_t address;
    int length;
    std::size_t frameBytes;
    bool operator==(const Block&) const = default;
  };
  std::vector<Block> BlocksFrom(std::size_t from, std::uint8_t command) const {
    std::vector<Block> out;
    for (const emulator::FrameRecord& f : FramesFrom(from)) {
      if (f.Command() != command) continue;
      const std::uint8_t* b = f.Frame();
      out.push_back({(std::uint32_t(b[4]) << 16) | (std::uint32_t(b[5]) << 8) | b[6],
                     b[7] * 256 + b[8], f.bytes.size()});
    }
    return out;
  }

  int tcp_ = 0, usb_ = 0, bus_ = 0;
};

// Bytes of a deterministic noise, every value 0..255 turning up.
inline Bytes Noise(std::size_t n, std::uint32_t seed) {
  Bytes out(n);
  for (std::uint8_t& b : out) {
    seed = seed * 1103515245u + 12345u;
    b = std::uint8_t(seed >> 16);
  }
  return out;
}

}  // namespace link_testing
