#pragma once
// The band handles of the response plot as data: which band a handle stands for, its
// section, whether it shows, where it sits, its caption and ring colour, and the Q text.
// Handles 0..30 are the input bands of the shown input, 31..38 the output bands.

#include <QString>
#include <array>
#include <cstdint>

namespace editor {

inline constexpr int kHandles = 39;
inline constexpr int kFirstOutputHandle = 31;
inline constexpr std::uint32_t kRingOrange = 0x0080FF, kRingGreen = 0x00FF00;

struct BandFields {
  int type = 0;
  int freq = 0;     // Hz
  int q = 0;        // code as stored (may be out of range in foreign data)
  int gainByte = 0;
  double gain = 0;  // dB of the low 7 bits
  bool bypassed = false;  // bit 7
};
// The band of handle `index` on channel `ch` (input handles on inputs, output handles on
// outputs); false for any other pairing or a slot outside 0..32.
bool ReadHandleBand(std::int16_t slot, std::int16_t ch, int index, BandFields& out);

// The last input band a handle is offered for in an EQ mode: 30 in modes 0 and 1, 16 in
// modes 2 and 3; the panels of model types 0..4 hold 27 and 13 bands. -1 for another mode.
int LastInputHandle(std::int16_t slot, int mode);
// Section of input handle `index` in `mode`: 0 the first section (TARGET in modes 1 and
// 3, else the PEQ), 1 the PEQ section of modes 1 and 3.
int InputSection(int mode, int index);
// True when an input section is hidden: its bypass bit, or neither its own trace nor the
// SUM is shown.
bool InputSectionHidden(std::int16_t slot, std::int16_t input, int mode, int section);

struct HandleState {
  bool shown = false;
  bool placed = false;  // the position below is new
  double gain = 0, freq = 0;
};
struct HandlePlan {
  bool changes = false;  // false for a channel outside 0..11
  std::array<HandleState, kHandles> handle{};
  std::array<QString, kHandles> caption;  // empty: caption unchanged
  std::array<std::uint32_t, kHandles> ring{};  // 0: ring unchanged
};
// Every handle for the channel, as a whole-channel refresh shows them.
HandlePlan PlanAllHandles(std::int16_t slot, std::int16_t ch, std::int16_t cursorFlag);
// One handle for the slot's shown page; false when it is not for that page.
bool PlanOneHandle(std::int16_t slot, int index, std::int16_t cursorFlag, HandleState& out);

// Q handles exist for the bell, the variable-Q shelving, pass types, band pass, notch
// and all-pass types.
bool HasQHandles(int type);
// Types 0..6 and 13 take gain from the vertical drag; the others move only sideways.
bool MovesVertically(int type);
// The Q code shown for display: a code above 100 (foreign data) counts as 100.
int DisplayQCode(int q);
// The readout's Q of a band type and Q code, "--" for the types without a Q.
QString FormatHandleQ(int type, int q);
// Ring colour of the Q handles of handle `index` on channel `ch`.
std::uint32_t QHandleColour(std::int16_t slot, std::int16_t ch, int index);

}  // namespace editor
