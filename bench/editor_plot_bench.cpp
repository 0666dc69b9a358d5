// The editor's response plot, offscreen: a redraw of an input with six traces and of each
// SUM of a 4 x 8 device at the docked and a large size, a band drag step against a host
// that stores the band, recomputes it and sums a 31-band input (host and redraw times
// reported apart), a 100,000-row IR import (read, parse, chain) and a smoothing change
// with both import graphs redrawn.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>

#include "devices/state.h"
#include "editor/ext_ir_import.h"
#include "editor/hooks.h"
#include "editor/state.h"
#include "editor/windows/frm_import_fdt.h"
#include "editor/windows/frm_plot_edit.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/hooks.h"
#include "filters/state.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "plots/state.h"
#include "tables/grids.h"
#include "tables/startup.h"
#include "tables/value_tables.h"
#include "ui/controls/state.h"

namespace {

constexpr std::int16_t kSlot = 1;

// Channels 0 to 3 go to the input fields and 4 upwards to the output fields, counted from 0 again.
// The frequency takes two bytes and the gain is held in half-dB steps above -15 dB, so 5 dB
// becomes 40 and -4 dB becomes 22. Only the record changes: the caller must run CalcBandResponse
// afterwards to get the curve.
void SetBand(int ch, int b, int hz, double db) {
  ProgramRecord& r = ProgramTable[kSlot];
  if (ch < 4) {
    r.InpPeqFreqHigh(ch, b) = std::uint8_t(hz >> 8);
    r.InpPeqFreqLow(ch, b) = std::uint8_t(hz & 0xFF);
    r.InpPeqGain(ch, b) = std::uint8_t((db + 15) * 2);
    r.InpPeqQ(ch, b) = 40;
  } else {
    r.OutPeqFreqHigh(ch - 4, b) = std::uint8_t(hz >> 8);
    r.OutPeqFreqLow(ch - 4, b) = std::uint8_t(hz & 0xFF);
    r.OutPeqGain(ch - 4, b) = std::uint8_t((db + 15) * 2);
    r.OutPeqQ(ch - 4, b) = 40;
  }
}

// A 4 x 8 device with a pair plug-in on input A, every band set and every channel summed.
void PrepareDevice() {
  DeviceTable[kSlot].ModelType = 9;
  ProgramRecord& r = ProgramTable[kSlot];
  r.AppKind() = 1;
  AppTable[kSlot].PairInput = {0, 3};
  for (int ch = 0; ch < 12; ++ch) {
    const int bands = ch < 4 ? 31 : 8;
    for (int b = 0; b < bands; ++b) {
      // Each band lies a factor of 1.25 above the one before, and each channel starts one step
      // higher. Input 0 runs from 25 Hz to about 20.2 kHz, and input 3 ends near 39.4 kHz, which
      // still fits the unsigned 16 bits that SetBand stores.
      SetBand(ch, b, int(25 * std::pow(1.25, b + ch)), (b % 2 ? -4 : 5));
      CalcBandResponse(kSlot, std::int16_t(ch), std::int16_t(b));
    }
    if (ch < 4) r.InpEqMode(ch) = 3;
  }
  TraceShown[kSlot][0] = {1, 1, 1, 1, 1};
  ExtIrTable[kSlot].IrOn(0) = 1;
  // The sums come last, once the band curves, the EQ modes and the IR flag they may depend on are
  // all in place.
  for (int ch = 0; ch < 12; ++ch) SumChannelResponse(kSlot, std::int16_t(ch));
}

// Holds a shown plot window for the length of one benchmark. Channel and page are selected before
// PlotInitialize, and the pending show and resize events are handled here so that they do not fall
// into the first timed pass. The cursors are placed once the window has its size.
struct PlotFixture {
  editor::FrmPlotEdit w;
  PlotFixture(int width, int height) {
    SelectedChannel[kSlot] = 0;
    SelectedPage[kSlot] = 0;
    w.PlotInitialize(kSlot);
    w.resize(width, height);
    w.show();
    QApplication::processEvents();
    w.SetLabelCursor(1);
    w.SetAllPosCursor(kSlot, 0);
  }
};

void BM_RedrawInputSixTraces(benchmark::State& state) {
  PrepareDevice();
  PlotFixture f(int(state.range(0)), int(state.range(1)));
  SumChannelResponse(kSlot, 0);
  for (auto _ : state) {
    f.w.RefreshPlot(kSlot, 0);
    // repaint draws before it returns, whereas update would only queue the drawing and leave it
    // out of the measured time.
    f.w.Pic()->repaint();
  }
  state.counters["traces"] = double(f.w.DrawnTraces().size());
  state.counters["plot_w"] = f.w.Pic()->width();
  state.counters["plot_h"] = f.w.Pic()->height();
}
BENCHMARK(BM_RedrawInputSixTraces)->Args({1252, 336})->Args({1972, 1046})->Unit(benchmark::kMillisecond);

void BM_RedrawEachSum(benchmark::State& state) {
  PrepareDevice();
  // Just one trace flag stays on and the IR is off, so that each redraw shows the sum rather than
  // the six traces of the benchmark above.
  TraceShown[kSlot][0] = {0, 0, 0, 1, 0};
  ExtIrTable[kSlot].IrOn(0) = 0;
  PlotFixture f(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    for (std::int16_t ch = 0; ch < 12; ++ch) {
      SelectedChannel[kSlot] = ch;
      SingleTraceChannel = ch;  // the sum ran for it
      SingleTraceSlot = kSlot;
      f.w.RefreshPlot(kSlot, ch);
      f.w.Pic()->repaint();
    }
  }
  // One pass redraws 12 channels. The inverted rate divides the elapsed time by 12 times the
  // iterations, so a pass of 24 ms is reported as 2 ms per redraw.
  state.counters["per_redraw"] = benchmark::Counter(12, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["plot_w"] = f.w.Pic()->width();
}
BENCHMARK(BM_RedrawEachSum)->Args({1252, 336})->Args({1972, 1046})->Unit(benchmark::kMillisecond);

// Plays the host's part through the ReceivePEQFromPlot hook while synthetic mouse events drag one
// handle. Sending a move leads into the hook, which stores the band, recomputes it and refreshes
// the plot; the benchmark then forces the paint. Two timers separate the host's work from the rest
// of the step.
void BM_BandDragStep(benchmark::State& state) {
  PrepareDevice();
  ExtIrTable[kSlot].IrOn(0) = 0;
  PlotFixture f(1252, 336);
  double hostNs = 0, totalNs = 0;
  QElapsedTimer hostTimer;
  // The hook captures locals by reference, so it must be cleared before this function returns.
  editor::Hooks.ReceivePEQFromPlot = [&](std::int16_t i, std::int16_t fr, std::int16_t gn) {
    hostTimer.start();
    ProgramRecord& r = ProgramTable[kSlot];
    r.InpPeqFreqHigh(0, i) = std::uint8_t(fr >> 8);
    r.InpPeqFreqLow(0, i) = std::uint8_t(fr & 0xFF);
    // Only the low seven bits carry the new gain; the top bit is kept as stored. With 0xA8 stored
    // and a gain of 0x2C, the result is 0xAC.
    r.InpPeqGain(0, i) = std::uint8_t((r.InpPeqGain(0, i) & 0x80) | (gn & 0x7F));
    f.w.SetPosCursor(kSlot, i);
    CalcBandResponse(kSlot, 0, i);
    SumChannelResponse(kSlot, 0);
    // The host's time is taken before RefreshPlot, so the refresh counts as redraw time although
    // it runs inside the hook.
    hostNs += double(hostTimer.nsecsElapsed());
    f.w.RefreshPlot(kSlot, 0);
  };
  QWidget* h = f.w.Handle(8);
  const QPointF c(h->width() / 2.0, h->height() / 2.0);
  // The press has to come first, so that the moves that follow belong to a drag. The release after
  // the loop ends that drag while the hook is still installed.
  QMouseEvent press(QEvent::MouseButtonPress, c, h->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h, &press);
  int k = 0;
  QElapsedTimer total;
  for (auto _ : state) {
    total.start();
    // The pointer alternates between 4 pixels left and 4 pixels right of the handle's centre, so
    // no two successive moves carry the same local position.
    const QPointF p = c + QPointF(k++ % 2 ? 4 : -4, 0);
    QMouseEvent move(QEvent::MouseMove, p, h->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &move);
    f.w.Pic()->repaint();
    totalNs += double(total.nsecsElapsed());
  }
  QMouseEvent release(QEvent::MouseButtonRelease, c, h->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(h, &release);
  const double n = double(state.iterations());
  state.counters["host_ms"] = hostNs / n / 1e6;
  // Whatever the hook did not time counts as redraw: event delivery, RefreshPlot and the paint.
  // With 3 ms in total and 1 ms in the host, this gives 2 ms.
  state.counters["redraw_ms"] = (totalNs - hostNs) / n / 1e6;
  editor::Hooks = {};
}
BENCHMARK(BM_BandDragStep)->Unit(benchmark::kMillisecond);

// Writes two heading rows and then tab-separated data rows, and returns the path. The file belongs
// to dir and is removed with it, so the caller must keep dir alive while it reads.
QString WriteRows(const QTemporaryDir& dir, int rows) {
  const QString path = QDir(dir.path()).filePath("bench.txt");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  QByteArray d = "Freq\tMag\tPhase\tCoh\r\nHz\tdB\tdeg\t-\r\n";
  for (int i = 0; i < rows; ++i) {
    // Logarithmic spacing from 10 Hz to just under 24 kHz, with the middle row near 490 Hz. The
    // phase written with it is that of a 1 ms delay, wrapped to within 180 degrees either way: 750
    // Hz gives -270, written as 90.
    const double hz = 10 * std::pow(2400.0, double(i) / rows);
    d += QByteArray::number(hz, 'f', 3) + "\t" + QByteArray::number(std::sin(i * 0.01) * 6, 'f', 3) + "\t" +
         QByteArray::number(std::remainder(-0.36 * hz, 360.0), 'f', 2) + "\t1\r\n";
  }
  f.write(d);
  return path;
}

void BM_Import100kRows(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = WriteRows(dir, int(state.range(0)));
  for (auto _ : state) {
    // The file is opened and read anew in each pass, so the time covers reading and parsing as
    // well as the curve processing. Only the writing of the file stays outside.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const auto rows = editor::ParseExtIrText(f.readAll());
    editor::ImportCurves c;
    benchmark::DoNotOptimize(editor::ProcessMeasure(*rows, SmoothingOctaves[2], c));
  }
  state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_Import100kRows)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SmoothingChange(benchmark::State& state) {
  QTemporaryDir dir;
  QFile f(WriteRows(dir, 2000));
  f.open(QIODevice::ReadOnly);
  // The measurement and its loaded flag are set before the window is built, so that it has data to
  // show from the start.
  ImportedMeasure = *editor::ParseExtIrText(f.readAll());
  IrMeasureLoaded = -1;
  editor::FrmImportFdt w;
  w.show();
  QApplication::processEvents();
  int k = 0;
  for (auto _ : state) {
    // Items 3 and 1 take turns, so successive passes never select the same smoothing twice.
    w.SmoothingMenuItemSelected(k++ % 2 ? 1 : 3);
    w.repaint();
  }
  state.counters["points"] = double(editor::kImportPoints);
}
BENCHMARK(BM_SmoothingChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the platform name when the application object is built, so it must be set before
  // that. A value already given in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  BuildDisplayGrids();
  ResetPlotsState();
  ResetEditorState();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ResetFilterState();
  return 0;
}
