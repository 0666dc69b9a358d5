#pragma once
// A slot with a program to compute responses from, and the engine's state reset around
// every test.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <span>
#include <vector>

#include "filters/biquad.h"
#include "filters/state.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"

namespace filters_test {

inline constexpr std::int16_t kSlot = 1;
inline constexpr int k3000Hz = 1024;  // grid point of 3000 Hz

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void ResetAll() {
    ResetImageState();
    ResetDeviceTable();
    ResetFilterState();
    DeviceTable[kSlot].InUse = -1;
    DeviceTable[kSlot].ModelType = 9;  // 4 x 8 with plug-in
  }

  ProgramRecord& Rec() { return ProgramTable[kSlot]; }

  // A PEQ band: type, frequency (Hz), Q code, gain code (30 = 0 dB), bypass bit.
  void SetBand(int ch, int band, int type, int freq, int qCode, int gainCode,
               bool bypass = false) {
    const auto gain = std::uint8_t(gainCode | (bypass ? 128 : 0));
    if (ch < 4) {
      Rec().InpPeqType(ch, band) = std::uint8_t(type);
      Rec().InpPeqFreqHigh(ch, band) = std::uint8_t(freq >> 8);
      Rec().InpPeqFreqLow(ch, band) = std::uint8_t(freq & 255);
      Rec().InpPeqQ(ch, band) = std::uint8_t(qCode);
      Rec().InpPeqGain(ch, band) = gain;
    } else {
      const int o = ch - 4;
      Rec().OutPeqType(o, band) = std::uint8_t(type);
      Rec().OutPeqFreqHigh(o, band) = std::uint8_t(freq >> 8);
      Rec().OutPeqFreqLow(o, band) = std::uint8_t(freq & 255);
      Rec().OutPeqQ(o, band) = std::uint8_t(qCode);
      Rec().OutPeqGain(o, band) = gain;
    }
  }

  // Both slope bytes of crossover mode `mode` (0, 1 or 3) and the two frequencies.
  void SetXover(int ch, int mode, int hpCode, int hpFreq, int lpCode, int lpFreq) {
    const int o = ch - 4;
    Rec().OutXoverMode(o) = std::uint8_t(mode);
    Rec().OutHpFreqHigh(o) = std::uint8_t(hpFreq >> 8);
    Rec().OutHpFreqLow(o) = std::uint8_t(hpFreq & 255);
    Rec().OutLpFreqHigh(o) = std::uint8_t(lpFreq >> 8);
    Rec().OutLpFreqLow(o) = std::uint8_t(lpFreq & 255);
    auto& hp = mode == 1 ? Rec().OutHpSlopeXal(o) : mode == 3 ? Rec().OutHpSlopeMixed(o) : Rec().OutHpSlope(o);
    auto& lp = mode == 1 ? Rec().OutLpSlopeXal(o) : mode == 3 ? Rec().OutLpSlopeMixed(o) : Rec().OutLpSlope(o);
    hp = std::uint8_t(hpCode);
    lp = std::uint8_t(lpCode);
  }

  void SetGainWord(int ch, int raw) {
    if (ch < 4) {
      Rec().InpGainHigh(ch) = std::uint8_t(raw >> 8);
      Rec().InpGainLow(ch) = std::uint8_t(raw & 255);
    } else {
      Rec().OutGainHigh(ch - 4) = std::uint8_t(raw >> 8);
      Rec().OutGainLow(ch - 4) = std::uint8_t(raw & 255);
    }
  }
};

inline std::vector<float> Copy(std::span<const float> s) { return {s.begin(), s.end()}; }

inline bool AllFinite(std::span<const float> s) {
  for (float v : s)
    if (!std::isfinite(v)) return false;
  return true;
}

inline bool AllZero(std::span<const float> s) {
  for (float v : s)
    if (v != 0.0f) return false;
  return true;
}

// H(e^jw) of a section evaluated directly, for comparisons.
inline std::complex<double> DirectResponse(const BiquadRecord& r, double f, double fs = 96000) {
  const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f / fs);
  return (r.b0 + r.b1 * z1 + r.b2 * z1 * z1) / (1.0 - r.a1 * z1 - r.a2 * z1 * z1);
}

// Difference of two angles in degrees, folded into -180..180.
inline double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace filters_test
