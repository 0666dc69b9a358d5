// An edit in the lab window to its redrawn plots, end to end: the editor's step, the
// engine's run on its own thread, the results' intake, the plot refresh tick and the paint
// of the plot pictures, with the window as the lab's own start-up makes it (offscreen,
// the ZOV page shown, at Max Boost 6 with 1/3-octave smoothing). A target-level step to its
// first paint, and to the paint of the engine's run at rest after it, against one plain
// 65,536-point transform timed beside each line; a target-handle drag step and a Max Boost
// click from their input events to the end of the paint (as LUMBREX_TIMING prints them)
// against the engine's own drag step at the same settings, measured in this run, and
// against two frames. Then the drags users make at a mouse's pace, one step every 16 ms
// whether the last was answered or not, on the demo's room for every kind (BM_Drag16ms):
// the worst and median answer as LUMBREX_TIMING prints them, from the first input not yet
// answered to the paint.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "first_settings.h"
#include "lab/measure/refresh.h"
#include "lab/params/correction.h"
#include "lab/params/editors.h"
#include "lab/params/state.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_widget.h"
#include "lab/plots_windows/point_handle.h"
#include "lab/shell/redraw_timing.h"
#include "lab_start.h"
#include "platform/audio/aeq_engine.h"
#include "platform/audio/simulated_duplex_device.h"
#include "platform/numeric/memory.h"
#include "room_ir.h"
#include "ui/controls/uc_up_down.h"

namespace {

using bench::Vec;
using lab::plots::windows::PlotPicture;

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

// Paints of the plot pictures, with the refresh count each came after: a refresh and its
// paint can come in one pass of the event loop.
class PaintCounter : public QObject {
 public:
  const std::vector<const PlotPicture*>* pictures = nullptr;
  int paints = 0;
  int refreshesPainted = -1;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && dynamic_cast<PlotPicture*>(o)) {
      ++paints;
      if (pictures) refreshesPainted = Refreshes(*pictures);
    }
    return false;
  }
};

// The benchmarks' room (0) or the demo's (1), as an IR triple.
const Vec& RoomSpectrum(int part, int room = 0) {
  static const std::array<std::array<Vec, 3>, 2> s = [] {
    std::array<std::array<Vec, 3>, 2> a;
    audio::AeqEngine::ConvertRawIr(bench::RoomIr(), a[0][0], a[0][1], a[0][2], 48000);
    audio::AeqEngine::ConvertRawIr(audio::GenerateDemoRoom(), a[1][0], a[1][1], a[1][2], 48000);
    return a;
  }();
  return s[std::size_t(room)][std::size_t(part)];
}

// Runs the event loop until `done` holds, for at most `ms`. It sleeps between events as the
// lab's own loop does: a loop that polls takes a core from the engine's threads.
bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  QTimer wake;  // only for the time limit
  wake.start(50);
  while (!done()) {
    if (t.elapsed() >= ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The lab window on the real engine with the room's IR drawn, the ZOV page shown.
class LabWindow {
 public:
  // `kind`: the correction the ZOV page computes (0 FIR, 1 IIR) on a channel that has both
  // (output 2 in crossover mode 3); `boost6Smoothed`: Max Boost 6 and 1/3-octave smoothing
  // on top of the lab's defaults.
  // `room` as RoomSpectrum's; `phase`: PHASE stays ticked for a FIR.
  explicit LabWindow(int kind = 0, bool boost6Smoothed = true, int room = 0, bool phase = true)
      : lab_(5, 6, [](ProgramRecord& p) { p.OutXoverMode(1) = 3; }) {
    window = lab_.window;
    if (!window || !lab_.Engine()) return;
    audio::AeqEngine& engine = *lab_.Engine();
    QObject::connect(&engine, &audio::AeqEngine::EndProcessing, &engine, [this] { idle_ = true; });
    QObject::connect(&engine, &audio::AeqEngine::StartProcessing, &engine, [this] { idle_ = false; });
    PlotsReady = true;
    window->PageButtonClicked(2);
    if (kind != 0) lab::params::LabelSelCorr_Click(std::int16_t(kind));
    if (!phase) lab::params::ToggleCorrOption(1);
    // The magnitude smoothed by 1/3 octave and Max Boost 6, as the user sets them on the page.
    if (boost6Smoothed) {
      lab::params::OnSmoothCurveChanged(0, 0, QStringLiteral("0"), QStringLiteral("24000"), QStringLiteral("1/3"));
      if (auto* boost = window->ControlAs<UCUpDown>("UCUpDownBoost")) boost->SetValues(6);
      lab::params::OnBoostUpDown(6);
    }
    qApp->installEventFilter(&counter_);
    pictures_ = Pictures(*window);
    counter_.pictures = &pictures_;
    idle_ = false;
    engine.SetImpulseResponse(RoomSpectrum(0, room), RoomSpectrum(1, room), RoomSpectrum(2, room));
    ready = Settle(Refreshes(pictures_));
  }
  ~LabWindow() {
    lab::timing::OnAnswered = {};
    qApp->removeEventFilter(&counter_);
  }

  // Runs until the engine is idle, the refresh tick has run and every refresh was painted.
  bool Settle(int refreshesBefore) {
    return RunUntil([&] {
      const int r = Refreshes(pictures_);
      return idle_ && !lab::measure::TimerPlotArmed() && r > refreshesBefore && counter_.refreshesPainted == r;
    });
  }
  // Runs until the engine is idle and every refresh was painted, however many there were.
  void Quiet() {
    RunUntil([&] { return idle_ && !lab::measure::TimerPlotArmed() && counter_.refreshesPainted == Refreshes(pictures_); });
  }
  int Refreshed() const { return Refreshes(pictures_); }
  void WillRun() { idle_ = false; }

  // Posts `input` to the event loop and runs it until the edit's paint is answered.
  std::optional<lab::timing::Reading> Answer(const std::function<void()>& input) {
    lab::timing::Reset();
    std::optional<lab::timing::Reading> got;
    QEventLoop loop;
    lab::timing::OnAnswered = [&](const lab::timing::Reading& r) {
      got = r;
      loop.quit();
    };
    QTimer::singleShot(0, &loop, input);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    lab::timing::OnAnswered = {};
    // The next input finds the window idle, as a step of a slow drag does.
    QEventLoop rest;
    QTimer::singleShot(30, &rest, &QEventLoop::quit);
    rest.exec();
    return got;
  }

  FrmWizPellix* window = nullptr;
  bool ready = false;

 private:
  bench::StartedLab lab_;
  PaintCounter counter_;
  std::vector<const PlotPicture*> pictures_;
  bool idle_ = false;
};

void Send(QWidget* w, QEvent::Type t, QPointF at, Qt::MouseButtons held) {
  QMouseEvent e(t, at, w->mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The steps of every run of an edit at its settings: the goal is on the slowest of 20.
struct StepFigures {
  std::vector<double> all;
  double worstRun = 0;  // the largest maximum of one run
  bench::TransformSamples transform;
};
std::map<std::string, StepFigures>& Steps() {
  static std::map<std::string, StepFigures> steps;
  return steps;
}
std::string StepKey(const char* edit, const benchmark::State& state) {
  return std::string(edit) + "/" + std::to_string(state.range(0)) + "/" + std::to_string(state.range(1));
}

void Count(benchmark::State& state, const lab::timing::Reading& r, lab::timing::Reading& sum,
           std::vector<double>& steps) {
  sum.Request += r.Request;
  sum.Engine += r.Engine;
  sum.Refresh += r.Refresh;
  sum.Drawn += r.Drawn;
  sum.Total += r.Total;
  steps.push_back(r.Total);
  state.SetIterationTime(r.Total * 1e-3);
}
void Counters(benchmark::State& state, const lab::timing::Reading& sum, std::vector<double> steps,
              const std::string& key) {
  const int n = int(steps.size());
  if (n == 0) return;
  state.counters["asked_ms"] = sum.Request / n;
  state.counters["engine_end_ms"] = sum.Engine / n;
  state.counters["refresh_ms"] = sum.Refresh / n;
  state.counters["drawn_ms"] = sum.Drawn / n;
  std::sort(steps.begin(), steps.end());
  state.counters["max_ms"] = steps.back();
  StepFigures& f = Steps()[key];
  f.all.insert(f.all.end(), steps.begin(), steps.end());
  f.worstRun = std::max(f.worstRun, steps.back());
}

void BM_PlainFftw65536(benchmark::State& state) { bench::RunPlainFftw(state, std::vector<double>(65536, 0.5), 1); }

// The engine alone at the same settings, as bench_aeq_engine's BM_SettingsDragStep/1:
// computed inside the call.
void BM_EngineTargetDragStep(benchmark::State& state) {
  audio::AeqEngine e;
  e.setSynchronousForTests(true);
  e.SetParameters(bench::Boost6SmoothedSettings());
  e.SetImpulseResponse(RoomSpectrum(0), RoomSpectrum(1), RoomSpectrum(2));
  audio::AeqParamTarget t = bench::Boost6SmoothedSettings().Target;
  int i = 0;
  for (auto _ : state) {
    t.TargetLevel = (i++ % 10) * 0.5;
    e.TargetChanged(t);
  }
}

// A target-level step, timed to its first paint (`atRest` false), or from that paint to the
// paint of the engine's run at rest: the engine's quiet starts once the step is answered, so
// what the rest adds is the quiet, the fresh run and its paint. Each step starts on a window
// at rest.
void BM_ParameterChangeToRedrawnPlots(benchmark::State& state, bool atRest) {
  LabWindow w;
  if (!w.ready) {
    state.SkipWithError("the first IR was not drawn");
    return;
  }
  const bench::TransformAround beside;
  std::int16_t level = 100;
  for (auto _ : state) {
    const int before = w.Refreshed();
    w.WillRun();
    lab::timing::Reset();
    std::optional<double> firstPaintMs;
    lab::timing::OnAnswered = [&](const lab::timing::Reading& r) {
      if (!firstPaintMs) firstPaintMs = r.Total;
    };
    QElapsedTimer t;
    t.start();
    level = level == 100 ? 104 : 100;
    lab::params::OnTargetLevelUpDown(level);
    const bool settled = w.Settle(before);
    const double restS = double(t.nsecsElapsed()) * 1e-9;
    lab::timing::OnAnswered = {};
    if (!settled || !firstPaintMs) {
      state.SkipWithError("the change was not drawn");
      break;
    }
    state.SetIterationTime(atRest ? restS - *firstPaintMs * 1e-3 : *firstPaintMs * 1e-3);
  }
}

// A target-EQ filter selected; its handle on the plot that shows the magnitude view.
QWidget* TargetHandle(LabWindow& w, const QString& hz = QStringLiteral("500"), const QString& db = QStringLiteral("3")) {
  lab::params::OnTargetEqAddRow();
  lab::params::OnTargetEqCurveChanged(0, hz, db, QStringLiteral("2"));
  lab::params::OnTargetEqItemSelect(0);
  if (!w.Settle(0)) return nullptr;
  // The Target trace ticked on the plots' magnitude view, as the user does to drag.
  for (int i = 0; i < 3; ++i)
    if (auto* p = w.window->ControlAs<lab::plots::windows::UCPlotCalcolate>("UCPlot1", i);
        p && p->Model.TraceTable[1].size() > 4) {
      p->Model.TraceTable[1][4].Shown = 1;
      p->RedrawPlot();
    }
  QCoreApplication::processEvents();
  for (QWidget* c : w.window->findChildren<QWidget*>())
    if (dynamic_cast<lab::plots::windows::PointHandle*>(c) && c->isVisible()) return c;
  return nullptr;
}

void BM_TargetHandleDragToPaint(benchmark::State& state) {
  LabWindow w(int(state.range(0)), state.range(1) != 0);
  QWidget* handle = w.ready ? TargetHandle(w) : nullptr;
  if (!handle) {
    state.SkipWithError("no target handle shown");
    return;
  }
  const QPointF mid(4, 4);
  const bench::TransformAround beside(&Steps()[StepKey("drag", state)].transform);
  Send(handle, QEvent::MouseButtonPress, mid, Qt::LeftButton);
  lab::timing::Reading sum;
  std::vector<double> steps;
  int dx = 1;
  for (auto _ : state) {
    dx = -dx;  // back and forth, so the handle stays inside its limits
    const auto r = w.Answer([&] { Send(handle, QEvent::MouseMove, mid + QPointF(dx * 6, dx * 2), Qt::LeftButton); });
    if (!r || QString::fromLatin1(r->What) != QStringLiteral("target drag")) {
      state.SkipWithError("the drag step was not painted");
      break;
    }
    Count(state, *r, sum, steps);
  }
  Send(handle, QEvent::MouseButtonRelease, mid, Qt::NoButton);
  Counters(state, sum, steps, StepKey("drag", state));
  w.Quiet();  // the transform beside it timed at rest
}

void BM_MaxBoostClickToPaint(benchmark::State& state) {
  LabWindow w(int(state.range(0)), state.range(1) != 0);
  auto* boost = w.ready ? w.window->ControlAs<UCUpDown>("UCUpDownBoost") : nullptr;
  if (!boost) {
    state.SkipWithError("no Max Boost control");
    return;
  }
  const bench::TransformAround beside(&Steps()[StepKey("boost", state)].transform);
  lab::timing::Reading sum;
  std::vector<double> steps;
  int n = 0;
  for (auto _ : state) {
    // Down and up in turn, so the value stays inside its range.
    const QPointF at = QRectF(boost->ArrowRect(n % 2 == 0 ? 0 : 1)).center();
    const auto r = w.Answer([&] {
      Send(boost, QEvent::MouseButtonPress, at, Qt::LeftButton);
      Send(boost, QEvent::MouseButtonRelease, at, Qt::NoButton);
    });
    if (!r) {
      state.SkipWithError("the click was not painted");
      break;
    }
    Count(state, *r, sum, steps);
    ++n;
  }
  Counters(state, sum, steps, StepKey("boost", state));
  w.Quiet();  // the transform beside it timed at rest
}

// Arguments: the kind (0 FIR magnitude + phase, 1 IIR, 2 FIR + IIR, 3 FIR magnitude), the
// settings as above, and the edit (0 the target handle dragged 15 steps of 1 dB up and
// back, 1 Max Boost clicked from 20 down to 1 and back up).
struct DragFigures {
  std::vector<double> totals;
  bench::TransformSamples transform;
};
std::map<std::string, DragFigures>& Drags() {
  static std::map<std::string, DragFigures> d;
  return d;
}
void BM_Drag16ms(benchmark::State& state) {
  const int kind = int(state.range(0));
  LabWindow w(kind == 3 ? 0 : kind, state.range(1) != 0, 1, kind != 3);
  const bool boost = state.range(2) != 0;
  // A 1 kHz target point at 0 dB, dragged to +15 dB and back in 1 dB steps.
  QWidget* handle = w.ready && !boost ? TargetHandle(w, QStringLiteral("1000"), QStringLiteral("0")) : nullptr;
  auto* boostControl = w.ready ? w.window->ControlAs<UCUpDown>("UCUpDownBoost") : nullptr;
  if ((!boost && !handle) || (boost && !boostControl)) {
    state.SkipWithError("no handle or Max Boost control");
    return;
  }
  if (boost) {
    boostControl->SetValues(20);
    lab::params::OnBoostUpDown(20);
    w.WillRun();
    w.Settle(w.Refreshed());
  }
  static const char* kKinds[] = {"FIR magn+phase", "IIR", "FIR+IIR", "FIR magnitude"};
  const std::string key = std::string(boost ? "Max Boost 20-1-20" : "target handle 15 up, 15 down") + ", " +
                          kKinds[kind] + ", " + (state.range(1) ? "Max Boost 6, 1/3 oct" : "first settings");
  const QPointF mid(4, 4);
  const bench::TransformAround beside(&Drags()[key].transform);
  // The plot's gain scale: 60 dB over the picture's height.
  const double pixelsPerDb = handle && handle->parentWidget() ? handle->parentWidget()->height() / 60.0 : 3.0;
  for (auto _ : state) {
    std::vector<double> totals;
    lab::timing::Reset();
    lab::timing::OnAnswered = [&](const lab::timing::Reading& r) { totals.push_back(r.Total); };
    if (!boost) Send(handle, QEvent::MouseButtonPress, mid, Qt::LeftButton);
    // The mouse as the user moves it: the handle follows, so each event is where the
    // pointer is on the handle as it stands then.
    const QPoint pressed = handle ? handle->mapToGlobal(mid.toPoint()) : QPoint();
    const int steps = boost ? 38 : 30;
    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (boost) {
        const QPointF at = QRectF(boostControl->ArrowRect(sent < 19 ? 0 : 1)).center();
        Send(boostControl, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(boostControl, QEvent::MouseButtonRelease, at, Qt::NoButton);
      } else {
        const int up = sent < 15 ? sent + 1 : 29 - sent;
        const QPoint to = pressed - QPoint(0, int(std::lround(pixelsPerDb * up)));
        Send(handle, QEvent::MouseMove, handle->mapFromGlobal(to), Qt::LeftButton);
      }
      if (++sent == steps) tick.stop();
    });
    tick.start(16);
    RunUntil([&] { return sent == steps; }, 20000);
    if (!boost) Send(handle, QEvent::MouseButtonRelease, handle->mapFromGlobal(pressed), Qt::NoButton);
    w.Quiet();
    QEventLoop rest;
    QTimer::singleShot(200, &rest, &QEventLoop::quit);
    rest.exec();
    lab::timing::OnAnswered = {};
    state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    DragFigures& d = Drags()[key];
    d.totals.insert(d.totals.end(), totals.begin(), totals.end());
  }
}

BENCHMARK(BM_PlainFftw65536)->Repetitions(3);
BENCHMARK(BM_EngineTargetDragStep)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK_CAPTURE(BM_ParameterChangeToRedrawnPlots, first_paint, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(3);
BENCHMARK_CAPTURE(BM_ParameterChangeToRedrawnPlots, at_rest, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(3);
// Arguments: the correction kind (0 FIR, 1 IIR), then the settings (0 the lab's defaults,
// 1 Max Boost 6 with the magnitude smoothed by 1/3 octave).
BENCHMARK(BM_TargetHandleDragToPaint)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(3);
BENCHMARK(BM_MaxBoostClickToPaint)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(3);
BENCHMARK(BM_Drag16ms)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  numeric::KeepComputingMemory();  // as the lab starts
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The goals: a level step painted first in 50 ms, 246 times the transform's 203 us on an
  // idle machine, and the paint of the run at rest within the engine's settle and a drag
  // step's 39 transforms; a drag step and a Max Boost click painted within two frames
  // (33 ms), 5 times the engine's 6.6 ms drag step. Each line with the transform timed
  // beside it.
  std::printf("\nGoals:\n");
  bench::PrintAgainstTransform(reporter, "BM_ParameterChangeToRedrawnPlots/first_paint/iterations:20/manual_time", 246);
  bench::PrintAgainstTransform(reporter, "BM_ParameterChangeToRedrawnPlots/at_rest/iterations:20/manual_time", 39,
                               std::chrono::duration<double, std::micro>(audio::kSettleDelay).count());
  for (const char* edit : {"BM_TargetHandleDragToPaint", "BM_MaxBoostClickToPaint"})
    for (const char* args : {"/0/0", "/1/0", "/0/1", "/1/1"})
      bench::PrintRatio(reporter, std::string(edit) + args + "/iterations:20/manual_time", "BM_EngineTargetDragStep", 5);
  // Every step within two frames: the slowest of each run of 20.
  for (const auto& [key, f] : Steps()) {
    std::vector<double> all = f.all;
    if (all.empty()) continue;
    std::sort(all.begin(), all.end());
    std::printf("  %-14s steps %3zu  min %5.1f  median %5.1f  max %5.1f ms  (goal: max of 20 <= 33 ms) %s; transform "
                "beside it %5.1f us\n",
                key.c_str(), all.size(), all.front(), all[all.size() / 2], all.back(),
                f.worstRun <= 33.0 ? "met" : "NOT met", f.transform.MedianUs());
  }
  // The drags at a mouse's pace: every answer within two frames.
  for (const auto& [key, d] : Drags()) {
    if (d.totals.empty()) continue;
    std::vector<double> all = d.totals;
    std::sort(all.begin(), all.end());
    // How many missed it too: one slow step and a drag that lags throughout read alike by
    // the worst alone.
    const auto late = std::count_if(all.begin(), all.end(), [](double t) { return t > 33.0; });
    std::printf("  %-58s answers %2zu  worst %6.1f ms, median %5.1f ms, %zu past two frames (goal: worst <= 33 ms) %s; "
                "transform beside it %5.1f us\n",
                key.c_str(), all.size(), all.back(), all[all.size() / 2], std::size_t(late),
                all.back() <= 33.0 ? "met" : "NOT met", d.transform.MedianUs());
  }
  benchmark::Shutdown();
  return 0;
}
