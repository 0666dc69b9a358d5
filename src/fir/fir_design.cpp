/*
 * Holds the rules for an output FIR's design settings and runs the designer on them. Settings come
 * from the program bytes, are adjusted as the user edits windows and band edges, and end in
 * DesignOutputFir, which returns coefficients or nothing. The designer is one shared object, so
 * its result is copied out right after each design.
 */
#include "fir/fir_design.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "fir/state.h"
#include "link/image/state.h"
#include "ui/common/numbers.h"
#include "ui/common/numeric_entry.h"

namespace fir {

OutFirDesign ReadOutFirDesign(std::int16_t slot, int o) {
  OutFirDesign d;
  if (!image::IsValidSlot(slot) || o < 0 || o > 7) return d;
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  const int type = p.OutFirType(o);
  // Types 0 to 2 pass through; 3 and above all become 4, external.
  d.Type = type <= 2 ? std::int16_t(type) : std::int16_t(kExternal);
  d.TapsIndex = FirTapCountToIndex(p.OutFirTapsHigh(o), p.OutFirTapsLow(o));
  d.LowHz = std::int16_t(p.OutFirHpFreq(o, 0) * 256 + p.OutFirHpFreq(o, 1));
  d.HighHz = std::int16_t(p.OutFirLpFreq(o, 0) * 256 + p.OutFirLpFreq(o, 1));
  d.Window = std::int16_t(std::min<int>(p.OutFirWindow(o), 10));
  d.AttIndex = std::int16_t(std::min<int>(p.OutFirAttenuation(o), 99));
  return d;
}

AttChoice AttenuationForWindow(int window, std::int16_t attIndex, bool listEnabled) {
  // Attenuation index of the windows with a fixed one; -1 where the list is free.
  static constexpr std::int16_t kFixed[11] = {0, -1, -1, 22, 32, 54, 87, 51, 91, 43, -1};
  // The test below is for 0 and above because index 0, 21 dB, is a real fixed choice of window 0.
  const std::int16_t fixed = window >= 0 && window <= 10 ? kFixed[window] : -1;
  if (fixed >= 0) return {fixed, false};
  // While the list is locked its index belongs to the fixed window, not to the user. Going from
  // window 3 (index 22, 43 dB) to window 1 therefore gives index 59, 80 dB; between two free
  // windows the index stays.
  return {listEnabled ? attIndex : std::int16_t(59), true};
}

std::optional<std::int16_t> FrequencyFromText(const QString& text) {
  double v = 0;
  try {
    v = ParseExponentNumber(text.trimmed());
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // Infinity is refused here rather than clamped, and NaN would pass through the clamp.
  if (!std::isfinite(v)) return std::nullopt;
  // Clamping before the cast keeps large entries within 16 bits: 1e9 becomes 20000. Halves round
  // to even in the default rounding mode, so 1000.5 gives 1000.
  return std::int16_t(std::nearbyint(std::clamp(v, double(kMinFirHz), double(kMaxFirHz))));
}

void TakeBandEdges(OutFirDesign& d, std::array<QString, 2>& texts) {
  const auto take = [&texts](int box, std::int16_t& field) {
    // The text is rewritten even when it was refused, so the box shows the value in force.
    field = FrequencyFromText(texts[std::size_t(box)]).value_or(field);
    texts[std::size_t(box)] = QString::number(field);
  };
  if (d.Type == kHighPass || d.Type == kBandPass) take(0, d.LowHz);
  if (d.Type == kLowPass || d.Type == kBandPass) take(1, d.HighHz);
}

void GiveWayLow(OutFirDesign& d) {
  // With the upper edge at 2000, an entry of 2500 becomes 1999, which keeps the band at least 1 Hz
  // wide.
  if (d.Type == kBandPass && d.LowHz >= d.HighHz) d.LowHz = std::int16_t(d.HighHz - 1);
}

void GiveWayHigh(OutFirDesign& d) {
  if (d.Type == kBandPass && d.HighHz <= d.LowHz) d.HighHz = std::int16_t(d.LowHz + 1);
}

QString DesignName(std::int16_t type) {
  switch (type) {
    case kLowPass: return QStringLiteral("Low Pass");
    case kHighPass: return QStringLiteral("High Pass");
    case kBandPass: return QStringLiteral("Band Pass");
    default: return {};
  }
}

std::optional<DesignedFir> DesignOutputFir(const OutFirDesign& d) {
  // Low and high pass have a single cut-off, passed in f1; f2 then stays at the upper limit.
  double f1 = 0, f2 = kMaxFirHz;
  switch (d.Type) {
    case kLowPass: f1 = d.HighHz; break;
    case kHighPass: f1 = d.LowHz; break;
    case kBandPass: f1 = d.LowHz; f2 = d.HighHz; break;
    default: return std::nullopt;
  }
  if (FirDesignEngine.DesignFir(d.Taps(), d.Type, f1, f2, d.Window, d.AttenuationDb(), false) != 0) return std::nullopt;
  const std::vector<double>& c = FirDesignEngine.Coefficients();
  // An empty or over-long result counts as a refusal, so callers get 1 to 512 coefficients.
  if (c.empty() || c.size() > 512) return std::nullopt;
  return DesignedFir{c, DesignName(d.Type)};
}

}  // namespace fir
