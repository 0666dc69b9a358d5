/*
 * Carries out the steps main takes around the splash: claim the user folder, install the hooks,
 * then hand over the main window once it exists. ClaimUserFolder turns the result of the claim
 * into an exit code or leave to go on, and sets the shared folder path only in the second case.
 * The end-of-program hook and the window handle go into shared objects of the shell.
 */
#include "app/dravik/start.h"

#include "apps/dyneq/windows/install.h"
#include "apps/selection/windows/install.h"
#include "blocks/windows/install.h"
#include "fir/windows/install.h"
#include "platform/gui/desktop.h"
#include "platform/gui/look.h"
#include "programs/windows/install.h"
#include "setup/windows/install.h"
#include "shell/bridge_server.h"
#include "shell/hooks.h"
#include "shell/lab_start.h"
#include "shell/state.h"
#include "shell/user_folder.h"
#include "platform/gui/gui.h"
#include "shell/windows/frm_main.h"
#include "tools/windows/install.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

namespace dravik {

std::optional<int> ClaimUserFolder(shell::UserFolderLock& lock) {
  const QString folder = shell::UserFolderPath();
  switch (lock.Claim(folder)) {
    case shell::FolderClaim::Ours:
      AppFolder = folder;
      // Qt's settings move here only once the folder is held, so a refused start does not redirect
      // them.
      gui::KeepQtSettingsIn(folder);
      return std::nullopt;
    case shell::FolderClaim::HeldByRunning:
      std::fprintf(stderr, "Dravik: already running with the folder %s; that one was brought to the front\n",
                   qPrintable(QDir::toNativeSeparators(folder)));
      return 0;
    case shell::FolderClaim::HeldUnreached:
      // Nothing was handed over: the start failed.
      gui::MsgBox(shell::HeldFolderText(folder, lock.Reason()), QStringLiteral("Dravik"), gui::Icon::Exclamation);
      return 1;
    case shell::FolderClaim::Unusable:
      // Goes on to the critical box below the switch, which ends the start with 1.
      break;
  }
  gui::MsgBox(shell::UnusableFolderText(folder, lock.Reason()), QStringLiteral("Dravik"), gui::Icon::Critical);
  return 1;
}

void BringToFront(QWidget& w) {
  // Only the minimised flag goes: showNormal() would drop a maximised state with it.
  if (w.isMinimized()) w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
  w.raise();
  w.activateWindow();
}

void InstallWindowHooks() {
  // The boxes and dialogs of an action belong to the window the action started in.
  if (qApp) gui::FollowAskingWindows(*qApp);
  // Ends the event loop that main runs, so main returns and its local objects are destroyed.
  shell::Hooks.EndProgram = [] { QCoreApplication::exit(0); };
  shell::InstallBridgeServer();
  programs::InstallProgramHooks();
  setup::InstallSetupHooks();
  fir::InstallFirWindows();
  tools::InstallToolWindows();
  apps::InstallPluginWindows();
  apps::dyneq::InstallDynEqWindow();
  blocks::InstallBlockWindows();
}

void AdoptMainWindow(FrmMain& main) {
  // Only a pointer is kept, so the window must outlive any call of this; its id is asked for at
  // each call.
  shell::StartCalls.MainWindowHandle = [w = &main] { return std::int32_t(w->winId()); };
}

}  // namespace dravik
