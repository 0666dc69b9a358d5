// A channel group of 32 members on 8 emulated TCP processors (4 inputs each): a gain step
// and a mute toggle; and a 1 MB firmware image through the emulator's boot loader.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "emulator_slots.h"

#include "devices/groups.h"
#include "filters/state.h"
#include "link/image/state.h"
#include "platform/fwloader/fw_loader.h"
#include "setup/groups.h"

namespace {

// Measures how many frames and how much time a group command takes across eight emulated devices,
// and how long a firmware update takes. ConnectEight links slots 1 to 8 and puts their inputs into
// group 0, which the gain and mute benchmarks then drive. The firmware benchmark reuses the last
// of the same endpoints, so main stops if that setup fails.
emulator::Emulator emu;
constexpr int kDevices = 8;
std::vector<int> endpoints;

// The endpoints are added before the emulator starts, and their ports are read afterwards for the
// connections. The tables are reset before the slots are filled, since a later reset would wipe
// the entries.
bool ConnectEight() {
  for (int i = 0; i < kDevices; ++i) endpoints.push_back(emu.AddTcp());
  std::string error;
  if (!emu.Start(&error)) {
    fprintf(stderr, "emulator: %s\n", error.c_str());
    return false;
  }
  ResetTransportState();
  ResetDeviceTable();
  TcpLink.Init(33);
  for (int i = 0; i < kDevices; ++i) {
    const auto slot = std::int16_t(i + 1);
    DeviceRecord& d = DeviceTable[std::size_t(slot)];
    d.InUse = -1;
    d.Connected = -1;
    d.LinkKind = LinkKindTcp;
    d.ModelType = 9;
    d.LinkText = QStringLiteral("127.0.0.1");
    InitDeviceDefaults(slot, 9);
    SetProgramDefaults(slot, 0, 9);
    if (TcpLink.Connect(slot, "127.0.0.1", emu.TcpPort(endpoints[std::size_t(i)]), 1000) != 0) {
      fprintf(stderr, "no link to emulated device %d\n", i + 1);
      return false;
    }
  }
  ResetGroupState();
  setup::Cells cells{};
  // Cells are indexed by slot * 4 + input with slots counted from 1: slot 1 ticks cells 4 to 7 and
  // slot 8 ticks 32 to 35, while cells 0 to 3 stay clear.
  for (int slot = 1; slot <= kDevices; ++slot)
    for (int in = 0; in < 4; ++in) cells[std::size_t(slot * 4 + in)] = setup::CellTicked;
  if (!AddNewGroup(0, QStringLiteral("All"), cells)) {
    fprintf(stderr, "group not made\n");
    return false;
  }
  SyncGroup(0);
  return true;
}

void BM_GroupGainStep(benchmark::State& state) {
  int step = 100;
  std::size_t frames = 0;
  for (auto _ : state) {
    // Alternating between 101 and 100 makes each pass ask for a gain that differs from the one
    // before.
    step = step == 100 ? 101 : 100;
    const std::size_t before = emu.FrameCount();
    SetGroupGain(0, step);
    frames = emu.FrameCount() - before;
  }
  state.counters["exchanges"] = double(frames);
  // Eight devices with four inputs give 32 members at one frame each; another count on the last
  // pass marks the result as an error.
  if (frames != 32) state.SkipWithError("not every member reached");
}

void BM_GroupMuteToggle(benchmark::State& state) {
  std::size_t frames = 0;
  for (auto _ : state) {
    const std::size_t before = emu.FrameCount();
    ToggleGroupMute(0);
    frames = emu.FrameCount() - before;
  }
  state.counters["exchanges"] = double(frames);
  if (frames != 32) state.SkipWithError("not every member reached");
}

void BM_FirmwareImage1MB(benchmark::State& state) {
  QTemporaryDir dir;
  fwloader::FirmwareImage fw;
  fw.model = 9, fw.major = 6, fw.minor = 1;
  fw.image.resize(1 << 20);
  // The bytes start 7, 138, 13; as 131 is odd, the pattern runs through all 256 values before it
  // repeats.
  for (int i = 0; i < fw.image.size(); ++i) fw.image[i] = char((i * 131 + 7) & 0xFF);
  const QString path = QDir(dir.path()).filePath(QStringLiteral("fw.sfu"));
  {
    // The enclosing block destroys f at its end, which flushes and closes the file before the
    // loader reads it.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(fwloader::BuildFirmwareFile(fw));
  }
  // The emulator's port is passed through the environment, and the variable is removed after the
  // loop so that it does not outlast this benchmark.
  qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(emu.TcpPort(endpoints.back())));
  fwloader::FirmwareLoader loader;
  std::size_t chunks = 0;
  for (auto _ : state) {
    const std::size_t before = emu.FrameCount(-1, fwloader::BootChunk);
    if (loader.Load(path, QStringLiteral("127.0.0.1")) != 0) state.SkipWithError("update failed");
    chunks = emu.FrameCount(-1, fwloader::BootChunk) - before;
  }
  state.counters["chunks"] = double(chunks);
  qunsetenv("DRAVIK_DEVICE_PORT");
}

BENCHMARK(BM_GroupGainStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupMuteToggle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirmwareImage1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!ConnectEight()) return 1;
  return bench::RunAndStop(argc, argv, emu);
}
