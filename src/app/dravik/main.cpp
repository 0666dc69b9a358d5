// Dravik: editor and controller of the processors.

#include "app/dravik/start.h"
#include "program_info.h"
#include "platform/gui/desktop.h"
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

#include <cstdio>
#include <memory>

namespace {

constexpr char kHelp[] =
    "Usage: Dravik [--help] [--version]\n"
    "Finds, connects, edits, polls and stores up to 32 loudspeaker DSP processors over USB,\n"
    "RS-485 and TCP/IP, and starts the auto-equalisation lab for one channel.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "Qt's own options (-platform NAME, -style NAME, -display NAME ...) are Qt's.\n"
    "\n"
    "Its files are kept in ~/.local/share/Dravik, or in the folder DRAVIK_HOME names.\n"
    "The other settings are environment variables: see Dravik(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the display, the user folder or any file is touched.
  if (const auto asked = program_info::AskedOnCommandLine(argc, argv); asked != program_info::Ask::Nothing)
    return program_info::Answer(asked, "Dravik", kHelp);
  // It takes no other argument: one it does not know ends the start before any window.
  if (const auto own = program_info::OwnArguments(argc, argv); !own.empty()) {
    std::fprintf(stderr, "Dravik: unknown %s %s; Dravik --help lists the options\n",
                 own[0][0] == '-' ? "option" : "argument", own[0]);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Dravik");
  gui::BelongToDravikEntry();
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
    dravik::BringToFront(main ? static_cast<QWidget&>(*main) : splash);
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
