/*
 * Holds the installed tool-window calls; an unset query answers false, because calling an empty
 * std::function would throw.
 */
#include "blocks/tool_windows.h"

namespace blocks {

ToolWindowCalls ToolWindows;

bool GeneratorShows(std::int16_t slot) { return ToolWindows.GeneratorShows && ToolWindows.GeneratorShows(slot); }
bool RtaShows(std::int16_t slot) { return ToolWindows.RtaShows && ToolWindows.RtaShows(slot); }
bool DynEqShows(std::int16_t slot) { return ToolWindows.DynEqShows && ToolWindows.DynEqShows(slot); }

}  // namespace blocks
