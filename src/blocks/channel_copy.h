#pragma once
// Copying chosen parameter groups of one channel onto another channel of the same side:
// in the image first, then to the device with the ordinary block commands and block
// writes, the target held muted on the device meanwhile.

#include <array>
#include <cstdint>

namespace blocks {

// Element g = 1: group g is copied. Inputs: 0 gain, 1 mute, 2 polarity, 3 delay, 4 noise
// gate, 5 loudness filter, 6 EQ (mode, bands, section bypasses, FIR), 7 compressor.
// Outputs: 0 gain, 1 mute, 2 polarity, 3 delay, 4 output mode (EQ bypass, bands,
// crossover, mode, FIR), 5 compressor, 6 peak limiter, 7 hard limiter.
using CopyGroups = std::array<std::int16_t, 8>;

// Copies when source and target are both inputs or both outputs; the editor is
// refreshed for the page shown in any case (with nothing sent).
void CopyChannelSettings(std::int16_t slot, std::int16_t source, std::int16_t target, const CopyGroups& groups);
void CopyInputEqSettings(std::int16_t slot, std::int16_t source, std::int16_t target);
void CopyInputFirSettings(std::int16_t slot, std::int16_t target);
void CopyOutputEqSettings(std::int16_t slot, std::int16_t source, std::int16_t target);

}  // namespace blocks
