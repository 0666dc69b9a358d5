/*
 * Draws one channel's magnitude or phase over a frequency list given by the caller, and reads out
 * the list entry nearest the pointer. Inizialize comes first because it computes the log positions
 * the trace is drawn against. RefreshPlot then replaces only the slot and values, so these should
 * match the list in length.
 */
#include "plots/uc_plot96.h"

#include <QPainter>

#include "devices/state.h"
#include "tables/value_tables.h"
#include "ui/common/display.h"
#include "ui/common/numbers.h"
#include "ui/plotcore/thinning.h"

namespace plots {

// Returns false and leaves colour untouched when the slot is outside 0..32 or its channel outside
// 0..11; the trace is then not drawn.
bool SlotTraceColour(std::int16_t slot, QColor& colour) {
  if (slot < 0 || slot > 32) return false;
  const int ch = SelectedChannel[static_cast<std::size_t>(slot)];
  if (ch < 0 || ch > 11) return false;
  colour = ui::ColorFromBgr(static_cast<std::uint32_t>(TraceColours[static_cast<std::size_t>(ch)]));
  return true;
}

void DrawPolyline(QImage& kept, const std::vector<QPoint>& pts, QColor colour, int width) {
  if (pts.empty()) return;
  QPainter p(&kept);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
  // One point makes no line segment, so it is drawn as a dot.
  if (pts.size() == 1) {
    p.drawPoint(pts[0]);
    return;
  }
  p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
}

UCPlot96::UCPlot96(QWidget* parent) : PlotWidget(FirPlotVariant(), nullptr, parent) {}

void UCPlot96::Inizialize(std::int16_t tidx, std::span<const float> myfreq) {
  engine_.ready = false;
  slot_ = tidx;
  freqs_.assign(myfreq.begin(), myfreq.end());
  logPos_.resize(freqs_.size());
  magnitude_.assign(freqs_.size(), 0.0f);
  phase_.assign(freqs_.size(), 0.0f);
  // Positions are the logarithm of a tenth of the frequency: 100 Hz gives 1 and 1000 Hz gives 2.
  // The first entry is fixed at -10, far to the left, so a list starting at 0 Hz needs no
  // logarithm of zero.
  for (std::size_t i = 0; i < freqs_.size(); ++i)
    logPos_[i] = i == 0 ? -10.0f : static_cast<float>(plotcore::AxisLog10(freqs_[i] * 0.1));
  SetLine(false, 0, lineColour_);
  HideReadout();
  engine_.Setup();
  RefreshTypeCaption();
  ArrangePlot();
  RefreshZoomButtons();
}

void UCPlot96::RefreshPlot(std::int16_t tidx, std::span<const float> myMod,
                           std::span<const float> myPh) {
  slot_ = tidx;
  magnitude_.assign(myMod.begin(), myMod.end());
  phase_.assign(myPh.begin(), myPh.end());
  RedrawPlot();
  RefreshTypeCaption();
  RefreshToolTips();
}

void UCPlot96::DrawContent() {
  QColor colour;
  if (!SlotTraceColour(slot_, colour) || logPos_.empty()) return;
  std::vector<QPoint> pts, thin;
  const bool phase = engine_.plotView == 1;
  if (!engine_.TracePoints(logPos_, phase ? phase_ : magnitude_, phase, pts)) return;
  plotcore::ThinTracePoints(pts, engine_.Variant().dropFarLeft, thin);
  DrawPolyline(pic_->Surface().Kept(), thin, colour, 2);
}

void UCPlot96::PicPressed(QPointF pos, Qt::MouseButton b) {
  if (engine_.plotView != 0) return;
  QColor colour;
  // Set before the base handler, whose call to Readout already shows the line in this colour.
  if (SlotTraceColour(slot_, colour)) lineColour_ = colour;
  PlotWidget::PicPressed(pos, b);
}

QString UCPlot96::Readout(double x, double y) {
  if (engine_.plotView != 0) return {};
  const double W = engine_.picWidth;
  y = std::clamp(y, 0.0, static_cast<double>(engine_.picHeight - 1));
  x = std::clamp(x, 0.0, W);
  // A pointer dragged past either side is clamped to 0 or W and ends up here: the line is hidden
  // and the empty text is not painted.
  if (x == 0 || x == W || freqs_.empty()) {
    SetLine(false, x, lineColour_);
    return {};
  }
  // The text shows the list's frequency, not the pointer's: with entries 990 and 1010, a pointer
  // at 1003.6 Hz rounds to 1004 and reads 1010.
  const double target = ui::RoundHalfEven(engine_.XToFrequency(x), 0);
  const int i = NearestFrequencyIndex(freqs_, target);
  SetLine(true, x, lineColour_);
  // RefreshPlot may have supplied fewer values than there are frequencies; the line then shows
  // without text.
  if (static_cast<std::size_t>(i) >= magnitude_.size()) return {};
  return NumberText(ui::RoundHalfEven(magnitude_[static_cast<std::size_t>(i)], 1)) +
         QStringLiteral("dB; ") + NumberText(ui::RoundHalfEven(freqs_[static_cast<std::size_t>(i)], 1)) +
         QStringLiteral("Hz");
}

}  // namespace plots

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_plot96.cpp"
