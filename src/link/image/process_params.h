#pragma once
// The parameters of a device process command (bypass 8, compressor 10, limiter 11, noise
// gate 13, FIR bypass 33, loudness filter 34) that leave its block as a program image
// holds it. Both the lab's restore after a sweep and Dravik's own restore of what the lab
// left switched off are made from it, so the two send the same bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "link/image/program_record.h"

namespace image {

// The block is named by the command's first byte (gate, loudness, limiter: the channel)
// or first two (bypass: side and bit; FIR bypass and compressor: side and channel); the
// rest comes from `program`. Nothing for another command or a block out of range.
std::optional<std::array<std::uint8_t, 9>> ImageProcessParams(const ProgramRecord& program, std::uint8_t command,
                                                              std::span<const std::uint8_t> params);

// Puts the 9 parameters of a block's command into `program`, as ImageProcessParams reads
// them back (a bypass command sets its one bit). False for another command or block.
bool SetImageProcessParams(ProgramRecord& program, std::uint8_t command, std::span<const std::uint8_t> params);

// The byte whose bit 7 bypasses the block (the gate, compressor and limiter release, the
// loudness filter's low boost); -1 for the bypass commands, whose third byte is the state.
int BypassByteOf(std::uint8_t command);

}  // namespace image
