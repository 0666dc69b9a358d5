#pragma once
// Setters of the processor that live outside the channel tables: the alignment delays
// that a channel copy sends (CmdSetDelay sides 3 and 4) and the plug-in unit bypasses
// (CmdSetFirBypass side 2, CmdSetBypass side 3), each written into device memory.

#include "emulator/device.h"

#include <cstdint>
#include <vector>

namespace emulator {

// Applies the frame when it is one of those setters; any other frame changes nothing.
void ApplyAlignmentAndPluginBypass(Device& device, const std::vector<std::uint8_t>& frame);

namespace image_at {
// Alignment delay (units of 96 samples, remainder) per input and output.
constexpr int kInpAlignHigh = 1746, kInpAlignLow = 1750, kOutAlignHigh = 1754, kOutAlignLow = 1762;
}  // namespace image_at

namespace plugin_at {
// Plug-in image bytes: single-FIR bypass, FIR-pair unit bypass mask, dynamic-EQ unit mask.
constexpr int kFirBypass = 0, kPairBypass = 88, kDeqBypass = 127;
}  // namespace plugin_at

}  // namespace emulator
