/*
 * Computes the level and band-gain bytes of the dynamic-EQ read. DynEqMeters starts from the
 * scripted bytes and overwrites those of each unit that has an input level, set or moving. The
 * gains come from DynEqBandGain, which evaluates the static curve from the parameter block in
 * device memory.
 */
#include "emulator/dyneq_meters.h"

#include <algorithm>
#include <cmath>

#include "emulator/device.h"

namespace emulator {

namespace {

constexpr std::uint32_t kDynEqBlock = 4223;
constexpr int kBlockBytes = 310;

// Field k (0 mode .. 14 cut ratio) of (unit, band) in device order.
int Field(const std::uint8_t* block, int k, int unit, int band) {
  return block[10 + 20 * k + 5 * unit + band];
}

}  // namespace

// Out-of-range codes are clamped before use. A set unit bypass bit, or bit 7 of field 3, gives 0
// dB whatever the level.
double DynEqBandGain(const std::uint8_t* block, int unit, int band, double l) {
  if (((block[0] >> unit) & 1) != 0) return 0;
  if ((Field(block, 3, unit, band) & 0x80) != 0) return 0;
  const int mode = Field(block, 0, unit, band);
  // Half-dB steps from -30 to 20: code 160 gives a threshold of 0.
  const double t = (std::clamp(Field(block, 1, unit, band), 100, 200) - 100) * 0.5 - 30;
  const double g = std::clamp(Field(block, 11, unit, band), 0, 24) * 0.5;
  const double a = std::clamp(Field(block, 12, unit, band), 0, 24) * 0.5;
  const double rb = 1 + 0.05 * std::clamp(Field(block, 13, unit, band), 0, 60);
  const double rc = 1 + 0.05 * std::clamp(Field(block, 14, unit, band), 0, 60);
  const auto boostAbove = [&] {
    // The level stops counting at top, the larger of the level where the expanded output reaches
    // 20 and the level where full gain does. With t = 0, rb = 2 and g = 12, top is max(10, 8) =
    // 10, so the boost ends at 10 dB.
    const double top = std::max(t + (20 - t) / rb, 20 - g);
    const double x = std::min(l, top);
    return x > t ? std::min((rb - 1) * (x - t), g) : 0.0;
  };
  const auto cutAbove = [&] { return l > t ? -std::min((1 - 1 / rc) * (l - t), a) : 0.0; };
  const auto boostBelow = [&] { return l < t ? std::min((1 - 1 / rb) * (t - l), g) : 0.0; };
  const auto cutBelow = [&] {
    // Mirror image of top, with -40 as the floor of the output.
    const double bottom = std::min(t - (t + 40) / rc, -40 + a);
    const double x = std::max(l, bottom);
    return x < t ? -std::min((rc - 1) * (t - x), a) : 0.0;
  };
  switch (mode) {
    case 0: return boostAbove();
    case 1: return cutAbove();
    case 2: return boostBelow();
    case 3: return cutBelow();
    case 4: return l > t ? boostAbove() : cutBelow();
    case 5: return l > t ? cutAbove() : boostBelow();
    default: return 0;
  }
}

void DynEqMeters(const Device& d, std::uint8_t* out) {
  std::copy(d.dynEq.begin(), d.dynEq.end(), out);
  std::array<std::uint8_t, kBlockBytes> block{};
  d.Read(kDynEqBlock, block.data(), block.size());
  for (int u = 0; u < 4; ++u) {
    std::optional<double> level = d.dynEqLevel[std::size_t(u)];
    // The level swings between -38 and 12 with the count of status reads; u * 1.3 keeps the units
    // out of step.
    if (!level && d.statusScript.movingLevels)
      level = -13 + 25 * std::sin(double(d.statusScript.reads) * 0.05 + u * 1.3);
    if (!level) continue;
    const double l = std::clamp(*level, -46.0, 20.0);
    // Half-dB code: 20 dBu gives 132 and -46 gives 0.
    out[6 * u] = std::uint8_t(std::lround(132 - (20 - l) * 2));
    for (int b = 0; b < 5; ++b) {
      const double gain = DynEqBandGain(block.data(), u, b, std::clamp(l, -40.0, 20.0));
      // 108 stands for 0 dB, so +12 dB reads 132 and -12 dB reads 84. The curve sees no level
      // under -40, although the level meter goes down to -46.
      out[6 * u + 1 + b] = std::uint8_t(std::clamp<long>(std::lround(108 + gain * 2), 0, 255));
    }
  }
}

}  // namespace emulator
