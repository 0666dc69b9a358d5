/*
 * Holds fixed tables that pair labels with values by index, snaps a level to its nearest grid
 * step, and remembers which file was stored for which device and channel.
 */
#include "lab/shell/plot_tables.h"

#include "lab/shell/host_state.h"
#include "lab/shell/state.h"

const std::array<double, 10> OctaveBandFreqs{31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
const std::array<QString, 8> SmoothingFractionLabels{
    QStringLiteral("OFF"), QStringLiteral("1"),    QStringLiteral("1/2"),  QStringLiteral("1/3"),
    QStringLiteral("1/6"), QStringLiteral("1/12"), QStringLiteral("1/24"), QStringLiteral("1/48")};
// Entry i belongs to label i, with 0 for OFF.
const std::array<double, 8> SmoothingFractionValues{0, 1, 0.5, 0.333, 0.166, 0.0833, 0.0416, 0.0208};
const std::array<QString, 4> CorrBwFractionLabels{QStringLiteral("1"), QStringLiteral("1/2"),
                                                  QStringLiteral("1/3"), QStringLiteral("1/6")};
const std::array<double, 4> CorrBwFractionValues{1, 0.5, 0.333, 0.166};

std::int16_t GetTargetLevelIndex(double level) {
  auto at = [](int i) { return i / 2.0 - 50.0; };
  for (int i = 0; i <= 200; ++i) {
    if (at(i) < level) continue;
    // Index 0 must be caught here, as it has no step before it to compare with.
    if (at(i) == level || i == 0) return std::int16_t(i);
    // A level of 0.2 stops at step 101 (0.5 dB) and returns 100, as 0.3 isn't less than 0.2.
    return std::int16_t(at(i) - level < level - at(i - 1) ? i : i - 1);
  }
  return 200;
}

bool IsUploadedAeq(const QString& session, const QString& file) {
  // A ZOV stored into another channel or device is not the one in this channel.
  return session == UploadedSession && file == UploadedAeqFile && UploadedSlot == LabDeviceIndex &&
         UploadedChannel == LabChannel;
}

void SetUploadedAeq(const QString& session, const QString& file) {
  UploadedSession = session;
  UploadedAeqFile = file;
  UploadedSlot = LabDeviceIndex;
  UploadedChannel = LabChannel;
}
