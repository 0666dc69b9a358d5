#pragma once
// The window core every lab plot family shares: the plot picture with grid, axis labels and
// curves, the toolbar and limit boxes, the view menu, mouse zoom, shift and read-out, the
// drag timer. A family is a thin subclass: it hands its `PlotVariant` to the constructor
// and overrides the few hooks below (selector, extra drawing, handles).

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "lab/plots/plot_model.h"
#include "lab/shell_windows/lab_controls.h"
#include "ui/plotcore/surface.h"

namespace lab::plots::windows {

class LabPlotWidget;

// The plot picture: shows the kept image and hands the mouse to the plot.
class PlotPicture : public QWidget {
 public:
  PlotPicture(LabPlotWidget* owner, QWidget* parent);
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
  friend class LabPlotWidget;
  LabPlotWidget* owner_;  // null once the owner is being destroyed
};

// How a trace is drawn: one pixel dimmed, one pixel in its colour, two pixels.
enum class TracePen { Dim, Plain, Wide };

class LabPlotWidget : public QWidget, public lab::windows::LabPlotControl {
 public:
  LabPlotWidget(const PlotVariant& variant, QWidget* parent);
  ~LabPlotWidget() override;

  PlotModel Model;

  // Properties.
  void setUcPlotEnabled(bool on);
  void setUcPlotType(std::int16_t view) override;
  void setUcPlotIdx(std::int16_t idx) override { Model.ucPlotIdx = idx; }

  void InitPlot(std::int16_t tPlotIdx, std::int16_t tplotType, bool tPlotEnabled) override;
  // Sizes the trace tables (upper index per view) with the family's default order.
  void InitCurve(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) override;
  void AddCurve(std::int16_t ix, std::int16_t nTypePlot, std::int32_t colour);
  void ReInitUndo();
  void MenuPlotType(std::int16_t view) override;
  void hideLabelShowAxis() override;
  // Opens the window's plot-type menu under the view caption (nothing outside the window).
  QMenu* OpenPlotTypeMenu();
  void plotRefresh();
  void RedrawPlot();
  // Redraws asked between the two calls paint their pictures together, one thread a plot,
  // when the batch ends (the result refresh redraws every plot at once); a plot redrawn
  // twice paints once, as its last redraw asked, and a plot switched off loses its
  // selector only if it is still off then. Batches do not nest.
  static void BeginRedrawBatch();
  static void EndRedrawBatch();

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
  // The drag timer's tick: the area or shift step (DragKind 2) or a family's own kind.
  void DragTick();

  // Children (tests and pictures reach them by these).
  PlotPicture* Pic = nullptr;
  QLabel* LabelPlotTypeFix = nullptr;
  QLabel* LabelPlotType = nullptr;
  QLabel* LabelShowAxis = nullptr;
  std::array<QLineEdit*, 2> Text1{};
  std::array<QLabel*, 21> LabelX{};
  std::array<QLabel*, 16> LabelY{};
  std::array<QFrame*, 2> LineAreaSelect{};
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
  // The family's trace selector, a child of `Pic`: kept 2 px inside its top right corner
  // and shown while the plot is enabled. Null: none.
  QWidget* Selector = nullptr;
  std::int16_t DragKind = 2;
  double PendingX = 0, PendingY = 0;
  // How many drag steps were applied (tests).
  int DragSteps = 0;
  // Paint time of the last redraw, microseconds (benchmarks).
  qint64 LastRedrawMicros = 0;

 protected:
  // Hooks of the families; the defaults do nothing.
  // After set-up's own steps, before the view is refreshed.
  virtual void OnInitPlot() {}
  // The view was set (property or menu); `fromMenu` for the menu's choice.
  virtual void OnViewShown(int /*view*/, bool /*fromMenu*/) {}
  // The lin/log tool was clicked (after the redraw).
  virtual void OnLinLog() {}
  // The current view's trace table into the selector.
  virtual void FillSelector() {}
  // A timer tick for a DragKind other than 2.
  virtual void HandleDragStep() {}
  // After the layout placed `Pic` (its new size).
  virtual void OnLayout(int /*picWidth*/, int /*picHeight*/) {}
  // Drawing over the traces into the kept image (the scale of the view is set).
  virtual void PaintOver(QImage&) {}
  // After every redraw of an enabled plot, before the picture is shown.
  virtual void OnRedrawn() {}
  // One trace of the current view; families may convert its data first.
  virtual void PaintTrace(QImage& img, int trace, std::span<const double> y, std::span<const double> x,
                          Rgb colour, TracePen pen);
  // The Y values a trace is drawn from when they are not its array's own (into `scratch`).
  virtual std::span<const double> DrawnY(int /*trace*/, std::span<const double> y, std::vector<double>& /*scratch*/) {
    return y;
  }
  // A family whose trace data change only with an AddCurve of the trace keeps each trace's
  // mapped points while its data, the view's scale and the width stay the same.
  virtual bool KeepsTracePoints() const { return false; }

  // Pictures of the lin/log tools, toolbar, selector, redraw: the view refresh.
  void SelectView();
  void RefreshToolbar();
  void ShowAxisLimits();
  void ShowReadout(const QString& text, bool reveal = true);
  void LayoutPlot();

  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool redrawWhenShown_ = false;
  // The grid and its captions were laid out once; the picture shows what a redraw of the
  // present state would paint (false after any redraw that painted nothing).
  bool laidOut_ = false;
  bool current_ = false;
  // Waits in the redraw batch; the grid lines and start of the redraw it paints.
  bool batched_ = false;
  std::vector<double> gridRows_, gridCols_;
  QSize gridSize_;
  QElapsedTimer redrawStart_;
  // The mapped points of each trace of each view, and the AddCurve count that dates them.
  struct KeptPoints {
    const double* x = nullptr;
    const double* y = nullptr;
    std::size_t nx = 0, ny = 0;
    std::uint64_t version = 0;
    TraceScale scale;
    int width = 0;
    bool valid = false;
    std::vector<QPoint> points;
  };
  std::array<std::vector<KeptPoints>, 5> keptPoints_;
  std::array<std::vector<std::uint64_t>, 5> curveVersions_;
  std::vector<QPoint> scratchPoints_;
  const std::vector<QPoint>& TracePoints(int trace, std::span<const double> y, std::span<const double> x,
                                         const TraceScale& s);
  // The traces into the kept image (any thread), then the rest on the window's thread.
  void PaintPicture();
  void FinishRedraw();
  void QueueRedraw();
  void ApplyGrid(const GridModel& g);
  void PaintTraces(QImage& img);
  void ShowCaption(int view);
  void PlaceAreaLines();
};

// Answers the result refresh's plot calls (lab::ResultPlots) of `family` with the plot that
// `plotAt` gives for an index 0..2 (null: nothing), chained before what was installed.
void InstallResultPlotFamily(int family, std::function<LabPlotWidget*(int plot)> plotAt);

// Has the lab window's control factory make `family`'s plots (index 0..2) with `make`,
// chained before what was installed; other families and indices go on to it, or get the
// placeholder.
void InstallPlotMaker(PlotFamily family, std::function<LabPlotWidget*(int index, QWidget* parent)> make);

namespace plotui {
// Twips of the design to pixels.
constexpr int Px(double twips) { return int(twips / 15.0 + 0.5); }
// The child property rule: write only what differs.
void SetVisible(QWidget* w, bool on);
void SetText(QLabel* l, const QString& t);
void SetTip(QWidget* w, const QString& t);
void Move(QWidget* w, int x, int y);
// English when LanguageIndex is 0, else Chinese.
QString Tip(const char* en, const char* cn);
}  // namespace plotui

}  // namespace lab::plots::windows
