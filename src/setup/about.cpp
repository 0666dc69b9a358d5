/*
 * Gathers the About texts of a slot from the device, header and language tables; asking for them
 * can also change the stored firmware text.
 */
#include "setup/about.h"

#include "devices/state.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "setup/state.h"
#include "ui/language/language.h"

namespace setup {

void SetFirmwareVersionText(std::int16_t slot) {
  if (slot < 1 || slot > 32) return;
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  FirmwareText[std::size_t(slot)] = QStringLiteral("%1.%2").arg(h[1]).arg(h[2]);
}

AboutRows LoadAbout(std::int16_t slot) {
  AboutRows r;
  // A slot outside 1..32 gets rows with every text empty, captions included.
  if (slot < 1 || slot > 32) return r;
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  r.Title = GetLangText(QStringLiteral("StrAbout"));
  r.SoftwareCaption = GetLangText(QStringLiteral("StrSOFTWAREVERSION"));
  r.FirmwareCaption = GetLangText(QStringLiteral("StrFIRMWAREVERSION"));
  r.UniqueIdCaption = GetLangText(QStringLiteral("StrUNIQUEID"));
  r.Software = SoftwareVersionText;
  // A reference, so both branches below change the shared table entry and not just this window's
  // row.
  QString& fw = FirmwareText[std::size_t(slot)];
  if (d.Connected != -1) fw = NoVersionText;
  else if (fw.isEmpty()) SetFirmwareVersionText(slot);  // read before this window existed
  r.Firmware = fw;
  r.UniqueId = d.UniqueId;
  return r;
}

}  // namespace setup
