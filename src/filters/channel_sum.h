#pragma once
// The predicted response of a channel: its level, polarity, PEQ bands, crossover, FIR,
// plug-in and external IR summed (dB and radians added point by point) into the traces
// the response plot and the overview draw.

#include <cstdint>

class QWidget;

namespace filters {
// Level in dB of a gain word (420 = -18 dB, steps of 0.1 dB): -60 dB for 0, +6493.5 dB
// for 0xFFFF.
double ChannelLevel(std::uint8_t high, std::uint8_t low);
// True when a stage group behind the lock item is hidden from every trace: the item and
// "hide locked parameters" (item 11) are locked and no administrator has the program open.
bool IsStageHidden(std::int16_t slot, std::int16_t item);
// One input's part of SumChannelResponse over inputs 0..3 in order: its own traces, and
// of the single traces (FIR, plug-in, external IR, and whose they are) those that no
// later input writes. The four parts leave what the four sums in order leave, in any
// order or at once on different threads.
void SumInputInOrder(std::int16_t slot, std::int16_t channel);
}  // namespace filters

// Writes ChannelCurveMagnitude / ChannelCurvePhase of the channel and, for an input, its
// PEQ and TARGET traces and the FIR, plug-in and external-IR traces. A slot outside
// 0..32 or a channel outside 0..11 writes nothing.
void SumChannelResponse(std::int16_t slot, std::int16_t channel);

// SumChannelResponse, then the response plot editor redraws (its hook).
void RefreshChannelResponse(std::int16_t slot, std::int16_t channel);

// Sizes (twips) and then the visibility of a frame of the EQ and crossover panels.
void PlaceFrame(QWidget& frame, bool visible, float height, float left, float top, float width);
