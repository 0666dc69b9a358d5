#pragma once
// The About window's three rows for a slot.

#include <QString>
#include <cstdint>

namespace setup {

struct AboutRows {
  QString Title, SoftwareCaption, FirmwareCaption, UniqueIdCaption;
  QString Software, Firmware, UniqueId;
};
// For an off-line device the firmware version (the devices' FirmwareText, set by every
// read of the device) becomes NoVersionText until it is read again. Models 0..4 show the
// same rows as the others.
AboutRows LoadAbout(std::int16_t slot);
// "a.b" from the header bytes 1 and 2, as a read of the device sets it.
void SetFirmwareVersionText(std::int16_t slot);

}  // namespace setup
