/*
 * Holds the curves, flags and hooks the plots share, and passes a menu pick to the receiver stored
 * under the current PopupMenuKind. ResetPlotsState puts everything back to start values, including
 * the dynamic-EQ curves defined elsewhere.
 */
#include "plots/state.h"

#include "tables/grids.h"
#include "ui/controls/state.h"

std::vector<float> GeneratorEqCurve;
std::array<std::vector<float>, 12> ViewAllMagnitude;
std::array<std::vector<float>, 12> ViewAllPhase;
std::array<std::int16_t, 12> ViewAllShown{};
std::array<float, 61> RtaBandLevels{};
std::array<std::int16_t, 2> DynEqTraceFlags{1, 0};
std::int16_t DynEqPlotBand = 0;
std::array<std::int16_t, 4> DynEqCursorOn{};
std::array<std::uint32_t, 6> DynEqBandColors{0x008080, 0x008000, 0xC00000,
                                             0xC000C0, 0xC0C000, 0x0000FF};

namespace plots {
PlotHooks Hooks;
std::array<std::function<void(int)>, 3> PlotMenuReceivers;
}  // namespace plots

void DispatchPlotMenuPick(int index) {
  // Keeps the index inside the three-entry receiver array.
  if (PopupMenuKind < 0 || PopupMenuKind > 2) return;
  const auto& receiver = plots::PlotMenuReceivers[static_cast<std::size_t>(PopupMenuKind)];
  if (receiver) receiver(index);
}

void ResetPlotsState() {
  const std::vector<float> zeros(GridPoints, 0.0f);
  GeneratorEqCurve = zeros;
  // The View All traces become empty vectors, unlike the other curves, which get GridPoints zeros.
  for (auto& c : ViewAllMagnitude) c.clear();
  for (auto& c : ViewAllPhase) c.clear();
  ViewAllShown.fill(0);
  // Marks each band as not yet measured; 0 would read as a real level.
  RtaBandLevels.fill(-200.0f);
  for (auto& c : DynEqBoostSum) c = zeros;
  for (auto& c : DynEqCutSum) c = zeros;
  for (auto& unit : DynEqBandCurves)
    for (auto& c : unit) c = zeros;
  for (auto& c : DynEqLiveCurves) c = zeros;
  DynEqLiveSum = zeros;
  DynEqTraceFlags = {1, 0};
  DynEqPlotBand = 0;
  DynEqCursorOn.fill(0);
  DynEqBandColors = {0x008080, 0x008000, 0xC00000, 0xC000C0, 0xC0C000, 0x0000FF};
  plots::Hooks = {};
  // A pick after the reset does nothing until a plot opens its menu again.
  for (auto& r : plots::PlotMenuReceivers) r = nullptr;
}
