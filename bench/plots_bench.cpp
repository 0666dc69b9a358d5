// The plot controls' redraws, offscreen: View All with twelve traces at two sizes, the
// analyser's repaint, the dynamic-EQ plot with five curves as areas, and one drag step of
// a generator point and of a dynamic-EQ handle (event, a host that recomputes its curve,
// repaint). Each reports the points kept after thinning and the plot size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <cmath>

#include "link/plugin/state.h"
#include "plots/state.h"
#include "plots/uc_plot_dyn_eq.h"
#include "plots/uc_plot_noise_gen.h"
#include "plots/uc_plot_rta.h"
#include "plots/uc_plot_view_all.h"
#include "tables/grids.h"
#include "ui/plotcore/thinning.h"

namespace {

// Gives `gain` at f0 and falls off on both sides by distance in octaves: one octave away x is 1.5,
// so a gain of 6 drops to 6 / 3.25, about 1.85. The floor of 1 Hz keeps the logarithm finite for a
// grid value of zero. FreqGrid is indexed up to GridPoints, so the grids must be built before this
// is called.
std::vector<float> Bell(double f0, double gain) {
  std::vector<float> v(GridPoints);
  for (int i = 0; i < GridPoints; ++i) {
    const double x = std::log2(std::max(FreqGrid[static_cast<std::size_t>(i)], 1.0f) / f0) * 1.5;
    v[static_cast<std::size_t>(i)] = static_cast<float>(gain / (1 + x * x));
  }
  return v;
}

// Points a trace keeps after thinning in this plot.
double KeptPoints(plots::PlotWidget& p, const std::vector<float>& curve) {
  // The curve is turned into pixel positions by the plot's own engine before thinning, so the
  // count belongs to the plot's present size; call it once the plot is shown and initialised.
  std::vector<QPoint> pts, out;
  p.Engine().TracePoints(LogFreqGrid, curve, false, pts);
  plotcore::ThinTracePoints(pts, true, out);
  return static_cast<double>(out.size());
}

void Show(QWidget& w, int picW, int picH) {
  // The widget is made 73 wider and 48 higher than the picture size asked for, so 1027 x 254 gives
  // a widget of 1100 x 302. Events are processed here so that the first layout falls outside the
  // timed loops.
  w.resize(picW + 73, picH + 48);
  w.show();
  QApplication::processEvents();
}

// A move has no button of its own but reports the left one as held, which makes it a drag.
// sendEvent delivers at once, so the handlers have finished when this returns and their time
// counts in the step.
void SendMove(QWidget* w, QPointF local) {
  QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void SendButton(QWidget* w, QEvent::Type t, QPointF local) {
  // The held buttons are those after the event, as Qt defines them: left for a press, none for a
  // release.
  QMouseEvent e(t, local, w->mapToGlobal(local), Qt::LeftButton,
                t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void BM_ViewAllRefresh(benchmark::State& state) {
  for (std::size_t ch = 0; ch < 12; ++ch) {
    // The centres run from 25 Hz to about 29 kHz (25 x 1.9^11) and the gains from 10 down to -6.5,
    // so the twelve traces differ in place and sign. Trace 5, whose kept points are reported,
    // peaks near 619 Hz with a gain of 2.5.
    ViewAllMagnitude[ch] = Bell(25.0 * std::pow(1.9, static_cast<double>(ch)), 10 - 1.5 * static_cast<double>(ch));
    ViewAllPhase[ch].assign(GridPoints, 0.0f);
    ViewAllShown[ch] = 1;
  }
  plots::UCPlotViewAll plot;
  Show(plot, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  plot.Inizialize(1);
  for (auto _ : state) {
    plot.RefreshPlot(1);
    // repaint() paints at once, where update() would only queue the painting and leave it out of
    // the measured time.
    plot.Pic()->repaint();
  }
  state.counters["plot_w"] = plot.Engine().picWidth;
  state.counters["plot_h"] = plot.Engine().picHeight;
  state.counters["points_kept_per_trace"] = KeptPoints(plot, ViewAllMagnitude[5]);
  state.counters["points_in_trace"] = GridPoints;
}
BENCHMARK(BM_ViewAllRefresh)->Args({1027, 254})->Args({1899, 1000})->Unit(benchmark::kMillisecond);

void BM_RtaRepaint(benchmark::State& state) {
  // Levels swing between about -35 and -5, so neighbouring bands differ in height.
  for (std::size_t b = 0; b < 61; ++b) RtaBandLevels[b] = static_cast<float>(-20 + 15 * std::sin(0.2 * static_cast<double>(b)));
  plots::UCPlotRTA plot;
  Show(plot, 1027, 254);
  plot.Inizialize(0);
  for (auto _ : state) {
    plot.RefreshPlot(0);
    plot.Pic()->repaint();
  }
  state.counters["plot_w"] = plot.Engine().picWidth;
  state.counters["bands"] = 61;
}
BENCHMARK(BM_RtaRepaint)->Unit(benchmark::kMillisecond);

// Must run before the plot is initialised and refreshed. In DynEqBandCurves band b has its boost
// curve at 2b and its cut curve at 2b + 1. The boost, cut and live sums are plain bells at 1000
// Hz, not sums of the band curves.
void SetUpDynEq() {
  AppImage& a = AppTable[1];
  const int hz[5] = {80, 300, 1200, 4000, 10000};
  for (std::size_t b = 0; b < 5; ++b) {
    // The frequency is split into two bytes: 1200 is stored as 4 and 176, since 4 x 256 + 176 =
    // 1200.
    a.DeqFreqHigh[0][b] = static_cast<std::uint8_t>(hz[b] >> 8);
    a.DeqFreqLow[0][b] = static_cast<std::uint8_t>(hz[b] & 255);
    a.DeqMaxGain[0][b] = 12;
    a.DeqMaxAtt[0][b] = 12;
    a.DeqMode[0][b] = 4;
    DynEqBandCurves[0][2 * b] = Bell(hz[b], 6);
    DynEqBandCurves[0][2 * b + 1] = Bell(hz[b], -6);
    DynEqLiveCurves[b] = Bell(hz[b], 2);
  }
  DynEqBoostSum[0] = Bell(1000, 8);
  DynEqCutSum[0] = Bell(1000, -8);
  DynEqLiveSum = Bell(1000, 3);
  DynEqCursorOn[0] = 1;
  DynEqPlotBand = 5;
}

void BM_DynEqAreas(benchmark::State& state) {
  SetUpDynEq();
  plots::UCPl0tDynEq plot;
  Show(plot, 1027, 254);
  plot.Inizialize(1);
  plot.SetFillArea(true);
  plot.SetLabelCursor(1);
  plot.SetAllPosCursor(1);
  for (auto _ : state) {
    plot.RefreshPlot(1, 0);
    plot.Pic()->repaint();
  }
  state.counters["curves"] = 3;
  state.counters["points_kept_per_curve"] = KeptPoints(plot, DynEqBoostSum[0]);
}
BENCHMARK(BM_DynEqAreas)->Unit(benchmark::kMillisecond);

// The host of a drag step: stores the band, sums twelve band curves again, redraws.
void BM_GeneratorDragStep(benchmark::State& state) {
  std::vector<std::vector<float>> bands;
  for (int b = 0; b < 12; ++b) bands.push_back(Bell(30.0 * std::pow(1.8, b), 3));
  // Sized here because the host below only clears and adds by index; it never resizes the curve.
  GeneratorEqCurve.assign(GridPoints, 0.0f);
  plots::UCPlotNoiseGen plot;
  Show(plot, 1027, 254);
  plot.Inizialize(0);
  plot.SetLabelCursor(1);
  plot.SetAllPosCursor(1);
  // The connection is direct, so when a move emits the signal, the summing and redraw run inside
  // SendMove and are timed with it. The lambda holds references to `bands` and `plot`, which both
  // outlive the loop.
  QObject::connect(&plot, &plots::UCPlotNoiseGen::ReceivePEQGenFromPlot, [&](std::int16_t b, std::int16_t, std::int16_t, bool) {
    plot.SetPosCursor(1, b);
    std::fill(GeneratorEqCurve.begin(), GeneratorEqCurve.end(), 0.0f);
    for (const auto& c : bands)
      for (std::size_t i = 0; i < c.size(); ++i) GeneratorEqCurve[i] += c[i];
    plot.RefreshPlot(1);
  });
  QWidget* p = plot.BandPoint(5);
  SendButton(p, QEvent::MouseButtonPress, QPointF(4, 4));
  int k = 0;
  for (auto _ : state) {
    // The first move goes to x = 1, the next to x = 7, and so on, so successive events never carry
    // the same position.
    SendMove(p, QPointF(4 + (k++ % 2 ? 3 : -3), 4));
    plot.Pic()->repaint();
  }
  SendButton(p, QEvent::MouseButtonRelease, QPointF(4, 4));
}
BENCHMARK(BM_GeneratorDragStep)->Unit(benchmark::kMillisecond);

void BM_DynEqDragStep(benchmark::State& state) {
  SetUpDynEq();
  plots::UCPl0tDynEq plot;
  Show(plot, 1027, 254);
  plot.Inizialize(1);
  plot.SetLabelCursor(1);
  plot.SetAllPosCursor(1);
  QObject::connect(&plot, &plots::UCPl0tDynEq::ReceiveDEQFromPlot, [&](std::int16_t i, std::int16_t, std::int16_t, bool) {
    // Two indices belong to each band, so index 4 or 5 selects band 2, the one at 1200 Hz.
    plot.SetPosCursor(1, static_cast<std::int16_t>(i / 2));
    std::vector<float>& sum = DynEqBoostSum[0];
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (std::size_t b = 0; b < 5; ++b)
      for (std::size_t n = 0; n < sum.size(); ++n) sum[n] += DynEqBandCurves[0][2 * b][n];
    plot.RefreshPlot(1, 0);
  });
  QWidget* h = plot.Handle(4);
  SendButton(h, QEvent::MouseButtonPress, QPointF(4, 4));
  int k = 0;
  for (auto _ : state) {
    // Alternates between x = 5 and x = 11, so each step is a real change of position.
    SendMove(h, QPointF(8 + (k++ % 2 ? 3 : -3), 8));
    plot.Pic()->repaint();
  }
  SendButton(h, QEvent::MouseButtonRelease, QPointF(8, 8));
}
BENCHMARK(BM_DynEqDragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Offscreen is only the default here; a platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Has to precede the benchmarks, since Bell reads FreqGrid and KeptPoints reads LogFreqGrid. The
  // plot state is reset just once, so each benchmark fills the tables it draws from.
  BuildDisplayGrids();
  ResetPlotsState();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
