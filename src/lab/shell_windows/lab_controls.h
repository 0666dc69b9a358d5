#pragma once
// The lab's own controls as the window sees them (plots, three-column tables, file
// list), a factory through which their subsystems supply them, and the placeholders
// the window shows until then.

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "lab/shell/hooks.h"

namespace lab::windows {

// What the window calls on a plot of any family.
class LabPlotControl {
 public:
  virtual ~LabPlotControl() = default;
  virtual void hideLabelShowAxis() {}
  virtual void MenuPlotType(std::int16_t /*view*/) {}
  // The correction ranges and handles of a calculation plot.
  virtual void SetFocusCorrMagn() {}
  virtual void ShowCursorAeqCorrCur() {}
  virtual void SetFocusCorrPhase() {}
  virtual void ShowCursorAeqCorrCurPhase() {}
  // The start-up set-up of every family, called in this order: the plot index, the upper
  // trace index of each view (time, magnitude, phase, unwrapped phase, group delay), the
  // view shown (ucPlotType), InitPlot (plot index, view, enabled).
  virtual void setUcPlotIdx(std::int16_t /*idx*/) {}
  virtual void InitCurve(std::int16_t /*t*/, std::int16_t /*m*/, std::int16_t /*p*/, std::int16_t /*u*/,
                         std::int16_t /*g*/) {}
  virtual void setUcPlotType(std::int16_t /*view*/) {}
  virtual void InitPlot(std::int16_t /*tPlotIdx*/, std::int16_t /*tplotType*/, bool /*tPlotEnabled*/) {}
};

// What the window calls on a list (GridTab, or GridTabFile for the session list).
class LabGridControl {
 public:
  virtual ~LabGridControl() = default;
  // Where the rows are, in the control's own pixels.
  virtual QRect RowsRect() const = 0;
  virtual void ChangeVScroll(int /*IncDecr*/) {}
  virtual void SmothingOctMenuItemSelected(std::int16_t /*Index*/) {}
  virtual void BWCorrMenuItemSelected(std::int16_t /*Index*/) {}
};

// Installed by the plot and table subsystems; placeholders while unset. A plot or list
// made here must derive from the interface above.
struct LabControlFactory {
  std::function<QWidget*(PlotFamily family, int index, QWidget* parent)> MakePlot;
  // `name` is the list's name on the window ("GridAEQMagn", ..., "GridTabSession").
  std::function<QWidget*(const char* name, QWidget* parent)> MakeGrid;
};
extern LabControlFactory ControlFactory;

// A plot's stand-in: its frame, a grid and its name at its design size.
class PlotPlaceholder : public QWidget, public LabPlotControl {
 public:
  PlotPlaceholder(PlotFamily family, int index, QWidget* parent);
  void hideLabelShowAxis() override { ++readoutHides; }
  void MenuPlotType(std::int16_t view) override { lastView = view; }
  void setUcPlotIdx(std::int16_t idx) override { plotIdx = idx; }
  void InitCurve(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) override {
    uppers = {t, m, p, u, g};
  }
  void setUcPlotType(std::int16_t view) override { plotType = view; }
  int readoutHides = 0;
  int lastView = -1;
  int plotIdx = -1, plotType = -1;
  std::array<std::int16_t, 5> uppers{-1, -1, -1, -1, -1};

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString title_;
};

// A list's stand-in: a header row and empty rows; it counts scroll steps.
class GridPlaceholder : public QWidget, public LabGridControl {
 public:
  GridPlaceholder(const QString& name, bool fileList, QWidget* parent);
  QRect RowsRect() const override;
  void ChangeVScroll(int IncDecr) override { scrollSteps += IncDecr; }
  int scrollSteps = 0;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString name_;
  bool fileList_;
};

}  // namespace lab::windows
