#pragma once
// The latency link: each channel's processing latency on the side the latency row shows,
// the alignment delays that bring the linked channels to the slowest one, the row's texts.

#include <QString>
#include <cstdint>

namespace editor {

// Processing latency in 48 kHz samples of input 0..3 or output 0..7 of the slot.
double InputLatency(std::int16_t slot, int input);
double OutputLatency(std::int16_t slot, int output);
// A latency in samples as the row shows it (ms, 3 decimals, at most 5 characters).
QString LatencyText(double samples);

void AlignOutputLatency(std::int16_t slot);
std::int16_t ApplyLatencyLink(std::int16_t slot);

}  // namespace editor
