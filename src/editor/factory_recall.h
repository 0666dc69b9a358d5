#pragma once
// The editor's factory recall, after the user said Yes: the device replaces its current
// program by its factory program and the slot re-reads it, or, for a device that is not
// connected, the slot's records take the factory program with the parts the device's
// recall options keep. Then the tile and every editor control show the new program with
// sending suppressed. The window caption is the caller's (RebuildEditorCaption).

#include <cstdint>

namespace editor {

// Command 32, the current program, the FIR taps of the model's channels, the name, and
// for model types 5..14 the plug-in head. The results go to LastLinkResult; a failed read
// does not stop the others.
void FactoryRecallOnline(std::int16_t slot);
// SetProgramDefaults into the spare record, the kept mutes and links by RecallKeepMask,
// the spare over the slot's record, flat FIRs and, for model types 5..14, plug-in defaults.
void FactoryRecallOffline(std::int16_t slot);
// Either of the two by the connected flag, then the refresh.
void RecallFactoryProgram(std::int16_t slot);

}  // namespace editor
