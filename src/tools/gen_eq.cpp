/*
 * Reads and edits the generator EQ bytes held in a slot's AppImage, sends them to the device and
 * computes the curves of the noise display. Setters change only the stored bytes; the caller
 * follows with SendGenPeqBand or SendGenEqBypass to pass them on. A band's gain byte holds the
 * gain index in its low seven bits (30 = 0 dB) and the band's bypass flag in bit 7, so edits must
 * treat the two separately. For display, CalcGenPeqResponse fills one curve per band and
 * PrepareNoiseFDT adds them up.
 */
#include "tools/gen_eq.h"

#include <algorithm>

#include "blocks/peq_strip.h"
#include "link/plugin/payloads.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/transport.h"
#include "tools/tool_parts.h"
#include "tables/grids.h"

namespace tools {

namespace {

// Slots count from 1, bands from 0. Check this before calling A(slot) or indexing a band array.
bool ValidBand(std::int16_t slot, int band) { return slot >= 1 && slot <= 32 && band >= 0 && band < kGenBands; }
std::size_t B(int band) { return std::size_t(band); }

void StoreFreq(AppImage& a, int band, int hz) {
  a.GenEqFreqHigh[B(band)] = std::uint8_t((hz >> 8) & 0xFF);
  a.GenEqFreqLow[B(band)] = std::uint8_t(hz & 0xFF);
}

}  // namespace

FilterParams GetGenPeqParams(std::int16_t slot, int band) {
  if (!ValidBand(slot, band)) return {};
  const AppImage& a = A(slot);
  const std::size_t k = B(band);
  return DecodeBandBytes(a.GenEqType[k], a.GenEqFreqHigh[k], a.GenEqFreqLow[k], a.GenEqQ[k], a.GenEqGain[k]);
}

int GenPeqType(std::int16_t slot, int band) { return ValidBand(slot, band) ? A(slot).GenEqType[B(band)] : 0; }

int GenPeqGainIndex(std::int16_t slot, int band) {
  // The mask drops the bypass bit: 158 reads as 30.
  return ValidBand(slot, band) ? A(slot).GenEqGain[B(band)] & 0x7F : 30;
}

QString FormatGenPeqQ(int type, int qIndex) { return blocks::FormatPeqQ(std::int16_t(type), std::int16_t(qIndex)); }
QString FormatGenPeqBw(int type, int qIndex) { return blocks::FormatPeqBw(std::int16_t(type), std::int16_t(qIndex)); }

int LimitGenPeqFreq(std::int16_t slot, int band) {
  if (!ValidBand(slot, band)) return 20;
  AppImage& a = A(slot);
  const int f = a.GenEqFreqHigh[B(band)] * 256 + a.GenEqFreqLow[B(band)];
  const int limited = std::clamp(f, 20, 20000);
  // Writes a corrected value back, so this getter can change the image. Bytes 0, 0 become 20 Hz,
  // after which GenEqNeedsDefaults no longer counts the band as unset; ask it first.
  if (limited != f) StoreFreq(a, band, limited);
  return limited;
}

void SendGenPeqBand(std::int16_t slot, int band) {
  if (!ValidBand(slot, band)) return;
  const app::CommandArgs p = app::GenEqBandArgs(A(slot), band);
  // The outcome is left in LastLinkResult, which keeps its older value when the band is invalid.
  LastLinkResult = SendDeviceCommand(slot, CmdSetPeqBand, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

void SendGenEqBypass(std::int16_t slot) {
  if (slot < 1 || slot > 32) return;
  const app::CommandArgs p = app::GenEqBypassArgs(A(slot));
  LastLinkResult = SendDeviceCommand(slot, CmdSetBypass, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

void SetGenPeqFreq(std::int16_t slot, int band, int hz) {
  if (ValidBand(slot, band)) StoreFreq(A(slot), band, std::clamp(hz, 20, 20000));
}

void SetGenPeqGainIndex(std::int16_t slot, int band, int index) {
  if (!ValidBand(slot, band)) return;
  std::uint8_t& g = A(slot).GenEqGain[B(band)];
  // Keeps bit 7, so a bypassed band stays bypassed while its gain moves.
  g = std::uint8_t((g & 0x80) | std::clamp(index, 0, 60));
}

void SetGenPeqQIndex(std::int16_t slot, int band, int index) {
  if (ValidBand(slot, band)) A(slot).GenEqQ[B(band)] = std::uint8_t(std::clamp(index, 0, 100));
}

void ReceivePEQGenFromPlot(std::int16_t slot, int band, int hz, int gainIndex) {
  SetGenPeqFreq(slot, band, hz);
  SetGenPeqGainIndex(slot, band, gainIndex);
}

// True means the type changed and the gain went back to 0 dB. Choosing the current type again
// returns false and leaves the gain alone.
bool SetGenPeqType(std::int16_t slot, int band, int type) {
  if (!ValidBand(slot, band) || type < 0 || type > 16 || type == GenPeqType(slot, band)) return false;
  A(slot).GenEqType[B(band)] = std::uint8_t(type);
  SetGenPeqGainIndex(slot, band, 30);
  return true;
}

void ToggleGenPeqBypass(std::int16_t slot, int band) {
  if (ValidBand(slot, band)) A(slot).GenEqGain[B(band)] ^= 0x80;
}

bool GenPeqQStep(std::int16_t slot, int band, bool up) {
  if (!ValidBand(slot, band)) return false;
  std::uint8_t& q = A(slot).GenEqQ[B(band)];
  if (up ? q >= 100 : q == 0) {
    // A device code above 100 steps down into the range, never further up.
    return false;
  }
  // Limiting to 101 first brings a code such as 180 down to 100 in one step.
  q = up ? std::uint8_t(q + 1) : std::uint8_t(std::min<int>(q, 101) - 1);
  return true;
}

void ToggleGenEqBypass(std::int16_t slot) {
  if (slot < 1 || slot > 32) return;
  std::uint8_t& b = A(slot).GenEqBypass;
  b = b == 0 ? 1 : 0;
}

void ResetGenPeqBandGain(std::int16_t slot, int band) {
  if (!ValidBand(slot, band)) return;
  const int type = GenPeqType(slot, band);
  // Replaces the whole byte, bypass bit included: bell and shelf types get 0 dB with the bit
  // clear, later types 158 = 128 + 30, with it set.
  A(slot).GenEqGain[B(band)] = type <= 6 ? 30 : 158;
}

// One band with both frequency bytes at zero is enough. SetGenPeqFreq stores at least 20 Hz, so it
// cannot produce that state.
bool GenEqNeedsDefaults(std::int16_t slot) {
  if (slot < 1 || slot > 32) return false;
  const AppImage& a = A(slot);
  for (int b = 0; b < kGenBands; ++b)
    if (a.GenEqFreqHigh[B(b)] == 0 && a.GenEqFreqLow[B(b)] == 0) return true;
  return false;
}

void CalcGenPeqResponse(std::int16_t slot, int band, std::vector<float>& curve) {
  // Sized and zeroed before the check, so an invalid band yields a flat curve of full length.
  curve.assign(std::size_t(GridPoints), 0.0f);
  if (!ValidBand(slot, band)) return;
  CalcBandMagnitude(GetGenPeqParams(slot, band), curve);
}

void PrepareNoiseFDT(std::int16_t slot, const std::array<std::vector<float>, kGenBands>& bands,
                     std::vector<float>& out) {
  out.assign(std::size_t(GridPoints), 0.0f);
  // When bypassed, the sum stays zero at every grid point.
  if (slot < 1 || slot > 32 || A(slot).GenEqBypass != 0) return;
  for (const std::vector<float>& c : bands) {
    // A short or empty band curve adds nothing beyond its end.
    const std::size_t n = std::min(c.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] += c[i];
  }
}

}  // namespace tools
