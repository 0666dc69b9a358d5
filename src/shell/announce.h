#pragma once
// The handler of the processors' UDP announcements and the connect of an announced device.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace shell {

// Hand-over to the boot-loader window: the announcing host and unique id; the window sets
// BootloaderLoaded -1 when it loaded a firmware file.
extern QString BootloaderHost;
extern QString BootloaderUniqueId;
extern std::int16_t BootloaderLoaded;

struct AnnounceHooks {
  std::function<void()> ShowBootloader;  // FrmBootloader, modal
};
extern AnnounceHooks AnnounceCalls;

// One announcement datagram from `host`.
void DeviceAnnounce(const QString& host, const QByteArray& message, bool reachable);
// The connect window in one-device mode for the slot, with the polls kept off the links.
void ConnectAnnouncedDevice(std::int16_t slot);
// True when the device answering at `host` identifies with unique id `udid`.
bool ProbeIdentity(const QString& host, const QString& udid);

// Installs DeviceAnnounce into shell::Hooks.
void InstallAnnouncementHandler();
void ResetAnnounceState();

}  // namespace shell
