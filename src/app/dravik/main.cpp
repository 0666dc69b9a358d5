// Dravik: editor and controller of the processors.

#include "apps/dyneq/windows/install.h"
#include "apps/selection/windows/install.h"
#include "fir/windows/install.h"
#include "platform/gui/gui.h"
#include "programs/windows/install.h"
#include "setup/windows/install.h"
#include "shell/bridge_server.h"
#include "shell/lab_start.h"
#include "shell/hooks.h"
#include "shell/windows/frm_main.h"
#include "shell/windows/frm_splash.h"
#include "tools/windows/install.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Dravik");
  QApplication::setQuitOnLastWindowClosed(false);

  static gui::QtGui dialogs;
  gui::Install(&dialogs);
  shell::Hooks.EndProgram = [] { QCoreApplication::exit(0); };
  shell::InstallBridgeServer();
  programs::InstallProgramHooks();
  setup::InstallSetupHooks();
  fir::InstallFirWindows();
  tools::InstallToolWindows();
  apps::InstallPluginWindows();
  apps::dyneq::InstallDynEqWindow();

  FrmSplash splash;
  std::unique_ptr<FrmMain> main;
  int fatal = 0;
  splash.onFatal = [&](int code) {
    fatal = code;
    QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
  };
  if (!splash.Load()) return 1;
  splash.show();
  QObject::connect(splash.Timer1(), &QTimer::timeout, [&] {
    if (!main && splash.MainWindow()) {
      main.reset(splash.MainWindow());
      dialogs.SetParent(main.get());
      shell::StartCalls.MainWindowHandle = [&] { return std::int32_t(main->winId()); };
    }
  });
  const int code = app.exec();
  return fatal ? fatal : code;
}
