// The lab's host link: the start of the lab program up to its window and its bridge
// connect, a 512-tap and 17-band correction stored through Dravik's bridge server into an
// emulated processor over TCP and over a USB pseudo-terminal, and the relay rate of a
// 256-byte block read. Dravik's side serves on a thread of its own; the lab runs here.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "blocks/install.h"
#include "editor/ext_ir_import.h"
#include "emulator/emulator.h"
#include "emulator_slots.h"
#include "lab/shell/bridge_link.h"
#include "lab/shell/handover.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/upload.h"
#include "lab_bench_side.h"
#include "timing_lines.h"
#include "link/image/state.h"
#include "link/plugin/defaults.h"
#include "platform/bridge/bridge_server.h"
#include "platform/gui/scripted_gui.h"
#include "shell/bridge_server.h"
#include "shell/lab_start.h"
#include "shell/state.h"
#include "tables/grids.h"

namespace {

// Counts the lab's bridge exchanges by their code.
class CountingClient : public lab::BridgeClientApi {
 public:
  // Number of messages sent, keyed by message code. Upload clears it and later divides it by the
  // number of uploads.
  std::map<int, int> codes;
  lab::BridgeClientLink link;
  std::int32_t Connect(std::int32_t p, std::int32_t id, const QByteArray& t, std::int32_t ms) override {
    return link.Connect(p, id, t, ms);
  }
  void Disconnect() override { link.Disconnect(); }
  std::int32_t Send(const QByteArray& m) override {
    // The code is the byte at index 2; messages of two bytes or fewer are not counted. The cast
    // keeps codes above 127 positive where char is signed. Counting comes before the send, so a
    // failed send counts too.
    if (m.size() > 2) ++codes[std::uint8_t(m[2])];
    return link.Send(m);
  }
  std::int32_t Receive(QByteArray& r, std::int32_t n, std::int32_t ms) override { return link.Receive(r, n, ms); }
  std::int32_t Reply(const QByteArray& r) override { return link.Reply(r); }
};

// Dravik on its own thread: the emulator's TCP and USB devices in slots 1 and 2, the
// bridge server, the hand-over of input A of one slot.
class DravikThread : public QThread {
 public:
  emulator::Emulator emu;
  QTemporaryDir program;
  std::int16_t slot = bench::kTcpSlot;
  // Released once, after the setup has succeeded or failed. `ok` has no lock: the main thread
  // reads it after this semaphore or after the blocking call in Hand, and both order the write
  // before the read.
  QSemaphore ready;
  bool ok = false;

  // Runs HandOver on this object's own thread and waits for it. Call it from another thread only,
  // since a blocking queued call to one's own thread deadlocks. It also needs the event loop in
  // run() to be turning.
  void Hand(std::int16_t s) {
    slot = s;
    QMetaObject::invokeMethod(
        worker_, [this] { ok = HandOver(); }, Qt::BlockingQueuedConnection);
  }

 protected:
  void run() override {
    // Created inside run(), so it belongs to this thread and calls queued to it execute here.
    QObject worker;
    worker_ = &worker;
    ok = Setup() && HandOver();
    // Released on failure as well, otherwise main would wait forever.
    ready.release();
    exec();
    // Reached once quit() ends the event loop, so the state is reset on the thread that set it up.
    shell::ResetBridgeState();
    ResetTransportState();
  }

 private:
  // The hooks are installed before InitDeviceDefaults and SetProgramDefaults run, and the Bin
  // folder is made before HandOver writes into it. A port of zero or less counts as failure.
  bool Setup() {
    if (!bench::ConnectEmulatorSlots(emu)) return false;
    BuildDisplayGrids();
    // What Dravik's start-up installs for a device's defaults.
    InstallPluginHooks();
    editor::InstallExtIrHooks();
    blocks::InstallBlockHooks();
    for (std::int16_t s : {bench::kTcpSlot, bench::kUsbSlot}) {
      DeviceRecord& d = DeviceTable[std::size_t(s)];
      d.ModelType = 9;
      d.EditorOpen = -1;
      d.DeviceName = QStringLiteral("Bench");
      InitDeviceDefaults(s, 9);
      SetProgramDefaults(s, 0, 9);
      ProgramTable[std::size_t(s)].InpEqMode(0) = 2;  // FIR + 17 bands
    }
    QDir(program.path()).mkpath(QStringLiteral("Bin"));
    ProgramFolder = program.path();
    HandoverPath = program.filePath(QStringLiteral("Bin/bin.ini"));
    BridgePort = shell::StartBridgeServer(33);
    return BridgePort > 0;
  }
  // Each hand-over gets a new token. Token, slot and link are set before the file is written.
  bool HandOver() {
    shell::LabAccessToken = bridge::NewAccessToken();
    shell::LabAccessSlot = slot;
    shell::LabLink = {0, slot};
    return shell::WriteLabHandover(slot, 0);
  }
  QObject* worker_ = nullptr;
};

DravikThread* gDravik = nullptr;
CountingClient* gClient = nullptr;

// Moves the lab to another slot. Dravik writes the hand-over first; then the lab drops its old
// connection, clears its state, and only after that gets its folder and reads the file. The
// connection comes last because its port is taken from LabBridgePort after that read.
bool LabTakesOver(std::int16_t slot) {
  gDravik->Hand(slot);
  if (!gDravik->ok) return false;
  lab::DisconnectBridge();
  ResetHostState();
  lab_bench::SetInstallFolder(gDravik->program.path());
  lab_bench::SetListenPage();
  if (!lab::ReadLabHandover()) return false;
  return lab::ConnectToServer(LabBridgePort);
}

void Upload(benchmark::State& state, std::int16_t slot) {
  if (!LabTakesOver(slot)) {
    state.SkipWithError("the lab did not connect");
    return;
  }
  // A stored correction: 512 taps and 17 bands, as the LISTEN page keeps them.
  ListenFirTaps.assign(512, 0);
  // The mask keeps each tap within 18 bits, 0 to 262143. Tap 1 is 7919; tap 34 is the first to
  // wrap, from 269246 to 7102.
  for (int i = 0; i < 512; ++i) ListenFirTaps[std::size_t(i)] = (i * 7919) & 0x3FFFF;
  ListenIirFreq.clear();
  ListenIirGainCode.clear();
  ListenIirQCode.clear();
  for (int k = 0; k < 17; ++k) {
    // The bands run from 40 to 9640, with gain codes 20 to 36 and Q codes 30 to 46.
    ListenIirFreq.push_back(40 + 600 * k);
    ListenIirGainCode.push_back(20 + k);
    ListenIirQCode.push_back(30 + k);
  }
  // Cleared after the lab has connected, so the counters hold the passes' traffic and not that of
  // connecting.
  gClient->codes.clear();
  gDravik->emu.ClearLog();
  std::size_t uploads = 0;
  for (auto _ : state) {
    // The online query is part of each pass, so its time and its bridge message are in the
    // results. Connected is looked at only after the query has succeeded, and the upload starts
    // only if it is nonzero.
    const bool online = lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, lab::BridgeQueryOnline, 0, 0);
    if (!online || LabDevice.Connected == 0 ||
        lab::UploadAeqToChannel(LabSlot, 0, 2) != lab::UploadOutcome::Done) {
      state.SkipWithError("the upload failed");
      return;
    }
    ++uploads;
  }
  state.counters["taps"] = 512;
  state.counters["bands"] = 17;
  // Average per upload: 40 messages of one code over 20 uploads show as 2.
  for (const auto& [code, n] : gClient->codes)
    state.counters["bridge_" + std::to_string(code)] = double(n) / double(uploads);
  std::map<int, int> frames;
  for (const emulator::FrameRecord& f : gDravik->emu.Frames()) ++frames[f.Command()];
  for (const auto& [command, n] : frames)
    state.counters["frames_cmd_" + std::to_string(command)] = double(n) / double(uploads);
}

void BM_UploadTcp(benchmark::State& state) { Upload(state, bench::kTcpSlot); }
void BM_UploadUsb(benchmark::State& state) { Upload(state, bench::kUsbSlot); }
// Wall-clock time is used because much of the work happens on Dravik's thread and in waiting for
// the link, which this thread's CPU time would leave out.
BENCHMARK(BM_UploadTcp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_UploadUsb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_RelayBlockRead256(benchmark::State& state) {
  if (!LabTakesOver(bench::kTcpSlot)) {
    state.SkipWithError("the lab did not connect");
    return;
  }
  // A nonzero result from the relay counts as failure and ends the benchmark.
  for (auto _ : state)
    if (lab::RelayDeviceCommand(LabDeviceIndex, 20, 0, 0, 192, 1, 0, 0, 0, 0)) {
      state.SkipWithError("a relay failed");
      return;
    }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = 256;
}
BENCHMARK(BM_RelayBlockRead256)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The lab program started as Dravik starts it; each step as the program reports it.
void BM_LabStart(benchmark::State& state) {
  // The program runs from a copy in a temporary folder, with its own hand-over file and working
  // directory, which are removed afterwards.
  QTemporaryDir root;
  QDir(root.path()).mkpath(QStringLiteral("Bin"));
  QDir(root.path()).mkpath(QStringLiteral("work"));
  const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
  if (!QFile::copy(bin + QStringLiteral("/Bin/Lumbrex"), root.filePath(QStringLiteral("Bin/Lumbrex")))) {
    state.SkipWithError("no Lumbrex program");
    return;
  }
  QFile::copy(bin + QStringLiteral("/VorelLanguagesAeq.ini"), root.filePath(QStringLiteral("VorelLanguagesAeq.ini")));
  BridgeServer server;
  const QByteArray token = bridge::NewAccessToken();
  std::int32_t connected = -1;
  // Admits client id 1 alone, and only with the token written into the hand-over file.
  server.Admit = [&](std::int32_t id, const QByteArray& t) { return id == 1 && bridge::TokensEqual(t, token); };
  server.ClientConnected = [&](std::int32_t id) { connected = id; };
  const std::int32_t port = server.Start(33);
  bench::StepSums sums;
  double connectSum = 0;
  int runs = 0;
  for (auto _ : state) {
    const QByteArray bytes = lab_bench::HandoverFor(1, port, token);
    QFile out(root.filePath(QStringLiteral("Bin/bin.ini")));
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.close();
    // Back to "nobody admitted", so the wait below ends on this run's client and not on the
    // previous one's.
    connected = -1;
    QProcess lab;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LUMBREX_AUDIO"), QStringLiteral("sim"));
    env.insert(QStringLiteral("LUMBREX_TIMING"), QStringLiteral("1"));
    lab.setProcessEnvironment(env);
    lab.setWorkingDirectory(root.filePath(QStringLiteral("work")));
    QElapsedTimer t;
    // Starts after the hand-over file is written, so start_to_admitted_ms leaves that out. The
    // benchmark's own time includes it, and the program's exit as well.
    t.start();
    lab.start(root.filePath(QStringLiteral("Bin/Lumbrex")), {QStringLiteral("1"), QString::number(port)});
    while (connected < 0 && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    const double connectMs = double(t.elapsed());
    if (connected < 0) {
      state.SkipWithError("the lab did not connect");
      lab.kill();
      lab.waitForFinished();
      return;
    }
    // The client is dropped and the program given up to 10 s to end before its error output is
    // read, so that its timing lines are complete by then.
    server.DisconnectClient(connected);
    lab.waitForFinished(10000);
    connectSum += connectMs;
    ++runs;
    bench::AddTimingLines(QStringLiteral("Lumbrex"), QString::fromLocal8Bit(lab.readAllStandardError()), sums);
  }
  // Guards the divisions by `runs` below.
  if (runs == 0) return;
  bench::SetStepCounters(state, sums, runs);
  state.counters["start_to_admitted_ms"] = connectSum / runs;
}
BENCHMARK(BM_LabStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::ScriptedGui scripted;  // the LISTEN page's upload shows no box
  gui::Install(&scripted);
  DravikThread dravik;
  gDravik = &dravik;
  dravik.start();
  // Waits until Dravik's side has finished its setup and first hand-over; `ok` means nothing
  // before that.
  dravik.ready.acquire();
  if (!dravik.ok) {
    std::fprintf(stderr, "Dravik's side did not start\n");
    dravik.quit();
    // A QThread must have finished before it is destroyed, so this early return waits too.
    dravik.wait();
    return 1;
  }
  auto client = std::make_unique<CountingClient>();
  // The plain pointer is taken before ownership moves to the link; Upload uses it to reach the
  // counts.
  gClient = client.get();
  lab::UseBridgeClient(std::move(client));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The lab's link is reset while Dravik's thread still serves. The emulator stops last, after
  // that thread has reset its transport state.
  lab::ResetHostLinkState();
  dravik.quit();
  dravik.wait();
  dravik.emu.Stop();
  return 0;
}
