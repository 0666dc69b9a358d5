#pragma once
// The device frames of a block-editing step as short texts, so that a test can compare a
// whole sequence at a glance: "gain 1 2 2 88", "W 1469 48" (consecutive block writes of
// one block merged, TCP chunks of 384), every byte after a command's arguments checked to be 0.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "blocks/view.h"
#include "emulator/emulator.h"
#include "link/image/program_record.h"

namespace blocks_testing {

struct CommandShape {
  const char* name;
  int arguments;
};

inline const std::map<int, CommandShape>& CommandShapes() {
  static const std::map<int, CommandShape> shapes{
      {3, {"mute", 3}},   {4, {"gain", 4}},   {5, {"pol", 3}},     {6, {"delay", 5}},  {7, {"rout", 4}},
      {8, {"byp", 3}},    {9, {"peq", 8}},    {10, {"cmp", 9}},    {11, {"lim", 4}},   {12, {"xover", 5}},
      {13, {"gate", 4}},  {16, {"apply", 2}}, {17, {"mode", 3}},   {18, {"hlim", 3}},  {33, {"firbyp", 3}},
      {34, {"loud", 5}},
  };
  return shapes;
}

// The frames logged since the last ClearLog, as texts; the log is cleared.
inline std::vector<std::string> Trace(emulator::Emulator& emu) {
  std::vector<std::string> out;
  constexpr long kTcpChunk = 384;
  long runStart = -1, runEnd = -1;
  bool lastFull = false;
  const auto flush = [&] {
    if (runStart >= 0) out.push_back("W " + std::to_string(runStart) + " " + std::to_string(runEnd - runStart));
    runStart = runEnd = -1;
  };
  for (const emulator::FrameRecord& f : emu.Frames()) {
    const std::uint8_t* b = f.Frame();
    const int command = f.Command();
    if (command == 21) {
      const long address = (long(b[4]) << 16) | (long(b[5]) << 8) | b[6];
      const long length = long(b[7]) * 256 + b[8];
      // A chunk continues the run only behind a full chunk of the same block.
      if (address != runEnd || !lastFull) flush();
      if (runStart < 0) runStart = address;
      runEnd = address + length;
      lastFull = length == kTcpChunk;
      continue;
    }
    flush();
    const auto it = CommandShapes().find(command);
    if (it == CommandShapes().end()) {
      out.push_back("cmd " + std::to_string(command));
      continue;
    }
    std::string text = it->second.name;
    const int payload = command == 10 ? 9 : 8;
    for (int k = 0; k < payload; ++k) {
      if (k < it->second.arguments) text += " " + std::to_string(int(b[4 + k]));
      else EXPECT_EQ(b[4 + k], 0) << text << ": byte " << 4 + k << " not 0";
    }
    out.push_back(text);
  }
  flush();
  emu.ClearLog();
  return out;
}

// The texts of `all` whose command name is `name`.
inline std::vector<std::string> Only(const std::vector<std::string>& all, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& s : all)
    if (s.rfind(name + " ", 0) == 0) out.push_back(s);
  return out;
}

// The fields (with channel and element) in which two program records differ.
inline std::vector<std::string> DifferingFields(const ProgramRecord& a, const ProgramRecord& b) {
  std::vector<std::string> out;
  for (const ProgramFieldInfo& f : ProgramFields)
    for (int c = 0; c < f.RecordChannels; ++c)
      for (int e = 0; e < f.Elements; ++e) {
        const int pos = f.RecordAt(c, e);
        if (a[pos] != b[pos])
          out.push_back(std::string(f.Name) + "[" + std::to_string(c) + "," + std::to_string(e) +
                        "] " + std::to_string(a[pos]) + " vs " + std::to_string(b[pos]));
      }
  return out;
}

// The device's current program set to the image as it stands, the log cleared.
inline void SyncDevice(emulator::Emulator& emu, int endpoint, const ProgramRecord& p) {
  std::array<std::uint8_t, image::kProgramImageSize> bytes{};
  image::PackProgramBytes(p, bytes);
  emu.WriteMemory(endpoint, 0, 192, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  emu.ClearLog();
}

// A recording editor view that also counts the editor procedures block editing calls.
template <class Base>
struct ProcedureView : Base {
  int channelControls = 0, channelNames = 0, editorLocks = 0, cursorBig = 0, trakes = 0;
  std::vector<std::pair<int, bool>> appMarks;
  void RefreshChannelControls(std::int16_t) override { ++channelControls; }
  void RefreshChannelNames(std::int16_t) override { ++channelNames; }
  void ApplyEditorLocks(std::int16_t) override { ++editorLocks; }
  void ResetCursorBig() override { ++cursorBig; }
  void RefreshTrakes(std::int16_t, std::int16_t) override { ++trakes; }
  void ShowHideAppDsp(int input, bool visible) override { appMarks.emplace_back(input, visible); }
};

}  // namespace blocks_testing
