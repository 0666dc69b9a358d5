// Writes the measurement sweep SW.wav and its inverse ISW.wav into the folder given.
#include <QDir>
#include <QString>

#include <cstdio>

#include "platform/audio/sweep.h"

// Derives the inverse from the same sweep array that it stores, so that the two files match,
// creates the folder with any missing parents, and exits with 2 on wrong arguments or 1 when
// either write fails.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sweep_files <folder>\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);
  const auto sweep = audio::GenerateSweep();
  const auto inverse = audio::GenerateInverseSweep(sweep);
  if (!audio::WriteFloatWav(dir + "/SW.wav", sweep, audio::kSweepRate) ||
      !audio::WriteFloatWav(dir + "/ISW.wav", inverse, audio::kSweepRate)) {
    std::fprintf(stderr, "make_sweep_files: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
