#pragma once
// A device's name as its system data holds it.

#include <QString>
#include <cstdint>

// The 16 name characters of the slot's DeviceHeader without leading and trailing spaces
// (other characters, NUL among them, stay); empty for a slot outside 0..32.
QString GetHeaderName(std::int16_t slot);
