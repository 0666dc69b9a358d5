// What ./run shows, without a screen: emulated TCP devices announce themselves to the
// program's listener, the user says Yes, they appear, connect, and their levels move from
// one meter tick to the next.

#include "shell_fixture.h"

#include "devices/connect.h"
#include "emulator/emulator.h"
#include "shell/meter.h"

#include <QTest>

namespace shell_testing {
namespace {

class DemoTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    tcp_ = emu_.AddTcpRange("127.0.0.2", 2);
    std::string error;
    ASSERT_TRUE(emu_.Start(&error)) << error;
    // As the demo's emulator does: one unique id per device, levels that move.
    for (std::size_t k = 0; k < tcp_.size(); ++k) {
      emulator::Identity id;
      id.uniqueId[5] = std::uint8_t(k + 1);
      emu_.SetIdentity(tcp_[k], 0, id);
      emu_.WithDevice(tcp_[k], [](emulator::Device& d) { d.statusScript.movingLevels = true; });
    }
    qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(emu_.TcpPort(tcp_[0])));
    ASSERT_EQ(Start(), shell::LoadResult::Loaded);
    // The connect window's OK, pressed at once.
    shell::Windows.ShowConnect = [] { RunConnect(); };
  }
  void TearDown() override {
    ShellFixture::TearDown();
    qunsetenv("DRAVIK_DEVICE_PORT");
    emu_.Stop();
  }

  emulator::Emulator emu_;
  std::vector<int> tcp_;
};

TEST_F(DemoTest, AnnouncedDevicesAppearConnectAndTheirLevelsMove) {
  if (!UDP->IsListening()) {
    ASSERT_EQ(UDP->Start(), 0);
  }
  for (std::size_t k = 0; k < tcp_.size(); ++k) {
    Gui().Expect(gui::Answer::Yes);
    ASSERT_TRUE(emu_.Announce(tcp_[k], UDP->Port()));
    const int slot = int(k) + 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return DeviceTable[std::size_t(slot)].Connected == -1; }, 5000))
        << "slot " << slot << " in use " << DeviceTable[std::size_t(slot)].InUse << ", boxes "
        << Gui().Boxes().size();
    EXPECT_EQ(DeviceTable[std::size_t(slot)].LinkText, QString::fromStdString(emu_.TcpAddress(tcp_[k])));
    EXPECT_EQ(devices::TileViews[std::size_t(slot)].ConnectCaption, OnlineTexts.value(1));
  }
  // An announcement of a device already on line asks nothing.
  ASSERT_TRUE(emu_.Announce(tcp_[0], UDP->Port()));
  QTest::qWait(100);
  EXPECT_EQ(Gui().Boxes().size(), tcp_.size());

  std::vector<std::array<std::uint8_t, 2>> levels;
  for (int tick = 0; tick < 3; ++tick) {
    shell::MeterTick();
    levels.push_back({shell::StatusByte(1, 0), shell::StatusByte(2, 4)});
    // Compressors and limiters reduce a few dB at most: the bars stay far from full.
    for (int slot : {1, 2})
      for (int i = 36; i <= 55; ++i) {
        const int code = shell::StatusByte(slot, i);
        EXPECT_TRUE(code >= 100 && code <= 120) << "slot " << slot << " byte " << i << ": " << code;
      }
  }
  EXPECT_NE(levels[0], levels[1]);
  EXPECT_NE(levels[1], levels[2]);
  for (const auto& l : levels)
    for (std::uint8_t b : l) EXPECT_TRUE(b >= 40 && b <= 108) << int(b);  // -40..-6 dB
}

}  // namespace
}  // namespace shell_testing
