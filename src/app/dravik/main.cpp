// Dravik: editor and controller of the processors.

#include "app/dravik/start.h"
#include "platform/gui/gui.h"
#include "shell/windows/frm_main.h"
#include "shell/windows/frm_splash.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Dravik");
  QApplication::setQuitOnLastWindowClosed(false);

  static gui::QtGui dialogs;
  gui::Install(&dialogs);
  dravik::InstallWindowHooks();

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
      dravik::AdoptMainWindow(*main);
    }
  });
  const int code = app.exec();
  return fatal ? fatal : code;
}
