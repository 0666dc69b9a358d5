// Lumbrex: the auto-equalisation lab. Dravik starts it for one channel of one device with
// the device's slot and the bridge port, after writing the hand-over file. Any failure
// before the bridge is connected ends the program with one line on stderr and nothing
// written, so that Dravik simply sees no lab.

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

#include "app/lumbrex/lab_program.h"
#include "program_info.h"
#include "lab/shell/handover.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "platform/gui/desktop.h"
#include "platform/gui/look.h"
#include "platform/numeric/memory.h"
#include "ui/language/language.h"

namespace {

int Fail(const QString& why) {
  std::fprintf(stderr, "Lumbrex: %s\n", why.toLocal8Bit().constData());
  return 2;
}

// Start-up steps timed when LUMBREX_TIMING is set (benchmarks).
struct StepTimer {
  QElapsedTimer t;
  bool on = qEnvironmentVariableIsSet("LUMBREX_TIMING");
  StepTimer() { t.start(); }
  void Mark(const char* step, const QString& detail = QString()) const {
    if (on)
      std::fprintf(stderr, "Lumbrex timing: %s %lld ms %s\n", step, static_cast<long long>(t.elapsed()),
                   detail.toUtf8().constData());
  }
};

constexpr char kHelp[] =
    "Usage: Lumbrex SLOT PORT\n"
    "The auto-equalisation lab of Dravik. Dravik starts it for one channel of one processor,\n"
    "with the processor's slot and the port of its bridge; it does not run on its own.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  // Only as the one argument: any other command line ends the lab as a wrong start.
  if (const auto asked = program_info::AskedOnCommandLine(argc, argv, true); asked != program_info::Ask::Nothing)
    return program_info::Answer(asked, "Lumbrex", kHelp);
  // Checked before the window system is reached: a wrong start ends with its reason with
  // or without a display. Qt's own options are Qt's.
  {
    QStringList own;
    for (const char* a : program_info::OwnArguments(argc, argv)) own << QString::fromLocal8Bit(a);
    std::int16_t slot = 0;
    std::int32_t port = 0;
    if (const QString why = lab::CheckLabCommandLine(own, slot, port); !why.isEmpty()) return Fail(why);
  }
  // The lab's windows are Dravik's on an X11 desktop too, whose task bar matches the menu
  // entry by the windows' instance name; the application's name stays the lab's.
  if (!qEnvironmentVariableIsSet("RESOURCE_NAME")) qputenv("RESOURCE_NAME", "Dravik");
  // Before the window system starts its threads.
  numeric::KeepComputingMemory();
  QApplication app(argc, argv);
  lab::SetUpLabApplication(app);
  StepTimer timer;

  lab::LabProgram program;
  const QString why = program.Prepare(QApplication::arguments().mid(1), QCoreApplication::applicationDirPath());
  if (!why.isEmpty()) return Fail(why);
  // The hand-over chose the language.
  gui::UseQtLanguage(LanguageIndex);
  timer.Mark("hand-over read");
  program.Install();
  timer.Mark("window shown", program.Window()->windowTitle());
  if (!program.Connect()) return Fail(QStringLiteral("the bridge did not accept the lab"));
  timer.Mark("connected");
  const int rc = app.exec();
  program.Uninstall();
  return rc;
}
