// Device backup and clone of a type-9 processor on loopback TCP (every program of kind 0),
// and the last-session files with all 32 slots in use.

#include "emulator_slots.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "devices/device_slots.h"
#include "filters/state.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/transport/state.h"
#include "platform/gui/scripted_gui.h"
#include "programs/backup.h"
#include "programs/hooks.h"
#include "programs/project_file.h"
#include "programs/restore.h"
#include "programs/state.h"

namespace {

// Times a device backup, a restore to the same slot, and the saving and loading of the session
// files. The setup in main has to come first: it links slot 1 to the emulated processor, rewrites
// that device's stored programs and fills the other slots. The benchmarks then share the emulator,
// the temporary folder and the scripted answers. The AppFolder hook hands that folder to the
// program code, and the session file's size is read back from there.
emulator::Emulator emu;
QTemporaryDir folder;
gui::ScriptedGui answers;

// Reads one 1920-byte image and stores a copy at each of the 32 program addresses, with the
// AppKind byte and the eight password bytes set to zero.
void KindZeroPrograms(int ep) {
  const std::vector<std::uint8_t> current = emu.ReadMemory(ep, 0, 192, 1920);
  for (int n = 0; n < 32; ++n) {
    std::vector<std::uint8_t> img = current;
    img[std::size_t(prg::AppKind.ImageOffset)] = 0;
    for (int i = 0; i < 8; ++i) img[std::size_t(PrgPasswordOffset + i)] = 0;
    emu.WriteMemory(ep, 0, std::uint32_t(image::StoredProgramImageAddress(n)), img);
  }
}

void BM_Backup(benchmark::State& state) {
  programs::DeviceJob job;
  std::size_t frames = 0;
  for (auto _ : state) {
    // The difference is taken anew on each pass, so the counter shows the exchanges of the last
    // backup, not a sum.
    const std::size_t before = emu.FrameCount();
    programs::BackupResult r{};
    auto bytes = programs::BuildBackupImage(1, job, r);
    if (!bytes) state.SkipWithError("backup failed");
    frames = emu.FrameCount() - before;
  }
  state.counters["exchanges"] = double(frames);
}

void BM_Clone(benchmark::State& state) {
  programs::DeviceJob job;
  BackupPath = folder.filePath(QStringLiteral("b.bck"));
  if (programs::WriteBackupFile(1, job) != programs::BackupResult::Done) state.SkipWithError("no backup");
  FirTable[1].AdminMode = 1;
  std::size_t frames = 0;
  for (auto _ : state) {
    // One restore uses up a Yes and an Ok, so the pair is queued again on each pass before
    // RunRestore.
    answers.Expect(gui::Answer::Yes);
    answers.Expect(gui::Answer::Ok);
    const std::size_t before = emu.FrameCount();
    if (programs::RunRestore(1, {1, 0, 0, 0, 0}, job) != programs::RestoreOutcome::Cloned)
      state.SkipWithError("clone failed");
    frames = emu.FrameCount() - before;
    if (!TcpLink.IsConnected(1)) state.SkipWithError("link lost");
  }
  state.counters["exchanges"] = double(frames);
}

void FullSession() {
  for (std::int16_t s = 1; s <= 32; ++s) {
    // Slot 1 keeps the live link made in main; slots 2 to 32 are table entries with no connection.
    if (s == 1) continue;
    DeviceRecord& d = DeviceTable[std::size_t(s)];
    d.InUse = -1;
    d.ModelType = 9;
    d.LinkKind = LinkKindTcp;
    InitDeviceDefaults(s, 9);
    SetProgramDefaults(s, 0, 9);
    for (int ch = 0; ch < 12; ++ch) {
      ExtIrMagnitude.Write(s, ch)[7] = 1.0f;
      ExtIrPhase.Write(s, ch)[7] = 1.0f;
    }
  }
}

void BM_SaveSession(benchmark::State& state) {
  for (auto _ : state) programs::SaveSession();
  state.counters["bytes"] = double(QFileInfo(folder.filePath(QStringLiteral("tmpPrj.prj"))).size());
}

void BM_LoadSession(benchmark::State& state) {
  // Saving first gives LoadSession a file to read even when a filter runs this benchmark alone.
  programs::SaveSession();
  for (auto _ : state)
    if (programs::LoadSession() != -1) state.SkipWithError("load failed");
}

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSession)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSession)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  gui::Install(&answers);
  programs::Hooks.AppFolder = [] { return folder.path(); };
  if (!bench::ConnectModelSlot(emu, 1, 9)) return 1;
  KindZeroPrograms(0);
  FullSession();
  return bench::RunAndStop(argc, argv, emu);
}
