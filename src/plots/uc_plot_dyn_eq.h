#pragma once
// The dynamic-EQ window's plot: the curves of one unit (DynEq* globals) as outlines or
// filled areas, ten band handles (boost and cut point of each band), two Q handles for
// the handle pressed last, the handle switch, the trace rows OVERALL and FILL AREA.
// Handles report drags by events; the host stores the values and places them again.

#include <array>
#include <memory>

#include "plots/handle_core.h"
#include "plots/handle_label.h"
#include "plots/plot_widget.h"
#include "plots/state.h"
#include "ui/plotcore/drag.h"

namespace plots {

class TraceStrip;

class UCPl0tDynEq : public PlotWidget {
  Q_OBJECT
 public:
  explicit UCPl0tDynEq(QWidget* parent = nullptr);
  ~UCPl0tDynEq() override;

  void SetLabelVisible(int index);
  void SetLabelCursor(std::int16_t value);
  void SetPosCursor(std::int16_t idx, std::int16_t index);
  void SetAllPosCursor(std::int16_t idx);
  void ResetCursorBig();
  void HidePlot(std::int16_t tidx, bool tvisible) { (void)tidx, (void)tvisible; }
  void Inizialize(std::int16_t tidx);
  void RefreshPlot(std::int16_t tidx, std::int16_t deqSel);
  void RefreshTrakes();
  void PlotLock(bool fPlotLock) { setEnabled(fPlotLock); }
  void SetFillArea(bool tPlotArea) { fillArea_ = tPlotArea; }

  static YRange& ClassRange();
  void SetCursorTicker(std::unique_ptr<plotcore::Ticker> t) { sizer_.SetTimer(std::move(t)); }
  plotcore::Ticker& CursorTicker() { return sizer_.Timer(); }

  // State the tests and the host read.
  std::int16_t DeviceSlot() const { return slot_; }
  std::int16_t DeqSel() const { return deqSel_; }
  bool FillArea() const { return fillArea_; }
  bool CursorOn() const { return cursorOn_; }
  std::int16_t DragHandle() const { return dragHandle_; }
  bool HandleShown(int i) const { return shown_[static_cast<std::size_t>(i)]; }
  bool HandleBig(int i) const { return sizer_.Big(i); }
  HandleLabel* Handle(int i) const { return handles_[static_cast<std::size_t>(i)]; }
  HandleLabel* QHandle(int side) const { return side == 0 ? qRight_ : qLeft_; }
  QRectF Marker(int i) const { return markers_[static_cast<std::size_t>(i)]; }
  bool QHandlesShown() const { return qRight_->isVisible(); }
  // Line1 (right) and Line2 (left) of the Q handles.
  const QLines& Lines() const { return lines_; }
  QRect CursorRect() const { return {36, 1, 57, 20}; }
  QRect TraceRowRect(int row) const;  // in the picture
  const QString& CursorCaption() const { return cursorCaption_; }

 signals:
  void ReceiveDEQFromPlot(std::int16_t index, std::int16_t fr, std::int16_t gn, bool fSendDevice);
  void ReceiveDEQFromPlotQ(std::int16_t index, std::int16_t q, bool fSendDevice);
  void ClickView();
  void ClickTrakes(std::int16_t index);
  void ClickOnCursor(std::int16_t item);

 protected:
  void DrawContent() override;
  void AfterLayout() override;
  void AxisChanged(int kind) override;
  void BeforeOwnControl() override { ResetCursorBig(); }
  void PaintExtras(QPainter& p) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  struct BandStep {
    std::int16_t index, fr, gn;
  };
  struct QStep {
    std::int16_t index, q;
  };
  bool SlotOk(std::int16_t slot) const { return slot >= 0 && slot <= 32; }
  bool UnitBypassed(std::int16_t slot) const;
  bool BandBypassed(std::int16_t slot, int band) const;
  int BandMode(std::int16_t slot, int band) const;
  double StoredFreq(std::int16_t slot, int band) const;
  double StoredGain(std::int16_t slot, int handle) const;
  bool MayShow(int band) const { return DynEqPlotBand == 5 || DynEqPlotBand == band; }
  void SetBandFlags(std::int16_t slot, int band);
  void PlaceHandle(int i, double gain, double freq);
  void CentreMarker(int i);
  void PlaceAllHandles();
  void SizeHandle(int i, bool big);
  void HideQHandles();
  void PlaceQHandles(int index);
  QString QText(int index, int code) const;
  QString HandleText(int index, double freq, double gain, int code) const;
  QColor BandColour(int band) const;

  void HandlePressed(int i, QPointF pos);
  void HandleMoved(int i, QPointF pos);
  void HandleReleased(int i);
  void HandleHovered(int i);
  void QPressed(int side, QPointF pos);
  void QMoved(int side, QPointF pos);
  void QReleased(int side);
  int QCodeFromLine(int side) const;
  BandStep Step() const;

  void DrawMaximumCurve(const std::vector<float>& curve, QColor colour);
  void DrawLiveCurve(const std::vector<float>& curve);
  void DrawGridLines();

  std::array<HandleLabel*, 10> handles_{};
  std::array<QRectF, 10> markers_{};
  std::array<bool, 10> shown_{};
  std::array<bool, 10> markerBorderOrange_{};
  HandleLabel* qRight_;  // Label2 with Line1
  HandleLabel* qLeft_;   // Label3 with Line2
  QLines lines_;
  TraceStrip* traces_;
  HandleSizer sizer_{10};

  std::int16_t slot_ = 0, deqSel_ = 0;
  bool fillArea_ = false, cursorOn_ = false;
  std::int16_t dragHandle_ = 0, dragQCode_ = 0, bandShape_ = 0;
  HandleDrag drag_;   // a band handle; holdPlacement keeps SetPosCursor away meanwhile
  HandleDrag qDrag_;  // a Q handle (x only)
  double halfHandle_ = 4;
  double yPlus12_ = 0, yZero_ = 0, yMinus12_ = 0;
  double readoutFreq_ = 0, readoutGain_ = 0, qFreq_ = 0, qGain_ = 0;
  QString cursorCaption_ = QStringLiteral("CURSOR");
  plotcore::DragCoalescer<BandStep> raiseBand_;
  plotcore::DragCoalescer<QStep> raiseQ_;
};

}  // namespace plots
