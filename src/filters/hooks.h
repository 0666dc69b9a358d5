#pragma once
// Calls from the response engine up to subsystems above it. Each does nothing until its
// owner installs it at start-up; tests install fakes.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace filters {

// What the channel sum needs of a slot's plug-in: the records' feed and bypass bytes and
// the plug-in FIR curves (dB and unwrapped radians on the display grid; a curve shorter
// than the grid counts as flat).
struct PluginCurves {
  std::uint8_t FirBypass = 0;                       // kind 0: bypassed when non-zero
  std::uint8_t FirInput = 255;                      // kind 0: the input 0..3 it is fed from
  std::array<std::uint8_t, 2> UnitInput{255, 255};  // kind 1: input of unit 0 and unit 1
  std::uint8_t UnitBypassMask = 0;                  // kind 1: bit u = unit u bypassed
  std::span<const float> FirMagnitude, FirPhase;
  std::array<std::span<const float>, 2> UnitMagnitude, UnitPhase;
};

struct FilterHooks {
  // The plug-in records and curves of a slot, or nothing (no plug-in layer yet): the
  // sum then adds no plug-in stage.
  std::function<std::optional<PluginCurves>(std::int16_t slot)> PluginCurvesOf;
  // Redraw the response plot editor for the slot (it draws the slot's selected channel),
  // creating the plot window first when needed.
  std::function<void(std::int16_t slot, std::int16_t channel)> RefreshPlot;
};

// Cleared by ResetFilterState().
extern FilterHooks Hooks;

}  // namespace filters
