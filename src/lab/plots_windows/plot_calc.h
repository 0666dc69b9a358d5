#pragma once
// The calculation plot of the lab's computation page: the shared plot core with the trace
// selector, the scale frames, the cut-window lines, the correction curve and the seam of
// the editing handles. The headless rules live in lab/plots.

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "lab/plots/plot_model.h"
#include "lab/plots_windows/plot_widget.h"
#include "lab/plots_windows/sel_trace.h"

namespace lab::plots::windows {

// The editing handles of the plot (target, post-EQ, smoothing, correction, cut window):
// empty until their subsystem installs a real set.
class PlotHandles {
 public:
  virtual ~PlotHandles() = default;
  virtual void ShowCursor(bool) {}
  virtual void ShowCursorPost(bool) {}
  virtual void ShowCursorSmooth(bool, std::int16_t) {}
  virtual void SetFocusCorrMagn() {}
  virtual void SetFocusCorrPhase() {}
  virtual void ShowCursorAeqCorrCur() {}
  virtual void ShowCursorAeqCorrCurPhase() {}
  // A drag step of handle kind `dragKind` (not 2, the area selection).
  virtual void DragStep(std::int16_t, int, int, double, double) {}
  // Whether a filter row of the target EQ (post-EQ) is selected: the filter scale shows.
  virtual bool IsTargetPeqSelected() const { return true; }
  virtual bool IsPostPeqSelected() const { return true; }
  // After every redraw of an enabled plot: the handles follow the new scale.
  virtual void Redrawn() {}
  // Handles with lines of their own for the IR cut window: the plot's stay hidden.
  virtual bool DrawsCutWindow() const { return false; }
};

class UCPlotCalcolate : public LabPlotWidget {
 public:
  explicit UCPlotCalcolate(QWidget* parent = nullptr);

  void setUcShowCursor(bool on);
  void setUcShowCursorPost(bool on);
  void setUcShowCursorSmooth(bool on);
  bool ucShowCursor = false, ucShowCursorPost = false, ucShowCursorSmooth = false;

  // Trace order from this plot's positions file when it holds one.
  void InitCurve(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) override;
  void RefreshColorCurve();
  void UpdateTraceOrder(std::int16_t tplotType, std::int16_t nTraceSel);
  void SetFocusCorrMagn() override { handles_->SetFocusCorrMagn(); }
  void ShowCursorAeqCorrCur() override { handles_->ShowCursorAeqCorrCur(); }
  void SetFocusCorrPhase() override { handles_->SetFocusCorrPhase(); }
  void ShowCursorAeqCorrCurPhase() override { handles_->ShowCursorAeqCorrCurPhase(); }
  // The filter and correction scale frames of the magnitude view (the handles ask too).
  void ShowScaleFrames();

  // Layout files of this plot.
  bool SavePlotPosTraces(int i);
  bool SavePlotTraces(int i);
  bool LoaPlotTraces(int i);
  void ReInitPosTrace(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g);

  void SetHandles(std::unique_ptr<PlotHandles> h);

  UCSelTrace* UCSelTrace1 = nullptr;
  // The IR cut window's start and stop lines on the time view, and whether the last
  // picture shows the window (the lines may be the handles' own).
  std::array<QFrame*, 2> UCLabelDragWindow{};
  bool CutWindowShown = false;
  QWidget* FrameScaleInternal = nullptr;
  QWidget* FrameScaleAEQ = nullptr;

 protected:
  void OnInitPlot() override;
  void OnViewShown(int view, bool fromMenu) override;
  void OnLinLog() override;
  void FillSelector() override;
  void HandleDragStep() override;
  void OnLayout(int picWidth, int picHeight) override;
  void PaintOver(QImage& img) override;
  void OnRedrawn() override;
  void PaintTrace(QImage& img, int trace, std::span<const double> y, std::span<const double> x, Rgb colour,
                  TracePen pen) override;
  std::span<const double> DrawnY(int trace, std::span<const double> y, std::vector<double>& scratch) override;
  bool KeepsTracePoints() const override { return true; }

 private:
  std::unique_ptr<PlotHandles> handles_;
  double pixPerTwipX_ = 1.0 / 15, pixPerTwipY_ = 1.0 / 15;
};

// Installs the calculation plots into the lab window's control factory, with the hooks
// of their tables and layout files (each chained before what was installed).
void InstallCalcPlots();
// The calculation plots the factory made, by plot index.
extern std::array<QPointer<UCPlotCalcolate>, 3> CalcPlots;

}  // namespace lab::plots::windows
