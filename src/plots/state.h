#pragma once
// What the host windows of the plot controls fill and the controls read at every redraw,
// and the hooks through which a plot reaches the main window's plot-type menu.

#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "link/plugin/state.h"

class QWidget;

// The signal generator's EQ response in dB on FreqGrid; all 0 while its EQ is bypassed.
extern std::vector<float> GeneratorEqCurve;

// The View All window's traces: per channel 0..11 magnitude (dB) and phase (degrees) on
// FreqGrid, and whether the channel is drawn (non-zero).
extern std::array<std::vector<float>, 12> ViewAllMagnitude;
extern std::array<std::vector<float>, 12> ViewAllPhase;
extern std::array<std::int16_t, 12> ViewAllShown;

// The analyser's 61 band levels in dBu; -500 at or below -49 dBu, -200 not yet measured.
extern std::array<float, 61> RtaBandLevels;

// The dynamic-EQ window's curves (DynEqBoostSum .. DynEqLiveSum) are in link/plugin/state.h,
// beside the image they are computed from.
// Tick states of the plot's trace rows: [0] OVERALL, [1] FILL AREA.
extern std::array<std::int16_t, 2> DynEqTraceFlags;
// 5: every band's handles and the summed curves; 0..4: that band alone.
extern std::int16_t DynEqPlotBand;
// Per unit whether the plot shows its band handles.
extern std::array<std::int16_t, 4> DynEqCursorOn;
// Colours &HBBGGRR of bands 0..4 and, entry 5, of the summed curves.
extern std::array<std::uint32_t, 6> DynEqBandColors;

namespace plots {

// PopupMenuKind values of the plots that open the plot-type menu.
inline constexpr std::int16_t kMenuEditorPlot = 0;
inline constexpr std::int16_t kMenuFirPlot = 1;
inline constexpr std::int16_t kMenuViewAll = 2;

struct PlotHooks {
  // Pops up the main window's plot-type menu at `globalPos` (its items already checked).
  // Installed by the main window; nothing happens while unset.
  std::function<void(QWidget* owner, QPoint globalPos)> PopupPlotMenu;
};
extern PlotHooks Hooks;

// The receiver of a menu pick for each PopupMenuKind 0..2; a plot puts itself here when
// it opens the menu.
extern std::array<std::function<void(int index)>, 3> PlotMenuReceivers;

}  // namespace plots

// The main window's pick of plot-type item `index`, passed on by PopupMenuKind; another
// kind, or one with no receiver, does nothing.
void DispatchPlotMenuPick(int index);

// Every curve at the start-up size (zeros on FreqGrid), the flags at their start values
// (OVERALL on, FILL AREA off), no hooks; for tests and start-up.
void ResetPlotsState();
