/*
 * Runs the firmware update dialog in its Bootloader variant, for the host and id held in the
 * shell's globals.
 */
#include "setup/windows/frm_bootloader.h"

#include "shell/announce.h"

FrmBootloader::FrmBootloader(const QString& host, const QString& uniqueId, QWidget* parent)
    : FwUpdateDemo(setup::FirmwareTwin::Bootloader, 0, host, uniqueId, parent) {}

void FrmBootloader::Loaded() { shell::BootloaderLoaded = -1; }

void FrmBootloader::ShowModal(QWidget* parent) {
  FrmBootloader w(shell::BootloaderHost, shell::BootloaderUniqueId, parent);
  w.exec();
}
