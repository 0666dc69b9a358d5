/*
 * Builds command argument bytes from images and headers held in memory; nothing is sent from here
 * and no shared state is touched. Bytes are copied as they stand, and array elements without an
 * initializer are zero, so short argument lists end in zeros. Unit and band numbers are checked
 * before they index a field or select a bit, and a bad one throws std::out_of_range before a
 * payload exists.
 */
#include "link/plugin/payloads.h"

#include <stdexcept>

namespace app {

namespace {

// Shifts before masking, so the result is exactly 0 or 1: mask 6 (binary 110) gives 0 for bit 0
// and 1 for bits 1 and 2.
std::uint8_t Bit(std::uint8_t mask, int bit) { return static_cast<std::uint8_t>((mask >> bit) & 1); }

void CheckIndex(int v, int count, const char* what) {
  if (v < 0 || v >= count) throw std::out_of_range(what);
}

}  // namespace

CommandArgs SelectAppArgs(const AppImage& a, std::uint8_t kind) {
  // Sets byte 0 and zeroes the other seven, which the default case relies on.
  CommandArgs b{kind};
  switch (kind) {
    case AppKindFir: b[1] = a.AppFirInput; break;
    case AppKindFirPair: b[1] = a.PairInput[0], b[2] = a.PairInput[1]; break;
    case AppKindDynEq: b[1] = a.DeqInput[0], b[2] = a.DeqInput[1]; break;
    default: break;
  }
  return b;
}

CommandArgs FirBypassArgs(const AppImage& a, std::uint8_t kind, int unit) {
  if (kind == AppKindFirPair) {
    CheckIndex(unit, kPairUnits, "FirBypassArgs: unit");
    return {2, static_cast<std::uint8_t>(unit), Bit(a.PairBypass, unit)};
  }
  // Outside the pair kind, unit is neither checked nor sent.
  return {2, 0, a.AppFirBypass};
}

CommandArgs GenEqBypassArgs(const AppImage& a) { return {2, 0, a.GenEqBypass}; }

CommandArgs DynEqBypassArgs(const AppImage& a, int unit) {
  CheckIndex(unit, kDynEqUnits, "DynEqBypassArgs: unit");
  return {3, static_cast<std::uint8_t>(unit), Bit(a.DeqBypass, unit)};
}

CommandArgs GeneratorArgs(const DeviceHeader& h, const AppImage& a) {
  return {h[64], h[65], h[66], h[93], h[94], a.GenSineFreqIndex, a.GenSweepTimeIndex, 0};
}

CommandArgs GenEqBandArgs(const AppImage& a, int band) {
  CheckIndex(band, kGenEqBands, "GenEqBandArgs: band");
  const auto k = static_cast<std::size_t>(band);
  return {2, 0, static_cast<std::uint8_t>(band), a.GenEqType[k], a.GenEqFreqHigh[k],
          a.GenEqFreqLow[k], a.GenEqQ[k], a.GenEqGain[k]};
}

CommandArgs RtaArgs(const AppImage& a) {
  return {a.RtaChannel, a.RtaMode, a.RtaGain, a.RtaWindowLength};
}

std::array<std::uint8_t, 18> DynEqBandPayload(const AppImage& a, int unit, int band) {
  CheckIndex(unit, kDynEqUnits, "DynEqBandPayload: unit");
  CheckIndex(band, kDynEqBands, "DynEqBandPayload: band");
  const auto u = static_cast<std::size_t>(unit);
  const auto b = static_cast<std::size_t>(band);
  // The flags hold one byte a unit with one bit a band, while the other fields are indexed by unit
  // and band. With flags 4, band 2 sends 1 and the other bands 0.
  return {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(band),
          Bit(a.DeqBandFlags[u], band), a.DeqMode[u][b], a.DeqThreshold[u][b],
          a.DeqAttack[u][b], a.DeqRelease[u][b], a.DeqFreqHigh[u][b], a.DeqFreqLow[u][b],
          a.DeqQMode[u][b], a.DeqBoostMaxQ[u][b], a.DeqBoostMinQ[u][b], a.DeqCutMaxQ[u][b],
          a.DeqCutMinQ[u][b], a.DeqMaxGain[u][b], a.DeqMaxAtt[u][b], a.DeqBoostRatio[u][b],
          a.DeqCutRatio[u][b]};
}

}  // namespace app
