/*
 * Stores generator and analyser settings in device memory, and derives the status level and the
 * spectrum from those bytes on request. HandleGeneratorCommand writes them; the other two
 * functions only read, so a reading follows the latest settings without further state. The handler
 * indexes the payload directly and needs a frame of at least 12 bytes.
 */
#include "emulator/generator_rta.h"

#include "emulator/device.h"

#include <algorithm>
#include <cmath>

namespace emulator {

namespace {

constexpr std::uint32_t kEnable = 64, kType = 65, kLevel = 66, kMask = 93, kMode = 94;

std::uint8_t Level(float dBu, float floor, int maxCode) {
  // Codes are half-dB steps above the floor: -10 dBu over a floor of -60 gives 100.
  return std::uint8_t(std::clamp(int(std::lround((dBu - floor) * 2.0f)), 0, maxCode));
}

}  // namespace

bool HandleGeneratorCommand(Device& d, const std::vector<std::uint8_t>& f) {
  const std::uint8_t* a = f.data() + 4;
  std::vector<std::uint8_t>& m = d.memory;
  switch (f[3]) {
    case 36:
      m[kEnable] = a[0], m[kType] = a[1], m[kLevel] = a[2], m[kMask] = a[3], m[kMode] = a[4];
      m[kPluginArea + 20] = a[5], m[kPluginArea + 21] = a[6];
      return true;
    case 37:
      for (int k = 0; k < 4; ++k) m[kPluginArea + 83 + std::uint32_t(k)] = a[k];
      return true;
    case 8:
      if (a[0] != 2) return false;
      m[kPluginArea + 22] = a[2] != 0 ? 1 : 0;
      return true;
    case 9:
      if (a[0] != 2) return false;
      // Five tables of 12 bytes, one per field: band 3's second field lands at offset 23 + 12 + 3
      // = 38.
      if (a[2] < 12)
        for (int k = 0; k < 5; ++k) m[kPluginArea + 23 + std::uint32_t(12 * k) + a[2]] = a[3 + k];
      return true;
    default: return false;
  }
}

std::uint8_t GeneratorStatusLevel(const Device& d) {
  if (d.memory[kEnable] == 0) return 0;
  return Level(float(d.memory[kLevel]) - 30.0f, -60.0f, 127);
}

void RtaSpectrum(const Device& d, std::uint8_t* out) {
  std::fill_n(out, 62, 0);
  const std::vector<std::uint8_t>& m = d.memory;
  const int genMode = m[kMode], rtaMode = m[kPluginArea + 84], channel = m[kPluginArea + 83];
  const bool feeds = m[kEnable] != 0 && channel < 8 && (m[kMask] >> channel & 1) != 0 &&
                     (genMode < 2) == (rtaMode < 2);
  if (!feeds) return;
  // Gain code 12 is 0 dB, so level code 40 with it gives 10 dBu; codes above 24 count as 24.
  const float level = float(m[kLevel]) - 30.0f + float(std::min<int>(m[kPluginArea + 85], 24)) - 12.0f;
  out[0] = Level(level, -40.0f, 127);
  const int type = m[kType];
  static const int sineBands[4] = {16, 28, 34, 48};  // 125 Hz, 500 Hz, 1 kHz, 5 kHz
  for (int b = 0; b < 61; ++b) {
    float band = level;
    if (type == 0 || type == 2) band = level + 0.5f * float(b - 34);
    if (type == 4) {
      const int sine = sineBands[std::min<int>(m[kPluginArea + 20], 3)];
      // Skipped bands keep the zero from the fill above.
      if (b != sine) continue;
    }
    out[1 + b] = Level(band, -49.0f, 255);
  }
}

}  // namespace emulator
