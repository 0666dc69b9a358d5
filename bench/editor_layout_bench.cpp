// The editor's layout and channel refresh on the design-time form: a 4x8 device laid out
// after a 2x4 one, an input page in EQ mode 3 with every band stale, and an output page
// in each crossover mode. Goals: layout under 5 ms, each refresh under 12 ms, so that a
// page change with its sum and redraw fits a 16 ms frame.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_support.h"
#include "blocks/eq_compare.h"
#include "blocks/install.h"
#include "devices/state.h"
#include "editor/design_form.h"
#include "editor/layout.h"
#include "editor/refresh.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "platform/gui/scripted_gui.h"
#include "tables/grids.h"
#include "ui/controls/state.h"
#include "ui/language/display_tables.h"

namespace {

constexpr std::int16_t kSlot = 1;
// Points at the form that lives on main's stack. It is set before the benchmarks run, so they may
// use it without a null check.
editor::DesignForm* gForm = nullptr;

void BM_Layout4x8After2x4(benchmark::State& state) {
  for (auto _ : state) {
    // The return to the 2x4 layout is kept off the clock. Without it, each pass after the first
    // would lay out a 4x8 device that is already in place and would measure almost no change.
    state.PauseTiming();
    DeviceTable[kSlot].ModelType = 0;
    editor::ArrangeEditorLayout(kSlot);
    DeviceTable[kSlot].ModelType = 14;
    state.ResumeTiming();
    editor::ArrangeEditorLayout(kSlot);
  }
  state.counters["controls_changed"] = double(gForm->changes);
}
BENCHMARK(BM_Layout4x8After2x4)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

// Page and channel share one number here: 0 to 3 are inputs and outputs start at 4, so page 6 is
// output 2 counted from 0. Every response is marked stale again before the call, because otherwise
// later passes could find the curves already computed. SuppressSend is raised just for the refresh
// and lowered after it.
void Refresh(std::int16_t page) {
  SelectedPage[kSlot] = page;
  SelectedChannel[kSlot] = page;
  FirTable[kSlot].ResponseStale.fill(-1);
  SuppressSend = -1;
  editor::RefreshChannelControls(kSlot);
  SuppressSend = 0;
}

void BM_RefreshInputMode3AllStale(benchmark::State& state) {
  DeviceTable[kSlot].ModelType = 14;
  editor::ArrangeEditorLayout(kSlot);
  ProgramTable[kSlot][81 + 1] = 3;
  for (int b = 0; b < 31; ++b) {
    ProgramTable[kSlot].InpPeqGain(1, b) = std::uint8_t(20 + b % 20);
    // The frequency is split over two bytes. Band 30 gets 100 + 200 * 30 = 6100 Hz, stored as high
    // 23 and low 212, since 23 * 256 + 212 = 6100.
    ProgramTable[kSlot].InpPeqFreqHigh(1, b) = std::uint8_t((100 + 200 * b) >> 8);
    ProgramTable[kSlot].InpPeqFreqLow(1, b) = std::uint8_t((100 + 200 * b) & 0xFF);
  }
  for (auto _ : state) Refresh(1);
  state.counters["bands"] = 31;
}
BENCHMARK(BM_RefreshInputMode3AllStale)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_RefreshOutputByCrossoverMode(benchmark::State& state) {
  DeviceTable[kSlot].ModelType = 14;
  editor::ArrangeEditorLayout(kSlot);
  // Offset 2 is the output that page 6 shows, so the mode under test belongs to the channel being
  // refreshed.
  ProgramTable[kSlot][954 + 2] = std::uint8_t(state.range(0));
  for (auto _ : state) Refresh(6);
  state.counters["mode"] = double(state.range(0));
}
BENCHMARK(BM_RefreshOutputByCrossoverMode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;  // no box is expected
  gui::Install(&scripted);
  BuildDisplayGrids();
  BuildLanguageTables();
  DeviceRecord& d = DeviceTable[kSlot];
  d.InUse = -1;
  d.ModelType = 14;
  InitDeviceDefaults(kSlot, 14);
  SetProgramDefaults(kSlot, 0, 14);
  blocks::InstallBlockHooks();
  blocks::AllocEqMemories(kSlot);
  CurrentDevice = kSlot;
  editor::DesignForm form;
  gForm = &form;
  editor::InstallEditorForm(&form);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nGoals (fastest run):\n");
  for (const auto& [name, us] : reporter.us) {
    // The reporter's times are in microseconds, so 5000 stands for 5 ms. A layout time of 6200
    // prints as 6.200 ms and misses its goal, while a refresh with the same time meets its 12 ms.
    const double goal = name.find("Layout") != std::string::npos ? 5000 : 12000;
    std::printf("  %-44s %8.3f ms  goal < %.0f ms  %s\n", name.c_str(), us / 1000, goal / 1000,
                us < goal ? "met" : "NOT MET");
  }
  // The form is a local of main, so it is uninstalled before it is destroyed and no pointer to it
  // stays behind.
  editor::InstallEditorForm(nullptr);
  return 0;
}
