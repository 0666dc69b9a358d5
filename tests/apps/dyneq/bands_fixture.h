#pragma once
// The dynamic-EQ window's device: slot 1 on loopback TCP (a 4-input model running the
// dynamic-EQ plug-in), factory block in the image and in the device, and the frames it
// received with their whole payloads.

#include <vector>

#include "blocks/blocks_fixture.h"
#include "link/image/state.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "link/plugin/sub_blocks.h"
#include "plots/state.h"
#include "tables/grids.h"
#include "ui/controls/state.h"

namespace dyneq_testing {

using blocks_testing::Bytes;

struct DeqFrame {
  int command;
  Bytes payload;  // 18 bytes for CmdSetDynEq, 8 otherwise
  bool operator==(const DeqFrame&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const DeqFrame& f) {
  os << "cmd " << f.command << " [";
  for (std::uint8_t b : f.payload) os << int(b) << ' ';
  return os << ']';
}

inline DeqFrame Cmd(int command, std::initializer_list<int> bytes) {
  Bytes b;
  for (int x : bytes) b.push_back(std::uint8_t(x));
  b.resize(command == 39 ? 18 : 8, 0);
  return {command, b};
}

class DeqFixture : public blocks_testing::BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    BuildDisplayGrids();
    ResetPlotsState();
    UseDeqModel(9);
  }
  void TearDown() override {
    ResetPlotsState();
    DynEqOpen.fill(0);
    DynEqDevice = DynEqInput = 0;
    BlocksFixture::TearDown();
  }

  // A device of the model running the dynamic EQ with factory units on inputs A and B.
  void UseDeqModel(std::uint8_t model) {
    UseModel(model);
    P().AppKind() = AppKindDynEq;
    SetDynEqDefaults(kSlot);
    emu.WriteMemory(ep_, 0, 192 + 1736, {3});
    SyncDevice();
  }
  // The image's block written into the device as it stands.
  void SyncDevice() {
    PackDynEqBlock(kSlot);
    emu.WriteMemory(ep_, 0, 4223, Bytes(ImageBuffer.begin(), ImageBuffer.begin() + 310));
    emu.ClearLog();
  }
  static AppImage& A() { return AppTable[kSlot]; }

  std::vector<DeqFrame> Frames() {
    std::vector<DeqFrame> out;
    for (const emulator::FrameRecord& f : emu.Frames()) {
      const std::uint8_t* b = f.Frame();
      const std::size_t n = std::min<std::size_t>(f.Command() == 39 ? 18 : 8, f.FrameLength() - 5);
      out.push_back({f.Command(), Bytes(b + 4, b + 4 + n)});
    }
    emu.ClearLog();
    return out;
  }
  // The device's block, unpacked into the in-memory fields (AppScratch).
  AppImage DeviceImage() {
    const Bytes d = emu.ReadMemory(ep_, 0, 4223, 310);
    std::copy(d.begin(), d.end(), ImageBuffer.begin());
    UnpackDynEqBlock(kSlot, 1);
    return AppScratch;
  }
  // Both images' dynamic-EQ blocks agree.
  static bool SameBlock(const AppImage& x, const AppImage& y) {
    AppImage a = x, b = y;
    Bytes pa(4096), pb(4096);
    app::PackImage(a, std::span<std::uint8_t, 4096>(pa.data(), 4096));
    app::PackImage(b, std::span<std::uint8_t, 4096>(pb.data(), 4096));
    return std::equal(pa.begin() + 127, pa.begin() + 437, pb.begin() + 127);
  }
};

}  // namespace dyneq_testing
