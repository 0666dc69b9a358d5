#pragma once
// The argument bytes (b4..b11) of the commands that carry plug-in fields apart from the
// image, and the 18-byte payload of a dynamic-EQ band.

#include <array>
#include <cstdint>

#include "link/image/device_header.h"
#include "link/plugin/app_image.h"

namespace app {

using CommandArgs = std::array<std::uint8_t, 8>;

// CmdSelectApp: [kind, the kind's input bytes, zeros]; kinds 2 and others carry only
// the kind.
CommandArgs SelectAppArgs(const AppImage& a, std::uint8_t kind);
// CmdSetFirBypass: kind 0 [2, 0, AppFirBypass]; kind 1 [2, unit, bit unit of PairBypass].
CommandArgs FirBypassArgs(const AppImage& a, std::uint8_t kind, int unit);
// CmdSetBypass of the generator EQ: [2, 0, GenEqBypass].
CommandArgs GenEqBypassArgs(const AppImage& a);
// CmdSetBypass of a dynamic-EQ unit: [3, unit, bit unit of DeqBypass].
CommandArgs DynEqBypassArgs(const AppImage& a, int unit);
// CmdSetGenerator: system-data bytes 64, 65, 66, 93, 94, then GenSineFreqIndex,
// GenSweepTimeIndex and 0.
CommandArgs GeneratorArgs(const DeviceHeader& h, const AppImage& a);
// CmdSetPeqBand of generator EQ band 0..11: [2, 0, band, type, freq high, freq low, Q, gain].
CommandArgs GenEqBandArgs(const AppImage& a, int band);
// CmdSetRta: [RtaChannel, RtaMode, RtaGain, RtaWindowLength, zeros].
CommandArgs RtaArgs(const AppImage& a);
// CmdSetDynEq: unit, band, the band's bit of DeqBandFlags, then the band's byte of the
// fifteen fields from DeqMode to DeqCutRatio.
std::array<std::uint8_t, 18> DynEqBandPayload(const AppImage& a, int unit, int band);

// RtaAverages goes to the device alone, one byte at this address.
inline constexpr std::int32_t kRtaAveragesAddress = 4096 + 87;

}  // namespace app
