// The automatic re-read against an emulated TCP processor (model type 9: 4 inputs, 8
// outputs, plug-in area): the worst notice (system data and every FIR bit set) with the
// editor open on the same program, each output's gain changed on the device each time,
// and a one-mute notice with the editor closed. Exchanges and time of one re-read.

#include <QApplication>
#include <benchmark/benchmark.h>

#include "emulator_slots.h"
#include "blocks/install.h"
#include "devices/auto_update.h"
#include "devices/connect.h"
#include "emulator/device_edits.h"
#include "emulator/parameters.h"
#include "link/image/state.h"
#include "platform/gui/scripted_gui.h"

namespace {

constexpr std::int16_t kSlot = 1;
emulator::Emulator* gEmu = nullptr;

void Reread(benchmark::State& state, bool editorOpen, std::uint8_t inputMask, std::uint8_t outputMask) {
  DeviceTable[kSlot].EditorOpen = editorOpen ? -1 : 0;
  std::size_t frames = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++n;
    gEmu->WithDevice(0, [&](emulator::Device& d) {
      if (editorOpen) {
        for (int o = 0; o < 8; ++o)
          emulator::EditProgramByte(d, emulator::image_at::kOutGainLow + o, std::uint8_t(88 + n % 2));
      } else {
        emulator::EditProgramByte(d, emulator::image_at::kOutMute, std::uint8_t(n % 2));
      }
    });
    AutoUpdateSlot = kSlot;
    DeviceChangeFlags = {1, 0};
    ChangedInputMask = inputMask;
    ChangedOutputMask = outputMask;
    const std::size_t from = gEmu->FrameCount();
    state.ResumeTiming();
    RefreshAfterDeviceChange();
    state.PauseTiming();
    frames = gEmu->FrameCount() - from;
    if (DeviceTable[kSlot].Connected != -1) state.SkipWithError("the device dropped out");
    state.ResumeTiming();
  }
  state.counters["exchanges"] = double(frames);
}

void BM_RereadEveryFirEditorOpen(benchmark::State& state) { Reread(state, true, 0x1F, 0xFF); }
BENCHMARK(BM_RereadEveryFirEditorOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RereadOneMuteEditorClosed(benchmark::State& state) { Reread(state, false, 0, 0); }
BENCHMARK(BM_RereadOneMuteEditorClosed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;  // no box is expected
  gui::Install(&scripted);
  emulator::Emulator emu;
  if (!bench::ConnectModelSlot(emu, kSlot, 9)) return 1;
  gEmu = &emu;
  blocks::InstallBlockHooks();
  if (!ReadAllFromDevice(kSlot)) {
    fprintf(stderr, "read all failed\n");
    return 1;
  }
  return bench::RunAndStop(argc, argv, emu);
}
