/*
 * Plots the generator's EQ curve and lays twelve draggable points over it, one for each band. The
 * points are placed from the frequency and gain bytes of AppTable for slot_, and a drag goes the
 * other way: it moves the label, updates the readout and posts a step that leaves as
 * ReceivePEQGenFromPlot. The plot does not write the table itself. Only the first point exists
 * after construction, so Inizialize has to run before the others can be placed or shown.
 */
#include "plots/uc_plot_noise_gen.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "link/plugin/state.h"
#include "plots/state.h"
#include "plots/uc_plot96.h"
#include "tables/grids.h"
#include "ui/common/display.h"
#include "ui/common/numbers.h"
#include "ui/language/language.h"
#include "ui/plotcore/thinning.h"

namespace plots {

UCPlotNoiseGen::UCPlotNoiseGen(QWidget* parent)
    : PlotWidget(GeneratorPlotVariant(), nullptr, parent),
      raise_([this](const Step& s) { emit ReceivePEQGenFromPlot(s.band, s.freq, s.gain, false); }) {
  // Point 1 is part of the form; the others come with the set-up.
  points_[0] = new HandleLabel(pic_, 0);
  points_[0]->hide();
}

void UCPlotNoiseGen::SetLabelCursor(std::int16_t value) {
  cursorOn_ = value != 0;
  update();
}

// Splits the gain byte into a value and a flag. The low seven bits count half dB up from -15, so
// 42 gives 42 * 0.5 - 15 = 6, and the top bit marks the band as bypassed: 0xAA is the same 6 dB,
// bypassed. On false the outputs are left unset.
bool UCPlotNoiseGen::BandValues(int band, double& gain, double& freq, bool& bypassed) const {
  if (slot_ < 0 || slot_ > 32 || band < 0 || band > 11) return false;
  const AppImage& a = AppTable[static_cast<std::size_t>(slot_)];
  const auto b = static_cast<std::size_t>(band);
  freq = a.GenEqFreqHigh[b] * 256 + a.GenEqFreqLow[b];
  gain = (a.GenEqGain[b] & 0x7F) * 0.5 - 15;
  bypassed = (a.GenEqGain[b] & 0x80) != 0;
  return true;
}

// h_ is half the side of a point. One value serves for all twelve because Inizialize gives them
// the same size.
void UCPlotNoiseGen::PlaceBandPoint(int band, double gain, double freq) {
  HandleLabel* p = points_[static_cast<std::size_t>(band)];
  if (!p) return;
  p->SetPos(engine_.FrequencyToX(freq) - h_, engine_.ValueToY(gain + engine_.yShift) - h_);
}

void UCPlotNoiseGen::SetPosCursor(std::int16_t slot, std::int16_t band) {
  // Placement is refused while a drag holds it, so an answer to the drag's own signal can't move
  // the point away from the mouse.
  if (drag_.holdPlacement || slot < 0 || slot > 32 || band < 0 || band > 11) return;
  slot_ = slot;
  HandleLabel* p = points_[static_cast<std::size_t>(band)];
  double gain, freq;
  bool bypassed;
  if (!p || !BandValues(band, gain, freq, bypassed)) return;
  if (AppTable[static_cast<std::size_t>(slot)].GenEqBypass == 1) {
    // The hidden point waits on the 0 dB row at its stored frequency.
    PlaceBandPoint(band, 0, freq);
    if (p->isVisible()) p->hide();
    return;
  }
  PlaceBandPoint(band, gain, freq);
  const bool show = cursorOn_ && !bypassed;
  if (p->isVisible() != show) p->setVisible(show);
}

void UCPlotNoiseGen::SetAllPosCursor(std::int16_t slot) {
  if (slot < 0 || slot > 32) return;
  slot_ = slot;
  if (!cursorOn_ || AppTable[static_cast<std::size_t>(slot)].GenEqBypass == 1) {
    for (auto* p : points_)
      if (p && p->isVisible()) p->hide();
    return;
  }
  // Counting down while raising leaves the first band's point on top where several overlap.
  for (int b = 11; b >= 0; --b) {
    HandleLabel* p = points_[static_cast<std::size_t>(b)];
    if (!p) continue;
    if (!p->isEnabled()) p->setEnabled(true);
    double gain, freq;
    bool bypassed;
    // The result needs no check: the slot was tested above and b stays within 0 to 11.
    BandValues(b, gain, freq, bypassed);
    if (!bypassed) {
      PlaceBandPoint(b, gain, freq);
      if (!p->isVisible()) p->show();
    } else if (p->isVisible()) {
      p->hide();
    }
    p->raise();
  }
}

// Changes positions only, never visibility, which makes it fit for a mere change of axis. With the
// EQ bypassed, the points go to the 0 dB row.
void UCPlotNoiseGen::ReplaceBandPoints() {
  const bool eqBypassed = slot_ >= 0 && slot_ <= 32 && AppTable[static_cast<std::size_t>(slot_)].GenEqBypass != 0;
  for (int b = 11; b >= 0; --b) {
    double gain, freq;
    bool bypassed;
    if (!BandValues(b, gain, freq, bypassed)) continue;
    PlaceBandPoint(b, eqBypassed ? 0 : gain, freq);
  }
}

void UCPlotNoiseGen::Inizialize(std::int16_t tidx) {
  engine_.ready = false;
  slot_ = tidx;
  for (int b = 0; b < 12; ++b) {
    auto& p = points_[static_cast<std::size_t>(b)];
    if (!p) p = new HandleLabel(pic_, b);
    p->SetSide(8);
    p->SetLook(QString::number(b + 1), ui::ColorFromBgr(0x0080FF), Qt::black, 7, true);
    // All points are shown here whatever the switch or the bypass flags say; the next
    // SetAllPosCursor hides those that should not be seen.
    p->show();
    p->raise();
    connect(p, &HandleLabel::pressed, this, &UCPlotNoiseGen::PointPressed, Qt::UniqueConnection);
    connect(p, &HandleLabel::moved, this, &UCPlotNoiseGen::PointMoved, Qt::UniqueConnection);
    connect(p, &HandleLabel::released, this, [this](int band, QPointF) { PointReleased(band); });
  }
  // Must follow SetSide, which fixes the width, and come before points are placed, since placement
  // subtracts h_.
  h_ = points_[0]->width() / 2.0;
  engine_.Setup();
  ArrangePlot();
  RefreshZoomButtons();
}

void UCPlotNoiseGen::RefreshPlot(std::int16_t tidx) {
  slot_ = tidx;
  RedrawPlot();
  const QString c = GetLangText(QStringLiteral("StrCURSOR"));
  if (cursorCaption_ != c && !c.isEmpty()) cursorCaption_ = c;
  RefreshToolTips();
  update();
}

void UCPlotNoiseGen::DrawContent() {
  if (LogFreqGrid.empty()) return;
  std::vector<QPoint> pts, thin;
  // If the curve can't be turned into points, nothing is drawn.
  if (!engine_.TracePoints(LogFreqGrid, GeneratorEqCurve, false, pts)) return;
  plotcore::ThinTracePoints(pts, engine_.Variant().dropFarLeft, thin);
  DrawPolyline(pic_->Surface().Kept(), thin, QColor(255, 0, 0), 2);
}

void UCPlotNoiseGen::AxisChanged(int) { ReplaceBandPoints(); }

void UCPlotNoiseGen::PaintExtras(QPainter& p) { PaintCursorSwitch(p, CursorRect(), cursorOn_, cursorCaption_); }

void UCPlotNoiseGen::mousePressEvent(QMouseEvent* e) {
  if (CursorRect().contains(e->position().toPoint())) {
    // The switch state has to change first, because SetAllPosCursor reads cursorOn_ to decide
    // whether to show or hide the points. The press ends here and does not reach the base class.
    SetLabelCursor(cursorOn_ ? 0 : 1);
    SetAllPosCursor(slot_);
    return;
  }
  PlotWidget::mousePressEvent(e);
}

void UCPlotNoiseGen::PicPressed(QPointF pos, Qt::MouseButton b) {
  SetLine(false, 0, lineColour_);
  PlotWidget::PicPressed(pos, b);
}

void UCPlotNoiseGen::ShowPointReadout() {
  ShowReadout(QStringLiteral("Freq=") + NumberText(pointFreq_) + QStringLiteral("Hz; Gain=") +
              NumberText(pointGain_) + QStringLiteral("dB"));
  // repaint draws at once, where update would wait for the event loop, so the text keeps up with
  // the drag.
  repaint();
}

void UCPlotNoiseGen::PointPressed(int band, QPointF pos) {
  HandleLabel* p = points_[static_cast<std::size_t>(band)];
  drag_.Press(p->Left(), p->Top(), pos);
  // The rows of +15 and -15 dB are worked out once for each press and serve PointMoved as limits.
  upperRow_ = engine_.ValueToY(engine_.yShift + 15);
  lowerRow_ = engine_.ValueToY(engine_.yShift - 15);
  pointFreq_ = ui::RoundHalfEven(engine_.XToFrequency(drag_.left + h_), 0);
  // Floors to half-dB steps: 3.7 becomes 7.4, then 7, then 3.5.
  pointGain_ = ui::RoundHalfEven(std::floor(2 * engine_.YToValue(drag_.top + h_)) * 0.5, 1);
  ShowPointReadout();
}

void UCPlotNoiseGen::PointMoved(int band, QPointF pos) {
  if (!drag_.dragging) return;
  drag_.Follow(pos);
  const double H = engine_.picHeight, W = engine_.picWidth;
  double& top = drag_.top;
  double& left = drag_.left;
  if (top < -h_) top = -h_;
  if (top > H - h_) top = H - h_;
  // Rows grow downwards, so the +15 dB row is the lower bound for top and the -15 dB row the upper
  // one.
  if (top < upperRow_ - h_) top = upperRow_ - h_;
  if (top > lowerRow_ - h_) top = lowerRow_ - h_;
  if (left < -h_) left = -h_;
  if (left > W - h_) left = W - h_;
  if (left < engine_.FrequencyToX(20) - h_) left = engine_.FrequencyToX(20) - h_;
  if (left > engine_.FrequencyToX(20000) - h_) left = engine_.FrequencyToX(20000) - h_;
  points_[static_cast<std::size_t>(band)]->SetPos(left, top);
  pointFreq_ = ui::RoundHalfEven(engine_.XToFrequency(left + h_), 0);
  // Flooring can step below the range, so -15.01 becomes -15.5 and the clamp returns it to -15.
  pointGain_ = std::clamp(ui::RoundHalfEven(std::floor(2 * engine_.YToValue(top + h_)) * 0.5, 1), -15.0, 15.0);
  ShowPointReadout();
  drag_.holdPlacement = true;
  drag_.moved = true;
  // Codes the gain as BandValues decodes it: 6 dB becomes 2 * 6 + 30 = 42. The range -15 to 15
  // gives 0 to 60, so the bypass bit is never part of the step.
  raise_.Post({static_cast<std::int16_t>(band), static_cast<std::int16_t>(pointFreq_),
               static_cast<std::int16_t>(std::lround(2 * pointGain_ + 30))});
}

void UCPlotNoiseGen::PointReleased(int band) {
  // A release without a running drag is ignored, so it neither hides the readout nor posts a step.
  if (!drag_.dragging) return;
  HideReadout();
  if (drag_.Release())
    raise_.Post({static_cast<std::int16_t>(band), static_cast<std::int16_t>(pointFreq_),
                 static_cast<std::int16_t>(std::lround(2 * pointGain_ + 30))});
}

}  // namespace plots

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_plot_noise_gen.cpp"
