#pragma once
// The signal generator's 12-band EQ (plug-in bytes 22..82 of a slot): the band edits,
// each writing the image and then sending the band, and the EQ curve the window's plot
// draws (the sum of the twelve band magnitudes on FreqGrid).

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "filters/band_response.h"

namespace tools {

inline constexpr int kGenBands = 12;

// The band as numbers (FilterParams: Freq, Gain, Q, Type, Bypass).
FilterParams GetGenPeqParams(std::int16_t slot, int band);
int GenPeqType(std::int16_t slot, int band);
int GenPeqGainIndex(std::int16_t slot, int band);  // 0..60 as stored below the bypass bit

// Q and bandwidth texts of the band's type and Q index (the channel PEQ's, as the bands
// are stored alike; a type above 16 reads as the types with a plain Q).
QString FormatGenPeqQ(int type, int qIndex);
QString FormatGenPeqBw(int type, int qIndex);

// A stored frequency outside 20..20000 Hz written back limited (nothing is sent); the
// frequency after it.
int LimitGenPeqFreq(std::int16_t slot, int band);

// The band command and the EQ bypass command, results in LastLinkResult.
void SendGenPeqBand(std::int16_t slot, int band);
void SendGenEqBypass(std::int16_t slot);

// Image writes of the edits (each then needs the band shown, sent and recomputed).
// Frequency limited to 20..20000 Hz, gain index to 0..60 under the kept bypass bit.
void SetGenPeqFreq(std::int16_t slot, int band, int hz);
void SetGenPeqGainIndex(std::int16_t slot, int band, int index);
void SetGenPeqQIndex(std::int16_t slot, int band, int index);
// The plot's drag: frequency and gain index (gain x 2 + 30), the bypass bit kept.
void ReceivePEQGenFromPlot(std::int16_t slot, int band, int hz, int gainIndex);
// A type pick: false (nothing) when it is the band's type; else the type, gain 0 dB.
bool SetGenPeqType(std::int16_t slot, int band, int type);
void ToggleGenPeqBypass(std::int16_t slot, int band);
// One Q step; false (nothing) at index 0 going down or 100 and above going up.
bool GenPeqQStep(std::int16_t slot, int band, bool up);
void ToggleGenEqBypass(std::int16_t slot);
// FLAT of one band: the gain byte 0 dB, not bypassed for types 0..6, bypassed otherwise.
void ResetGenPeqBandGain(std::int16_t slot, int band);

// The slot's EQ bands hold a zero frequency (the window then writes the factory values).
bool GenEqNeedsDefaults(std::int16_t slot);

// One band's magnitude (dB) on FreqGrid: zeros for a bypassed band, an all-pass and a
// type outside 0..14.
void CalcGenPeqResponse(std::int16_t slot, int band, std::vector<float>& curve);
// The EQ curve: the twelve band curves summed in band order, or 0 dB while the EQ is
// bypassed.
void PrepareNoiseFDT(std::int16_t slot, const std::array<std::vector<float>, kGenBands>& bands,
                     std::vector<float>& out);

}  // namespace tools
