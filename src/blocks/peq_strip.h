#pragma once
// The PEQ band strips of the editor: 31 on an input page (channel 0..3, band 0..30),
// 8 on an output page (channel 4..11, band 0..7). They read the band from the image and
// send nothing; a stored frequency outside 20..20000 Hz is written back limited.

#include <QString>
#include <cstdint>

namespace blocks {

// Border and fill of the strip's frames (&HBBGGRR).
inline constexpr std::int32_t kPeqFrameLit = 0x1CA0FA;     // 250, 160, 28
inline constexpr std::int32_t kPeqFrameBorder = 0x836352;  // 82, 99, 131
inline constexpr std::int32_t kPeqFrameFill = 0x646464;    // 100, 100, 100

// Type classes of the strip: -1 for a code outside 0..16.
int PeqTypeHasGain(int type);
int PeqTypeHasQ(int type);

QString FormatPeqQ(std::int16_t type, std::int16_t qCode);
QString FormatPeqBw(std::int16_t type, std::int16_t qCode);
// Top (twips) of a gain handle for a gain code on a slider of maximum `max`.
double PeqHandleTopFor(int gainCode, int max);

void ShowInpPeqBand(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowInpPeqGain(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowInpPeqFreq(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowInpPeqByp(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowInpPeqType(std::int16_t slot, std::int16_t ch, std::int16_t band);
void SetInpPeqHighlight(std::int16_t slot, std::int16_t ch, std::int16_t band, std::int16_t flag);
void ShowInpPeqQ(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowInpPeqFields(std::int16_t slot, std::int16_t ch, std::int16_t band);

void ShowOutPeqBand(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowOutPeqGain(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowOutPeqFreq(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowOutPeqByp(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowOutPeqType(std::int16_t slot, std::int16_t ch, std::int16_t band);
// `handle` is the plot's handle number 31..38 of output band handle - 31.
void SetOutPeqHighlight(std::int16_t slot, std::int16_t ch, std::int16_t handle, std::int16_t flag);
void ShowOutPeqQ(std::int16_t slot, std::int16_t ch, std::int16_t band);
void ShowOutPeqFields(std::int16_t slot, std::int16_t ch, std::int16_t band);

}  // namespace blocks
