#pragma once
// The measurement dialogs against a device of the emulator behind Dravik's bridge server:
// the lab's logic on a thread of its own (as the lab program would block in each relay),
// the sound card scripted, slot 1 handed over to the lab with dynamics values that differ
// from every switched-off value, in the image and the device.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "../host_e2e/as_lab.h"
#include "blocks/blocks_fixture.h"
#include "lab/measure/measure_dialog.h"
#include "lab/shell/handover.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/lab_language.h"
#include "measure_side.h"
#include "platform/bridge/bridge_client.h"
#include "shell/bridge_server.h"
#include "shell/hooks.h"
#include "shell/lab_start.h"
#include "shell/state.h"
#include "support/hook_fake.h"
#include "support/support.h"

using Bytes = std::vector<std::uint8_t>;

class MeasureExitPaths : public blocks_testing::BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    shell::ResetBridgeState();
    // As its connect left it: the emulated device's own unique id.
    Slot(kSlot).UniqueId = QStringLiteral("0A0B0C0D0E00");
    // Dravik's start-up ends the program there; this test program goes on.
    shell::Hooks.EndProgram = [this] { ++endPrograms_; };
    // The lab side's measure window shows the IR name; the window is not here.
    RECORD_HOOK(lab::measure::MeasureStore, ShowCurrentIrName);
    measure_side::Reset();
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
    AsioButtonCaptions = {QStringLiteral("MEASURE"), QStringLiteral("MIC TEST"), QStringLiteral("VERIFY"),
                          QStringLiteral("SHOW")};
    // Values that differ from every switched-off value, in the image and the device.
    for (int ch = 0; ch < 4; ++ch) {
      Set(prg::InpGateRelease, ch, 20);
      Set(prg::InpLoudLowBoost, ch, 10);
      Set(prg::InpCmpRelease, ch, 40);
    }
    for (int o = 0; o < 8; ++o) {
      Set(prg::OutLimRelease, o, 30);
      Set(prg::OutCmpRelease, o, 50);
    }
    Set(prg::InpEqBypass, 0, 0);
    Set(prg::InpFirBypass, 0, 0);
    Set(prg::OutEqBypass, 0, 0);
    Set(prg::OutFirBypass, 0, 0);
  }
  void TearDown() override {
    lab::measure::MeasureStore = {};
    lab::ResetHostLinkState();
    shell::ResetBridgeState();
    BridgePort = 0;
    HandoverPath.clear();
    AppFolder.clear();
    ProgramFolder.clear();
    measure_side::Reset();
    ResetHostState();
    BlocksFixture::TearDown();
  }

  void Set(const ProgramFieldInfo& f, int c, std::uint8_t v) {
    P().At(f, f.RecordChannels == 1 ? 0 : c, 0) = v;
    emu.WriteMemory(ep_, 0, 192 + std::uint32_t(f.ImageAt(f.ImageChannels == 1 ? 0 : c, 0)), {v});
  }
  std::uint8_t Device(const ProgramFieldInfo& f, int c = 0) { return DeviceByte(f.ImageAt(c, 0)); }
  // The device's current program (of the endpoint, slot 1's by default).
  Bytes ProgramBytes(int ep = -1) { return emu.ReadMemory(ep < 0 ? ep_ : ep, 0, 192, 1920); }
  void SetMode(int channel, int mode) {
    if (channel < 4)
      Set(prg::InpEqMode, channel, std::uint8_t(mode));
    else
      Set(prg::OutXoverMode, channel - 4, std::uint8_t(mode));
  }
  void HandOver(std::int16_t channel, std::int16_t slot = kSlot) {
    shell::LabAccessToken = bridge::NewAccessToken();
    shell::LabAccessSlot = slot;
    shell::LabLink = {channel, slot};
    SelectedChannel[std::size_t(slot)] = channel;
    ASSERT_TRUE(shell::WriteLabHandover(slot, channel));
    ResetHostState();
    measure_side::SetLabFolder(program_.path());
    ASSERT_TRUE(lab::ReadLabHandover()) << lab::LastHandoverError().toStdString();
    ASSERT_EQ(measure_side::Channel(), channel);
  }
  void AsLab(const std::function<void()>& body) { lab_e2e::RunAsLab(body, connected); }

  QTemporaryDir program_, work_;
  bool connected = false;
  int endPrograms_ = 0;
};

