#pragma once
// The editing handles of a calculation plot: the target-EQ and post-EQ filter handles,
// the two target segment handles, the smoothing and correction range lines, the
// correction-curve handles and the IR cut-window lines. Every move only records the
// pointer and arms the plot's drag timer; each tick runs one step of the pressed family.
// What the user does is reported through the 25 signals of CalcPlotEvents, raised only
// by the mouse.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "lab/plots/handle_math.h"
#include "lab/plots_windows/plot_calc.h"

class UCverticalLine;
class UCCursor;

namespace lab::plots::windows {

class PointHandle;
class JoinLine;

class CalcPlotEvents : public QObject {
  Q_OBJECT
 signals:
  void UpdateIrCutWindow(float xstart, float xstop);
  void SendPEQ(std::int16_t nFiltro, double myF, double myG);
  void SendPEQSelected(std::int16_t nFiltro);
  void SendAeqCorrCurSelected(std::int16_t index);
  void SendAeqCorrCurPhaseSelected(std::int16_t index);
  void SendAeqCorrCurVal(std::int16_t ntype, double myF, double myG);
  void SendAeqCorrCurPhaseVal(std::int16_t ntype, double myF, double myG);
  void SendPEQPost(std::int16_t nFiltro, double myF, double myG);
  void SendPEQSelectedPost(std::int16_t nFiltro);
  void SendSmoothVal(std::int16_t kind, double start, double stop);
  void SendSmoothPhaseVal(std::int16_t kind, double start, double stop);
  void SendCorrMagnVal(std::int16_t kind, double start, double stop);
  void SendCorrPhaseVal(std::int16_t kind, double start, double stop);
  void SendFocusToTargetPEQ(std::int16_t nFiltro);
  void SendFocusToTargetPEQPost(std::int16_t nFiltro);
  void SendFocusToGridSmoothMagn(std::int16_t row);
  void SendFocusToGridSmoothPhase(std::int16_t row);
  void SendFocusToGridAEQMagn(std::int16_t Item);
  void SendFocusToGridAEQPhase(std::int16_t Item);
  void SendFocusToCorrMagn(std::int16_t value);
  void SendFocusToCorrPhase(std::int16_t value);
  void SendFocusToAeqCorrCur(std::int16_t index);
  void SendFocusToAeqCorrCurPhase(std::int16_t index);
  void CursorSegChanged(std::int16_t segment, const QString& start, const QString& stop, const QString& slope);
  void SendFocusToGridSeg(std::int16_t segment);
};

// The last mouse move handed to the drag timer.
struct PendingDragRecord {
  std::int16_t Index = 0, Button = 0, Shift = 0;
  float X = 0, Y = 0;
  std::int16_t Kind = 0;
  // When the first move since the last step arrived (the redraw timing).
  qint64 InputNs = 0;
};

class CalcHandles : public PlotHandles {
 public:
  explicit CalcHandles(UCPlotCalcolate* plot);
  ~CalcHandles() override;

  CalcPlotEvents Events;

  // Target segment.
  void HideCursorSeg();
  void SetCursorSeg(std::int16_t indexSeg);
  // Target-EQ and post-EQ filters (post: the second family).
  void ShowCursor(bool fmode) override { ShowPeq(false, fmode); }
  void ShowCursorPost(bool fmode) override { ShowPeq(true, fmode); }
  void SetCursor(std::int16_t n, double freq, double gain) { SetPeq(false, n, freq, gain); }
  void SetCursorPost(std::int16_t n, double freq, double gain) { SetPeq(true, n, freq, gain); }
  void SetFocusPEQ(std::int16_t n) { FocusPeq(false, n); }
  void SetFocusPEQPost(std::int16_t n) { FocusPeq(true, n); }
  void LostFocusPEQ() { LostPeq(false); }
  void LostFocusPEQPost() { LostPeq(true); }
  bool IsTargetPeqSelected() const override;
  bool IsPostPeqSelected() const override;
  // Smoothing and correction ranges (kind 0 magnitude, 1 phase).
  void ShowCursorSmooth(bool show, std::int16_t kind) override;
  void SetCursorSmooth(std::int16_t kind, double start, double stop);
  void SetFocusSmoothMagn(std::int16_t index);
  void LostFocusSmoothMagn();
  void SetFocusSmoothPhase(std::int16_t index);
  void LostFocusSmoothPhase();
  void SetCursorCorr(std::int16_t kind, double start, double stop);
  void SetFocusCorrMagn() override;
  void LostFocusCorrMagn() {}
  void SetFocusCorrPhase() override;
  void LostFocusCorrPhase() {}
  // Correction-curve handles (side 0 magnitude, 1 phase).
  void ShowCursorAeqCorrCur() override { ShowCorrCur(0); }
  void ShowCursorAeqCorrCurPhase() override { ShowCorrCur(1); }
  void SetFocusAeqCorrCur(std::int16_t i) { FocusCorrCur(0, i); }
  void SetFocusAeqCorrCurPhase(std::int16_t i) { FocusCorrCur(1, i); }
  void LostFocusAeqCorrCur() { FocusCorrCur(0, -1); }
  void LostFocusAeqCorrCurPhase() { FocusCorrCur(1, -1); }
  void SetCursorAeqCorrCur(std::int16_t i, double f, double p) { SetCorrCur(0, i, f, p); }
  void SetCursorAeqCorrCurPhase(std::int16_t i, double f, double p) { SetCorrCur(1, i, f, p); }
  void ShowCorrCurHandle(int side, int i);
  void HideCorrCurHandle(int side, int i);
  // A correction-curve handle lost the focus: its band's grid row loses it too.
  std::function<void(int side, int index)> CorrCurLostFocus;

  void DragStep(std::int16_t kind, int, int, double, double) override;
  void Redrawn() override;
  bool DrawsCutWindow() const override { return true; }

  // Children (tests reach them by these).
  std::array<PointHandle*, 10> LabelTarget{}, LabelTargetPost{};
  std::array<PointHandle*, 2> LabelSeg{};
  JoinLine* LineSeg = nullptr;
  std::array<UCverticalLine*, 2> UCLabelSmooth{}, UCLabelSmoothPhase{}, UCLabelCorrMagn{}, UCLabelCorrPhase{},
      UCLabelDragWindow{};
  std::array<UCCursor*, 10> UCLabelCorrCur{}, UCLabelCorrCurPhase{};

  // Drag state.
  bool MouseDragging = false;
  PendingDragRecord PendingDrag;
  float PressX = 0, PressY = 0, LastDragX = 0;
  double DragPosX = 0, DragPosY = 0, DragValue1 = 0, DragValue2 = 0;
  double WindowDragMinX = 0, WindowDragMaxX = 0, TimePixelScale = 0;
  std::int16_t SegIndex = 0;
  double SegStartFreq = 0, SegStopFreq = 0, SegOctaves = 0, SegLevelDelta = 0, SegTopLimitY = 0,
         SegBottomLimitY = 0, YZeroPixel = 0, YPixelScale = 0;
  // The family whose handle is pressed (its drag kind), -1 none.
  int Active = -1;

  // Float position (Left, Top) of a handle or line; the widget stands at the rounded pixel.
  double Left(const QWidget* w) const;
  double Top(const QWidget* w) const;

 private:
  struct Pos {
    double left = 0, top = 0;
  };
  void Place(QWidget* w, double left, double top);
  void SetLeft(QWidget* w, double left) { Place(w, left, Top(w)); }
  void SetTop(QWidget* w, double top) { Place(w, Left(w), top); }

  FreqAxis Axis() const;
  float X(double f) const;
  double LineFreq(double centre) const;
  double MagnY(double v) const;
  double PicW() const;
  double PicH() const;
  void Readout(const QString& text);
  void HideReadout();
  void Arm(std::int16_t kind, int index, std::int16_t button, std::int16_t shift, float x, float y);
  bool Begin(int kind);
  bool End(int kind);

  void ShowPeq(bool post, bool fmode);
  void SetPeq(bool post, std::int16_t n, double freq, double gain);
  void FocusPeq(bool post, std::int16_t n);
  void LostPeq(bool post);
  void PressPeq(bool post, int i, float x, float y);
  void ReleasePeq(bool post, int i);
  void MoveCursor(bool post, int i, float x, float y);

  void PlaceSegLine();
  struct SegMeasure {
    double l1 = 0, l2 = 0, start = 0, stop = 0, slope = 0;
  };
  SegMeasure MeasureSeg();
  void PressSeg(float x, float y);
  void ReleaseSeg();
  void MoveCursorSeg(int i, float x, float y);

  void LimitPair(bool smoothing);
  void PairReadout();
  void PressPair(int kind, int i, float x);
  void ReleasePair(int kind);
  void MovePair(int kind, int i, float x);

  void ShowCorrCur(int side);
  void FocusCorrCur(int side, int index);
  void SetCorrCur(int side, int i, double f, double p);
  void PressCorrCur(int side, int i, float x, float y);
  void ReleaseCorrCur(int side, int i);
  void MoveCorrCur(int side, int i, float x, float y);

  void PressWindow(int i, float x);
  void ReleaseWindow();
  void MoveDragWindow(int i, float x);
  void WindowReadout();

  UCPlotCalcolate* plot_;
  std::unordered_map<const QWidget*, Pos> pos_;
};

}  // namespace lab::plots::windows
