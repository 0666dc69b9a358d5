#pragma once
// The add-device window's logic: the lists it offers and the checks of its ADD button.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "devices/tile_grid.h"

// The lowest RS-485 id 1..32 no device in use holds (33 when all are held).
std::int16_t LowestFreeRs485Id();
// The model list (only the two models that can be added by hand) and the id list.
MenuItems AddDeviceModelItems();
MenuItems AddDeviceIdItems(std::int16_t currentId);

// Reads an IP box: the text as a number in the user's locale, rounded half to even,
// within 0..255. Empty when it is not such a number.
std::optional<int> ParseIpOctet(const QString& text);

// ADD: checks the entry for AddDeviceChoice and fills AddDeviceSlot. `ipBoxes` are
// rewritten with their rounded numbers as they pass. On a refusal the warning is shown
// (title StrCantadddevice) and false returned with the table untouched.
bool AddDeviceFromEntry(std::int16_t rs485Id, std::array<QString, 4>& ipBoxes);
