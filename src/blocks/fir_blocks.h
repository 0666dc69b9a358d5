#pragma once
// The channel FIR bypass links and take-over, the FIR information labels of a channel,
// and the plug-in block of the input pages (single FIR, FIR pair, dynamic EQ) with the
// bypasses of its units.

#include <QString>
#include <cstdint>

namespace blocks {

void LinkLoadFirByp(std::int16_t slot, std::int16_t ch);
void AutoUpdateFirByp(std::int16_t slot, std::int16_t ch);
void ShowFirInfo(std::int16_t slot, std::int16_t ch);

void ShowAppBlock(std::int16_t slot);
void ShowAppDynEqBlock(std::int16_t slot);
void LoadAppFirByp(std::int16_t slot);
void LoadAppFirPairByp(std::int16_t slot, std::int16_t unit);
void LinkLoadAppFirPairByp(std::int16_t slot, std::int16_t unit);
std::int16_t LoadAppDynEqByp(std::int16_t slot, std::int16_t unit);
void LinkLoadAppDynEqByp(std::int16_t slot, std::int16_t unit);

// A latency in samples as milliseconds, rounded to 2 decimals ("0" while bypassed).
QString LatencyMsText(int samples, double msPerSample, bool bypassed);
// The unit of a two-unit plug-in whose input is the page shown: 0, else 1, else 0.
int ShownUnit(std::int16_t slot, int input0, int input1);

}  // namespace blocks
