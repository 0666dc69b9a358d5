#pragma once
// Input EQ (mode, 31 band slots, two section bypasses), output PEQ bands and EQ bypass,
// and the FIR bypass of every channel. Routines that change another channel's EQ or
// take a device value over set that channel's Edited mark.

#include <cstdint>

namespace blocks {

// Bands the device uses in the mode on the model, and bands computed for a mode change.
int InpBandsInUse(std::int16_t modelType, int mode);
int InpBandsComputed(std::int16_t modelType);
// Mask bit of a section of the input in the mode (byte 85); -1 where it does not exist.
int InpSectionBit(int mode, int ch, int section);

void ResetInpEqBands(std::int16_t slot, std::int16_t ch);
void LoadEqMode(std::int16_t slot, std::int16_t ch);
void LinkLoadEqMode(std::int16_t slot, std::int16_t ch);
// A mode changed on the device: the mode, then both section bits, then the bands of the
// new mode's range are taken over.
void AutoUpdateEqMode(std::int16_t slot, std::int16_t ch);
void LoadInpPeq(std::int16_t slot, std::int16_t ch, std::int16_t band);
void LinkLoadInpPeq(std::int16_t slot, std::int16_t ch, std::int16_t band);
void AutoUpdateInpPeq(std::int16_t slot, std::int16_t ch, std::int16_t band);
void LoadInpEqByp(std::int16_t slot, std::int16_t ch, std::int16_t section);
void LinkLoadInpEqByp(std::int16_t slot, std::int16_t ch, std::int16_t section);
void AutoUpdateInpEqByp(std::int16_t slot, std::int16_t ch, std::int16_t section);

void LoadOutPeq(std::int16_t slot, std::int16_t ch, std::int16_t band);
void LinkLoadOutPeq(std::int16_t slot, std::int16_t ch, std::int16_t band);
void AutoUpdateOutPeq(std::int16_t slot, std::int16_t ch, std::int16_t band);
void LoadOutEqByp(std::int16_t slot, std::int16_t ch);
void LinkLoadOutEqByp(std::int16_t slot, std::int16_t ch);
void AutoUpdateOutEqByp(std::int16_t slot, std::int16_t ch);

void LoadFirByp(std::int16_t slot, std::int16_t ch);
void RefreshPlotCursors(std::int16_t slot, std::int16_t ch);
void RefreshAllPosCursor(std::int16_t slot, std::int16_t ch);

}  // namespace blocks
