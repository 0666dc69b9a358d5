// Lumbrex: the auto-equalisation lab. Dravik starts it for one channel of one device with
// the device's slot and the bridge port, after writing the hand-over file. Any failure
// before the bridge is connected ends the program with one line on stderr and nothing
// written, so that Dravik simply sees no lab.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "lab/files/install.h"
#include "lab/files_windows/install_windows.h"
#include "lab/params_windows/install.h"
#include "lab/files_windows/listen_page.h"
#include "lab/measure/engine_calls.h"
#include "lab/measure/intake.h"
#include "lab/measure/refresh.h"
#include "lab/measure_windows/install.h"
#include "lab/measure_windows/measure_page_view.h"
#include "lab/measure/asio_calls.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_misure.h"
#include "lab/plots_windows/plot_listen.h"
#include "lab/plots_windows/plot_verify.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/bridge_link.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/startup.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "lab/shell_windows/frm_warning.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell_windows/lab_pictures.h"
#include "platform/audio/aeq_engine.h"
#include "platform/gui/look.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/asio_measurement.h"
#include "ui/controls/uc_combo.h"
#include "ui/language/language.h"

namespace {

int Fail(const QString& why) {
  std::fprintf(stderr, "Lumbrex: %s\n", why.toLocal8Bit().constData());
  return 2;
}

// The six sound-card boxes of the window.
class WindowAsioBoxes : public lab::AsioBoxes {
 public:
  explicit WindowAsioBoxes(FrmWizPellix& w) : w_(w) {}
  void SetCaption(int box, const QString& text) override {
    if (auto* c = w_.ControlAs<UCCombo>("UCComboAsio", box)) c->cCaption(text);
  }
  void SetEnabled(int box, bool on) override {
    if (auto* c = w_.ControlAs<UCCombo>("UCComboAsio", box)) c->eEnabled(on);
  }

 private:
  FrmWizPellix& w_;
};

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

// The window's TimerProcessing steps the busy picture while the engine computes.
void InstallBusyPicture(FrmWizPellix& w) {
  QTimer* busy = w.Timer("TimerProcessing");
  if (!busy) return;
  QObject::disconnect(busy, &QTimer::timeout, nullptr, nullptr);
  QObject::connect(busy, &QTimer::timeout, busy, [] { lab::measure::TimerProcessingTick(); });
  lab::measure::Busy.TimerRunning = [busy] { return busy->isActive(); };
  lab::measure::Busy.SetTimerRunning = [busy](bool on) { on ? busy->start() : busy->stop(); };
  lab::measure::Busy.ShowPicture = [&w](int frame) {
    if (auto* l = w.ControlAs<QLabel>("ImageProcessing")) l->setPixmap(lab::windows::ProcessingPicture(frame, 32));
  };
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lumbrex");
  gui::UseDarkLook(app);
  gui::KeepWindowsOnScreen(app);
  StepTimer timer;

  const QString why = lab::PrepareLabStart(QApplication::arguments().mid(1), QCoreApplication::applicationDirPath());
  if (!why.isEmpty()) return Fail(why);
  // The hand-over chose the language.
  gui::UseQtLanguage(LanguageIndex);
  timer.Mark("hand-over read");

  audio::AsioDriverList driverList;
  lab::AsioDriverListSource drivers(driverList);
  lab::AsioDrivers = &drivers;
  // The sweep measurement on the same devices; a run still going at the end is stopped.
  audio::AsioMeasurement measurement(&driverList);
  lab::measure::AsioMeasurementDevice measurer(measurement);
  lab::measure::AsioMeasurer = &measurer;
  lab::InstallHostHooks();
  lab::UseLocalBridge();

  lab::plots::windows::InstallCalcPlots();
  lab::plots::windows::InstallMisPlots();
  lab::plots::windows::InstallListenPlots();
  lab::plots::windows::InstallVerifyPlots();
  // The engine lives until the window's unload closes it.
  audio::AudioLibrary audioLibrary;
  lab::Hooks.CloseAudio = [&audioLibrary] { audioLibrary.Close(); };
  lab::params::windows::InstallParams(audioLibrary.Engine());
  lab::files::InstallFileHooks();
  lab::files::windows::InstallFileWindows();
  auto window = std::make_unique<FrmWizPellix>();
  lab::files::windows::InstallListenPage(*window);
  lab::params::windows::AttachParamPanels(*window);
  // After the panels: a ZOV loaded back for editing names the current IR through the page.
  lab::measure::windows::InstallMeasurePage(*window);
  lab::measure::windows::InstallMeasureWindows(window.get());
  // The start-up IR is stored as Ir.tmp: only once the bridge took the lab, so that a
  // refused start writes nothing.
  std::function<void()> loadLastIr = std::move(lab::Hooks.LoadLastIr);
  lab::Hooks.LoadLastIr = nullptr;
  WindowAsioBoxes boxes(*window);
  lab::AsioChoiceBoxes = &boxes;
  lab::ShowUploadWarning = [w = window.get()] { FrmWarning::ShowModal(w); };
  bool ending = false;
  lab::Hooks.EndProgram = [&ending] {
    ending = true;
    QCoreApplication::quit();
  };
  lab::OnServerGone = [w = window.get(), &ending] {
    lab::measure::windows::EndRunOnLinkLoss();
    if (!ending) w->close();
  };
  // The engine's results reach the arrays and the plots; its start and end the busy picture.
  if (audioLibrary.Engine()) lab::measure::ConnectEngine(*audioLibrary.Engine());
  InstallBusyPicture(*window);
  window->Load();
  // PlotsReady follows the first plot refresh: hovering before it would read empty plots.
  window->showMaximized();
  timer.Mark("window shown", window->windowTitle());

  if (!lab::ConnectToServer(LabBridgePort)) {
    // Nothing is saved: the window goes without its unload.
    lab::Hooks = {};
    return Fail(QStringLiteral("the bridge did not accept the lab"));
  }
  timer.Mark("connected");
  if (loadLastIr) loadLastIr();
  lab::Hooks.LoadLastIr = std::move(loadLastIr);
  const int rc = app.exec();
  lab::AsioChoiceBoxes = nullptr;
  lab::AsioDrivers = nullptr;
  lab::ShowUploadWarning = nullptr;
  lab::OnServerGone = nullptr;
  lab::measure::Busy = {};
  lab::measure::CancelTimerPlot();
  lab::files::windows::UninstallListenPage();
  lab::params::windows::DetachParamPanels();
  lab::measure::windows::UninstallMeasurePage();
  lab::measure::windows::UninstallMeasureWindows();
  lab::measure::AsioMeasurer = nullptr;
  window.reset();
  lab::Client.reset();
  return rc;
}
