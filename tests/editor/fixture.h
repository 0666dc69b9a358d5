#pragma once
// Shared set-up of the editor tests: start-up grids and tables, clean globals, one device
// slot with a program, mouse events sent straight to a widget.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QWidget>

#include "devices/state.h"
#include "editor/hooks.h"
#include "editor/state.h"
#include "filters/hooks.h"
#include "filters/state.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "plots/fixture.h"
#include "plots/state.h"
#include "support/hook_fake.h"
#include "support/main_window_fake.h"
#include "support/support.h"
#include "tables/grids.h"
#include "tables/startup.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor_test {

inline constexpr std::int16_t kSlot = 3;

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDisplayGrids();
    ResetPlotsState();
    ResetDevicesState();
    ResetControlsState();
    ResetPluginState();
    ResetImageState();
    ResetDeviceTable();
    ResetFilterState();
    ResetEditorState();
    editor::ResetEditorHooks();
    ResetSharedMenus();
    ResetWindowState();
    // The editor window's PEQ strip and the response plot's redraw; neither is here.
    RECORD_HOOK(editor::Hooks, SetInpPeqHighlight);
    RECORD_HOOK(editor::Hooks, SetOutPeqHighlight);
    RECORD_HOOK(filters::Hooks, RefreshPlot);
    ExtIrSmoothingIndex = 2;
    LanguageIndex = 0;
    DeviceTable[kSlot].ModelType = 9;  // 4 x 8 with a plug-in
    DeviceTable[kSlot].DeviceName = QStringLiteral("ZQ48");
    CurrentDevice = kSlot;
  }
  void TearDown() override {
    ResetFilterState();
    ResetPlotsState();
    editor::ResetEditorHooks();
  }
  ProgramRecord& Prg() { return ProgramTable[kSlot]; }
  // Input band b of input ch: Hz, gain dB, type, Q code.
  void InBand(int ch, int b, int hz, double db, int type = 0, int q = 50) {
    Prg().InpPeqFreqHigh(ch, b) = std::uint8_t(hz >> 8);
    Prg().InpPeqFreqLow(ch, b) = std::uint8_t(hz & 0xFF);
    Prg().InpPeqGain(ch, b) = std::uint8_t(int((db + 15) * 2));
    Prg().InpPeqType(ch, b) = std::uint8_t(type);
    Prg().InpPeqQ(ch, b) = std::uint8_t(q);
  }
  void OutBand(int o, int b, int hz, double db, int type = 0, int q = 50) {
    Prg().OutPeqFreqHigh(o, b) = std::uint8_t(hz >> 8);
    Prg().OutPeqFreqLow(o, b) = std::uint8_t(hz & 0xFF);
    Prg().OutPeqGain(o, b) = std::uint8_t(int((db + 15) * 2));
    Prg().OutPeqType(o, b) = std::uint8_t(type);
    Prg().OutPeqQ(o, b) = std::uint8_t(q);
  }
  void Show(std::int16_t ch) {
    SelectedChannel[kSlot] = ch;
    SelectedPage[kSlot] = ch;
  }

  // The language tables set the main window's texts; no main window here.
  testing_support::MainWindowFake mainWindow_;
};

// Mouse events straight to a widget, as the plot tests send them.
using plots_test::Centre;
using plots_test::Move;
using plots_test::Press;
using plots_test::Release;

inline QString GalleryFolder() {
  const QString bin = testing_support::BinDir();
  const QString dir = bin.isEmpty() ? QDir::current().filePath("gallery") : QDir(bin).filePath("../gallery");
  QDir().mkpath(dir);
  return dir;
}

inline void LoadLanguage() {
  LoadLanguageFileFrom(QDir(testing_support::BinDir()).filePath(lang::kLanguageFileName));
  BuildLanguageTables();
}

}  // namespace editor_test
