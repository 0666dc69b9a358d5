#pragma once
// The generator and analyser against the emulator: slot 1 on loopback TCP, a device of
// model 9 (4 inputs, 8 outputs) running the analyser plug-in, its generator and analyser
// records at the factory values in the image, language tables loaded, the editor open.

#include <algorithm>
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>
#include <string>
#include <vector>

#include "blocks/install.h"
#include "blocks/state.h"
#include "devices/state.h"
#include "editor/state.h"
#include "filters/state.h"
#include "link/image/device_header.h"
#include "link/image/program_record.h"
#include "link/image/state.h"
#include "link/plugin/app_image.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/link_fixture.h"
#include "plots/state.h"
#include "shell/meter.h"
#include "support/main_window_fake.h"
#include "support/support.h"
#include "tables/grids.h"
#include "tools/gen_state.h"
#include "ui/common/state.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"

namespace tools_testing {

using Bytes = std::vector<std::uint8_t>;

// One logged frame: command and its eight argument bytes (b4..b11).
struct Frame {
  int command;
  Bytes args;
  bool operator==(const Frame&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Frame& f) {
  os << "cmd " << f.command << " [";
  for (std::uint8_t b : f.args) os << int(b) << ' ';
  return os << ']';
}

inline Frame F(int command, std::initializer_list<int> bytes) {
  Bytes b;
  for (int x : bytes) b.push_back(std::uint8_t(x));
  b.resize(8, 0);
  return {command, b};
}

class GenFixture : public link_testing::LinkFixture {
 protected:
  static constexpr std::int16_t kSlot = 1;

  void SetUp() override {
    LinkFixture::SetUp();
    ResetAll();
    LoadLanguageFileFrom(testing_support::BinDir() + QStringLiteral("/VorelLanguages.ini"));
    BuildLanguageTables();
    BuildDisplayGrids();
    blocks::InstallBlockHooks();
    ep_ = emu.AddTcp();
    StartEmulator();
    UseModel(9);
  }
  void TearDown() override {
    ResetAll();
    LinkFixture::TearDown();
  }
  static void ResetAll() {
    ResetImageState();
    ResetPluginState();
    ResetFilterState();
    ResetLinkState();
    ResetCommonState();
    ResetDevicesState();
    ResetControlsState();
    ResetSharedMenus();
    ResetPlotsState();
    ResetBlocksState();
    ResetEditorState();
    shell::ResetMeterState();
    tools::ResetGenState();
  }

  void UseModel(std::uint8_t model) {
    emulator::Identity id;
    id.modelType = model;
    emu.SetIdentity(ep_, 0, id);
    TcpSlot(kSlot, ep_);
    DeviceRecord& d = Slot(kSlot);
    d.ModelType = model;
    d.DeviceName = QStringLiteral("DEMO");
    d.EditorOpen = -1;
    SetHeaderDefaults(kSlot, 0, model);
    SetProgramDefaults(kSlot, 0, model);
    P().AppKind() = AppKindRta60;
    SetRta60Defaults(kSlot);
    EditCaptionPrefix[kSlot] = QStringLiteral("IP:127.0.0.1");
    CurrentDevice = kSlot;
    emu.ClearLog();
  }
  static ProgramRecord& P() { return ProgramTable[kSlot]; }
  static DeviceHeader& H() { return HeaderTable[kSlot]; }
  static AppImage& A() { return AppTable[kSlot]; }
  void Offline() { Slot(kSlot).Connected = 0; }

  // Frames received since the last call.
  std::vector<Frame> Sent() {
    std::vector<Frame> out;
    for (const emulator::FrameRecord& f : emu.Frames()) {
      const std::uint8_t* b = f.Frame();
      // Short frames end before the eight bytes after the command.
      const std::size_t end = std::min<std::size_t>(12, f.FrameLength());
      out.push_back({f.Command(), Bytes(b + 4, b + std::max<std::size_t>(4, end))});
    }
    emu.ClearLog();
    return out;
  }
  std::uint8_t DeviceByte(std::uint32_t address) { return emu.ReadMemory(ep_, 0, address, 1)[0]; }

  static void Shot(QWidget& w, const QString& name) {
    const QString d = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(d);
    EXPECT_TRUE(w.grab().save(QDir(d).filePath(name)));
  }
  static gui::ScriptedGui& Gui() { return testing_support::TestGui(); }

  // The language tables set the main window's texts; no main window here.
  testing_support::MainWindowFake mainWindow_;
  int ep_ = 0;
};

}  // namespace tools_testing
