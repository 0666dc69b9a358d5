// The packed blocks and record images of a full project: 32 slots, each with its 4096-byte
// system data and program block, its 28,672-byte plug-in block and its FirRecord image.

#include "link/image/file_images.h"
#include "platform/filetransform/packed_block.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using filetransform::BlockWords;
using filetransform::Bytes;
using filetransform::RecordReader;
using filetransform::RecordWriter;

// Each slot contributes two blocks, so a project has 64 blocks holding 1,048,576 plain bytes.
constexpr int kSlots = 32;

// As the formats fill them: the used part with device-like values, zeros after.
Bytes Block(std::size_t size, std::size_t used, unsigned seed) {
  // A fixed seed gives the same bytes in every run, which keeps packed sizes and times comparable.
  // The used values stay between 0 and 39.
  std::mt19937 rng(seed);
  Bytes b(size, 0);
  for (std::size_t i = 0; i < used; ++i) b[i] = std::uint8_t(rng() % 40);
  return b;
}

// The blocks alternate, the 4096-byte one first and then the plug-in block of the same slot. In
// the latter, bytes 4096 to 8703 take any value, so they pack far worse than the small values
// before them and the zeros after them.
std::vector<Bytes> ProjectBlocks() {
  std::vector<Bytes> blocks;
  for (int s = 0; s < kSlots; ++s) {
    blocks.push_back(Block(4096, 2112, unsigned(s)));
    Bytes app = Block(28672, 4096, unsigned(100 + s));
    std::mt19937 rng{unsigned(s)};
    for (std::size_t i = 4096; i < 8704; ++i) app[i] = std::uint8_t(rng());  // taps: noise
    blocks.push_back(std::move(app));
  }
  return blocks;
}

void BM_PackProjectBlocks(benchmark::State& state) {
  const auto blocks = ProjectBlocks();
  std::size_t plain = 0, packed = 0;
  for (auto _ : state) {
    // A new writer in each pass keeps the output from growing, so the size noted last is that of
    // one project.
    RecordWriter w;
    for (const Bytes& b : blocks) filetransform::WritePackedBlock(w, b, BlockWords::Int16PackedPlain);
    packed = w.Data().size();
    benchmark::DoNotOptimize(w.Data().data());
  }
  for (const Bytes& b : blocks) plain += b.size();
  state.counters["plain_bytes"] = double(plain);
  state.counters["packed_bytes"] = double(packed);
}

void BM_UnpackProjectBlocks(benchmark::State& state) {
  RecordWriter w;
  for (const Bytes& b : ProjectBlocks()) filetransform::WritePackedBlock(w, b, BlockWords::Int16PackedPlain);
  for (auto _ : state) {
    RecordReader r(w.Data());
    // Reads as many blocks as were written, with the same word format. The reader moves on through
    // the data, so each pass needs a new one to begin at the start.
    for (int i = 0; i < 2 * kSlots; ++i) benchmark::DoNotOptimize(filetransform::ReadPackedBlock(r, BlockWords::Int16PackedPlain));
  }
  state.counters["packed_bytes"] = double(w.Data().size());
}

void BM_FirRecordImages(benchmark::State& state) {
  // Both records live on the heap, and the one read into is reused, so their allocation is not
  // timed.
  auto fir = std::make_unique<FirRecord>();
  std::mt19937 rng(3);
  for (auto& t : fir->Taps)
    for (auto& v : t) v = std::int32_t(rng() & 0xFFFFFF);
  for (int n = 0; n < 32; ++n) fir->ProgramNames[std::size_t(n)] = "PROGRAM NAME " + QString::number(n);
  auto back = std::make_unique<FirRecord>();
  std::size_t bytes = 0;
  for (auto _ : state) {
    RecordWriter w;
    for (int s = 0; s < kSlots; ++s) WriteFirRecord(w, *fir);
    // Reads back what this pass has just written, so the time covers both directions for all 32
    // records.
    RecordReader r(w.Data());
    for (int s = 0; s < kSlots; ++s) ReadFirRecord(r, *back);
    bytes = w.Data().size();
  }
  state.counters["records"] = kSlots;
  state.counters["image_bytes"] = double(bytes);
}

BENCHMARK(BM_PackProjectBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackProjectBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirRecordImages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
