/*
 * Gives the start-up's globals their storage and their values before start-up, and puts them back
 * for tests. The reset also calls the meter, announcement and FIR modules' own resets, since their
 * state is held there.
 */
#include "shell/state.h"
#include "shell/announce.h"
#include "shell/meter.h"

QString AppFolder;
QString ProgramFolder;
QString AeqFolder;
QString HandoverPath;
QString LabExePath;
QString SoftwareVersion;
QString OfflineFirmwareText;
std::int16_t InitFailed = 0;
std::int16_t LabWindowsLocked = 0;
std::array<std::int16_t, 5> AppFirDesignSettings{};
std::array<std::int16_t, 2> DynEqTraceShown{};
std::uint8_t MaxClients = 0;
std::array<std::int16_t, 33> ClientConnectedFlags{};
std::array<double, 33> ClientCmdCounters{};
std::int32_t BridgePort = 0;
std::int16_t CurrentGroup = 0;
FirDesigner FirResponseEngine;
std::unique_ptr<DeviceAnnouncer> UDP;

void ResetShellState() {
  shell::ResetMeterState();
  shell::ResetAnnounceState();
  AppFolder.clear();
  ProgramFolder.clear();
  AeqFolder.clear();
  HandoverPath.clear();
  LabExePath.clear();
  SoftwareVersion.clear();
  OfflineFirmwareText.clear();
  InitFailed = 0;
  LabWindowsLocked = 0;
  WarningDontAsk = 0;
  AppFirDesignSettings.fill(0);
  DynEqTraceShown.fill(0);
  MaxClients = 0;
  ClientConnectedFlags.fill(0);
  ClientCmdCounters.fill(0);
  BridgePort = 0;
  CurrentGroup = 0;
  FirResponseEngine = FirDesigner{};
  ResetFirState();
  // Destroys the listener if there is one. The pointer is null until the start-up creates it, so
  // its users test it first.
  UDP.reset();
}
