/*
 * Offers the models and bus ids for adding a device by hand and turns the chosen entry into a row
 * of DeviceTable. The model and link kind come from AddDeviceChoice and the row number from
 * AddDeviceSlot, so both must be set before AddDeviceFromEntry runs. That function does all its
 * checks first and writes the row last, so a refused entry leaves the table as it was.
 */
#include "devices/add_device.h"

#include <cfenv>
#include <cmath>
#include <stdexcept>

#include "devices/device_parts.h"
#include "devices/device_slots.h"
#include "devices/state.h"
#include "link/image/fir_record.h"
#include "link/transport/device_table.h"
#include "platform/gui/gui.h"
#include "tables/name_tables.h"
#include "tables/startup.h"
#include "ui/common/locale.h"
#include "ui/common/numbers.h"
#include "ui/language/language.h"

namespace {

using devices_parts::T;

bool Refuse(const char* key) {
  gui::MsgBox(T(key), T("StrCantadddevice"), gui::Icon::Exclamation);
  return false;
}

QString IdCaption(int id) { return QStringLiteral("ID = ") + FormatTwoDigits(std::int16_t(id)); }

}  // namespace

// The 33 returned for a full bus lies outside 1..32, so AddDeviceFromEntry refuses it as an
// invalid id.
std::int16_t LowestFreeRs485Id() {
  for (std::int16_t id = 1; id <= 32; ++id)
    if (!IsRs485IdUsed(id)) return id;
  return 33;
}

MenuItems AddDeviceModelItems() {
  MenuItems items;
  // The index in the list is the model type itself; the other entries keep their default state.
  for (int type : {6, 9})
    items[std::size_t(type)] = {true, ModelNames[std::size_t(type)], AddDeviceChoice[0] == type};
  return items;
}

MenuItems AddDeviceIdItems(std::int16_t currentId) {
  MenuItems items;
  for (std::int16_t id = 1; id <= 32; ++id)
    if (!IsRs485IdUsed(id)) items[std::size_t(id)] = {true, IdCaption(id), id == currentId};
  return items;
}

std::optional<int> ParseIpOctet(const QString& text) {
  double v = 0;
  try {
    v = ui::LocaleTextToDouble(text);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  // nearbyint follows the current rounding mode, so it is set first, and it stays set after the
  // return. 2.5 gives 2, 3.5 gives 4, and 255.5 gives 256, which is refused.
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v);  // halves to the even neighbour
  if (r < 0 || r > 255) return std::nullopt;
  return int(r);
}

bool AddDeviceFromEntry(std::int16_t rs485Id, std::array<QString, 4>& ipBoxes) {
  const std::int16_t model = AddDeviceChoice[0];
  const std::int16_t kind = AddDeviceChoice[1];
  QString linkText;
  std::int16_t busId = 0;
  if (kind == LinkKindUsb) {
    for (const DeviceRecord& d : DeviceTable)
      if (d.InUse != 0 && d.LinkKind == LinkKindUsb && d.ModelType == model)
        return Refuse("StrDevicewithUSBisalreadyqdded");
    linkText = QStringLiteral("USB");
  } else if (kind == LinkKindRs485) {
    if (rs485Id < 1 || rs485Id > 32) return Refuse("StrInvalidID");
    for (const DeviceRecord& d : DeviceTable)
      if (d.InUse != 0 && d.LinkKind == LinkKindRs485 && d.BusId == rs485Id)
        return Refuse("StrDevicewithsameIDisalreadyadded");
    linkText = QStringLiteral("RS-485 ID=") + FormatTwoDigits(rs485Id);
    busId = rs485Id;
  } else if (kind == LinkKindTcp) {
    // Boxes are rewritten one by one, so a bad third box leaves the first two already rounded.
    for (QString& box : ipBoxes) {
      const auto octet = ParseIpOctet(box);
      if (!octet) return Refuse("StrInvalidIPaddress");
      box = QString::number(*octet);
    }
    linkText = ipBoxes[0] + QLatin1Char('.') + ipBoxes[1] + QLatin1Char('.') + ipBoxes[2] +
               QLatin1Char('.') + ipBoxes[3];
    for (const DeviceRecord& d : DeviceTable)
      if (d.InUse == -1 && d.LinkText == linkText) return Refuse("StrDevicewithIPaddressalreadyadded");
  } else {
    return false;
  }
  // Last check before the row is written; it fails without a message box.
  if (AddDeviceSlot < 1 || AddDeviceSlot > 32 || model < 0 || model > 14) return false;
  DeviceRecord& d = DeviceTable[std::size_t(AddDeviceSlot)];
  // DeviceReserved is the one field that survives the reset of the row.
  const auto reserved = d.DeviceReserved;
  d = DeviceRecord{};
  d.DeviceReserved = reserved;
  d.ModelType = model;
  d.InUse = -1;
  d.LinkKind = kind;
  d.DeviceName = ModelNames[std::size_t(model)];
  d.BusId = busId;
  d.LinkText = linkText;
  AllocResponseBuffers(AddDeviceSlot);
  InitDeviceDefaults(AddDeviceSlot, model);
  AddDeviceResult = -1;
  return true;
}
