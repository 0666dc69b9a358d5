// End to end on loopback: Dravik's bridge server on the test's thread in front of a
// device of the emulator, the lab's client and upload on a thread of their own, the
// hand-over written by Dravik's writer and read by the lab's reader.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "as_lab.h"
#include "blocks/blocks_fixture.h"
#include "lab/shell/bridge_link.h"
#include "lab/shell/handover.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab_side.h"
#include "lab/shell/texts.h"
#include "lab/shell/upload.h"
#include "platform/bridge/bridge_client.h"
#include "shell/bridge_server.h"
#include "shell/lab_start.h"
#include "shell/meter.h"
#include "shell/state.h"
#include "ui/common/tap_code.h"

namespace {

class LabEndToEnd : public blocks_testing::BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    shell::ResetBridgeState();
    lab_side::Reset();
    ResetHostState();
    lab::ResetHostLinkState();
    ASSERT_TRUE(program_.isValid() && work_.isValid());
    ASSERT_TRUE(QDir(program_.path()).mkpath(QStringLiteral("Bin")));
    ProgramFolder = program_.path();
    AppFolder = work_.path();
    HandoverPath = program_.filePath(QStringLiteral("Bin/bin.ini"));
    BridgePort = shell::StartBridgeServer(33);
    ASSERT_GT(BridgePort, 0);
    shell::Server->SetReplyTimeout(3000);
    MessageTexts.clear();
    for (int i = 0; i < 31; ++i) MessageTexts << QStringLiteral("msg%1").arg(i);
  }
  void TearDown() override {
    lab::ResetHostLinkState();
    shell::ResetBridgeState();
    BridgePort = 0;
    HandoverPath.clear();
    AppFolder.clear();
    ProgramFolder.clear();
    lab_side::Reset();
    ResetHostState();
    BlocksFixture::TearDown();
  }

  // Dravik starts a lab for the channel: token, file, lab link; the lab reads the file.
  void HandOver(std::int16_t channel) {
    shell::LabAccessToken = bridge::NewAccessToken();
    shell::LabAccessSlot = kSlot;
    shell::LabLink = {channel, kSlot};
    SelectedChannel[kSlot] = channel;
    ASSERT_TRUE(shell::WriteLabHandover(kSlot, channel));
    ResetHostState();
    lab_side::SetLabFolder(program_.path());
    ASSERT_TRUE(lab::ReadLabHandover()) << lab::LastHandoverError().toStdString();
  }
  // Runs `body` as the lab on its own thread, connected; the test's thread serves meanwhile.
  void AsLab(const std::function<void()>& body) { lab_e2e::RunAsLab(body, connected); }
  void SetMode(int channel, int mode) {
    const int at = channel < 4 ? prg::InpEqMode.ImageAt(channel, 0) : prg::OutXoverMode.ImageAt(channel - 4, 0);
    if (channel < 4)
      P().InpEqMode(channel) = std::uint8_t(mode);
    else
      P().OutXoverMode(channel - 4) = std::uint8_t(mode);
    emu.WriteMemory(ep_, 0, 192 + std::uint32_t(at), {std::uint8_t(mode)});
  }
  std::int32_t DeviceTap(int channel, int tap) {
    const auto b = emu.ReadMemory(ep_, 0, 8192 + std::uint32_t(channel * 1536 + tap * 3), 3);
    return (b[0] << 16) | (b[1] << 8) | b[2];
  }
  // Band b of the channel in the device: type, frequency, Q code, gain byte.
  struct Band {
    int type, freq, q, gain;
  };
  Band DeviceBand(int channel, int band) {
    const bool in = channel < 4;
    const int c = in ? channel : channel - 4;
    auto at = [&](const ProgramFieldInfo& fi, const ProgramFieldInfo& fo) {
      return int(DeviceByte((in ? fi : fo).ImageAt(c, band)));
    };
    return {at(prg::InpPeqType, prg::OutPeqType),
            at(prg::InpPeqFreqHigh, prg::OutPeqFreqHigh) * 256 + at(prg::InpPeqFreqLow, prg::OutPeqFreqLow),
            at(prg::InpPeqQ, prg::OutPeqQ), at(prg::InpPeqGain, prg::OutPeqGain)};
  }

  QTemporaryDir program_, work_;
  bool connected = false;
};

}  // namespace

TEST_F(LabEndToEnd, DraviksHandoverIsReadWholeAndTheTokenAdmitsTheLab) {
  Slot(kSlot).DeviceName = QStringLiteral("Main PA");
  P().InpEqMode(2) = 3;
  HandOver(2);
  EXPECT_FALSE(QFile::exists(HandoverPath));
  EXPECT_EQ(LabDeviceIndex, kSlot);
  EXPECT_EQ(lab_side::Channel(), 2);
  EXPECT_EQ(LabBridgePort, BridgePort);
  EXPECT_EQ(LabDevice.DeviceName, QStringLiteral("Main PA"));
  EXPECT_EQ(LabDevice.ModelType, 9);
  EXPECT_EQ(LabProgram.InpEqMode(2), 3);
  EXPECT_EQ(LabProgram.InpPeqFreqHigh(1, 5), P().InpPeqFreqHigh(1, 5));
  EXPECT_EQ(LabDeviceFir.Taps[2], F().Taps[2]);
  EXPECT_EQ(LabAccessToken, shell::LabAccessToken);
  AsLab([] {});
  EXPECT_TRUE(connected);
  // Another token is not admitted.
  LabAccessToken = QByteArray(32, 'a');
  AsLab([] {});
  EXPECT_FALSE(connected);
}

TEST_F(LabEndToEnd, RelayedBlockReadAndWritesTheAllowListDecides) {
  HandOver(1);
  const auto program = emu.ReadMemory(ep_, 0, 192, 256);
  bool readFailed = true, writeFailed = true, refusedFailed = false;
  std::array<std::uint8_t, 2049> reply{};
  AsLab([&] {
    // 256 bytes of the current program.
    readFailed = lab::RelayDeviceCommand(LabDeviceIndex, 20, 0, 0, 192, 1, 0, 0, 0, 0);
    reply = lab::DeviceReplyBuffer;
    // Three tap bytes of the lab channel's FIR, and three of the device's header.
    lab::LabPayloadBuffer[0] = 0x12;
    lab::LabPayloadBuffer[1] = 0x34;
    lab::LabPayloadBuffer[2] = 0x56;
    const int taps = 8192 + 1 * 1536;
    writeFailed = lab::RelayDeviceCommand(LabDeviceIndex, 21, std::uint8_t(taps >> 16), std::uint8_t(taps >> 8),
                                          std::uint8_t(taps), 0, 3, 0, 0, 0);
    refusedFailed = lab::RelayDeviceCommand(LabDeviceIndex, 21, 0, 0, 20, 0, 3, 0, 0, 0);
  });
  ASSERT_FALSE(readFailed);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(reply[std::size_t(4 + i)], program[std::size_t(i)]) << i;
  EXPECT_FALSE(writeFailed);
  EXPECT_EQ(DeviceTap(1, 0), 0x123456);
  EXPECT_TRUE(refusedFailed);
  EXPECT_NE(emu.ReadMemory(ep_, 0, 20, 3), (std::vector<std::uint8_t>{0x12, 0x34, 0x56}));
}

TEST_F(LabEndToEnd, RequestsOnlineLockAndBypass) {
  SetMode(0, 2);
  HandOver(0);
  bool online = false, lock = false, bypass = false;
  std::int16_t locked = -1;
  AsLab([&] {
    online = lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 32, 0, 0);
    lock = lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 36, 0, 0);
    locked = lab::ChannelLocked;
    bypass = lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 31, 0, 1);
  });
  EXPECT_TRUE(online);
  EXPECT_EQ(LabDevice.Connected, -1);
  EXPECT_TRUE(lock);
  EXPECT_EQ(locked, 0);
  EXPECT_TRUE(bypass);
  EXPECT_EQ(P().InpFirBypass() & 1, 1);
  EXPECT_EQ(DeviceByte(prg::InpFirBypass.ImageOffset) & 1, 1);
}

TEST_F(LabEndToEnd, TapsAndBandsLandInTheDevice) {
  struct Case {
    int model, channel, mode, firstBand, bands;
    bool fir;
  } cases[] = {
      {1, 0, 0, 0, 27, false}, {1, 1, 1, 7, 20, false}, {1, 2, 2, 0, 13, true}, {1, 3, 3, 7, 6, true},
      {9, 0, 0, 0, 31, false}, {9, 1, 1, 7, 24, false}, {9, 2, 2, 0, 17, true}, {9, 3, 3, 7, 10, true},
      {9, 5, 1, 0, 8, false},  {9, 6, 3, 0, 4, true},
  };
  WarningDontAsk = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " ch " << c.channel << " mode " << c.mode);
    UseModel(std::uint8_t(c.model));
    SetMode(c.channel, c.mode);
    HandOver(std::int16_t(c.channel));
    AeqFirTaps.assign(300, 0.0);
    AeqFirTaps[0] = 1.0 + c.channel / 8.0;
    AeqFirTaps[299] = -0.5;
    AeqIirFreq.clear();
    AeqIirGainCode.clear();
    AeqIirQCode.clear();
    for (int k = 0; k < 40; ++k) {  // more than any range takes
      AeqIirFreq.push_back(100 + 37 * k);
      AeqIirGainCode.push_back(10 + k % 50);
      AeqIirQCode.push_back(k % 100);
    }
    testing_support::TestGui().Expect(gui::Answer::Ok);
    lab::UploadOutcome outcome = lab::UploadOutcome::Failed;
    AsLab([&] { outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 2); });
    ASSERT_EQ(outcome, lab::UploadOutcome::Done);
    for (int k = 0; k < c.bands; ++k) {
      const Band b = DeviceBand(c.channel, c.firstBand + k);
      ASSERT_EQ(b.freq, 100 + 37 * k) << k;
      ASSERT_EQ(b.gain, 10 + k % 50) << k;
      ASSERT_EQ(b.q, k % 100) << k;
      ASSERT_EQ(b.type, 0) << k;
    }
    if (c.fir) {
      EXPECT_EQ(DeviceTap(c.channel, 0), ui::TapToCode(AeqFirTaps[0]));
      EXPECT_EQ(DeviceTap(c.channel, 299), ui::TapToCode(-0.5));
      EXPECT_EQ(DeviceTap(c.channel, 300), 0);
    }
  }
}

TEST_F(LabEndToEnd, ALinkedPairTakesTheFirAndALockedChannelNothing) {
  UseModel(9);
  SetMode(0, 2);
  SetMode(1, 2);
  Link({0, 1});
  HandOver(0);
  AeqFirTaps = {0.75, 0.25};
  lab::UploadOutcome outcome = lab::UploadOutcome::Failed;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  AsLab([&] { outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 0); });
  EXPECT_EQ(outcome, lab::UploadOutcome::Done);
  EXPECT_EQ(DeviceTap(0, 0), ui::TapToCode(0.75));
  EXPECT_EQ(DeviceTap(1, 1), ui::TapToCode(0.25));

  // Input equalizer locked by the program's lock mask: refused, nothing stored.
  P().ProgramLockMask(1) |= 1 << 7;
  AeqFirTaps = {0.125};
  testing_support::TestGui().Expect(gui::Answer::Ok);
  AsLab([&] { outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 0); });
  EXPECT_EQ(outcome, lab::UploadOutcome::Refused);
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, QStringLiteral("msg25"));
  EXPECT_EQ(DeviceTap(0, 0), ui::TapToCode(0.75));
}

TEST_F(LabEndToEnd, AReloadNoticeIsReadAndEchoedAndTheServerGoingEndsTheLab) {
  SetMode(3, 0);
  HandOver(3);
  std::atomic<bool> listening{false};
  bool notified = false;
  int gone = 0;
  lab::OnServerGone = [&] { ++gone; };
  std::atomic<bool> stop{false};
  std::thread lab([&] {
    lab::UseLocalBridge();
    connected = lab::ConnectToServer(LabBridgePort);
    auto* link = dynamic_cast<lab::BridgeClientLink*>(lab::Client.get());
    listening = true;
    while (!stop && lab_side::Connected()) link->Raw().WaitForCommand(50);
  });
  QElapsedTimer t;
  t.start();
  while (!listening && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  while (shell::LabClientConnected == 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // A change on the device: Dravik rewrites the file and tells the lab.
  P().InpEqMode(3) = 1;
  ASSERT_TRUE(shell::WriteLabHandover(kSlot, 3));
  notified = shell::NotifyLabClient(kSlot, 0x99, 35, 0, 2);
  EXPECT_TRUE(notified);
  EXPECT_TRUE(lab_side::ReloadRequested());
  EXPECT_TRUE(lab_side::ReloadModeChanged());
  EXPECT_FALSE(lab_side::ReloadBypassChanged());
  EXPECT_EQ(LabProgram.InpEqMode(3), 1);
  EXPECT_FALSE(QFile::exists(HandoverPath));
  shell::StopBridgeServer();
  t.restart();
  while (lab_side::Connected() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  stop = true;
  lab.join();
  for (int i = 0; i < 50 && gone == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(gone, 1);
  lab::ResetHostLinkState();
}
