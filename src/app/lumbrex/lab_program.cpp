#include "app/lumbrex/lab_program.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>

#include "lab/files/install.h"
#include "lab/files_windows/install_windows.h"
#include "lab/params_windows/install.h"
#include "lab/files_windows/listen_page.h"
#include "lab/measure/engine_calls.h"
#include "lab/measure/intake.h"
#include "lab/measure/protect.h"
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
#include "lab/shell/redraw_timing.h"
#include "lab/shell/startup.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "lab/shell_windows/frm_warning.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell_windows/lab_pictures.h"
#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_engine.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/asio_measurement.h"
#include "platform/gui/desktop.h"
#include "platform/gui/look.h"
#include "platform/gui/title_room.h"
#include "platform/numeric/pool.h"
#include "ui/controls/uc_combo.h"

namespace {

// How often a lost link looks again whether the run's box was closed.
constexpr int kBoxPollMs = 100;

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

}  // namespace

namespace lab {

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

void SetUpLabApplication(QApplication& app) {
  QApplication::setApplicationName("Lumbrex");
  gui::BelongToDravikEntry();
  gui::UseDarkLook(app);
  gui::KeepWindowsOnScreen(app);
  gui::FollowAskingWindows(app);
  gui::FitWindowsToTitles(app);  // after: widened before it is placed
}

struct LabProgram::Parts {
  audio::AsioDriverList driverList;
  lab::AsioDriverListSource drivers{driverList};
  // The sweep measurement on the same devices; a run still going at the end is stopped.
  audio::AsioMeasurement measurement{&driverList};
  lab::measure::AsioMeasurementDevice measurer{measurement, &driverList};
  // The engine lives until the window's unload closes it.
  audio::AudioLibrary audioLibrary;
  std::unique_ptr<FrmWizPellix> window;
  std::unique_ptr<WindowAsioBoxes> boxes;
};

LabProgram::LabProgram() = default;
LabProgram::~LabProgram() = default;

QString LabProgram::Prepare(const QStringList& arguments, const QString& programFolder) {
  QString why = lab::PrepareLabStart(arguments, programFolder);
  // Dravik's user folder, whose file-dialog settings the lab shares.
  if (why.isEmpty()) gui::KeepQtSettingsIn(UserFolder);
  return why;
}

void LabProgram::Install() {
  // The correction leaves a core to the window's thread, which paints one drag step while
  // the engine computes the next: on 8 cores a FIR + IIR step of four designs took 15-21 ms
  // with every core and 12-15 ms with seven. Two cores are both the correction's.
  const int cores = numeric::CoresAvailable();
  audio::SetCorrectionThreads(cores > 2 ? cores - 1 : cores);
  parts_ = std::make_unique<Parts>();
  Parts& p = *parts_;
  lab::AsioDrivers = &p.drivers;
  lab::measure::AsioMeasurer = &p.measurer;
  lab::InstallHostHooks();
  lab::UseLocalBridge();
  lab::timing::OnAnswered = lab::timing::PrintAnswer;

  lab::plots::windows::InstallCalcPlots();
  lab::plots::windows::InstallMisPlots();
  lab::plots::windows::InstallListenPlots();
  lab::plots::windows::InstallVerifyPlots();
  lab::Hooks.CloseAudio = [&p] { p.audioLibrary.Close(); };
  lab::params::windows::InstallParams(p.audioLibrary.Engine());
  lab::files::InstallFileHooks();
  lab::files::windows::InstallFileWindows();
  p.window = std::make_unique<FrmWizPellix>();
  FrmWizPellix& window = *p.window;
  lab::files::windows::InstallListenPage(window);
  lab::params::windows::AttachParamPanels(window);
  // After the panels: a ZOV loaded back for editing names the current IR through the page.
  lab::measure::windows::InstallMeasurePage(window);
  lab::measure::windows::InstallMeasureWindows(&window);
  // The start-up IR is stored as Ir.tmp: only once the bridge took the lab, so that a
  // refused start writes nothing.
  loadLastIr_ = std::move(lab::Hooks.LoadLastIr);
  lab::Hooks.LoadLastIr = nullptr;
  p.boxes = std::make_unique<WindowAsioBoxes>(window);
  lab::AsioChoiceBoxes = p.boxes.get();
  lab::ShowUploadWarning = [w = &window] { FrmWarning::ShowModal(w); };
  lab::Hooks.EndProgram = [this] {
    ending_ = true;
    QCoreApplication::quit();
  };
  lab::OnServerGone = [w = &window, this] {
    // The box of a run that met the lost link is read first; the window closes after it.
    if (lab::measure::RunBoxShowing()) {
      QTimer::singleShot(kBoxPollMs, w, [] {
        if (lab::OnServerGone) lab::OnServerGone();
      });
      return;
    }
    lab::measure::windows::EndRunOnLinkLoss();
    if (!ending_) w->close();
  };
  // The engine's results reach the arrays and the plots; its start and end the busy picture.
  if (p.audioLibrary.Engine()) lab::measure::ConnectEngine(*p.audioLibrary.Engine());
  InstallBusyPicture(window);
  window.Load();
  // PlotsReady follows the first plot refresh: hovering before it would read empty plots.
  window.showMaximized();
}

bool LabProgram::Connect() {
  lab::LabWindowId = std::uint64_t(Window()->winId());
  if (!lab::ConnectToServer(LabBridgePort)) {
    // Nothing is saved: the window goes without its unload.
    lab::Hooks = {};
    return false;
  }
  lab::RemoveLeftTemporaries();
  if (loadLastIr_) loadLastIr_();
  lab::Hooks.LoadLastIr = std::move(loadLastIr_);
  loadLastIr_ = nullptr;
  return true;
}

void LabProgram::Uninstall() {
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
  if (parts_) parts_->window.reset();
  lab::Client.reset();
  parts_.reset();
  audio::SetCorrectionThreads(0);
}

FrmWizPellix* LabProgram::Window() const { return parts_ ? parts_->window.get() : nullptr; }

audio::AeqEngine* LabProgram::Engine() const { return parts_ ? parts_->audioLibrary.Engine() : nullptr; }

}  // namespace lab
