#pragma once
// The device's own signal generator and analyser: the generator settings (system data
// 64..66, 93, 94; plug-in area 20..22 and the 12 EQ bands), the analyser settings
// (plug-in area 83..87), the generator's status level and a spectrum the analyser
// reads back. Scripted readings (Device::rta not all zero) take the place of the
// spectrum.

#include <cstdint>
#include <vector>

namespace emulator {

struct Device;

// Plug-in area of the current program.
constexpr std::uint32_t kPluginArea = 4096;

// Carries out the generator, analyser and generator-EQ commands (36, 37, and 8 / 9 for
// block 2); false for any other frame.
bool HandleGeneratorCommand(Device& d, const std::vector<std::uint8_t>& frame);
// Status byte 57: the generator's level while it is on (level x 2 + 60 x 2), else 0.
std::uint8_t GeneratorStatusLevel(const Device& d);
// The 62 analyser bytes: silence unless the generator is on and feeds the analysed
// channel; pink noise equal in every band at the generator level plus the analyser gain,
// white noise at that level in band 34 (1016 Hz) and 0.5 dB more a band up, a sine in its
// own band only.
void RtaSpectrum(const Device& d, std::uint8_t* out);

}  // namespace emulator
