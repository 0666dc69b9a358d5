#pragma once
// The generator, analyser and dynamic-EQ windows as block editing reaches them. Their
// owners install these; until then no window counts as open and nothing is refreshed.

#include <cstdint>
#include <functional>

namespace blocks {

struct ToolWindowCalls {
  // The window is open and works on the slot.
  std::function<bool(std::int16_t slot)> GeneratorShows;
  std::function<bool(std::int16_t slot)> RtaShows;
  std::function<bool(std::int16_t slot)> DynEqShows;
  std::function<void(std::int16_t slot)> RefreshFrmNoiseGen;
  std::function<void(std::int16_t slot)> RefreshFrmRTA;
  // The analyser's averaging list shows the exponent (plug-in byte 87).
  std::function<void(int exponent)> RefreshRtaAvgItemSelected;
  std::function<void(std::int16_t slot)> InitFormDynEQ;
  // Reloads the dynamic-EQ window's texts, demo state and shown unit from the image (after
  // an automatic re-read took over changed plug-in bytes).
  std::function<void(std::int16_t slot)> RefreshFormDynEQ;
  std::function<void(std::int16_t slot)> CloseRtaWindow;
  std::function<void(std::int16_t slot)> CloseDynEqWindow;
  // The dynamic-EQ window shows a unit's new bypass bit for the input.
  std::function<void(std::int16_t slot, std::int16_t input, std::int16_t bit)> RefreshLoadDynEqByp;
};
extern ToolWindowCalls ToolWindows;

bool GeneratorShows(std::int16_t slot);
bool RtaShows(std::int16_t slot);
bool DynEqShows(std::int16_t slot);

}  // namespace blocks
