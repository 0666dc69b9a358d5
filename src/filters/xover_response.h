#pragma once
// Cached responses of the two crossover sides of every output, from the bytes the slot's
// current program holds.

#include <cstdint>
#include <span>

#include "filters/band_response.h"

namespace filters {
// Crossover curve index of (output channel 4..11, side 0 high pass / 1 low pass); -1
// outside.
int XoverCurveIndex(int channel, int side);
// Ranges the crossover designs are made within, whatever the bytes hold.
inline constexpr double kHighPassMinFrequency = 10.0;
inline constexpr double kLowPassMinFrequency = 20.0;
inline constexpr double kXoverMaxFrequency = 40000.0;
inline constexpr double kPrototypeMaxFrequency = 20000.0;
}  // namespace filters

// Frequency, the slope code of the output's crossover mode (0 in FIR mode), Gain 0, Q 1.
FilterParams ReadXoverParams(std::int16_t slot, std::int16_t channel, std::int16_t side);

// Recomputes CurveBankMagnitude / CurveBankPhase of the side (display grid, 96 kHz).
void CalcXoverResponse(std::int16_t slot, std::int16_t channel, std::int16_t side);

// The same side at 48 kHz on points 0..8192 into XoverProtoMagnitude / XoverProtoPhase,
// the prototype the XAL crossover is realised from. Designs at 48 kHz whatever
// Rate48kMode holds.
void CalcXoverResponse48k(std::int16_t slot, std::int16_t channel, std::int16_t side);

// A side's 48 kHz prototype from a slope code and frequency alone (points 0..8192, as
// many as the spans hold): what the XAL designer realises. NXF codes 15..22 design with
// nxfFactor when it is above 0, else with their table factor; codes without sections
// give a flat side. False, with both curves 0, when the evaluation failed.
bool XoverSidePrototype(int code, std::int16_t side, double frequency, double nxfFactor,
                        std::span<float> magnitude, std::span<float> phase);
