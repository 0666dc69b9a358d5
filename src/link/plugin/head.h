#pragma once
// The plug-in head (image bytes 0..449) between a device and the slot's records.

#include <cstdint>

// Takes a head staged by the quiet head read over into the slot: kind 0 the 20 head
// bytes of AppFirSpare into the slot's AppFirRecord, kind 1 AppSpare bytes 88..126 into
// the slot's image; other kinds nothing. Name texts are not recomputed.
void AdoptAppHeader(std::int16_t slot, std::int16_t kind);

// The warning of a device whose program runs a plug-in kind this release does not know.
inline constexpr char kUnsupportedAppText[] =
    "The current plug-in loaded in the device is not supported by current sw release!\r\n"
    "Please update the Sw";

// Reads the head (450 bytes at 4096) into the slot's image, bytes 450..4095 becoming 0,
// then by the slot's plug-in kind: 0 the FIR head and name text into the AppFirRecord and
// the taps (ReadAppFir); 1 the unit name texts and the taps; 2 and 3 nothing more; any
// other kind the warning (title StrCantConnect) and false. False, with nothing changed,
// when the read did not count. Slots 1..32 of model types 5..14.
bool ReadAppHeader(std::int16_t slot);
// The same read into AppSpare only (and, for kind 0, the FIR head into AppFirSpare), for
// comparison with the slot. kind is that of the program just read into ProgramSpare. A
// read that did not count changes nothing; the result is in LastLinkResult.
void ReadAppHeaderQuiet(std::int16_t slot, std::int16_t kind);
