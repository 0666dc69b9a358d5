#pragma once
// Take-over of the signal generator's settings (system data) and of the analyser's
// settings and 12-band block (plug-in image) after the device reported changes.

#include <cstdint>

#include "link/image/state.h"
#include "link/plugin/state.h"

// What the automatic re-read reads the device's system data and plug-in image into.
inline DeviceHeader& ReadBackHeader = HeaderSpare;
inline AppImage& ReadBackApp = AppSpare;

namespace blocks {

// Copies what differs from ReadBackHeader / ReadBackApp into the slot's images and
// refreshes the generator and analyser windows working on the slot; sends nothing.
// Nothing unless the slot is in use with its editor open.
void AutoUpdateGenAndRta(std::int16_t slot);

}  // namespace blocks
