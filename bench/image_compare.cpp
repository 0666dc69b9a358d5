// Compares what Dravik holds of a processor (a slot of a project file it saved) with what the
// processor holds (a memory dump of dravik-emulator --dump-memory), byte for byte: the
// system data and current program (0..2111), each channel's FIR taps and each stored
// program's name and protection byte. Prints each part that differs with its first
// differing offset; exit status 0 when all are equal, 1 when any differs, 2 on bad input.
// Usage: bench_image_compare PROJECT.prj SLOT(1..32) DEVICE.bin

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "link/image/fir_record.h"
#include "link/image/file_images.h"
#include "link/image/memory_map.h"
#include "platform/fileio/file_io.h"
#include "programs/project_file.h"

namespace {

// The first offset where the two differ, -1 when equal.
long FirstDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return long(i);
  return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_image_compare PROJECT.prj SLOT DEVICE.bin\n");
    return 2;
  }
  const int slot = std::atoi(argv[2]);
  const fileio::ReadResult project = fileio::ReadWholeFile(QString::fromLocal8Bit(argv[1]));
  const fileio::ReadResult dump = fileio::ReadWholeFile(QString::fromLocal8Bit(argv[3]));
  if (slot < 1 || slot > 32 || !project.Ok() || !dump.Ok() ||
      dump.Bytes.size() < std::size_t(image::StoredProgramBase(image::kStoredProgramCount))) {
    std::fprintf(stderr, "bench_image_compare: bad slot or unreadable file\n");
    return 2;
  }
  const auto parsed = programs::ParseProjectFile(project.Bytes);
  if (!parsed) {
    std::fprintf(stderr, "bench_image_compare: %s is no project file\n", argv[1]);
    return 2;
  }
  const programs::ProjectSlot& s = parsed->Slots[std::size_t(slot - 1)];
  const std::span<const std::uint8_t> memory(dump.Bytes);
  int differ = 0;
  auto report = [&](const std::string& part, long at) {
    if (at < 0) return;
    ++differ;
    std::printf("%s differs from offset %ld\n", part.c_str(), at);
  };

  std::printf("slot %d: \"%s\" in use %d\n", slot, s.Device.DeviceName.toUtf8().constData(), int(s.Device.InUse));
  report("system data and current program",
         FirstDifference(std::span(s.Block).first(image::kDeviceBlockUsed), memory.first(image::kDeviceBlockUsed)));
  for (int ch = 0; ch < image::kChannelCount; ++ch) {
    std::vector<std::uint8_t> taps(image::kFirTapBytes);
    image::PackFirTaps(s.Fir.Taps[std::size_t(ch)], std::span<std::uint8_t, image::kFirTapBytes>(taps));
    report("FIR taps of channel " + std::to_string(ch),
           FirstDifference(taps, memory.subspan(std::size_t(image::FirTapsAddress(ch)), image::kFirTapBytes)));
  }
  FirRecord device;
  for (int n = 0; n < image::kStoredProgramCount; ++n) {
    image::UnpackStoredProgramName(
        memory.subspan(std::size_t(image::StoredProgramNameAddress(n))).first<image::kStoredProgramNameBytes>(),
        device, n);
    const std::size_t i = std::size_t(n);
    if (device.ProgramNames[i] != s.Fir.ProgramNames[i] || device.ProgramFlags[i] != s.Fir.ProgramFlags[i]) {
      ++differ;
      std::printf("stored program %d: device \"%s\" flag %d, Dravik \"%s\" flag %d\n", n + 1,
                  device.ProgramNames[i].toUtf8().constData(), int(device.ProgramFlags[i]),
                  s.Fir.ProgramNames[i].toUtf8().constData(), int(s.Fir.ProgramFlags[i]));
    }
  }
  std::printf(differ == 0 ? "equal\n" : "%d parts differ\n", differ);
  return differ == 0 ? 0 : 1;
}
