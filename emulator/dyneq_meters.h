#pragma once
// The dynamic-EQ meters of the emulated device: scripted bytes (Device::dynEq), or, for a
// unit given an input level, the level code and each band's gain by the band's static
// curve as the dynamic-EQ block in memory sets it (a hard knee, no time constants). With
// moving levels on, units without a set level follow a slow sine.

#include <array>
#include <cstdint>
#include <optional>

namespace emulator {

struct Device;

// The 24 meter bytes of the dynamic-EQ read (reply bytes 4..27).
void DynEqMeters(const Device& d, std::uint8_t* out);

// The gain in dB a band of the block (device order, 310 bytes) applies at `level` dBu.
double DynEqBandGain(const std::uint8_t* block, int unit, int band, double level);

}  // namespace emulator
