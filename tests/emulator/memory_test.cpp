#include "emulator/device.h"
#include "emulator/emulator.h"
#include "emulator/factory.h"

#include <gtest/gtest.h>

// The emulated device's memory on its own: the factory contents and the commands that
// copy program areas. The host's view of the same memory is tested with the block
// transfers.

namespace {

using Bytes = std::vector<std::uint8_t>;
using emulator::kAreaSize;

Bytes Command(std::uint8_t command, std::uint8_t b4 = 0) {
  Bytes f(13, 0);
  f[0] = 0xF0;
  f[1] = 0x99;
  f[3] = command;
  f[4] = b4;
  f[12] = 0xF7;
  return f;
}

Bytes At(const emulator::Device& d, std::size_t address, std::size_t n) {
  return Bytes(d.memory.begin() + std::ptrdiff_t(address),
               d.memory.begin() + std::ptrdiff_t(address + n));
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(EmulatorMemory, StartsFromTheFactoryContentsOfItsIdentity) {
  emulator::Device d;
  d.identity.name = "FRONT FILL";
  d.identity.uniqueId = {1, 2, 3, 4, 5, 6};
  d.identity.frameId = 9;
  d.ResetMemory();
  EXPECT_EQ(d.memory.size(), emulator::kMemorySize);
  EXPECT_EQ(At(d, 3, 16), Text("FRONT FILL      "));
  EXPECT_EQ(At(d, 19, 6), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(d.memory[38], 9);                  // bus id
  EXPECT_EQ(d.memory[95] & 0x0A, 0x0A);        // plug-in kinds 1 and 3 available
  EXPECT_EQ(At(d, 192, 16), Text("FACTORY PROGRAM "));
  EXPECT_EQ(At(d, 8192, 4), (Bytes{0x20, 0, 0, 0}));  // flat FIR, tap 0 = 1.0
  for (int n : {0, 8, 31}) {
    const std::size_t area = std::size_t(n + 1) * kAreaSize;
    std::string name = "PROGRAM " + std::to_string(n + 1);
    name.resize(16, ' ');
    EXPECT_EQ(At(d, area + 192, 17), Text(name + '\0')) << n;
    EXPECT_EQ(At(d, area + 192 + 16 + 1, 1919 - 16), At(d, 192 + 17, 1919 - 16)) << n;
    EXPECT_EQ(At(d, area + 8192 + 11 * 1536, 3), (Bytes{0x20, 0, 0})) << n;
  }

  // Routing follows the inputs and outputs: model 3 is 3 x 6 (outputs 5-6 from C).
  const Bytes image = emulator::FactoryProgramImage(3);
  EXPECT_EQ(image[826 + 4 * 4 + 2], 158);
  EXPECT_EQ(image[826 + 5 * 4 + 2], 158);
  EXPECT_EQ(image[826 + 6 * 4 + 2], 30);
  EXPECT_EQ(image[826 + 4 * 4 + 1], 30);
}

TEST(EmulatorMemory, BusDevicesCarryTheirIdAndANewIdentityStartsAfresh) {
  emulator::Emulator emu;
  const int bus = emu.AddRs485({4, 17});
  EXPECT_EQ(emu.ReadMemory(bus, 17, 38, 1), Bytes{17});
  emu.WriteMemory(bus, 4, 192, Text("EDITED"));
  emulator::Identity id;
  id.frameId = 4;
  id.name = "SUB";
  emu.SetIdentity(bus, 4, id);
  EXPECT_EQ(emu.ReadMemory(bus, 4, 192, 6), Text("FACTOR"));
  EXPECT_EQ(emu.ReadMemory(bus, 4, 3, 4), Text("SUB "));
}

TEST(EmulatorMemory, StoreRecallAndFactoryRecallCopyTheProgramArea) {
  emulator::Device d;
  const std::size_t stored5 = 6 * kAreaSize;
  // Marks in the program image, the plug-in area, the last FIR and the coefficients.
  const std::size_t kMarks[] = {192, 2111, 4096, 8192 + 12 * 1536 - 1, 0x6800, kAreaSize - 1};
  for (std::size_t a : kMarks)
    d.memory[a] = 0xAB;
  d.memory[0] = 0x42;  // the system data is not part of a program

  EXPECT_EQ(d.Handle(Command(31, 5)).size(), 5u);
  for (std::size_t a : kMarks)
    EXPECT_EQ(d.memory[stored5 + a], 0xAB) << a;
  EXPECT_EQ(d.memory[stored5], 0);
  EXPECT_EQ(d.memory[39], 5);

  d.Handle(Command(32));
  EXPECT_EQ(At(d, 192, kAreaSize - 192), At(emulator::Device(), 192, kAreaSize - 192));
  EXPECT_EQ(d.memory[39], 5);  // factory recall leaves the program number
  EXPECT_EQ(d.memory[0], 0x42);

  d.Handle(Command(29, 5));
  EXPECT_EQ(At(d, 192, kAreaSize - 192), At(d, stored5 + 192, kAreaSize - 192));
  EXPECT_EQ(d.memory[4096], 0xAB);

  // A number beyond the 32 programs is acknowledged and changes nothing.
  const Bytes before = d.memory;
  EXPECT_EQ(d.Handle(Command(31, 32)).size(), 5u);
  EXPECT_EQ(d.Handle(Command(29, 200)).size(), 5u);
  EXPECT_EQ(d.memory, before);
}

}  // namespace
