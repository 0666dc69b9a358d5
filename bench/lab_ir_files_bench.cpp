// The current IR's import, whole (dialog answer, read, check, conversion, Ir.tmp written
// atomically): a text IR of 32,769 points and a measured raw IR of 57,600 samples.
// Goals: 40 ms and 20 ms.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "lab/measure/current_ir.h"
#include "lab/shell/state.h"
#include "platform/gui/scripted_gui.h"

namespace {

// Created on first use and removed at program exit. The input files and the import's output share
// it.
QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

QString Put(const char* name, const QByteArray& content) {
  const QString path = Folder().path() + QLatin1Char('/') + QLatin1String(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(content);
  return path;
}

// A text export with comma decimals, as a measurement program writes it.
QByteArray TextIr(int points) {
  QByteArray t = "Frequency\tMagnitude\tPhase\tCoherence\r\nHz\tdB\tdeg\t%\r\n";
  for (int i = 0; i < points; ++i) {
    // The divisor is points - 1, so the last line lands exactly on 24000 Hz. With 32769 points the
    // step is 24000 / 32768, and the second line reads 0,7324.
    const double f = i * 24000.0 / (points - 1);
    t += QByteArray::number(f, 'f', 4).replace('.', ',') + '\t' +
         QByteArray::number(-3.0 * std::sin(f / 1000.0), 'f', 3).replace('.', ',') + '\t' +
         QByteArray::number(std::fmod(f, 360.0) - 180.0, 'f', 2).replace('.', ',') + "\t0,98\r\n";
  }
  return t;
}

QByteArray RawIr(int samples) {
  QByteArray b;
  // The header holds the sample count less one, followed by doubles in the machine's byte order.
  // 57600 samples give 57599 and a file of 460804 bytes.
  const std::int32_t n = samples - 1;
  b.append(reinterpret_cast<const char*>(&n), 4);
  for (int i = 0; i < samples; ++i) {
    // The first 9600 samples are silent; then a cosine decays to 1/e of its size every 2400
    // samples.
    const double v = i < 9600 ? 0.0 : std::exp(-(i - 9600) / 2400.0) * std::cos(i * 0.3);
    b.append(reinterpret_cast<const char*>(&v), 8);
  }
  return b;
}

void Import(benchmark::State& state, const QString& path, std::int64_t units) {
  gui::ScriptedGui g;
  gui::Install(&g);
  AeqFolder = Folder().path();
  InstallFolder = Folder().path();
  for (auto _ : state) {
    // Set again for each pass, because each import asks for the file anew.
    g.ExpectPath(path);
    if (!lab::measure::ImportIr()) state.SkipWithError("import refused");
  }
  gui::Install(nullptr);
  state.counters["points"] = double(units);
}

void TextImport32769(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the file is built once.
  static const QString path = Put("bench.txt", TextIr(32769));
  Import(state, path, 32769);
}
BENCHMARK(TextImport32769)->Unit(benchmark::kMillisecond);

void RawImport57600(benchmark::State& state) {
  static const QString path = Put("bench.irw", RawIr(57600));
  Import(state, path, 57600);
}
BENCHMARK(RawImport57600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
