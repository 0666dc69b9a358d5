#pragma once
// Device management against the emulator: a clean device table, images, groups and
// language, a recording tile layer, and slots on loopback TCP, a USB pseudo-terminal and
// an RS-485 bus pseudo-terminal.

#include <QHostAddress>
#include <QTcpServer>
#include <vector>

#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "filters/state.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/link_fixture.h"
#include "platform/netlink/local_addresses.h"
#include "support/image_hooks_fake.h"
#include "support/main_window_fake.h"
#include "support/support.h"
#include "tables/startup.h"
#include "ui/common/state.h"
#include "ui/controls/state.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace devices_testing {

using Bytes = std::vector<std::uint8_t>;

class DevicesFixture : public link_testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ResetAll();
    image_.Install();
    LoadLanguageFileFrom(testing_support::BinDir() + QStringLiteral("/VorelLanguages.ini"));
    BuildLanguageTables();
    InitTileGrid();
    devices::Hooks.ShowTile = [this](std::int16_t s) { shown.push_back(s); };
    devices::Hooks.CloseTile = [this](std::int16_t s) { closed.push_back(s); };
  }
  void TearDown() override {
    ResetAll();
    qunsetenv("DRAVIK_DEVICE_PORT");
    netlink::SetLocalAddressesForTest(std::nullopt);
    LinkFixture::TearDown();
  }
  static void ResetAll() {
    ResetImageState();
    ResetPluginState();
    ResetFilterState();
    ResetLinkState();
    ResetCommonState();
    ResetDevicesState();
    ResetGroupState();
    ResetControlsState();
    devices::ResetDeviceHooks();
  }

  testing_support::MainWindowFake mainWindow_;
  testing_support::ImageHooksFake image_;

  // A port free on loopback, for several emulated devices on 127.0.0.x.
  static std::uint16_t FreePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
  }
  void UseDevicePort(std::uint16_t port) { qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(port)); }

  // A known device, not connected, as the add-device window leaves it.
  static void Known(std::int16_t slot, std::int16_t kind, std::int16_t model, const QString& linkText,
                    std::int16_t busId = 0) {
    DeviceRecord& d = DeviceTable[std::size_t(slot)];
    d = DeviceRecord{};
    d.InUse = -1;
    d.LinkKind = kind;
    d.ModelType = model;
    d.LinkText = linkText;
    d.BusId = busId;
    InitDeviceDefaults(slot, model);
  }

  // The commands of the frames logged from `from` on, on one endpoint (-1 any).
  std::vector<int> Commands(std::size_t from, int endpoint = -1) const {
    std::vector<int> out;
    for (const auto& f : FramesFrom(from))
      if (endpoint < 0 || f.endpoint == endpoint) out.push_back(f.Command());
    return out;
  }
  std::size_t Count(std::size_t from, int command) const {
    std::size_t n = 0;
    for (const auto& f : FramesFrom(from)) n += f.Command() == command;
    return n;
  }
  // (address, length) of the block reads or writes logged from `from` on.
  std::vector<std::pair<std::uint32_t, int>> Blocks(std::size_t from, int command) const {
    std::vector<std::pair<std::uint32_t, int>> out;
    for (const auto& f : FramesFrom(from)) {
      if (f.Command() != command) continue;
      const std::uint8_t* b = f.Frame();
      out.push_back({(std::uint32_t(b[4]) << 16) | (std::uint32_t(b[5]) << 8) | b[6], b[7] * 256 + b[8]});
    }
    return out;
  }

  void Identity(int endpoint, int busId, std::uint8_t model, std::array<std::uint8_t, 6> uid,
                const std::string& name = "EMULATED DSP") {
    emulator::Identity id;
    id.modelType = model;
    id.uniqueId = uid;
    id.name = name;
    emu.SetIdentity(endpoint, busId, id);
  }

  std::vector<std::int16_t> shown, closed;
};

}  // namespace devices_testing
