#pragma once
// Globals that the start-up sets and the shell's commands, timers and bridge read, and the
// long-lived objects created once at start-up.

#include "fir/state.h"
#include "platform/firdesign/fir_designer.h"
#include "platform/netlink/device_announcer.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "ui/controls/state.h"

// The user's folder (DRAVIK_HOME, else the per-user data folder): every working folder and
// the user's files (language index, sessions, the lab's hand-over file) live under it.
extern QString AppFolder;
// The folder of the program's own files (data/sysdata.bin, the language files, Bin/): the
// executable's folder, made current at start-up. Tests set it before the start-up.
extern QString ProgramFolder;
// AppFolder + "/ZOV": the lab's working folder.
extern QString AeqFolder;
// The lab hand-over file in AppFolder's Bin/ and the lab program in the program's Bin/.
extern QString HandoverPath;
extern QString LabExePath;

extern QString SoftwareVersion;      // "0.5.0"
extern QString OfflineFirmwareText;  // "?": firmware shown for a device that is not connected

// -1 when the system-data file could not be loaded; the splash then ends the program.
extern std::int16_t InitFailed;
extern std::int16_t LabWindowsLocked;
// The crossover-mode warning's do-not-ask-again choice (WarningDontAsk) is in
// ui/controls/state.h, beside the warning window's answer.
// Last design of the FIR plug-in window: kind, first edge, second edge (Hz), window list
// index, attenuation list index.
extern std::array<std::int16_t, 5> AppFirDesignSettings;
// The two trace switches of the dynamic-EQ plot.
extern std::array<std::int16_t, 2> DynEqTraceShown;

// The bridge server: client slots, per-client flags and command counters, its port.
extern std::uint8_t MaxClients;
extern std::array<std::int16_t, 33> ClientConnectedFlags;
extern std::array<double, 33> ClientCmdCounters;
extern std::int32_t BridgePort;

// The group whose window loads next.
extern std::int16_t CurrentGroup;

// Designers of the FIR tools and the lab's FIR request (FirResponseEngine); the output FIR
// builder (FirDesignEngine, 48 kHz) and the XAL crossover (XalDesignEngine, 48 kHz, system
// data) live in fir/state.h. The plug-in curves use AppResponseDesigner (link/plugin).
extern FirDesigner FirResponseEngine;
inline FirDesigner& XalEngine = XalDesignEngine;

// The announcement listener, created by the start-up and started by the discovery timer.
extern std::unique_ptr<DeviceAnnouncer> UDP;

// Name of the language index file under AppFolder.
inline constexpr const char* kLanguageIndexFile = "tmpLangPrj.tmp";

// Back to the state before start-up, for tests.
void ResetShellState();
