#pragma once
// The single-parameter commands of the processor: each writes its value into the current
// program at the field's address, so that a later block read returns what the device
// runs; an input EQ mode change also resets that input's bands, section bypasses and FIR
// for the new mode, as the processor does.

#include "emulator/device.h"

#include <cstdint>
#include <vector>

namespace emulator {

// Applies a setter frame (F0 99 id command payload F7) to the device's memory; frames of
// other commands, and setters whose side or channel the device lacks, change nothing.
void ApplyParameterCommand(Device& device, const std::vector<std::uint8_t>& frame);
// Puts input `in` in EQ mode `mode` (0..3) as the mode command does.
void SetInputEqMode(Device& device, int in, int mode);

// Image offsets (within the 1920-byte program at address 192) of the fields the setters
// write; per-channel tables lie channel by channel.
namespace image_at {
constexpr int kInpMute = 41, kInpGainHigh = 42, kInpGainLow = 46, kInpDelayHigh = 50, kInpDelayLow = 54,
              kInpDelayFine = 58, kInpPolarity = 62, kInpGateThreshold = 63, kInpGateAttack = 67,
              kInpGateRelease = 71, kInpEqMode = 75, kInpEqBypass = 79, kInpPeqType = 80,
              kInpPeqFreqHigh = 204, kInpPeqFreqLow = 328, kInpPeqQ = 452, kInpPeqGain = 576,
              kInpFirBypass = 700, kInpFirTapsHigh = 701, kInpFirTapsLow = 705, kInpFirName = 709,
              kInpFirLatencyHigh = 773, kInpFirLatencyLow = 777, kInpFirFlags = 781, kInpCmp = 782,
              kInpLoudness = 810, kInpRouting = 826;
constexpr int kOutMute = 906, kOutGainHigh = 907, kOutGainLow = 915, kOutDelayHigh = 923, kOutDelayLow = 931,
              kOutDelayFine = 939, kOutPolarity = 947, kOutXoverMode = 948, kOutEqBypass = 956,
              kOutPeqType = 957, kOutPeqFreqHigh = 1021, kOutPeqFreqLow = 1085, kOutPeqQ = 1149,
              kOutPeqGain = 1213, kOutFirBypass = 1358, kOutCmp = 1576, kOutLimThreshold = 1632,
              kOutLimAttack = 1640, kOutLimRelease = 1648, kOutHardLimThreshold = 1656, kOutMix = 1672,
              kOutHardLimTime = 1772;
}  // namespace image_at

}  // namespace emulator
