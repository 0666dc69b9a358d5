#pragma once
// The apply command of a channel FIR: noted with the taps the device then holds.

#include "emulator/device.h"

#include <cstdint>
#include <vector>

namespace emulator {

// For a CmdApplyBlock frame [kind 0 input / 1 output, channel, ...] of a channel the
// model has, appends a FirApplyNote; other frames change nothing.
void NoteFirApply(Device& device, const std::vector<std::uint8_t>& frame);

}  // namespace emulator
