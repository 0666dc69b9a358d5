#pragma once
// The two directions between the editor window and its response plot window. The editor
// window installs EditorHooks (its members the plot calls); the plot window fills
// PlotWindowHooks (its members the editor, the block loaders and the recall call). Each
// does nothing while unset; tests install fakes.

#include <cstdint>
#include <functional>

class QWidget;

namespace editor {

struct EditorHooks {
  // A band handle moved: handle 0..38, frequency in Hz, gain code (dB x 2 + 30).
  std::function<void(std::int16_t index, std::int16_t fr, std::int16_t gn)> ReceivePEQFromPlot;
  // A Q handle moved: handle 0..38, Q code 0..100.
  std::function<void(std::int16_t index, std::int16_t q)> ReceivePEQFromPlotQ;
  // Trace list click (0..4) and the VIEW button.
  std::function<void(std::int16_t index)> PlotClickTrakes;
  std::function<void()> PlotClickView;
  // The editor's frame that hosts the docked plot, and the main window's client area
  // that hosts it floating.
  std::function<QWidget*()> FrameParPlot;
  std::function<QWidget*()> MainClientArea;
  // Highlight of a band in the editor's PEQ strip (input band, or output handle 31..38):
  // flag -1 while the plot shows the band's handle enlarged, 0 otherwise.
  std::function<void(std::int16_t slot, std::int16_t ch, std::int16_t band, std::int16_t flag)> SetInpPeqHighlight;
  std::function<void(std::int16_t slot, std::int16_t ch, std::int16_t index, std::int16_t flag)> SetOutPeqHighlight;
};
extern EditorHooks Hooks;

struct PlotWindowHooks {
  std::function<void()> Expander;
  std::function<void(std::int16_t slot)> PlotInitialize;
  std::function<void(std::int16_t value)> SetLabelCursor;
  std::function<void(std::int16_t slot, std::int16_t index)> SetPosCursor;
  std::function<void(std::int16_t slot, std::int16_t ch)> SetAllPosCursor;
  std::function<void()> ResetCursorBig;
  std::function<void(std::int16_t slot, bool visible)> HidePlot;
  std::function<void(std::int16_t slot, std::int16_t ch)> RefreshTrakes;
  std::function<void(std::int16_t slot, std::int16_t pages)> PrintExtIR;
  std::function<void(bool enabled)> PlotLock;
  // The window itself (created on first use), for the editor's docking steps.
  std::function<QWidget*()> Window;
};
extern PlotWindowHooks PlotWindow;

// Both cleared, for tests.
void ResetEditorHooks();

}  // namespace editor
