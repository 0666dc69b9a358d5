/*
 * Gives window tests a complete editor environment in one process, with an emulator in place of
 * hardware. SetUp clears the global state, loads texts and grids, installs the hooks, starts the
 * emulator and fills two device slots through Device. A test then opens a slot's editor with Open,
 * works on the window and can read the traffic with Commands. Because nearly all state is global
 * and indexed by slot, ResetAll runs both before and after each test.
 */
#pragma once
// The device editor window against the emulator: slot 1 a 4x8 device (model 9) on
// loopback TCP, slot 2 a 2x4 device (model 5) on the USB pseudo-terminal, both connected
// with factory images; the device tiles, the plot window and the editor window's hooks
// installed as at start-up; language tables loaded.

#include <QApplication>
#include <QDir>
#include <vector>

#include "blocks/install.h"
#include "blocks/refresh.h"
#include "blocks/state.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "devices/device_slots.h"
#include "devices/tile_grid.h"
#include "devices/windows/install.h"
#include "editor/editor_calls.h"
#include "editor/editor_rules.h"
#include "editor/hooks.h"
#include "editor/layout_install.h"
#include "editor/state.h"
#include "editor/windows/frm_edit_device.h"
#include "editor/windows/frm_plot_edit.h"
#include "filters/device_recompute.h"
#include "filters/hooks.h"
#include "filters/state.h"
#include "link/image/device_header.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/link_fixture.h"
#include "plots/state.h"
#include "support/main_window_fake.h"
#include "support/support.h"
#include "tables/grids.h"
#include "tables/name_tables.h"
#include "link/transport/commands.h"
#include "ui/common/state.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor_window_test {

using editor::FrmEditDevice;

inline QString GalleryDir() {
  // With a known binary folder the gallery lies beside it, so build/bin leads to
  // build/bin/../gallery; otherwise it goes under the current folder. The folder is created if
  // absent.
  const QString bin = testing_support::BinDir();
  const QString dir = bin.isEmpty() ? QDir::current().filePath("gallery") : QDir(bin).filePath("../gallery");
  QDir().mkpath(dir);
  return dir;
}

class WindowFixture : public link_testing::LinkFixture {
 protected:
  static constexpr std::int16_t kBig = 1;    // 4 x 8, TCP
  static constexpr std::int16_t kSmall = 2;  // 2 x 4, USB

  void SetUp() override {
    LinkFixture::SetUp();
    // The reset also clears hooks and calls, so it has to come before every install below.
    ResetAll();
    LanguageIndex = 0;
    LoadLanguageFileFrom(QDir(testing_support::BinDir()).filePath(lang::kLanguageFileName));
    BuildLanguageTables();
    BuildDisplayGrids();
    client_ = std::make_unique<QWidget>();
    InstallDeviceWindows(client_.get());
    editor::InstallPlotWindowHooks();
    blocks::InstallBlockHooks();
    editor::InstallEditorWindowHooks();
    // What the main window installs besides its own hooks.
    editor::InstallLayoutHooks();
    editor::Calls.RefreshEditDevice = blocks::RefreshEditDevice;
    editor::Hooks.MainClientArea = [this] { return client_.get(); };
    // Both endpoints are added before the emulator starts, and Device needs their numbers to set
    // identities and choose the link kind.
    tcp_ = emu.AddTcp();
    usb_ = emu.AddUsb();
    StartEmulator();
    UsePorts({usb_});
    Device(kBig, tcp_, 9, QStringLiteral("AMP-1"));
    Device(kSmall, usb_, 5, QStringLiteral("SUB-2"));
    // Dropping the frames logged so far makes Commands report only what the test itself causes.
    emu.ClearLog();
  }
  void TearDown() override {
    // The order matters: queued events are delivered while client_ still exists, the device
    // windows go before the widget they were installed on, and ResetAll then drops the
    // MainClientArea hook, which holds this fixture's pointer.
    editor::ResetEditorWindowHooks();
    QApplication::processEvents();
    ResetDeviceWindows();
    client_.reset();
    ResetAll();
    LinkFixture::TearDown();
  }
  // A module with new global state needs its reset added here, or values leak from one test into
  // the next.
  static void ResetAll() {
    ResetImageState();
    ResetPluginState();
    ResetFilterState();
    ResetLinkState();
    ResetCommonState();
    ResetDevicesState();
    devices::ResetDeviceHooks();
    ResetBlocksState();
    ResetControlsState();
    ResetWindowState();
    ResetSharedMenus();
    ResetPlotsState();
    ResetEditorState();
    editor::ResetEditorHooks();
    editor::ResetEditorCalls();
  }

  void Device(std::int16_t slot, int endpoint, std::uint8_t model, const QString& name) {
    emulator::Identity id;
    id.modelType = model;
    emu.SetIdentity(endpoint, 0, id);
    if (emu.Kind(endpoint) == emulator::EndpointKind::Tcp)
      TcpSlot(slot, endpoint);
    else
      UsbSlot(slot, 1);
    DeviceRecord& d = Slot(slot);
    d.ModelType = model;
    d.DeviceName = name;
    if (d.LinkKind == LinkKindUsb) d.LinkText = QStringLiteral("USB");
    SetHeaderDefaults(slot, 0, model);
    SetProgramDefaults(slot, 0, model);
    // Twelve channels cover the 4 x 8 device; the 2 x 4 one gets the same number.
    for (std::int16_t ch = 0; ch < 12; ++ch) SetFlatFir(slot, ch);
    SelectedPage[std::size_t(slot)] = 12;
    // The buffers must exist before the responses are computed into them, and the FIR and program
    // defaults must be in place by then, since the curves are derived from them.
    AllocResponseBuffers(slot);
    RecomputeDeviceResponses(slot);
    ShowDeviceTile(slot);
    d.Connected = -1;
  }

  // The tile's editor icon.
  static FrmEditDevice* Open(std::int16_t slot) {
    OpenDeviceEditor(slot);
    QApplication::processEvents();
    return FrmEditDevice::Current();
  }
  // Open must have been called first, as the pointer is dereferenced unchecked.
  static FrmEditDevice& W() { return *FrmEditDevice::Current(); }

  // Commands received by the emulator since the last ClearLog.
  std::vector<int> Commands() const {
    std::vector<int> out;
    for (const emulator::FrameRecord& f : emu.Frames()) out.push_back(f.Command());
    return out;
  }

  // The language tables set the main window's texts; no main window here.
  testing_support::MainWindowFake mainWindow_;
  std::unique_ptr<QWidget> client_;
  int tcp_ = 0, usb_ = 0;
};

}  // namespace editor_window_test
