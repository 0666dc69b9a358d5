#pragma once
// The boot-loader window: the firmware update of a device that announced itself in its
// boot loader (BootloaderHost, BootloaderUniqueId); BootloaderLoaded -1 after a load.

#include "setup/windows/fw_update_demo.h"

class FrmBootloader : public FwUpdateDemo {
 public:
  FrmBootloader(const QString& host, const QString& uniqueId, QWidget* parent = nullptr);
  static void ShowModal(QWidget* parent = nullptr);

 protected:
  void Loaded() override;
};
