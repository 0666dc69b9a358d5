#include "lab/params/ir_sound.h"

#include <algorithm>
#include <cmath>

#include "ui/language/language.h"

namespace lab {

namespace {

// The floor of the raw conversion: a response that never rises above it held nothing.
constexpr double kFloorDb = -200.0;
constexpr double kFloorLin = 1e-10;

bool AllFinite(std::span<const double> v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

bool FrequenciesRise(std::span<const double> freq) {
  return std::adjacent_find(freq.begin(), freq.end(), [](double a, double b) { return !(b > a); }) == freq.end();
}

bool RawIrHoldsSound(std::span<const double> samples) {
  if (samples.empty() || !AllFinite(samples)) return false;
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  const double peak = std::max(std::fabs(*lo), std::fabs(*hi));
  return *hi > *lo && peak > kFloorLin;
}

bool IrHoldsSound(std::span<const double> freq, std::span<const double> magn, std::span<const double> phase) {
  if (freq.empty() || magn.size() != freq.size() || phase.size() != freq.size()) return false;
  if (!AllFinite(freq) || !AllFinite(magn) || !AllFinite(phase)) return false;
  // One frequency throughout, or one going back, is no response the engine can read.
  if (!FrequenciesRise(freq)) return false;
  return *std::max_element(magn.begin(), magn.end()) > kFloorDb;
}

QString SilentIrText() { return GetLangText(QStringLiteral("StrIrSilent")); }

QString RefusedIrText(std::span<const double> freq) {
  return FrequenciesRise(freq) ? SilentIrText() : GetLangText(QStringLiteral("StrIrFreqNotRising"));
}

}  // namespace lab
