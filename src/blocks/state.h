#pragma once
// Globals of channel block editing that the editor, the groups and the re-read share.

#include <array>
#include <cstdint>
#include <functional>

#include "link/image/state.h"

// What the automatic re-read unpacks the device's current program into; the AutoUpdate
// routines compare it with ProgramTable. The stored-program and preset code share it.
inline ProgramRecord& ReadBackProgram = ProgramSpare;

// -1 while the response plot shows the band's handle enlarged.
extern std::array<std::int16_t, 31> InpPeqHighlight;
extern std::array<std::int16_t, 8> OutPeqHighlight;
// Non-zero while the band's gain slider has the keyboard focus (the editor sets them).
extern std::array<std::int16_t, 31> InpPeqSliderFocus;
extern std::array<std::int16_t, 8> OutPeqSliderFocus;
// Vertical travel (twips) of a PEQ gain handle: Top at the lowest and the highest code.
extern double PeqHandleBottom;
extern double PeqHandleTop;

// -1 while a whole device is reloaded: the routing pictures are drawn once afterwards.
extern std::int16_t SuppressRoutingDraw;
// -1 while the group code refreshes a group's mute indicator itself.
extern std::int16_t GroupMuteRefreshing;
// Per slot the line of each input and output in the routing pictures (twips).
extern std::array<std::array<double, 4>, 33> InputLineY;
extern std::array<std::array<double, 8>, 33> OutputLineY;

namespace blocks {
// A group window recolours its mute indicator (groups install it).
extern std::function<void(int group)> RefreshGroupMute;
}  // namespace blocks

// Back to the start-up state (table, flags, hooks and view), for tests.
void ResetBlocksState();
