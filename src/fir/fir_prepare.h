#pragma once
// A new FIR of a FIR window made ready for its store: the device codes of its taps, the
// taps read back from them, its name, main tap, mode bit and curves, always as one whole.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fir/fir_curves.h"

namespace fir {

inline constexpr int kFirSlotTaps = 512;

struct PreparedFir {
  std::array<std::int32_t, kFirSlotTaps> Codes{};  // 24-bit patterns; zero past Count
  std::vector<double> Taps;                        // Codes[0..Count-1] as values
  std::int32_t Count = 0;
  QString Name;            // at most 16 characters
  std::int32_t Flag = 0;   // the FIR mode bit: 1 - the analyser's classification
  bool FromLab = false;    // taps of a kind "A" file of the lab
  FirCurves Curves;
};

// Codes through the saturating TapToCode, the analyser's classification and the curves;
// nothing for no tap, more than 512 or a failed computation.
std::optional<PreparedFir> PrepareFir(std::span<const double> coefficients, const QString& name);

// The stored name of a file title: the title less its last four characters; a rest over
// 16 characters becomes its first 13 and three spaces.
QString FirNameFromTitle(const QString& title);

// The 512 taps of a channel as values, and the channel's curves as its FIR window opens
// on them (all 512 taps, the channel's mode bit).
std::vector<double> ChannelTaps(std::int16_t slot, std::int16_t channel);

}  // namespace fir
