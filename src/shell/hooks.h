#pragma once
// Calls from the shell to the subsystems that come later (bridge, files, groups, editor
// tools, meter poll, announcements) and to the main window. Each does nothing (or what its
// comment says) until its owner installs it; tests install recording fakes.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace shell {

struct ShellHooks {
  // The local bridge server: starts it with `maxClients` client slots and returns its
  // port, 0 when it could not start (fatal). Unset: no bridge, BridgePort stays 0.
  std::function<std::int32_t(int maxClients)> StartBridgeServer;
  // TcpLink.Init while unset; tests make it fail.
  std::function<std::int32_t(std::int32_t slots)> TcpInit;

  // Session and project files. LoadSession/LoadProject return -1 on success. Unset
  // SaveSession writes only the language index file.
  std::function<std::int16_t()> LoadSession;
  std::function<void()> SaveSession;
  std::function<std::int16_t()> LoadProject;
  std::function<void()> SaveProject;
  std::function<void()> CloseProject;
  std::function<void()> ShowChannelPresets;  // FrmPresetChDevice, modal

  // Groups: the add-group dialog for a new group (modal); the group's window created when
  // missing and shown at its saved place; its texts and list rebuilt.
  std::function<void()> ShowAddGroup;
  std::function<void(int group)> ShowGroupWindow;
  std::function<void(int group)> InitFrmGroup;

  // The slot's tile (created when missing) in the current language.
  std::function<void(std::int16_t slot)> RefreshTileLanguage;
  // The dynamic-EQ window's texts for the slot it works on.
  std::function<void(std::int16_t slot)> RefreshFormDynEQ;
  // The A/B EQ memories of slots 1..32.
  std::function<void()> InitEqCompareTable;
  // One tick of the meter poll (every 100 ms).
  std::function<void()> MeterTick;
  // One UDP announcement (host, datagram, sender reachable).
  std::function<void(const QString& host, const QByteArray& message, bool reachable)>
      DeviceAnnounce;

  // The main window's timers, started as the last steps of its load.
  std::function<void()> StartDiscoveryTimer;
  std::function<void()> StartMeterTimer;
  // Ends the program (the application's event loop); the exit's last step.
  std::function<void()> EndProgram;
};

extern ShellHooks Hooks;

// Every hook removed, for tests.
void ResetShellHooks();

}  // namespace shell
