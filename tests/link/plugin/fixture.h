#pragma once
// Every plug-in test starts from empty records, no hooks, a clean device table and the
// display grids built.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "tables/grids.h"
#include "ui/common/state.h"

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetImageState();
    ResetPluginState();
    ResetCommonState();
    ResetDeviceTable();
    BuildDisplayGrids();
  }
  void TearDown() override {
    ResetPluginState();
    ResetImageState();
    ResetDeviceTable();
  }

  static void SetKind(int slot, std::uint8_t kind) { ProgramTable[std::size_t(slot)].AppKind() = kind; }
  static void SetModel(int slot, std::int16_t type) { DeviceTable[std::size_t(slot)].ModelType = type; }

  // 4096 bytes that differ from their neighbours, so a misplaced field shows.
  static std::array<std::uint8_t, 4096> Pattern(unsigned seed = 0) {
    std::array<std::uint8_t, 4096> b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t((i * 7 + 3 + seed * 13) & 0xFF);
    return b;
  }
  static std::array<std::uint8_t, 4096> Packed(const AppImage& a) {
    std::array<std::uint8_t, 4096> b{};
    app::PackImage(a, b);
    return b;
  }
  static AppImage Unpacked(const std::array<std::uint8_t, 4096>& b) {
    AppImage a;
    app::UnpackImage(b, a);
    return a;
  }
};
