#pragma once
// The two firmware windows' logic: the update window of the editor's device (TCP/IP) and
// the boot-loader window of a device announced in its boot loader. Both choose a ".sfu"
// file, hand it to the firmware loader and show its progress and result.

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/fwloader/fw_loader.h"

namespace setup {

enum class FirmwareTwin { Update, Bootloader };

class FirmwareUpdate {
 public:
  // Update: the slot's device; Bootloader: the announced host and unique id.
  void Load(FirmwareTwin twin, std::int16_t slot, const QString& bootHost = {}, const QString& bootUniqueId = {});
  // The file choice; a cancelled dialog or a refused file leaves the choice as it was.
  void ChooseFile();
  // The update; true when it loaded and the window is to close.
  bool Start();
  // The loader's event.
  void FwLoadProgress(int errorCode, const QString& status, int progress);

  FirmwareTwin Twin = FirmwareTwin::Update;
  std::int16_t Slot = 0;
  QString Title, VersionCaption, NameCaption, UniqueIdCaption, LoadTip, UpdateTip;
  QString Version, Name, UniqueId;
  QString FileLabel, Status, Percent;
  int Bar = 0;
  QString HostAddress, FirmwarePath, FirmwareTitle;
  // The window repaints these at once while the loader runs.
  std::function<void()> RepaintStatus, RepaintBar;

  fwloader::FirmwareLoader FwLoader;
  static QString NoFileText() { return QStringLiteral("Search .sfu file"); }

 private:
  QString StatusLine() const;
  void ResetProgress();
};

}  // namespace setup
