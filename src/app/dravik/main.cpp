// Dravik: editor and controller of the processors.

#include "apps/dyneq/windows/install.h"
#include "apps/selection/windows/install.h"
#include "fir/windows/install.h"
#include "platform/gui/gui.h"
#include "programs/windows/install.h"
#include "setup/windows/install.h"
#include "shell/bridge_server.h"
#include "shell/lab_start.h"
#include "shell/startup_timing.h"
#include "shell/hooks.h"
#include "shell/windows/frm_main.h"
#include "shell/windows/frm_splash.h"
#include "tools/windows/install.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <memory>

namespace {

// Marks the first paint of a window once (DRAVIK_TIMING): when the user sees it.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(const char* step) : step_(step) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      shell::MarkStartupStep(step_);
      watched->removeEventFilter(this);
    }
    return false;
  }

 private:
  const char* step_;
};

}  // namespace

int main(int argc, char** argv) {
  shell::MarkStartupStep("start");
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
  shell::MarkStartupStep("hooks installed");

  FrmSplash splash;
  std::unique_ptr<FrmMain> main;
  int fatal = 0;
  splash.onFatal = [&](int code) {
    fatal = code;
    QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
  };
  if (!splash.Load()) return 1;
  FirstPaint splashPainted("splash painted"), mainPainted("main window painted");
  splash.installEventFilter(&splashPainted);
  splash.show();
  QObject::connect(splash.Timer1(), &QTimer::timeout, [&] {
    if (!main && splash.MainWindow()) {
      main.reset(splash.MainWindow());
      main->installEventFilter(&mainPainted);
      dialogs.SetParent(main.get());
      shell::StartCalls.MainWindowHandle = [&] { return std::int32_t(main->winId()); };
    }
  });
  const int code = app.exec();
  return fatal ? fatal : code;
}
