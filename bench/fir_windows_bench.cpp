// The FIR windows' hot paths: a new output FIR designed, analysed and turned into its
// curves (512 taps); a redraw of the window's graph (882 x 384 px, every grid point) in
// the magnitude and the unwrapped phase view; and the store of an output linked with
// seven others and of an input linked with three, against an emulated processor on
// loopback TCP.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>

#include "blocks/install.h"
#include "emulator/emulator.h"
#include "fir/fir_design.h"
#include "fir/fir_prepare.h"
#include "fir/fir_store.h"
#include "fir/state.h"
#include "fir/windows/fir_graph_plot.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "platform/gui/scripted_gui.h"
#include "tables/grids.h"

#include "emulator_slots.h"

namespace {

// Points at the emulator that main keeps on its stack, set once the slot is connected and before
// the benchmarks run; the store benchmarks read its frame count.
emulator::Emulator* gEmu = nullptr;
constexpr std::int16_t kSlot = 1;

fir::OutFirDesign LowPass512() {
  fir::OutFirDesign d;
  d.Type = fir::kLowPass;
  d.HighHz = 1000;
  d.TapsIndex = 8;
  d.Window = 1;
  d.AttIndex = 59;
  return d;
}

// Designs and analyses the filter once, so that benchmarks calling this ahead of their loop leave
// that work out of their timing.
fir::PreparedFir Prepared() {
  const auto d = fir::DesignOutputFir(LowPass512());
  return *fir::PrepareFir(d->Coefficients, d->Name);
}

void BM_DesignAnalysisCurves512(benchmark::State& state) {
  for (auto _ : state) {
    const auto d = fir::DesignOutputFir(LowPass512());
    auto f = fir::PrepareFir(d->Coefficients, d->Name);
    benchmark::DoNotOptimize(f);
  }
  state.counters["taps"] = 512;
  state.counters["points"] = GridPoints;
}

// The argument picks the view, 0 or 1. The curves are handed over by address, so f is declared
// before the plot and outlives it.
void BM_GraphRedraw(benchmark::State& state) {
  const fir::PreparedFir f = Prepared();
  fir_windows::FirGraphPlot plot(20.0, nullptr);
  plot.SetCurves(&f.Curves);
  plot.State().View = std::int16_t(state.range(0));
  plot.State().PhaseMode = 1;
  plot.show();
  for (auto _ : state) plot.Redraw();
  state.counters["width"] = plot.Picture()->width();
  state.counters["height"] = plot.Picture()->height();
  state.counters["points"] = GridPoints;
}

// Outputs are channels 4 to 11 in the link flags but 0 to 7 in the program record. Storing on
// channel 4 with all eight flags set leaves 5 to 11 as the seven linked ones.
void BM_StoreOutputLinkedWithSeven(benchmark::State& state) {
  const fir::PreparedFir f = Prepared();
  FirRecord& fr = FirTable[kSlot];
  for (int c = 4; c < 12; ++c) fr.LinkFlags[std::size_t(c)] = 1;
  for (int o = 0; o < 8; ++o) ProgramTable[kSlot].OutXoverMode(o) = 2;
  // Taken after the setup, so only frames from this call's own loop are counted; 80 new frames
  // over 10 runs would give 8 exchanges per store.
  const std::size_t from = gEmu->FrameCount();
  std::size_t runs = 0;
  bool ok = true;
  for (auto _ : state) {
    // The store stands left of the && so that it still runs after an earlier failure, and one
    // failure keeps ok false to the end.
    ok = fir::StoreOutputFir(kSlot, 4, f, LowPass512(), false) && ok;
    fir::StoreToLinkedOutputs(kSlot, 4);
    ++runs;
  }
  if (!ok) state.SkipWithError("a store failed");
  state.counters["exchanges_per_store"] = runs ? double(gEmu->FrameCount() - from) / double(runs) : 0;
}

void BM_StoreInputLinkedWithThree(benchmark::State& state) {
  const fir::PreparedFir f = Prepared();
  FirRecord& fr = FirTable[kSlot];
  // Inputs are channels 0 to 3, so a store on 0 is copied to the other three.
  for (int c = 0; c < 4; ++c) fr.LinkFlags[std::size_t(c)] = 1;
  const std::size_t from = gEmu->FrameCount();
  std::size_t runs = 0;
  bool ok = true;
  for (auto _ : state) {
    ok = fir::StoreInputFir(kSlot, 0, f) && ok;
    fir::CopyFirToLinkedInputs(kSlot, 0);
    ++runs;
  }
  if (!ok) state.SkipWithError("a store failed");
  state.counters["exchanges_per_store"] = runs ? double(gEmu->FrameCount() - from) / double(runs) : 0;
}

// The stages of the above: 0 design, 1 analysis, 2 curves, 3 the response pair alone.
void BM_Stage(benchmark::State& state) {
  const fir::PreparedFir f = Prepared();
  for (auto _ : state) {
    if (state.range(0) == 0) benchmark::DoNotOptimize(fir::DesignOutputFir(LowPass512()));
    if (state.range(0) == 1) benchmark::DoNotOptimize(FirAnalyser.ComputeResponse(f.Taps, 16384, 48000));
    if (state.range(0) == 2) {
      // Fresh curves on each pass, so filling them from empty is part of the measured time.
      fir::FirCurves c;
      benchmark::DoNotOptimize(fir::ComputeFirCurves(f.Taps, 512, 0, c));
    }
    if (state.range(0) == 3) {
      std::vector<double> m, p;
      benchmark::DoNotOptimize(fir::FirResponsePair(f.Taps, 512, 256, 0, m, p));
    }
  }
  const char* names[4] = {"design", "analysis", "curves", "response pair"};
  // The argument indexes names directly, so a new stage needs a name here and a wider DenseRange
  // below.
  state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_Stage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignAnalysisCurves512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Wall time, because the thread's CPU time would leave out the waits for the processor's replies.
BENCHMARK(BM_StoreOutputLinkedWithSeven)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreInputLinkedWithThree)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication is constructed, which picks the platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;  // no box is expected
  gui::Install(&scripted);
  BuildDisplayGrids();
  FirDesignEngine.SetSampleRate(48000);
  emulator::Emulator emu;
  if (!bench::ConnectModelSlot(emu, kSlot, 9)) return 1;
  gEmu = &emu;
  blocks::InstallBlockHooks();
  return bench::RunAndStop(argc, argv, emu);
}
