#pragma once
// Constant value tables: the values behind the small codes a processor stores (times,
// Q, slopes, bands) and the defaults of a new program. Read-only for the whole run.

#include <QString>
#include <array>
#include <cstdint>

#include "platform/numeric/q_table.h"  // PeqQTable
#include "ui/common/masks.h"          // BitMasks, BitClearMasks

// Routing byte per input + 4 x output: 158 routed at 0 dB, 30 not routed.
extern const std::array<std::int16_t, 32> DefaultRouting2x4;
extern const std::array<std::int16_t, 32> DefaultRouting4x4;
extern const std::array<std::int16_t, 32> DefaultRouting2x6;
extern const std::array<std::int16_t, 32> DefaultRouting3x6;
extern const std::array<std::int16_t, 32> DefaultRouting4x8;

// Input EQ band defaults per 31 x EQ mode + band: frequency high and low byte, Q code
// into PeqQTable. The second set holds the same values (read for model types 5..14).
extern const std::array<std::int32_t, 124> InputEqFreqHi;
extern const std::array<std::int32_t, 124> InputEqFreqLo;
extern const std::array<std::int16_t, 124> InputEqQCode;
extern const std::array<std::int32_t, 124> InputEqFreqHi2;
extern const std::array<std::int32_t, 124> InputEqFreqLo2;
extern const std::array<std::int16_t, 124> InputEqQCode2;

// Factory frequency of output PEQ bands 0..7, high and low byte.
extern const std::array<std::int32_t, 8> OutputPeqFreqHi;
extern const std::array<std::int32_t, 8> OutputPeqFreqLo;

// Q by Q code: bell bands, and all-pass bands (PeqQTable2[k] = PeqQTable[k - 5], k >= 5).
extern const std::array<double, 101> PeqQTable2;

// All-pass Q of the NXF crossover kinds, by slope code - 15.
extern const std::array<double, 8> NxfXoverFactors;

// Drawing colour per channel 0..11 (&HBBGGRR).
extern const std::array<std::int32_t, 12> TraceColours;

// Centre frequency (Hz) of the analyser's 61 bands.
extern const std::array<std::int16_t, 61> RtaBandFrequencies;

// Smoothing width in octaves of the smoothing choices OFF, 1, 1/2, 1/3, 1/6, 1/12.
extern const std::array<double, 6> SmoothingOctaves;

// Noise gate: threshold (dBu) by code, attack and release times (ms) as shown.
extern const std::array<std::int16_t, 7> GateThresholds;
extern const std::array<QString, 29> GateTimes;

// Dynamics times in ms by time code, ascending.
extern const std::array<double, 51> CompAttackTimes;
extern const std::array<std::int16_t, 48> CompReleaseTimes;
extern const std::array<std::int16_t, 29> LimAttackTimes;
extern const std::array<std::int16_t, 41> LimReleaseTimes;
extern const std::array<std::int16_t, 57> DynEqAttackTimes;
extern const std::array<std::int16_t, 55> DynEqReleaseTimes;
