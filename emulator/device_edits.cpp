/*
 * Changes device memory as if someone worked on the unit itself, then tells the host through the
 * status read. Each edit writes its bytes first and then calls RaiseChangeNotice, which merges the
 * change into the status script. Edits made before the host polls therefore add up to one notice.
 */
#include "emulator/device_edits.h"

#include "emulator/factory.h"
#include "emulator/parameters.h"
#include "emulator/plugin_area.h"

#include <algorithm>

namespace emulator {

namespace {

constexpr std::uint32_t kNameAt = 3, kGuiLockAt = 55, kPanelLockAt = 57, kCurrentProgramAt = 39;
constexpr std::uint8_t kSystemDataChanged = 0x02;

// Writes outside the memory are dropped, so callers only check the range of their own block.
void Put(Device& d, std::size_t address, std::uint8_t value) {
  if (address < d.memory.size()) d.memory[address] = value;
}

}  // namespace

void RaiseChangeNotice(Device& d, std::uint8_t inputMask, std::uint8_t outputMask, int polls) {
  StatusScript& s = d.statusScript;
  // A notice still pending keeps its masks: the host has not read those changes yet.
  if (s.polls <= 0) s.inputMask = s.outputMask = 0;
  s.notice = std::uint8_t(s.notice | kSystemDataChanged);
  s.inputMask = std::uint8_t(s.inputMask | inputMask);
  s.outputMask = std::uint8_t(s.outputMask | outputMask);
  // The longer wait wins: with 3 polls pending, a new edit asking for 1 leaves 3.
  s.polls = std::max(s.polls, polls);
}

void EditDeviceName(Device& d, const std::string& name, int polls) {
  for (std::size_t i = 0; i < 16; ++i) Put(d, kNameAt + i, i < name.size() ? std::uint8_t(name[i]) : 0x20);
  RaiseChangeNotice(d, 0, 0, polls);
}

void EditLocks(Device& d, int guiLock, int panelLock, int polls) {
  if (guiLock >= 0) Put(d, kGuiLockAt, std::uint8_t(guiLock));
  if (panelLock >= 0) Put(d, kPanelLockAt, std::uint8_t(panelLock));
  RaiseChangeNotice(d, 0, 0, polls);
}

// An offset outside the system data writes nothing, yet the notice is still raised. The program
// and plug-in byte edits behave the same way.
void EditHeaderByte(Device& d, int offset, std::uint8_t value, int polls) {
  if (offset >= 0 && offset < int(kHeaderBytes)) Put(d, std::size_t(offset), value);
  RaiseChangeNotice(d, 0, 0, polls);
}

void EditProgramByte(Device& d, int offset, std::uint8_t value, int polls) {
  if (offset >= 0 && offset < int(kProgramBytes)) Put(d, kProgramAddress + std::size_t(offset), value);
  RaiseChangeNotice(d, 0, 0, polls);
}

void RecallOnDevice(Device& d, int program, int polls) {
  if (program < 0 || program >= kStoredPrograms) return;
  // Area 0 is the current one, so stored program n starts at (n + 1) * kAreaSize. The system data
  // in front of kProgramAddress is not copied, which keeps name and locks as they are.
  const std::size_t stored = (std::size_t(program) + 1) * kAreaSize;
  std::copy_n(d.memory.begin() + std::ptrdiff_t(stored + kProgramAddress), kAreaSize - kProgramAddress,
              d.memory.begin() + std::ptrdiff_t(kProgramAddress));
  Put(d, kCurrentProgramAt, std::uint8_t(program));
  // Every channel's taps came with the program.
  RaiseChangeNotice(d, 0x1F, 0xFF, polls);
}

void EditXoverMode(Device& d, int output, std::uint8_t mode, int polls) {
  if (output < 0 || output > 7) return;
  Put(d, kProgramAddress + std::size_t(image_at::kOutXoverMode + output), mode);
  RaiseChangeNotice(d, 0, 0, polls);
}

void EditPluginKind(Device& d, std::uint8_t kind, int polls) {
  Put(d, kPluginKindAddress, kind);
  RaiseChangeNotice(d, 0, 0, polls);
}

void EditPluginByte(Device& d, int offset, std::uint8_t value, int polls) {
  if (offset >= 0 && offset < int(kPluginBytes)) Put(d, kPluginAddress + std::size_t(offset), value);
  RaiseChangeNotice(d, 0, 0, polls);
}

void EditChannelFir(Device& d, int channel, const std::vector<std::int32_t>& taps, int polls) {
  if (channel < 0 || channel >= kChannels) return;
  const std::size_t base = kFirAddress + std::size_t(channel) * kFirBytes;
  // All 512 taps are written, and a short list is filled up with zeros so that no old taps remain.
  // Each tap is 24-bit two's complement, high byte first: -2 becomes FF FF FE.
  for (std::size_t t = 0; t < 512; ++t) {
    const std::uint32_t v = t < taps.size() ? std::uint32_t(taps[t]) & 0xFFFFFF : 0;
    Put(d, base + 3 * t, std::uint8_t(v >> 16));
    Put(d, base + 3 * t + 1, std::uint8_t(v >> 8));
    Put(d, base + 3 * t + 2, std::uint8_t(v));
  }
  // Channels 0 to 3 are inputs and use the input mask; channel 6 sets bit 2 of the output mask.
  if (channel < 4) RaiseChangeNotice(d, std::uint8_t(1u << channel), 0, polls);
  else RaiseChangeNotice(d, 0, std::uint8_t(1u << (channel - 4)), polls);
}

// Odd n shows the name with " *" appended, even n the plain one. identity.name itself is not
// changed, so the suffix does not pile up. Both edits ask for one poll and share a single notice.
void DemoEdit(Device& d, int n) {
  EditDeviceName(d, n % 2 ? d.identity.name + " *" : d.identity.name);
  const std::size_t mute = kProgramAddress + std::size_t(image_at::kOutMute);
  EditProgramByte(d, image_at::kOutMute, std::uint8_t(d.memory[mute] ^ 0x01));
}

}  // namespace emulator
