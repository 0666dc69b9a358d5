// Dravik: editor and controller of the processors.

#include "ui/common/display.h"
#include "ui/common/locale.h"

#include <QApplication>
#include <QMainWindow>
#include <QPalette>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Dravik");
  ui::InitDecimalSeparator();

  QMainWindow main;
  main.setWindowTitle("Dravik");
  QPalette pal = main.palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(ui::colours::kBackground));
  main.setPalette(pal);
  main.setAutoFillBackground(true);
  main.resize(1024, 700);
  main.show();
  return app.exec();
}
