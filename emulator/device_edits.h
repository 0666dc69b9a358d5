#pragma once
// Changes made on the processor itself (its front panel, another controller): each edits
// the device's memory and raises the change notice of its status read (byte 61 bit 1, and
// the FIR masks of bytes 62 and 63 where taps changed) for the next `polls` reads, as the
// processor does until the host has read the change back.

#include "emulator/device.h"

#include <cstdint>
#include <string>
#include <vector>

namespace emulator {

// Byte 61 bit 1 with the given masks for `polls` status reads (bit 4 of the input mask:
// the plug-in coefficients).
void RaiseChangeNotice(Device& d, std::uint8_t inputMask = 0, std::uint8_t outputMask = 0, int polls = 1);

// The device name (16 characters, blank-padded, in the system data).
void EditDeviceName(Device& d, const std::string& name, int polls = 1);
// GUI lock (system data byte 55) and front-panel lock (57): 1 locked, 0 open, -1 unchanged.
void EditLocks(Device& d, int guiLock, int panelLock, int polls = 1);
// One byte of the system data.
void EditHeaderByte(Device& d, int offset, std::uint8_t value, int polls = 1);
// One byte of the current program image (offset 0..1919 in device order).
void EditProgramByte(Device& d, int offset, std::uint8_t value, int polls = 1);
// Stored program n (0..31) recalled on the device: its area becomes current, byte 39 = n.
void RecallOnDevice(Device& d, int program, int polls = 1);
// The crossover mode (0 IIR, 1 XAL, 2 FIR, 3 IIR + FIR) of output o.
void EditXoverMode(Device& d, int output, std::uint8_t mode, int polls = 1);
// The plug-in kind of the current program (0 FIR, 1 FIR pair, 2 analyser, 3 dynamic EQ).
void EditPluginKind(Device& d, std::uint8_t kind, int polls = 1);
// One byte of the plug-in image (offset 0..4095).
void EditPluginByte(Device& d, int offset, std::uint8_t value, int polls = 1);
// The 512 taps (24-bit codes) of channel ch; its bit in byte 62 (inputs) or 63 (outputs).
void EditChannelFir(Device& d, int channel, const std::vector<std::int32_t>& taps, int polls = 1);

// The demo's change number n: the name alternates and output 1's mute flips.
void DemoEdit(Device& d, int n);

}  // namespace emulator
