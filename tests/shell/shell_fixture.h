#pragma once
// The program's start-up in a temporary working folder with a temporary program folder
// (the built language file and system data copied into it), every table reset around
// each test, and the main window made with its hooks.

#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/search.h"
#include "devices/state.h"
#include "devices/windows/install.h"
#include "filters/hooks.h"
#include "filters/state.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "plots/state.h"
#include "shell/commands.h"
#include "shell/hooks.h"
#include "shell/meter_view.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windows/frm_main.h"
#include "support/hook_fake.h"
#include "support/support.h"
#include "tables/grids.h"
#include "tables/startup.h"
#include "ui/common/state.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

#include <memory>

namespace shell_testing {

inline void ResetEverything() {
  ResetShellState();
  shell::ResetShellHooks();
  ResetTransportState();
  ResetDeviceTable();
  ResetDevicesState();
  ResetGroupState();
  search::ResetSearchTable();
  devices::ResetDeviceHooks();
  ResetLanguageState();
  ResetStartupTables();
  ResetDisplayGrids();
  ResetFilterState();
  ResetImageState();
  ResetPluginState();
  ResetLinkState();
  ResetCommonState();
  ResetControlsState();
  ResetWindowState();
  ResetSharedMenus();
  ResetPlotsState();
}

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEverything();
    startFolder_ = QDir::currentPath();
    ASSERT_TRUE(work_.isValid() && program_.isValid());
    const QString bin = testing_support::BinDir();
    ASSERT_TRUE(QDir(program_.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/VorelLanguages.ini"),
                            program_.filePath(QStringLiteral("VorelLanguages.ini"))));
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/data/sysdata.bin"),
                            program_.filePath(QStringLiteral("data/sysdata.bin"))));
    QDir::setCurrent(work_.path());
    // The user folder of this run.
    qputenv("DRAVIK_HOME", work_.path().toLocal8Bit());
    ProgramFolder = program_.path();
    TransportTimeScale = 0.3;
  }
  void TearDown() override {
    main_.reset();
    qunsetenv("DRAVIK_HOME");
    QDir::setCurrent(startFolder_);
    ResetEverything();
  }

  // Splash load and main window load, as the program runs them.
  shell::LoadResult Start() {
    // The parts the program's start-up installs besides the shell are not here: their
    // calls are recorded.
    RECORD_HOOK(shell::Hooks, LoadSession);
    RECORD_HOOK(devices::Hooks, RefreshListFrmGroup);
    RECORD_HOOK(shell::MeterViews, Group);
    if (!shell::SplashLoad()) return shell::LoadResult::SystemDataMissing;
    main_ = std::make_unique<FrmMain>();
    const shell::LoadResult r = main_->Load();
    // The listener the discovery timer starts stays on loopback in tests.
    if (UDP) UDP->SetEndpoint(QHostAddress::LocalHost, 0);
    return r;
  }

  QString WorkPath(const QString& rel) const { return work_.filePath(rel); }
  QString ProgramPath(const QString& rel) const { return program_.filePath(rel); }
  gui::ScriptedGui& Gui() { return testing_support::TestGui(); }

  QTemporaryDir work_, program_;
  QString startFolder_;
  std::unique_ptr<FrmMain> main_;
};

}  // namespace shell_testing
