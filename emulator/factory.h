#pragma once
// What an emulated processor holds after a factory reset: its system data, the factory
// program, flat FIRs and 32 stored programs. Written from the memory layout on the
// device's side, apart from the program's own image tables, so that a test comparing the
// two catches a mistake in either.

#include "emulator/device.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace emulator {

constexpr std::size_t kHeaderBytes = 192;
constexpr std::size_t kProgramAddress = 192;
constexpr std::size_t kProgramBytes = 1920;
constexpr std::size_t kFirAddress = 8192;
constexpr std::size_t kFirBytes = 1536;  // 512 taps of 3 bytes
constexpr int kChannels = 12;
constexpr int kStoredPrograms = 32;

// The emulated device's own factory passwords (administrator, user).
constexpr char kFactoryAdminPassword[] = "000000";
constexpr char kFactoryUserPassword[] = "111111";
// Byte 95 of the system data: bits 1 and 3, the plug-in kinds 1 and 3 available.
constexpr std::uint8_t kFactoryFlags95 = 0x0A;

// Inputs and outputs of a model type 0..14 (types outside: those of type 0).
int EmulatedInputs(int modelType);
int EmulatedOutputs(int modelType);

// The 192 bytes of system data: the identity's name and unique id, its frame id as the
// bus id, factory network settings and passwords.
std::vector<std::uint8_t> FactoryHeader(const Identity& identity);
// The 1920-byte factory program image of a model type, named `name` (16 characters,
// space-padded).
std::vector<std::uint8_t> FactoryProgramImage(int modelType,
                                              const std::string& name = "FACTORY PROGRAM");
// Name of stored program n (0..31) in a new device: "PROGRAM 1" .. "PROGRAM 32".
std::string FactoryStoredProgramName(int n);

// The whole memory of a new device of this identity.
void LoadFactoryMemory(Device& device);
// The current area without the system data (program, plug-in area, FIRs, coefficients)
// back to the factory contents: what the factory-recall command does.
void RecallFactoryArea(Device& device);

}  // namespace emulator
