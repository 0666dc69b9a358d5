// A parameter change in the lab window to its redrawn plots, end to end: the editor's
// target-level step, the engine's run on its own thread, the results' intake, the plot
// refresh tick and the paint of the plot pictures, with the window as the lab starts it
// (offscreen, the ZOV page shown). Against one plain 65,536-point transform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/lumbrex/lab_program.h"
#include "bench_support.h"
#include "lab/files/install.h"
#include "lab/files_windows/install_windows.h"
#include "lab/measure/engine_calls.h"
#include "lab/measure/intake.h"
#include "lab/measure/refresh.h"
#include "lab/params/editors.h"
#include "lab/params_windows/install.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_misure.h"
#include "lab/plots_windows/plot_widget.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "platform/audio/aeq_engine.h"
#include "platform/gui/scripted_gui.h"
#include "room_ir.h"

namespace {

using bench::Vec;
using lab::plots::windows::PlotPicture;

// Paints of the plot pictures, and the refreshes that ask for them.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && dynamic_cast<PlotPicture*>(o)) ++paints;
    return false;
  }
};

// The plot pictures, found once: the wait below polls them, and a search of the whole
// window on every poll took as much of the window's thread as the refresh it waits for.
std::vector<const PlotPicture*> Pictures(const QWidget& w) {
  std::vector<const PlotPicture*> out;
  for (const QWidget* c : w.findChildren<QWidget*>())  // the picture has no meta-object of its own
    if (const auto* p = dynamic_cast<const PlotPicture*>(c)) out.push_back(p);
  return out;
}

int Refreshes(const std::vector<const PlotPicture*>& pictures) {
  int n = 0;
  for (const PlotPicture* p : pictures)
    if (p->isVisible()) n += p->Refreshes;
  return n;
}

void BM_PlainFftw65536(benchmark::State& state) { bench::RunPlainFftw(state, std::vector<double>(65536, 0.5), 1); }

void BM_ParameterChangeToRedrawnPlots(benchmark::State& state) {
  QTemporaryDir dir;
  ResetLabShellState();
  InstallFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
  AeqFolder = dir.path();
  gui::ScriptedGui scripted;
  gui::Install(&scripted);
  lab::Hooks.EndProgram = [] {};
  audio::AudioLibrary library;
  audio::AeqEngine& engine = *library.Engine();
  lab::plots::windows::InstallCalcPlots();
  lab::plots::windows::InstallMisPlots();
  lab::params::windows::InstallParams(&engine);
  lab::files::InstallFileHooks();
  lab::files::windows::InstallFileWindows();
  auto window = std::make_unique<FrmWizPellix>();
  lab::params::windows::AttachParamPanels(*window);
  lab::measure::ConnectEngine(engine);
  lab::InstallBusyPicture(*window);
  bool idle = false;
  QObject::connect(&engine, &audio::AeqEngine::EndProcessing, &engine, [&idle] { idle = true; });
  window->resize(1920, 1080);
  window->Load();
  PlotsReady = true;
  window->show();
  window->PageButtonClicked(2);
  PaintCounter counter;
  qApp->installEventFilter(&counter);
  const std::vector<const PlotPicture*> pictures = Pictures(*window);

  // Runs until the engine is idle, the refresh tick has run and every refresh was painted.
  auto settle = [&](int refreshesBefore) {
    QElapsedTimer t;
    t.start();
    int seenRefreshes = -1, paintsAtRefresh = 0;
    while (t.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      const int r = Refreshes(pictures);
      if (r != seenRefreshes) {
        seenRefreshes = r;
        paintsAtRefresh = counter.paints;
      }
      if (idle && !lab::measure::TimerPlotArmed() && r > refreshesBefore && counter.paints > paintsAtRefresh) return true;
    }
    return false;
  };

  const Vec raw = bench::RoomIr();
  Vec f, m, ph;
  audio::AeqEngine::ConvertRawIr(raw, f, m, ph, 48000);
  idle = false;
  engine.SetImpulseResponse(f, m, ph);
  if (!settle(Refreshes(pictures))) {
    state.SkipWithError("the first IR was not drawn");
    return;
  }
  std::int16_t level = 100;
  for (auto _ : state) {
    const int before = Refreshes(pictures);
    idle = false;
    QElapsedTimer t;
    t.start();
    level = level == 100 ? 104 : 100;
    lab::params::OnTargetLevelUpDown(level);
    if (!settle(before)) {
      state.SkipWithError("the change was not drawn");
      break;
    }
    state.SetIterationTime(double(t.nsecsElapsed()) * 1e-9);
  }
  qApp->removeEventFilter(&counter);
  lab::measure::CancelTimerPlot();
  lab::measure::Busy = {};
  lab::params::windows::DetachParamPanels();
  window.reset();
  library.Close();
  gui::Install(nullptr);
}

BENCHMARK(BM_PlainFftw65536)->Repetitions(3);
BENCHMARK(BM_ParameterChangeToRedrawnPlots)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The goal: 50 ms, 246 times the transform's 203 us on an idle machine.
  std::printf("\nGoal:\n");
  bench::PrintRatio(reporter, "BM_ParameterChangeToRedrawnPlots/iterations:20/manual_time", "BM_PlainFftw65536", 246);
  benchmark::Shutdown();
  return 0;
}
