#pragma once
// Questions about the device slots that the main window asks before adding a device.

#include <cstdint>

// The first slot 1..32 that holds no device; 255 when all 32 are used.
std::int16_t FindFreeDeviceSlot();
