// Dravik: editor and controller of the processors.

#include "app/dravik/start.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "platform/gui/title_room.h"
#include "shell/commands.h"
#include "shell/quit_signals.h"
#include "shell/startup_timing.h"
#include "shell/user_folder.h"
#include "shell/windows/frm_main.h"
#include "shell/windows/frm_splash.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Dravik");
  QApplication::setQuitOnLastWindowClosed(false);
  gui::UseDarkLook(app);
  gui::KeepWindowsOnScreen(app);
  gui::FitWindowsToTitles(app);  // after: widened before it is placed

  static gui::QtGui dialogs;
  gui::Install(&dialogs);
  // Nothing is written before the user folder is ours.
  shell::UserFolderLock folder;
  if (const auto code = dravik::ClaimUserFolder(folder)) return *code;
  dravik::InstallWindowHooks();

  FrmSplash splash;
  std::unique_ptr<FrmMain> main;
  folder.onLaterStart = [&] {
    QWidget* w = main ? static_cast<QWidget*>(main.get()) : &splash;
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
    shell::MarkStartupStep("brought to the front by a later start");
  };
  int fatal = 0;
  splash.onFatal = [&](int code) {
    fatal = code;
    QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
  };
  // Before the main window has loaded there is no session of this run to keep (writing
  // one would overwrite the last): the program just ends.
  shell::InstallQuitSignals([&] {
    if (main && !fatal)
      shell::QuitProgram();
    else
      QCoreApplication::exit(fatal);
  });
  if (!splash.Load()) return 1;
  splash.show();
  QObject::connect(splash.Timer1(), &QTimer::timeout, [&] {
    if (!main && splash.MainWindow()) {
      main.reset(splash.MainWindow());
      dravik::AdoptMainWindow(*main);
    }
  });
  const int code = app.exec();
  return fatal ? fatal : code;
}
