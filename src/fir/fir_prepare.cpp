/*
 * Turns coefficients into a complete PreparedFir, and stored tap codes back into values.
 * PrepareFir rounds to device codes first, so the classification and curves describe the codes and
 * not the input. It works on the shared FirAnalyser, whose response must be computed before it is
 * classified.
 */
#include "fir/fir_prepare.h"

#include "fir/state.h"
#include "link/image/state.h"
#include "ui/common/tap_code.h"

namespace fir {

std::optional<PreparedFir> PrepareFir(std::span<const double> coefficients, const QString& name) {
  const int n = int(coefficients.size());
  if (n < 1 || n > kFirSlotTaps) return std::nullopt;
  PreparedFir f;
  f.Count = n;
  f.Name = name.left(16);
  f.Taps.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    f.Codes[std::size_t(i)] = ui::TapToCode(coefficients[std::size_t(i)]);
    f.Taps[std::size_t(i)] = ui::TapCodeToValue(f.Codes[std::size_t(i)]);
  }
  if (FirAnalyser.ComputeResponse(f.Taps, 16384, 48000) != 0) return std::nullopt;
  const std::int32_t r = FirAnalyser.ClassifyResponse(FirAnalyser.ResponsePhase(), FirAnalyser.ResponseMagnitude());
  f.Flag = 1 - r;
  if (!ComputeFirCurves(f.Taps, n, f.Flag, f.Curves)) return std::nullopt;
  return f;
}

QString FirNameFromTitle(const QString& title) {
  QString name = title.left(std::max<qsizetype>(0, title.size() - 4));
  // A rest of 20 characters keeps 13 and gains three blanks, 16 in all.
  if (name.size() > 16) name = name.left(13) + QStringLiteral("   ");
  return name;
}

std::vector<double> ChannelTaps(std::int16_t slot, std::int16_t channel) {
  std::vector<double> t(kFirSlotTaps, 0.0);
  // A slot or channel out of range yields 512 zeros, never a shorter vector.
  if (!image::IsValidSlot(slot) || channel < 0 || channel >= image::kChannelCount) return t;
  const image::FirTaps& w = FirTable[std::size_t(slot)].Taps[std::size_t(channel)];
  for (int i = 0; i < kFirSlotTaps; ++i) t[std::size_t(i)] = ui::TapCodeToValue(w[std::size_t(i)]);
  return t;
}

}  // namespace fir
