// Lab files: an ZOV file of 16384- and 65536-point curves written and read back whole
// (checked, and for the LISTEN page with its derived curves), every state file written
// at close, 500 session folders listed into the session menu, 500 files into the session
// list, and an unchanged layout of the list (property writes counted).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

#include "../tests/lab/files/aeq_sample.h"
#include "../tests/lab/lab_hook_fakes.h"
#include "lab/files/listen_read.h"
#include "lab/files/names.h"
#include "lab/files/state_files.h"
#include "lab/files_windows/grid_tab_file.h"
#include "lab/files_windows/install_windows.h"
#include "lab/files_windows/listen_page.h"
#include "lab/params/state.h"
#include "lab/shell/state.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell_windows/lab_controls.h"
#include "lab_start.h"
#include "platform/fileio/file_io.h"

namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

std::vector<std::uint8_t> AeqBytes(int points) {
  aeq_sample::Recipe s;
  s.kind = 2;
  s.taps.assign(512, 0.01);
  s.freqs = {100, 200, 400, 800, 1600};
  s.points = points;
  return aeq_sample::Bytes(s);
}

void AeqSave(benchmark::State& state) {
  aeq_sample::Recipe s;
  s.kind = 2;
  s.taps.assign(512, 0.01);
  s.freqs = {100, 200, 400, 800, 1600};
  s.points = int(state.range(0));
  const auto d = aeq_sample::Data(s);
  lab::files::AeqCoefInput in;
  in.CorrectionKind = s.kind;
  in.FirTaps = s.taps;
  in.IirFreq = s.freqs;
  in.IirQCode.assign(s.freqs.size(), 12);
  in.IirGainCode.assign(s.freqs.size(), 30);
  const QString path = Folder().path() + QStringLiteral("/save.aeq");
  std::size_t size = 0;
  // What SaveAeqFile does with the computation: the record built and packed, the file
  // encoded and written atomically.
  for (auto _ : state) {
    const auto record = lab::files::BuildAeqCoefRecord(in);
    const auto packed = filetransform::FileTransform().Pack(*record);
    bool ok = false;
    const auto out = lab::files::EncodeAeqFile(d, *packed, &ok);
    size = out.size();
    if (!ok || !fileio::WriteFileAtomic(path, out)) state.SkipWithError("not written");
  }
  state.counters["MB"] = double(size) / 1e6;
}
BENCHMARK(AeqSave)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);

void AeqReadListen(benchmark::State& state) {
  // The file layer alone: the plots it shows the curves on are stand-ins.
  lab_testing::RecordFileViews();
  AeqFolder = Folder().path();
  QDir(AeqFolder).mkpath(QStringLiteral("Sessions/S"));
  const auto bytes = AeqBytes(int(state.range(0)));
  const QString path = AeqFolder + QStringLiteral("/Sessions/S/read.aeq");
  if (!fileio::WriteFileAtomic(path, bytes)) state.SkipWithError("not written");
  for (auto _ : state) {
    if (!lab::files::ReadFileListen(QStringLiteral("S"), QStringLiteral("read"))) state.SkipWithError("refused");
  }
  state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(AeqReadListen)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);

void SaveAllStateFiles(benchmark::State& state) {
  // The state files alone: the window's trace layouts are a stand-in.
  lab_testing::RecordWindowHooks();
  ResetParamsState();
  AeqFolder = Folder().path();
  QDir(AeqFolder).mkpath(QStringLiteral("Tmp"));
  for (auto _ : state)
    if (!lab::files::SaveAllTmp()) state.SkipWithError("not written");
}
BENCHMARK(SaveAllStateFiles)->Unit(benchmark::kMillisecond);

void ListSessionsIntoMenu(benchmark::State& state) {
  // The lab window with its session menu, as the lab starts it.
  bench::StartedLab lab;
  if (!lab.window) return state.SkipWithError("the lab did not start");
  QTemporaryDir dir;
  AeqFolder = dir.path();
  for (int i = 0; i < 500; ++i) QDir(dir.path()).mkpath(QStringLiteral("Sessions/Session %1").arg(i, 3, 10, QLatin1Char('0')));
  for (auto _ : state) lab::files::ListSessions();
  state.counters["items"] = double(lab.window->Menu("SessionMenu")->actions().size());
}
BENCHMARK(ListSessionsIntoMenu)->Unit(benchmark::kMillisecond);

void FileListOf500(benchmark::State& state) {
  GridTabFile g;
  g.InitGrid(0, true);
  QStringList names;
  for (int i = 0; i < 500; ++i) names << QStringLiteral("ZOV %1").arg(i);
  for (auto _ : state) {
    g.RemoveAllRow();
    for (int i = 0; i < 500; ++i) g.AddAllRowUsed(std::int16_t(i), names[i], false, true, false);
    g.FinishAdd();
  }
  const int before = g.PropertyWrites();
  g.refreshGrid();
  // An unchanged layout writes nothing.
  state.counters["writes_unchanged"] = double(g.PropertyWrites() - before);
}
BENCHMARK(FileListOf500)->Unit(benchmark::kMillisecond);

// The first listing into a new list, when every row's controls are made.
void FileListOf500First(benchmark::State& state) {
  QStringList names;
  for (int i = 0; i < 500; ++i) names << QStringLiteral("ZOV %1").arg(i);
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<GridTabFile>();
    g->InitGrid(0, true);
    state.ResumeTiming();
    g->RemoveAllRow();
    for (int i = 0; i < 500; ++i) g->AddAllRowUsed(std::int16_t(i), names[i], false, true, false);
    g->FinishAdd();
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FileListOf500First)->Unit(benchmark::kMillisecond);

void UnchangedRefresh(benchmark::State& state) {
  GridTabFile g;
  g.InitGrid(0, true);
  g.RemoveAllRow();
  for (int i = 0; i < 500; ++i) g.AddAllRowUsed(std::int16_t(i), QStringLiteral("ZOV %1").arg(i), false, true, false);
  g.FinishAdd();
  const int before = g.PropertyWrites();
  for (auto _ : state) g.refreshGrid();
  state.counters["writes"] = double(g.PropertyWrites() - before);
}
BENCHMARK(UnchangedRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
