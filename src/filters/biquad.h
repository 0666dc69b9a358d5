#pragma once
// Biquad design of every IIR section kind the processors run. The sections only feed the
// predicted response curves; nothing designed here goes to a device.

#include <array>
#include <cstdint>

#include "platform/numeric/bell.h"  // BiquadRecord, DesignBell, CorrectBellQ

namespace filters {

inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 6.28318530717958;

// The pass-through section.
inline constexpr BiquadRecord kUnityBiquad{};

// Sample rates the sections are designed at.
inline constexpr double kDisplayRate = 96000.0;
inline constexpr double kPrototypeRate = 48000.0;

// The rate of the low/high-pass and all-pass designs: 48 kHz while Rate48kMode is set.
double PassDesignRate();

}  // namespace filters

// Shelving sample-rate fits: 4 groups (high shelf 1st, 2nd order, low shelf 1st, 2nd
// order) of 6 rows (boost 15, 12, 9 dB, cut 15, 12, 9 dB); each row holds the Newton
// coefficients of the quartic through the rates at 2, 7, 11, 16 and 20 kHz.
extern const std::array<std::array<double, 5>, 24> ShelfRateTable;

// Kinds 1..3 high shelf first order, second order, VariQ; 4..6 the low shelves.
BiquadRecord DesignShelving(std::int16_t kind, double frequency, double q, double gain);

// Order 0 unity, 1 or 2; side 1 low pass, 0 high pass. Q is read by order 2 only.
BiquadRecord DesignLowHighPass(std::int16_t order, std::int16_t side, double frequency, double q);

// Kind 13 band pass (gain applied at the centre), 14 notch (gain unused). Always 96 kHz.
BiquadRecord DesignBandPassNotch(std::int16_t kind, double frequency, double q, double gain);

// All-pass of order 1 or 2; Q is read by order 2 only.
BiquadRecord DesignAllPass(std::int16_t order, double frequency, double q);

// All-pass part of a dynamic-EQ band: kind 0 first order (shelf bands, the flag selects
// the high shelf), kind 1 second order (peak bands, the flag is not read).
BiquadRecord DesignDynEqSection(std::int16_t highShelf, std::int16_t kind, double frequency,
                                double gain, double q);

// Corrected design rate of the fixed-Q shelves (group 0..3 as in ShelfRateTable).
double ShelfSampleRate(std::int16_t group, double gain, double frequency);
