#pragma once
// The bridge server on loopback in front of block editing against the emulator: slot 1
// connected over TCP with its editor open, a program folder with Bin/, and a lab peer
// that connects with the access of a lab start.

#include "blocks/blocks_fixture.h"
#include "editor/editor_calls.h"
#include "lab_peer.h"
#include "shell/bridge_server.h"
#include "shell/lab_requests.h"
#include "shell/lab_start.h"
#include "shell/meter.h"
#include "shell/state.h"

#include <QDir>
#include <QTemporaryDir>

namespace shell_testing {

class BridgeFixture : public blocks_testing::BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    shell::ResetBridgeState();
    editor::ResetEditorCalls();
    editor::EditorWindow.LabClientConnected = [this](std::int16_t slot) { editorCalls.push_back(slot); };
    editor::EditorWindow.LabClientDisconnected = [this](std::int16_t slot) { editorCalls.push_back(-slot); };
    ASSERT_TRUE(program_.isValid() && work_.isValid());
    ASSERT_TRUE(QDir(program_.path()).mkpath(QStringLiteral("Bin")));
    ASSERT_TRUE(QDir(work_.path()).mkpath(QStringLiteral("Bin")));
    ProgramFolder = program_.path();
    AppFolder = work_.path();
    HandoverPath = work_.filePath(QStringLiteral("Bin/bin.ini"));
    LabExePath = program_.filePath(QStringLiteral("Bin/Lumbrex"));
    BridgePort = shell::StartBridgeServer(33);
    ASSERT_GT(BridgePort, 0);
    shell::Server->SetReplyTimeout(2000);
    SelectedChannel[kSlot] = 2;
  }
  void TearDown() override {
    shell::ResetBridgeState();
    editor::ResetEditorCalls();
    BridgePort = 0;
    HandoverPath.clear();
    LabExePath.clear();
    AppFolder.clear();
    ProgramFolder.clear();
    BlocksFixture::TearDown();
  }

  // The access a lab start hands over, without starting a process.
  void GrantAccess(std::int16_t slot = kSlot) {
    shell::LabAccessToken = bridge::NewAccessToken();
    shell::LabAccessSlot = slot;
  }

  // A connected peer on its own thread runs `script`; the test's thread serves meanwhile.
  // The client is gone when it returns.
  void WithPeer(const std::function<void(BridgeClient&)>& script, std::int32_t* connect = nullptr,
                std::int32_t clientId = kSlot, QByteArray token = {}) {
    if (token.isEmpty()) token = shell::LabAccessToken;
    lab_peer::RunPeer([&] {
      BridgeClient c;
      c.SetReplyTimeout(3000);
      c.SetAccessToken(token);
      const std::int32_t r = c.Connect(BridgePort, clientId, 2000);
      if (connect) *connect = r;
      if (r == 0) script(c);
    });
    lab_peer::SpinUntil([] { return shell::LabClientConnected == 0; }, 2000);
  }

  // Frames received since the last call: command and bytes b4..b11 (b4..b12 for the
  // compressor), zero past the end of a short block write.
  std::vector<blocks_testing::Frame> Sent() {
    std::vector<blocks_testing::Frame> out;
    for (const emulator::FrameRecord& f : emu.Frames()) {
      const std::size_t n = f.Command() == 10 ? 9 : 8;
      blocks_testing::Bytes payload(n, 0);
      for (std::size_t i = 0; i < n && 4 + i + 1 < f.FrameLength(); ++i) payload[i] = f.Frame()[4 + i];
      out.push_back({f.Command(), payload});
    }
    emu.ClearLog();
    return out;
  }

  QTemporaryDir program_, work_;
  // The editor window's lab events: +slot connected, -slot disconnected or ended.
  std::vector<int> editorCalls;
};

}  // namespace shell_testing
