#pragma once
// The calculation plot of the lab's computation page: the plot picture with its grid,
// axis labels and curves, the toolbar and limit boxes, mouse zoom, shift and read-out, the
// trace selector and the scale frames. The headless rules live in lab/plots.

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
#include "lab/plots_windows/sel_trace.h"
#include "lab/shell_windows/lab_controls.h"
#include "ui/plotcore/surface.h"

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
};

class UCPlotCalcolate;

// The plot picture: shows the kept image and hands the mouse to the plot.
class PlotPicture : public QWidget {
 public:
  PlotPicture(UCPlotCalcolate* owner, QWidget* parent);
  plotcore::PlotSurface Surface;
  // How many times the picture was shown anew (tests count refreshes).
  int Refreshes = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  bool event(QEvent*) override;

 private:
  friend class UCPlotCalcolate;
  UCPlotCalcolate* owner_;  // null once the owner is being destroyed
};

class UCPlotCalcolate : public QWidget, public lab::windows::LabPlotControl {
 public:
  explicit UCPlotCalcolate(QWidget* parent = nullptr);
  ~UCPlotCalcolate() override;

  PlotModel Model;

  // Properties.
  void setUcPlotEnabled(bool on);
  void setUcPlotType(std::int16_t view);
  void setUcPlotIdx(std::int16_t idx) { Model.ucPlotIdx = idx; }
  void setUcShowCursor(bool on);
  void setUcShowCursorPost(bool on);
  void setUcShowCursorSmooth(bool on);
  bool ucShowCursor = false, ucShowCursorPost = false, ucShowCursorSmooth = false;

  void InitPlot(std::int16_t tPlotIdx, std::int16_t tplotType, bool tPlotEnabled);
  void InitCurve(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g);
  void AddCurve(std::int16_t ix, std::int16_t nTypePlot, std::int32_t colour);
  void RefreshColorCurve();
  void UpdateTraceOrder(std::int16_t tplotType, std::int16_t nTraceSel);
  void ReInitUndo();
  void MenuPlotType(std::int16_t view) override;
  void hideLabelShowAxis() override;
  // Opens the window's plot-type menu under the view caption (nothing outside the window).
  QMenu* OpenPlotTypeMenu();
  void SetFocusCorrMagn() override { handles_->SetFocusCorrMagn(); }
  void ShowCursorAeqCorrCur() override { handles_->ShowCursorAeqCorrCur(); }
  void SetFocusCorrPhase() override { handles_->SetFocusCorrPhase(); }
  void ShowCursorAeqCorrCurPhase() override { handles_->ShowCursorAeqCorrCurPhase(); }
  void plotRefresh();
  void RedrawPlot();
  // The filter and correction scale frames of the magnitude view (the handles ask too).
  void ShowScaleFrames();

  // Layout files of this plot.
  bool SavePlotPosTraces(int i);
  bool SavePlotTraces(int i);
  bool LoaPlotTraces(int i);
  void ReInitPosTrace(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g);

  void SetHandles(std::unique_ptr<PlotHandles> h);

  // Toolbar actions as the buttons call them.
  void ClickLinLog(int index);
  void ClickZoomTool();
  void ClickShiftTool();
  void PressUndoRedo(int index);
  void ReleaseUndoRedo();
  void PressAdapt();
  void ClickToOriginal();
  void PressZoomX(int index);
  // Enter on a limit box (the box's own text).
  void EnterLimitBox(int index);

  // Mouse on the picture (picture pixels).
  void PicMouseDown(double x, double y);
  void PicMouseMove(double x, double y, bool buttonHeld);
  void PicMouseUp();
  // The drag timer's tick.
  void DragTick();

  // Children (tests and pictures reach them by these).
  PlotPicture* Pic = nullptr;
  UCSelTrace* UCSelTrace1 = nullptr;
  QLabel* LabelPlotTypeFix = nullptr;
  QLabel* LabelPlotType = nullptr;
  QLabel* LabelShowAxis = nullptr;
  std::array<QLineEdit*, 2> Text1{};
  std::array<QLabel*, 21> LabelX{};
  std::array<QLabel*, 16> LabelY{};
  std::array<QFrame*, 2> LineAreaSelect{};
  // The IR cut window's start and stop lines on the time view.
  std::array<QFrame*, 2> UCLabelDragWindow{};
  QWidget* FrameScaleInternal = nullptr;
  QWidget* FrameScaleAEQ = nullptr;
  QTimer Timer1;
  // Toolbar: LinLog(0..1), ToOriginal, Zoom, ZoomX(0..1), UndoRedo(0..1), Adapt, Shift.
  std::array<QLabel*, 2> ImageLinLog{};
  QLabel* ImageToOriginal = nullptr;
  QLabel* ImageZoom = nullptr;
  std::array<QLabel*, 2> ImageZoomX{};
  std::array<QLabel*, 2> ImageUndoRedo{};
  QLabel* ImageAdapt = nullptr;
  QLabel* ImageShift = nullptr;
  std::array<QLabel*, 2> Image1{};
  std::int16_t DragKind = 2;
  double PendingX = 0, PendingY = 0;
  // How many drag steps were applied (tests).
  int DragSteps = 0;
  // Paint time of the last redraw, microseconds (benchmarks).
  qint64 LastRedrawMicros = 0;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void LayoutPlot();
  void SelectView();
  void LoadTraceSelector();
  void RefreshToolbar();
  void ShowAxisLimits();
  void ApplyGrid(const GridModel& g);
  void PaintTrace(QPainter& p, int trace, std::span<const double> y, std::span<const double> x, Rgb colour, bool top);
  void ShowReadout(const QString& text);
  void EndDrag();

  std::unique_ptr<PlotHandles> handles_;
  double pixPerTwipX_ = 1.0 / 15, pixPerTwipY_ = 1.0 / 15;
};

// Installs the calculation plots into the lab window's control factory, with the hooks
// of their tables and layout files (each chained before what was installed).
void InstallCalcPlots();
// The calculation plots the factory made, by plot index.
extern std::array<QPointer<UCPlotCalcolate>, 3> CalcPlots;

}  // namespace lab::plots::windows
