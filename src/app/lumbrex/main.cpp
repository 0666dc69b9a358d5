// Lumbrex: the auto-equalisation lab. Dravik starts it for one channel; until its start-up
// and host link are installed it opens its window on the program's own folder.

#include <QApplication>
#include <QDir>

#include "lab/shell/state.h"
#include "lab/shell_windows/frm_wiz_pellix.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lumbrex");
  InstallFolder = QCoreApplication::applicationDirPath();
  AeqFolder = InstallFolder + QStringLiteral("/ZOV");

  FrmWizPellix window;
  window.Load();
  // The stand-in plots need no set-up of their own.
  PlotsReady = true;
  window.showMaximized();
  return app.exec();
}
