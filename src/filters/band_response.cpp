/*
 * Turns the five stored bytes of a PEQ band into parameters, designs one biquad from them and
 * evaluates it into response curves. CalcBandResponse runs the whole path for a slot and leaves
 * magnitude and phase in the shared curve banks, while CalcBandMagnitude takes ready parameters
 * and fills the caller's span. Both turn away bypassed and unknown types, clamp frequency and
 * gain, and set the rate guard before DesignBand, which checks no ranges itself.
 */
#include "filters/band_response.h"

#include <algorithm>

#include "filters/grid_access.h"
#include "filters/stage_eval.h"
#include "filters/state.h"
#include "link/image/state.h"
#include "tables/value_tables.h"

namespace filters {

// Inputs take 4 x 31 entries (0..123), outputs 8 x 8 after them (124..187); channel 5, band 2 is
// 124 + 8 + 2 = 134. The channel sums compute the same layout by hand, so both must change
// together.
int BandCurveIndex(int channel, int band) {
  if (channel >= 0 && channel <= 3 && band >= 0 && band <= 30) return channel * 31 + band;
  if (channel >= 4 && channel <= 11 && band >= 0 && band <= 7) return 124 + (channel - 4) * 8 + band;
  return -1;
}

namespace {

// Zeros for a curve; one never written reads as zeros already and stays unallocated.
void ZeroEntry(CurveBank& bank, int slot, int entry) {
  if (bank.Allocated(slot, entry)) {
    auto c = bank.Write(slot, entry);
    std::fill(c.begin(), c.end(), 0.0f);
  }
}

// Types 1..6, 13 and 14 double as the kind numbers of their design functions. The second-order
// passes 8 and 11 use a fixed Q of 0.707, 9 and 12 the band's own.
BiquadRecord DesignBand(const FilterParams& p) {
  const double f = p.Frequency, q = p.Q, g = p.Gain;
  switch (p.Type) {
    case 0: return DesignBell(f, q, g);
    case 1: case 2: case 3: case 4: case 5: case 6: return DesignShelving(p.Type, f, q, g);
    case 7: return DesignLowHighPass(1, 1, f, 1.0);
    case 8: return DesignLowHighPass(2, 1, f, 0.707);
    case 9: return DesignLowHighPass(2, 1, f, q);
    case 10: return DesignLowHighPass(1, 0, f, 1.0);
    case 11: return DesignLowHighPass(2, 0, f, 0.707);
    case 12: return DesignLowHighPass(2, 0, f, q);
    case 13: case 14: return DesignBandPassNotch(p.Type, f, q, g);
    case 15: return DesignAllPass(1, f, q);
    case 16: return DesignAllPass(2, f, q);
    default: return kUnityBiquad;
  }
}

}  // namespace
}  // namespace filters

FilterParams ReadBandParams(std::int16_t slot, std::int16_t channel, std::int16_t band) {
  FilterParams p;
  // The default record has type 0 and gain 0, which CalcBandResponse treats as flat.
  if (!image::IsValidSlot(slot) || filters::BandCurveIndex(channel, band) < 0) return p;
  const ProgramRecord& rec = ProgramTable[std::size_t(slot)];
  int type, high, low, qCode, gain;
  if (channel <= 3) {
    type = rec.InpPeqType(channel, band);
    high = rec.InpPeqFreqHigh(channel, band);
    low = rec.InpPeqFreqLow(channel, band);
    qCode = rec.InpPeqQ(channel, band);
    gain = rec.InpPeqGain(channel, band);
  } else {
    const int o = channel - 4;
    type = rec.OutPeqType(o, band);
    high = rec.OutPeqFreqHigh(o, band);
    low = rec.OutPeqFreqLow(o, band);
    qCode = rec.OutPeqQ(o, band);
    gain = rec.OutPeqGain(o, band);
  }
  return DecodeBandBytes(type, high, low, qCode, gain);
}

FilterParams DecodeBandBytes(int type, int high, int low, int qCode, int gain) {
  FilterParams p;
  // Codes above the editor's 0..100 come only from foreign data; keep the Q tables in range.
  qCode = std::clamp(qCode, 0, filters::kMaxQCode);
  // Bytes 3 and 232 give 3 * 256 + 232 = 1000 Hz. The low seven gain bits count half dB from -15,
  // so 30 is 0 dB and 127 is 48.5 dB; the top bit is the bypass flag.
  p.Frequency = high * 256 + low;
  p.Gain = (gain & 127) / 2.0 - 15;
  switch (type) {
    case 0: p.Q = PeqQTable[std::size_t(qCode)]; break;
    case 13: case 14: p.Q = qCode + 4; break;
    case 15: case 16: p.Q = PeqQTable2[std::size_t(qCode)]; break;
    default: p.Q = 0.1 + 0.05 * qCode; break;
  }
  p.Type = std::int16_t(type);
  p.Bypass = (gain & 128) != 0 ? 1 : 0;
  return p;
}

void CalcBandMagnitude(FilterParams p, std::span<float> out) {
  using namespace filters;
  if (p.Bypass == 1 || p.Type < 0 || p.Type > 14) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  p.Frequency = std::clamp(p.Frequency, kBandMinFrequency, kBandMaxFrequency);
  p.Gain = std::clamp(p.Gain, -kBandMaxGain, kBandMaxGain);
  // Low and high passes ask PassDesignRate for their rate. Designed at 48 kHz but evaluated at 96
  // kHz, their corner would show an octave too high.
  const DesignRateGuard rate(false);
  const BiquadRecord section = DesignBand(p);
  CascadeMagnitude({&section, 1}, kDisplayRate, out);
}

void CalcBandResponse(std::int16_t slot, std::int16_t channel, std::int16_t band) {
  using namespace filters;
  const int index = BandCurveIndex(channel, band);
  if (!image::IsValidSlot(slot) || index < 0) return;
  FilterParams p = ReadBandParams(slot, channel, band);
  // Bypassed, flat, or a type no device stores: flat curves, never the band's old ones.
  if (p.Bypass == 1 || p.Type < 0 || p.Type > 16 || (p.Type <= 6 && p.Gain == 0)) {
    ZeroEntry(BandCurveMagnitude, slot, index);
    ZeroEntry(BandCurvePhase, slot, index);
    return;
  }
  // Device or file data can hold what the editor never stores: design within its ranges.
  p.Frequency = std::clamp(p.Frequency, kBandMinFrequency, kBandMaxFrequency);
  p.Gain = std::clamp(p.Gain, -kBandMaxGain, kBandMaxGain);

  const DesignRateGuard rate(false);  // bands are always designed and shown at 96 kHz
  const BiquadRecord section = DesignBand(p);
  auto magnitude = BandCurveMagnitude.Write(slot, index);
  auto phase = BandCurvePhase.Write(slot, index);
  if (p.Type <= 14) {
    CascadeCurves({&section, 1}, kDisplayRate, magnitude, phase);
  } else {
    std::fill(magnitude.begin(), magnitude.end(), 0.0f);  // all-pass: the phase alone
    CascadePhase({&section, 1}, kDisplayRate, phase, true);
  }
}
