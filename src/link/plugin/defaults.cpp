/*
 * Writes factory values straight into a slot's plug-in tables. Each plug-in kind has its own
 * setter, and these touch separate fields of the one image the kinds share, so resetting one kind
 * keeps the settings of the others. The two FIR setters also reset what lives outside the image:
 * taps, name texts, latencies and curves. SetPluginDefaults runs them all, and InstallPluginHooks
 * hands it to the image layer.
 */
#include "link/plugin/defaults.h"

#include <algorithm>

#include "link/image/hooks.h"
#include "link/plugin/state.h"

namespace {

constexpr std::int32_t kUnitTap = 0x200000;  // +1.0

// The flat FIR's curves are 0 dB and 0 rad, which is what a curve never computed reads.
void ZeroCurve(CurveBank& bank, int slot, int entry) {
  // A curve without storage is skipped, since it already reads as zero.
  if (bank.Allocated(slot, entry)) std::ranges::fill(bank.Write(slot, entry), 0.0f);
}

}  // namespace

void SetAppFirDefaults(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return;
  AppFirRecord& r = AppFirTable[std::size_t(slot)];
  r.Bypass = 1;
  r.TapCount = 1;
  r.Name = app::PaddedName("FLAT");
  r.Input = 0;
  r.NameText = QStringLiteral("FLAT");
  r.Taps.fill(0);
  // A single tap of 1.0 at index 0 passes the signal unchanged and undelayed, which is why the
  // latency and both curves go to zero with it.
  r.Taps[0] = kUnitTap;
  AppFirLatency[std::size_t(slot)] = 0;
  // Must follow the assignments to Bypass, TapCount, Name and Input, or the image would keep the
  // old head.
  app::CopyFirHeadToImage(r, AppTable[std::size_t(slot)]);
  ZeroCurve(AppFirCurveMagnitude, slot, 0);
  ZeroCurve(AppFirCurvePhase, slot, 0);
}

void SetAppDefaults(std::int16_t slot, std::int16_t unit) {
  if (!image::IsValidSlot(slot) || unit < 0 || unit >= app::kPairUnits) return;
  const auto u = std::size_t(unit);
  AppImage& a = AppTable[std::size_t(slot)];
  // Bits 0 and 1 together: resetting one unit also bypasses the other, whose taps and name stay.
  a.PairBypass = 3;
  // The pair's tap count is split over two byte fields: 0 * 256 + 1 = 1 tap.
  a.PairTapCountHigh[u] = 0;
  a.PairTapCountLow[u] = 1;
  a.PairName[u] = app::PaddedName("FLAT");
  a.PairInput[u] = static_cast<std::uint8_t>(unit);
  AppFirPairEntry& p = AppFirPairData[std::size_t(slot)];
  p.Taps[u].fill(0);
  p.Taps[u][0] = kUnitTap;
  p.NameText[u] = QStringLiteral("FLAT");
  AppUnitLatency[u][std::size_t(slot)] = 0;
  ZeroCurve(AppFirPairCurveMagnitude, slot, unit);
  ZeroCurve(AppFirPairCurvePhase, slot, unit);
}

void SetRta60Defaults(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return;
  static constexpr std::uint16_t kBandHz[app::kGenEqBands] = {80,   125,  200,  315,  500,  800,
                                                              1250, 2000, 3150, 5000, 8000, 12500};
  AppImage& a = AppTable[std::size_t(slot)];
  a.GenSineFreqIndex = 2;   // 1.0 kHz
  a.GenSweepTimeIndex = 2;  // 5 s
  a.GenEqBypass = 0;
  for (std::size_t b = 0; b < app::kGenEqBands; ++b) {
    a.GenEqType[b] = 0;  // bell
    // 12500 Hz is stored as 48 and 212, since 48 * 256 + 212 = 12500.
    a.GenEqFreqHigh[b] = static_cast<std::uint8_t>(kBandHz[b] >> 8);
    a.GenEqFreqLow[b] = static_cast<std::uint8_t>(kBandHz[b] & 0xFF);
    a.GenEqQ[b] = 21;     // Q 1.3
    // 30 / 2 - 15 = 0 dB, and 30 is below 128, so the bypass in bit 7 is clear.
    a.GenEqGain[b] = 30;  // 0 dB, not bypassed
  }
  a.RtaChannel = 0;
  a.RtaMode = 2;  // measured at the output
  a.RtaGain = 12;  // 0 dB
  a.RtaWindowLength = 4;  // 32768 samples
  a.RtaAverages = 0;
}

void SetDynEqDefaults(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return;
  // Bands 0 and 4 are shelving sections: no Q. Band 4 starts at 4000 Hz as band 3 does.
  static constexpr std::uint16_t kBandHz[app::kDynEqBands] = {150, 250, 1000, 4000, 4000};
  // One code per band fills all four Q fields below, so GetDeqBandSetting gives the same Q for
  // boost and cut in Q modes 0, 1 and 2.
  static constexpr std::uint8_t kBandQ[app::kDynEqBands] = {0, 16, 16, 16, 0};
  AppImage& a = AppTable[std::size_t(slot)];
  // Bits 0..3 set, one for each of the four units.
  a.DeqBypass = 15;
  a.DeqSpare = 0;
  for (std::size_t u = 0; u < app::kDynEqUnits; ++u) {
    a.DeqInput[u] = static_cast<std::uint8_t>(u);
    a.DeqBandFlags[u] = 0;
    for (std::size_t b = 0; b < app::kDynEqBands; ++b) {
      a.DeqMode[u][b] = 0;
      a.DeqThreshold[u][b] = 200;  // +20 dBu
      a.DeqAttack[u][b] = 33;      // 100 ms
      // Bit 7 of this byte is the band's bypass, so a release code has to stay below 128 to leave
      // the band on.
      a.DeqRelease[u][b] = 38;     // 1000 ms, not bypassed
      // 4000 Hz is stored as 15 and 160, since 15 * 256 + 160 = 4000.
      a.DeqFreqHigh[u][b] = static_cast<std::uint8_t>(kBandHz[b] >> 8);
      a.DeqFreqLow[u][b] = static_cast<std::uint8_t>(kBandHz[b] & 0xFF);
      a.DeqQMode[u][b] = 0;
      a.DeqBoostMaxQ[u][b] = kBandQ[b];
      a.DeqBoostMinQ[u][b] = kBandQ[b];
      a.DeqCutMaxQ[u][b] = kBandQ[b];
      a.DeqCutMinQ[u][b] = kBandQ[b];
      a.DeqMaxGain[u][b] = 0;
      a.DeqMaxAtt[u][b] = 0;
      a.DeqBoostRatio[u][b] = 0;
      a.DeqCutRatio[u][b] = 0;
    }
  }
}

// SetAppDefaults resets one unit per call, hence the two calls. A slot out of range changes
// nothing, as each setter checks it.
void SetPluginDefaults(std::int16_t slot) {
  SetAppFirDefaults(slot);
  SetRta60Defaults(slot);
  SetAppDefaults(slot, 0);
  SetAppDefaults(slot, 1);
  SetDynEqDefaults(slot);
}

// Calling it again stores the same function, so a repeat changes nothing.
void InstallPluginHooks() { image::Hooks.PluginDefaults = SetPluginDefaults; }
