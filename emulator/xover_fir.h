#pragma once
// The crossover filters of the processor's outputs: CmdSetXover writes one IIR filter's
// frequency and the slope of the output's crossover mode into the current program. The
// XAL tables and the FIR taps arrive as block writes and are read back as written.

#include "emulator/device.h"

#include <cstdint>
#include <vector>

namespace emulator {

// Applies a CmdSetXover frame [output, filter 0 high pass / 1 low pass, frequency high,
// frequency low, slope]; other frames, outputs the device lacks, filters other than 0
// and 1, and outputs in a mode without IIR filters (XAL, FIR) change nothing.
void ApplyCrossoverCommand(Device& device, const std::vector<std::uint8_t>& frame);

namespace image_at {
constexpr int kOutHpSlope = 1277, kOutHpFreqHigh = 1285, kOutHpFreqLow = 1293, kOutLpSlope = 1301,
              kOutLpFreqHigh = 1309, kOutLpFreqLow = 1317, kOutHpSlopeMixed = 1325, kOutLpSlopeMixed = 1333;
}  // namespace image_at

}  // namespace emulator
