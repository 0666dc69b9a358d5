#include "emulator/device.h"

#include "emulator/dyneq_meters.h"
#include "emulator/factory.h"
#include "emulator/generator_rta.h"
#include "emulator/parameters.h"
#include "emulator/plugin_area.h"
#include "emulator/wire_rules.h"

#include <algorithm>

namespace emulator {

namespace {

// Addresses in the system data of the network settings that the LAN commands use.
constexpr std::uint32_t kLanMode = 25;
constexpr std::uint32_t kIpAddress = 26;
constexpr std::uint32_t kSubnetMask = 30;
constexpr std::uint32_t kGateway = 34;
// Output clip protection, set alone by its header-option command.
constexpr std::uint32_t kPreventClip = 92;
// Number of the stored program last recalled or stored.
constexpr std::uint32_t kCurrentProgram = 39;

std::uint32_t Address24(const std::vector<std::uint8_t>& f) {
  return (std::uint32_t(f[4]) << 16) | (std::uint32_t(f[5]) << 8) | f[6];
}

}  // namespace

Device::Device() { LoadFactoryMemory(*this); }

void Device::ResetMemory() { LoadFactoryMemory(*this); }

// A stored program is laid out like the current area: everything after the system data
// (program image, plug-in area, FIR taps, plug-in coefficients) moves between the two.
void Device::CopyProgramArea(std::size_t fromBase, std::size_t toBase) {
  std::copy_n(memory.begin() + std::ptrdiff_t(fromBase + kProgramAddress), kAreaSize - kProgramAddress,
              memory.begin() + std::ptrdiff_t(toBase + kProgramAddress));
}

void Device::Read(std::uint32_t address, std::uint8_t* out, std::size_t n) const {
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t a = std::size_t(address) + i;
    out[i] = a < memory.size() ? memory[a] : 0;
  }
}

void Device::Write(std::uint32_t address, const std::uint8_t* in, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t a = std::size_t(address) + i;
    if (a < memory.size()) memory[a] = in[i];
  }
}

std::vector<std::uint8_t> Device::Handle(const std::vector<std::uint8_t>& f) {
  ++framesHandled;
  const std::uint8_t command = f[3];
  // Every reply: F0 99 <id> <command> <data> F7.
  std::vector<std::uint8_t> r(ReplyLength(f.data()), 0);
  r[0] = kStart;
  r[1] = kMarker;
  r[2] = identity.frameId;
  r[3] = command;
  r.back() = kEnd;
  std::uint8_t* data = r.data() + 4;

  switch (command) {
    case 0: {  // identify
      data[0] = kMarker;
      std::copy(identity.uniqueId.begin(), identity.uniqueId.end(), r.begin() + 6);
      r[12] = identity.modelType;
      for (std::size_t i = 0; i < 16; ++i)
        r[13 + i] = i < identity.name.size() ? std::uint8_t(identity.name[i]) : 0x20;
      break;
    }
    case 20:  // block read
      Read(Address24(f), data, r.size() - 5);
      break;
    case 21: {  // block write
      const std::size_t n = std::size_t(f[7]) * 256 + f[8];
      Write(Address24(f), f.data() + 9, n);
      break;
    }
    case 22:  // network settings in use
      Read(kIpAddress, data, 12);
      break;
    case 23:
      Write(kIpAddress, f.data() + 4, 4);
      Write(kLanMode, f.data() + 8, 1);
      break;
    case 24: Write(kSubnetMask, f.data() + 4, 4); break;
    case 25: Write(kGateway, f.data() + 4, 4); break;
    case 26: SelectApplication(memory, f.data()); break;
    case 27:
      ScriptedStatus(statusScript, status, data);
      if (memory[64] != 0) data[57] = GeneratorStatusLevel(*this);
      break;
    case 29:  // recall stored program b4
    case 31:  // store the current program as b4
      if (f[4] < kStoredPrograms) {
        const std::size_t stored = (std::size_t(f[4]) + 1) * kAreaSize;
        if (command == 29) CopyProgramArea(stored, 0);
        else CopyProgramArea(0, stored);
        memory[kCurrentProgram] = f[4];
      }
      break;
    case 32: RecallFactoryArea(*this); break;
    case 38:
      if (std::any_of(rta.begin(), rta.end(), [](std::uint8_t b) { return b != 0; }))
        std::copy(rta.begin(), rta.end(), data);
      else
        RtaSpectrum(*this, data);
      break;
    case 40: DynEqMeters(*this, data); break;
    case 19: memory[kPreventClip] = f[4]; break;
    default:
      if (IsBootCommand(command)) {
        HandleBootCommand(*this, f, data);
        break;
      }
      // Setters write their field; apply commands are acknowledged.
      if (!HandleGeneratorCommand(*this, f)) ApplyParameterCommand(*this, f);
      break;
  }
  return r;
}

}  // namespace emulator
