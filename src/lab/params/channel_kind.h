#pragma once
#include <cstdint>

// The correction a channel can take, from its EQ mode byte in LabProgram: 1 IIR only (mode
// 0 or 1), 2 FIR and IIR (2 or 3), 0 otherwise, and 0 for a model outside both groups or a
// channel outside 0..11. `device` is carried.
std::int32_t GetChannelAeqKind(std::int16_t device, std::int16_t channel);
