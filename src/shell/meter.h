#pragma once
// The main loop's polls: the 100 ms status poll of every connected device (StatusTable,
// tiles, change notices, meters), the analyser and the dynamic-EQ polls, and the meter
// drawing from the status bytes.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "devices/auto_update.h"
#include "shell/meter_view.h"
#include "ui/controls/state.h"

namespace shell {

inline constexpr int kStatusBytes = 64;
inline constexpr int kStatusSlots = 33;

// 64 status bytes per slot 0..32, byte-major: byte i of slot s at i x 33 + s.
extern std::array<std::uint8_t, kStatusBytes * kStatusSlots> StatusTable;
inline std::uint8_t& StatusByte(int slot, int i) {
  return StatusTable[std::size_t(i * kStatusSlots + slot)];
}

// -1 while a lab client is connected (the bridge sets and clears it).
extern std::int16_t LabClientConnected;
// The change notice handed to the re-read (devices/auto_update.h owns them).
using ::DeviceChangeFlags;
using ::ChangedInputMask;
using ::ChangedOutputMask;
using ::AutoUpdateSlot;
// The slots the analyser, dynamic-EQ and generator windows work on (0 = none); they live
// with the tool windows' open flags in ui/controls/state.h.
using ::RtaDevice;
using ::DynEqDevice;
using ::GeneratorDevice;

struct MeterHooks {
  // The automatic re-read of AutoUpdateSlot (DeviceChangeFlags, Changed*Mask set).
  std::function<void()> RefreshAfterDeviceChange;
  // The analyser's 62 bytes (overall level, 61 bands) and the dynamic-EQ's 24 bytes.
  std::function<void(const std::array<std::uint8_t, 62>&)> PrintMeterRTA;
  std::function<void(const std::array<std::uint8_t, 24>&)> PrintDynEqMeters;
};
extern MeterHooks MeterCalls;

// The timers' ticks.
void MeterTick();
void RtaTick();
void DynEqTick();

// ReplyBuffer data bytes 0..63: levels -60 dB, no clip, no gain reduction, no notice.
void FillNoSignalStatus();
// ReplyBuffer data bytes 0..23: per unit no input level, band gains 0 dB.
void FillDynEqIdle();

// Meter drawing from StatusTable.
void PrintMeterInput(std::int16_t slot, std::int16_t page);
void PrintMeterOutput(std::int16_t slot, std::int16_t page);
void PrintMeterLevels(std::int16_t slot);
void PrintMeterTSG(std::int16_t slot);
void PrintMeterInputGroup(std::int16_t slot, std::int16_t input);

// Level or gain reduction in dB of a status byte; the bar height (twips) of a reduction.
double StatusLevel(std::uint8_t b);
double GroupBarWidth(double h);

// Installs MeterTick into shell::Hooks and the block routines' meter-time steps.
void InstallMeterPoll();
// Globals and hooks of the polls back to the start, for tests.
void ResetMeterState();

}  // namespace shell
