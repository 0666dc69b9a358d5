#pragma once
// What the editors show and read back: the values of the page's boxes, captions and
// up/downs (a panel record the window mirrors), the tables and the three calculation
// plots behind interfaces. Nothing is shown until the window installs the views.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "lab/params/grid_table.h"

namespace lab {
class LabForm;
}

namespace lab::params {

// The boxes, captions and up/downs of the DEVICE, IR WINDOW, TARGET and POST EQ panels.
struct ParamPanel {
  QString ChannelCaption, IirMaxCaption, FirMaxCaption;
  std::array<QString, 2> TextIrCutWin;  // cut start, cut stop [ms]
  QString LabelIrCutWin;                // length [ms]
  QString TextTaper;
  std::int16_t UpDownTaper = 0;  // 0..20, the taper / 5
  std::int16_t AutoWinStatus = 0;
  QString AutoWinCaption;
  QString TextTargetLevel;
  std::int16_t UpDownTargetLevel = 100;  // 0..200, level = v / 2 - 50
  QString TargetPresetCaption, PostPresetCaption;
  bool operator==(const ParamPanel&) const = default;
};
extern ParamPanel Panel;

// The handles of one calculation plot that these editors drive.
class CalcPlotHandles {
 public:
  virtual ~CalcPlotHandles() = default;
  virtual void SetCursorSeg(std::int16_t segment) = 0;
  virtual void HideCursorSeg() = 0;
  virtual void SetShowCursor(bool on) = 0;      // target-filter handles
  virtual void SetShowCursorPost(bool on) = 0;  // post-EQ handles
  virtual void SetFocusPEQ(std::int16_t filter) = 0;
  virtual void LostFocusPEQ() = 0;
  virtual void SetFocusPEQPost(std::int16_t filter) = 0;
  virtual void LostFocusPEQPost() = 0;
  virtual void SetShowCursorSmooth(bool on) = 0;
  virtual void SetFocusSmoothMagn(std::int16_t row) = 0;
  virtual void LostFocusSmoothMagn() = 0;
  virtual void SetFocusSmoothPhase(std::int16_t row) = 0;
  virtual void LostFocusSmoothPhase() = 0;
  // Registers trace `ix` of view `view` again with its colour (redraws it).
  virtual void AddCurve(std::int16_t ix, std::int16_t view) = 0;
};

enum class GridId : std::uint8_t { TargetSeg, EqTarget, EqPostTarget, SmoothMagn, SmoothPhase, Count };

struct ParamViewSet {
  std::array<EditGrid*, std::size_t(GridId::Count)> Grids{};
  std::array<CalcPlotHandles*, 3> Plots{};
  // The window's geometry for the panel layouts; null: no layout.
  LabForm* Form = nullptr;
  // The panel record changed: the window shows it.
  std::function<void()> PanelChanged;
  // The preset menus are to be rebuilt from the lists.
  std::function<void()> PresetMenusChanged;
  // The modal save dialog (DialogMode set before).
  std::function<void()> ShowSaveDialog;
  EditGrid* Grid(GridId id) const { return Grids[std::size_t(id)]; }
};
extern ParamViewSet Views;

// Held by a plot while the user drags a segment handle or a smoothing line.
extern bool SegDragActive;
extern bool SmoothMagnDragActive;
extern bool SmoothPhaseDragActive;

// Calls `f` on each installed plot, or on each but `except`.
void ForPlots(const std::function<void(CalcPlotHandles&)>& f, int except = -1);
void PanelChanged();

}  // namespace lab::params
