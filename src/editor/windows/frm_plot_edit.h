#pragma once
// The editor's response plot window: the shown channel's traces on the frequency plot
// engine, the trace list, the EXT IR switch, the VIEW button, docking and floating, and
// the 39 draggable PEQ band handles with their Q handles and CURSOR switch.

#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "editor/handles.h"
#include "editor/state.h"
#include "plots/handle_core.h"
#include "plots/handle_label.h"
#include "plots/plot_widget.h"
#include "ui/plotcore/drag.h"

namespace editor {

// The engine's values for this window.
const plots::PlotVariant& EditorPlotVariant();

// The trace list inside the plot: one row per trace index, laid out in twips.
class TraceListFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TraceListFrame(QWidget* pic);
  std::array<bool, 5> rowShown{};
  std::array<int, 5> rowLeft{};  // twips
  std::array<QString, 5> caption;
  std::array<std::uint32_t, 5> colour{};
  std::array<int, 5> check{};  // 0 empty box, 1 ticked
  // Row under a point of the frame, -1 for none.
  int RowAt(QPoint p) const;

 signals:
  void rowClicked(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
};

class FrmPlotEdit : public plots::PlotWidget {
  Q_OBJECT
 public:
  explicit FrmPlotEdit(QWidget* parent = nullptr);
  ~FrmPlotEdit() override;

  // The one window of the run (created on first use) and whether it exists.
  static FrmPlotEdit* Current();
  static bool Exists();
  // Opens the import window modally for the current channel; tests replace it.
  static std::function<void()> ShowImportWindow;

  // Public members.
  void Expander();
  void PlotInitialize(std::int16_t tidx);
  void SetLabelCursor(std::int16_t value);
  void SetPosCursor(std::int16_t idx, std::int16_t index);
  void SetAllPosCursor(std::int16_t idx, std::int16_t ch);
  void ResetCursorBig();
  void HidePlot(std::int16_t tidx, bool tvisible);
  void RefreshPlot(std::int16_t tidx, std::int16_t ch);
  void PlotMenuItemSelected(int index) override;
  void PrintExtIR(std::int16_t idx, std::int16_t pages);
  void RefreshTrakes(std::int16_t idDevice, std::int16_t ch);
  void PlotLock(bool fPlotLock);

  // Clicks of the window's own controls (also what the mouse reaches).
  void ClickExtIr(int index);
  void ClickView();
  void ClickCursor();
  void ClickTrace(int index);

  // State for tests and pictures.
  std::int16_t Slot() const { return slot_; }
  bool Ready() const { return engine_.ready; }
  std::int16_t CursorFlag() const { return cursorFlag_; }
  plots::HandleLabel* Handle(int i) const { return handles_[std::size_t(i)]; }
  plots::HandleLabel* QHandle(int side) const { return side == 0 ? qRight_ : qLeft_; }
  bool HandleShown(int i) const { return shown_[std::size_t(i)]; }
  std::uint32_t RingColour(int i) const { return ring_[std::size_t(i)]; }
  QRectF Ring(int i) const { return rings_[std::size_t(i)]; }
  bool QVisible() const { return qVisible_; }
  const plots::QLines& QLinePos() const { return qLines_; }
  int QBand() const { return qBand_; }
  plots::HandleSizer& Sizer() { return sizer_; }
  const plots::HandleDrag& Drag() const { return drag_; }
  TraceListFrame* TraceList() const { return traces_; }
  QWidget* Cover() const { return cover_; }
  const QString& Readout() const { return readoutText_; }
  bool ReadoutShown() const { return readoutShown_; }
  QString CursorCaption() const { return cursorCaption_; }
  QString ViewCaption() const { return viewCaption_; }
  QString ExtIrCaption() const { return extIrCaption_; }
  QString ExtIrTip() const { return extIrTip_; }
  // The tool tips as handed to Qt: a file name is shown as written, never as markup.
  QString ToolTipAt(QPoint p) const;
  bool ExtIrOnLook() const { return extIrOn_; }
  bool ExtIrBoxShown() const { return extIrShown_; }
  bool ExpanderShown() const { return expanderShown_; }
  int ExpanderLeft() const { return expanderLeft_; }
  int ViewLeft() const { return viewLeft_; }
  bool ViewLit() const { return viewLit_; }
  // Traces drawn by the last redraw, in order (-1 the external IR).
  const std::vector<int>& DrawnTraces() const { return drawn_; }
  double HandleValue(int i) const;  // vertical value a handle was placed at

  QRect CursorRect() const { return {36, 1, 57, 20}; }
  QRect ExtIrRect() const { return {222, 1, 121, 20}; }
  QRect ExtIrSwitchRect() const { return {270, 3, 34, 16}; }
  QRect ExtIrOpenRect() const { return {306, 1, 37, 20}; }
  QRect ViewRect() const { return {viewLeft_, 1, 47, 20}; }
  QRect ExpanderRect() const { return {expanderLeft_, 1, 22, 20}; }

 protected:
  void AfterLayout() override;
  void DrawContent() override;
  void AxisChanged(int kind) override;
  void BeforeOwnControl() override { ResetCursorBig(); }
  void PicPressed(QPointF pos, Qt::MouseButton b) override;
  void PicMoved(QPointF pos, Qt::MouseButtons b) override;
  void PicReleased(QPointF pos, Qt::MouseButton b) override;
  void PaintExtras(QPainter& p) override;
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void LayoutPlot();
  void KeepDocked();
  void PlaceHandle(int i, double gain, double freq);
  void PlaceRing(int i);
  void ApplyVisibility(int i);
  void RefreshHandlePositions();
  void SizeHandle(int i, bool big);
  void HideQHandles();
  void PlaceQHandles(int i);
  double VerticalValue(double gain) const;
  bool Locked() const { return GuiLockActive == -1 || ChannelEqLockActive == -1; }
  void ShowReadoutText(const QString& t);
  void HideReadoutText();
  void BandReadout();
  void HandlePressed(int i, QPointF pos);
  void HandleMoved(int i, QPointF pos);
  void HandleReleased(int i);
  void HandleHovered(int i);
  void QPressed(int side, QPointF pos);
  void QMoved(int side, QPointF pos);
  void QReleased(int side);
  int QFromSide(int side) const;
  bool DrawTrace(std::span<const float> m, std::span<const float> p, std::uint32_t colour);
  void PlaceTraceList();

  std::int16_t slot_ = 0;
  std::int16_t cursorFlag_ = 0;
  std::array<plots::HandleLabel*, kHandles> handles_{};
  std::array<QRectF, kHandles> rings_{};
  std::array<bool, kHandles> shown_{};
  std::array<std::uint32_t, kHandles> ring_{};
  std::array<double, kHandles> gain_{}, freq_{};
  plots::HandleLabel* qRight_ = nullptr;
  plots::HandleLabel* qLeft_ = nullptr;
  plots::QLines qLines_;
  bool qVisible_ = false;
  int qBand_ = 0;
  int qCode_ = 0;
  bool qDragging_ = false;
  double qDragLeft_ = 0, qStartX_ = 0;
  plots::HandleSizer sizer_{kHandles};
  plots::HandleDrag drag_;
  int pickedType_ = 0;
  int pickedGainCode_ = 30;
  double half_ = 4;
  double upperRow_ = 0, lowerRow_ = 0;
  double handleFreq_ = 0, handleGain_ = 0;
  TraceListFrame* traces_ = nullptr;
  QWidget* cover_ = nullptr;
  QString readoutText_;
  bool readoutShown_ = false;
  bool readoutTracking_ = false;
  QString cursorCaption_ = QStringLiteral("CURSOR");
  QString viewCaption_ = QStringLiteral("VIEW");
  QString extIrCaption_ = QStringLiteral("OFF");
  QString extIrTip_;
  QString viewTip_;
  bool extIrOn_ = false;
  bool extIrShown_ = true;
  bool expanderShown_ = true;
  int expanderLeft_ = 442;
  int viewLeft_ = 346;
  bool viewLit_ = false;
  std::vector<int> drawn_;
  std::vector<float> extIrPhaseDeg_;
  // A drag step that arrives while the editor is still busy with the previous one (a box
  // of a failed send) runs after it returns, never inside it. q < 0: a band step.
  struct Step {
    std::int16_t index, fr, gn, q;
  };
  plotcore::DragCoalescer<Step> raise_;
};

// Fills the plot window's hooks (editor::PlotWindow) and the response engine's redraw
// (filters::Hooks.RefreshPlot) and external-IR reset hook; called once at start-up.
void InstallPlotWindowHooks();

}  // namespace editor
