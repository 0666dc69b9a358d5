#pragma once
// Pieces the re-read and its refresh share (not for other callers).

#include <cstdint>

#include "devices/auto_update_hooks.h"

namespace devices::reread {

AutoUpdateHooks& Calls();
bool Connected(std::int16_t slot);
bool EditorOpen(std::int16_t slot);
// Model types 5..14 carry the plug-in area.
bool HasPluginArea(std::int16_t slot);

// False while the re-read runs without a plug-in head read in this call: the plug-in
// refresh then leaves the plug-in records alone.
extern bool AppHeadFresh;

// A group mark the device lost on an input: noted, set again in the slot's header and
// written to the device as the one byte at 91 (sent even while SuppressSend is -1).
void RepairGroupMark(std::int16_t slot, int input);

// The plug-in block of the editor for the inputs a plug-in serves (served1 -1 for one):
// the block on the served input's page, the plug-in frame, the routing page's marks; after
// a change of kind also the response of an input page.
void ShowPluginBlock(std::int16_t slot, int kind, int served0, int served1, bool refreshResponse);

}  // namespace devices::reread
