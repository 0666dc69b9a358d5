// The device editor window, offscreen, against emulated devices: the first opening on a
// 4 x 8 device, a switch between a 4 x 8 and a 2 x 4 device, a page change with its one
// repaint, and the online factory recall on TCP and on the RS-485 pseudo-terminal, with the
// exchanges counted and the recall's wire time at 115200 baud beside it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdio>

#include "blocks/eq_compare.h"
#include "blocks/install.h"
#include "blocks/refresh.h"
#include "devices/device_slots.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "editor/editor_calls.h"
#include "editor/factory_recall.h"
#include "editor/hooks.h"
#include "editor/layout_install.h"
#include "editor/state.h"
#include "editor/windows/frm_edit_device.h"
#include "editor/windows/frm_plot_edit.h"
#include "emulator/emulator.h"
#include "filters/device_recompute.h"
#include "link/image/device_header.h"
#include "link/image/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "plots/state.h"
#include "tables/grids.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"

namespace {

// These slot numbers also index gEndpoint, whose entry 0 stays unused.
constexpr std::int16_t kBig = 1, kSmall = 2, kBus = 3;
emulator::Emulator* gEmu = nullptr;
int gEndpoint[4] = {};

// Gives the emulated device and its table slot the same model, then fills the slot as if it had
// been read from the device. Slots reached over TCP pass bus id 0. The link fields are not touched
// here; SetUp sets them before it calls this.
void Device(std::int16_t slot, int endpoint, int busId, std::uint8_t model) {
  emulator::Identity id;
  id.modelType = model;
  gEmu->SetIdentity(endpoint, busId, id);
  DeviceRecord& d = DeviceTable[std::size_t(slot)];
  d.InUse = d.Connected = -1;
  d.ModelType = model;
  d.DeviceName = QStringLiteral("BENCH-%1").arg(slot);
  SetHeaderDefaults(slot, 0, model);
  SetProgramDefaults(slot, 0, model);
  for (std::int16_t ch = 0; ch < 12; ++ch) SetFlatFir(slot, ch);
  SelectedPage[std::size_t(slot)] = 12;
  // The buffers must exist before the recompute writes the responses into them, and the recompute
  // needs the defaults and flat FIRs set above.
  AllocResponseBuffers(slot);
  RecomputeDeviceResponses(slot);
  blocks::AllocEqMemories(slot);
}

// Starts the emulator and ties the three slots to it, returning false if the start or a TCP
// connection fails. The endpoints are added before the start, and the port numbers and terminal
// path are asked for after it. The emulator is static because gEmu is used long after this
// function returns.
bool SetUp() {
  static emulator::Emulator emu;
  gEmu = &emu;
  gEndpoint[kBig] = emu.AddTcp();
  gEndpoint[kSmall] = emu.AddTcp();
  gEndpoint[kBus] = emu.AddRs485({3});
  std::string error;
  if (!emu.Start(&error)) {
    std::fprintf(stderr, "emulator: %s\n", error.c_str());
    return false;
  }
  // Set before the transport reset. The list holds one port, the RS-485 terminal, which is why the
  // bus slot below uses ComPort 1.
  qputenv("DRAVIK_SERIAL_PORTS", QByteArray::fromStdString(emu.PtyPath(gEndpoint[kBus])));
  ResetTransportState();
  ResetDeviceTable();
  for (std::int16_t s : {kBig, kSmall}) {
    DeviceTable[std::size_t(s)].LinkKind = LinkKindTcp;
    DeviceTable[std::size_t(s)].LinkText = QStringLiteral("127.0.0.1");
    if (TcpLink.Connect(s, "127.0.0.1", emu.TcpPort(gEndpoint[s]), 1000) != 0) return false;
  }
  DeviceTable[kBus].LinkKind = LinkKindRs485;
  DeviceTable[kBus].BusId = 3;
  DeviceTable[kBus].ComPort = 1;
  Device(kBig, gEndpoint[kBig], 0, 9);
  Device(kSmall, gEndpoint[kSmall], 0, 5);
  Device(kBus, gEndpoint[kBus], 3, 9);
  editor::InstallPlotWindowHooks();
  blocks::InstallBlockHooks();
  editor::InstallLayoutHooks();
  editor::InstallEditorWindowHooks();
  editor::Calls.RefreshEditDevice = blocks::RefreshEditDevice;
  return true;
}

// Events are processed right after the unload, so that what it posted is handled here and not
// inside the next timed opening.
void CloseEditor() {
  editor::FrmEditDevice::Unload();
  QApplication::processEvents();
}

// Takes the total over all passes; the counter flag divides it by the iterations, so 480 frames in
// 10 passes show as 48.
void Exchanges(benchmark::State& state, std::size_t frames) {
  state.counters["exchanges"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

void BM_FirstOpening4x8(benchmark::State& state) {
  std::size_t frames = 0;
  for (auto _ : state) {
    // Closing the window off the clock makes every pass a first opening. The log is cleared as
    // well, so the frames added below belong to this opening alone.
    state.PauseTiming();
    CloseEditor();
    gEmu->ClearLog();
    state.ResumeTiming();
    OpenDeviceEditor(kBig);
    editor::FrmEditDevice::Current()->repaint();
    frames += gEmu->FramesReceived();
  }
  Exchanges(state, frames);
  // The control count needs a live window, so it is read before CloseEditor.
  state.counters["controls"] = editor::FrmEditDevice::Current()->ControlCount();
  CloseEditor();
}
BENCHMARK(BM_FirstOpening4x8)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Switch4x8And2x4(benchmark::State& state) {
  OpenDeviceEditor(kBig);
  // The 4 x 8 device is already open, so the first timed pass goes to the 2 x 4 one and each pass
  // after it really switches. The log is cleared after that opening to keep its frames out of the
  // count.
  std::int16_t next = kSmall;
  std::size_t frames = 0;
  gEmu->ClearLog();
  for (auto _ : state) {
    OpenDeviceEditor(next);
    editor::FrmEditDevice::Current()->repaint();
    next = next == kBig ? kSmall : kBig;
  }
  frames = gEmu->FramesReceived();
  Exchanges(state, frames);
  CloseEditor();
}
BENCHMARK(BM_Switch4x8And2x4)->Unit(benchmark::kMillisecond);

void BM_PageChange(benchmark::State& state) {
  OpenDeviceEditor(kBig);
  editor::FrmEditDevice* w = editor::FrmEditDevice::Current();
  // No page follows itself, not even when the list wraps from 9 to 0, so every click changes the
  // page.
  static const std::int16_t pages[] = {0, 6, 12, 13, 2, 9};
  std::size_t k = 0;
  gEmu->ClearLog();
  for (auto _ : state) {
    w->UCBtnPageClick(pages[k++ % 6]);
    w->repaint();
  }
  Exchanges(state, gEmu->FramesReceived());
  CloseEditor();
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond);

// Bytes on the wire of the logged frames and their replies, and their time at 115200 baud
// (10 bits a byte).
double WireMs(const std::vector<emulator::FrameRecord>& frames) {
  double bytes = 0;
  for (const emulator::FrameRecord& f : frames) {
    const std::uint8_t* b = f.Frame();
    // The log holds requests only. The length of each reply is worked out from three bytes of its
    // request and added to the frame's own length.
    bytes += double(f.FrameLength()) + wire::ReplyLength(b[3], b[7], b[8]);
  }
  // For example, 1152 bytes are 11,520 bits and take 100 ms. Pauses between frames and the
  // device's own answering time are not included.
  return bytes * 10.0 / 115200.0 * 1000.0;
}

void FactoryRecall(benchmark::State& state, std::int16_t slot) {
  std::size_t frames = 0;
  double wire = 0;
  for (auto _ : state) {
    // Cleared in every pass, since WireMs adds up the whole log and would otherwise count earlier
    // recalls again.
    gEmu->ClearLog();
    editor::RecallFactoryProgram(slot);
    frames += gEmu->FramesReceived();
    wire += WireMs(gEmu->Frames());
  }
  Exchanges(state, frames);
  state.counters["wire_ms_115200"] = benchmark::Counter(wire, benchmark::Counter::kAvgIterations);
}

// The wire time reported here is what the same frames would need on a 115200 baud line, not the
// time they took over TCP.
void BM_FactoryRecallTcp(benchmark::State& state) { FactoryRecall(state, kBig); }
BENCHMARK(BM_FactoryRecallTcp)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_FactoryRecallRs485(benchmark::State& state) { FactoryRecall(state, kBus); }
BENCHMARK(BM_FactoryRecallRs485)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  BuildDisplayGrids();
  ResetPlotsState();
  ResetEditorState();
  // The language file is loaded before the tables are built, so that they can draw on its texts.
  LoadLanguageFileFrom(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/") + lang::kLanguageFileName));
  BuildLanguageTables();
  if (!SetUp()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The window hooks are taken out before the emulator behind the devices is stopped.
  editor::ResetEditorWindowHooks();
  gEmu->Stop();
  return 0;
}
