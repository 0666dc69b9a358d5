/*
 * Turns the crossover bytes of an output into magnitude and phase curves, for the 96 kHz display
 * grid or as a 48 kHz prototype. ReadXoverParams picks the frequency and slope code, the frequency
 * is clamped, and the side is then evaluated either as a cascade of low or high-pass sections or,
 * for NXF codes, from two all-passes. The cached entry points share Compute and write into the
 * curve banks; XoverSidePrototype runs the same evaluation on the caller's own spans, without a
 * slot. The design rate is a global flag, so a guard must be alive before any section is designed.
 */
#include "filters/xover_response.h"

#include <algorithm>
#include <vector>

#include "filters/grid_access.h"
#include "filters/section_response.h"
#include "filters/stage_eval.h"
#include "filters/state.h"
#include "link/image/state.h"
#include "tables/value_tables.h"

namespace filters {

// Two neighbouring entries per output: channel 5 low pass gives (5 - 4) * 2 + 1 = 3, and channel
// 11 low pass gives 15, the last one.
int XoverCurveIndex(int channel, int side) {
  if (channel < 4 || channel > 11 || side < 0 || side > 1) return -1;
  return (channel - 4) * 2 + side;
}

namespace {

constexpr int kFirstNxfCode = 15;
constexpr int kLastNxfCode = 22;

// Only the first `count` sections are designed; the rest must not be evaluated.
struct Slope {
  int count = 0;
  std::array<BiquadRecord, 4> sections;
};

// The cascade of a slope code 1..12 (none for the other codes).
Slope DesignSlope(int code, std::int16_t side, double f) {
  // Both helpers design at the rate Rate48kMode selects at the time of the call.
  auto first = [&] { return DesignLowHighPass(1, side, f, 1.0); };
  auto second = [&](double q) { return DesignLowHighPass(2, side, f, q); };
  Slope s;
  auto& x = s.sections;
  switch (code) {
    case 1: x[0] = first(); s.count = 1; break;
    case 2: x[0] = second(0.707); s.count = 1; break;
    // Copying a section applies the same response twice, which squares its magnitude. Codes 7 and
    // 12 use this too.
    case 3: x[0] = first(); x[1] = x[0]; s.count = 2; break;
    case 4: x[0] = second(0.48); s.count = 1; break;
    // Section orders add up: this is one first-order and one second-order section, third order in
    // all, while code 12 reaches eighth order with four second-order ones.
    case 5: x[0] = first(); x[1] = second(1.0); s.count = 2; break;
    case 6: x[0] = second(0.54); x[1] = second(1.3); s.count = 2; break;
    case 7: x[0] = second(0.707); x[1] = x[0]; s.count = 2; break;
    case 8: x[0] = second(0.54); x[1] = second(0.806); s.count = 2; break;
    case 9: x[0] = second(0.518); x[1] = second(0.7); x[2] = second(1.932); s.count = 3; break;
    case 10: x[0] = second(0.54); x[1] = second(0.707); x[2] = second(1.3); s.count = 3; break;
    case 11:
      x[0] = second(0.51); x[1] = second(0.6); x[2] = second(0.9); x[3] = second(2.583);
      s.count = 4;
      break;
    case 12: x[0] = second(0.54); x[1] = x[0]; x[2] = second(1.3); x[3] = x[2]; s.count = 4; break;
    default: break;
  }
  return s;
}

bool IsNxf(int code) { return code >= kFirstNxfCode && code <= kLastNxfCode; }
// Codes 0, 13, 14 and codes outside the table design nothing: the side is flat.
bool HasSections(int code) { return (code >= 1 && code <= 12) || IsNxf(code); }

// Evaluates the side into the zeroed pair (display grid or 48 kHz prototype). False when
// the evaluation fails.
bool EvaluateSide(const FilterParams& p, std::int16_t side, bool prototype,
                  std::span<float> magnitude, std::span<float> phase, double nxfFactor = 0.0) {
  // Callers must have passed the code through HasSections. Any code without a cascade goes on to
  // the NXF branch, where code 0 would index the factor table at -15.
  const int code = p.Type;
  const Slope slope = DesignSlope(code, side, p.Frequency);
  const double fs = prototype ? kPrototypeRate : kDisplayRate;
  if (slope.count > 0) {
    const auto sections = std::span(slope.sections).first(std::size_t(slope.count));
    // A section that fails counts as 0 dB inside the cascade, so this path has no failure to
    // report.
    CascadeCurves(sections, fs, magnitude, phase);
    return true;
  }
  {
    const BiquadRecord a = DesignAllPass(1, p.Frequency, 1.0);
    // A factor above 0 from the caller wins; otherwise code 15 takes table entry 0 and code 22
    // entry 7.
    const double k = nxfFactor > 0.0 ? nxfFactor : NxfXoverFactors[std::size_t(code - kFirstNxfCode)];
    const BiquadRecord b = DesignAllPass(2, p.Frequency, k);
    try {
      NxfCurves(side, a, b, prototype, magnitude, phase);
    } catch (const NumericFailure&) {
      // The curves may be partly written at this point, so both callers zero them again on false.
      return false;
    }
  }
  return true;
}

// Bytes can hold 0 to 65535 Hz. A high pass at 0 is designed at 10 Hz, a low pass at 20 Hz, and
// 65535 becomes 40000 for display or 20000 for a prototype.
double ClampFrequency(double f, std::int16_t side, double max) {
  return std::clamp(f, side == 0 ? kHighPassMinFrequency : kLowPassMinFrequency, max);
}

// Both curves of the pair to zero; an entry never written reads as zeros and stays free.
void ZeroPair(CurveBank& m, CurveBank& p, int slot, int index) {
  // The check comes first because Write would take up storage for a side that has always been
  // flat. If just one of the two is allocated, both are written so that the pair stays together.
  if (m.Allocated(slot, index) || p.Allocated(slot, index))
    ZeroCurves(m.Write(slot, index), p.Write(slot, index));
}

void Compute(std::int16_t slot, std::int16_t channel, std::int16_t side, bool prototype) {
  const int index = XoverCurveIndex(channel, side);
  if (!image::IsValidSlot(slot) || index < 0) return;
  CurveBank& mBank = prototype ? XoverProtoMagnitude : CurveBankMagnitude;
  CurveBank& pBank = prototype ? XoverProtoPhase : CurveBankPhase;
  FilterParams p = ReadXoverParams(slot, channel, side);
  // Zeroing comes before the slope test: a side switched to flat returns on the next line and
  // would otherwise keep showing its old curve.
  ZeroPair(mBank, pBank, slot, index);
  if (!HasSections(p.Type)) return;
  p.Frequency = ClampFrequency(p.Frequency, side,
                               prototype ? kPrototypeMaxFrequency : kXoverMaxFrequency);
  // Must stand before EvaluateSide, which designs the sections. It also sets the display rate when
  // `prototype` is false, and restores the earlier flag on every way out.
  const DesignRateGuard rate(prototype);
  auto magnitude = mBank.Write(slot, index);
  auto phase = pBank.Write(slot, index);
  if (!EvaluateSide(p, side, prototype, magnitude, phase)) ZeroCurves(magnitude, phase);
}

}  // namespace
}  // namespace filters

FilterParams ReadXoverParams(std::int16_t slot, std::int16_t channel, std::int16_t side) {
  FilterParams p;
  // An invalid slot or side gets the default parameters, and ProgramTable is not indexed.
  if (!image::IsValidSlot(slot) || filters::XoverCurveIndex(channel, side) < 0) return p;
  const ProgramRecord& rec = ProgramTable[std::size_t(slot)];
  const int o = channel - 4;
  const bool high = side == 0;
  // High byte first: 3 and 232 give 3 * 256 + 232 = 1000 Hz.
  p.Frequency = high ? rec.OutHpFreqHigh(o) * 256 + rec.OutHpFreqLow(o)
                     : rec.OutLpFreqHigh(o) * 256 + rec.OutLpFreqLow(o);
  // Each mode keeps its slope in its own field, so switching modes changes the code used without
  // overwriting the others.
  switch (rec.OutXoverMode(o)) {
    case 0: p.Type = high ? rec.OutHpSlope(o) : rec.OutLpSlope(o); break;
    case 1: p.Type = high ? rec.OutHpSlopeXal(o) : rec.OutLpSlopeXal(o); break;
    case 3: p.Type = high ? rec.OutHpSlopeMixed(o) : rec.OutLpSlopeMixed(o); break;
    default: p.Type = 0; break;  // FIR mode has no slope
  }
  p.Gain = 0.0;
  p.Q = 1.0;
  p.Bypass = 0;
  return p;
}

void CalcXoverResponse(std::int16_t slot, std::int16_t channel, std::int16_t side) {
  filters::Compute(slot, channel, side, false);
}

void CalcXoverResponse48k(std::int16_t slot, std::int16_t channel, std::int16_t side) {
  filters::Compute(slot, channel, side, true);
}

bool XoverSidePrototype(int code, std::int16_t side, double frequency, double nxfFactor,
                        std::span<float> magnitude, std::span<float> phase) {
  using namespace filters;
  // Both curves are cut to the shorter span and to the prototype grid, so a longer span keeps its
  // tail untouched.
  const std::size_t n = std::min({magnitude.size(), phase.size(), std::size_t(kPrototypePoints)});
  magnitude = magnitude.first(n);
  phase = phase.first(n);
  ZeroCurves(magnitude, phase);
  // A flat side is a valid result: it returns true with zeros, while false is kept for a failed
  // evaluation.
  if (!HasSections(code)) return true;
  FilterParams p;
  // The narrowing loses nothing, since HasSections has limited the code to 1..22.
  p.Type = std::int16_t(code);
  p.Frequency = ClampFrequency(frequency, side, kPrototypeMaxFrequency);
  const DesignRateGuard rate(true);
  if (EvaluateSide(p, side, true, magnitude, phase, nxfFactor)) return true;
  ZeroCurves(magnitude, phase);
  return false;
}
