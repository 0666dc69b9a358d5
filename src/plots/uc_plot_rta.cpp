/*
 * Paints the band levels as bars on a palette surface and turns a pointer position into a band and
 * its text. Inizialize has to come first, because BuildBandEdges fills the edge arrays that both
 * painting and hit-testing read. PrintFreqBand leaves its result in ReadoutBand and ReadoutFreq;
 * BandText formats these, so a redraw during tracking can show a new level without a new pointer
 * position.
 */
#include "plots/uc_plot_rta.h"

#include <cmath>

#include "plots/state.h"
#include "tables/value_tables.h"
#include "ui/common/numbers.h"

namespace plots {

namespace {
enum : std::uint8_t { kBarFill = 3, kBarEdge = 4, kHotEdge = 5, kHotFill = 6 };
}

// The function-local static makes one range for the whole class: a change through one plot is seen
// by the others.
YRange& UCPlotRTA::ClassRange() {
  static YRange r{-40, 20};
  return r;
}

UCPlotRTA::UCPlotRTA(QWidget* parent) : PlotWidget(RtaVariant(), &ClassRange(), parent) {}

void UCPlotRTA::BuildBandEdges() {
  // r is a twelfth of an octave, about 1.0595. Each lower edge is the previous centre times r,
  // which equals the previous band's upper edge, so neighbouring bars meet without a gap. A centre
  // of 1000 Hz ends near 1059.5 Hz. Band 0 has no predecessor and starts from 16 Hz, giving about
  // 16.95.
  const float r = std::pow(2.0f, 1.0f / 12.0f);
  for (std::size_t b = 0; b < 61; ++b) {
    BandLowerHz[b] = b == 0 ? 16 * r : static_cast<float>(RtaBandFrequencies[b - 1]) * r;
    BandUpperHz[b] = static_cast<float>(RtaBandFrequencies[b]) * r;
    BandLowerPos[b] = static_cast<float>(plotcore::AxisLog10(BandLowerHz[b]) - engine_.axis.logMin);
    BandUpperPos[b] = static_cast<float>(plotcore::AxisLog10(BandUpperHz[b]) - engine_.axis.logMin);
  }
}

void UCPlotRTA::Inizialize(std::int16_t tidx) {
  engine_.ready = false;
  slot_ = tidx;
  engine_.Setup();
  BuildBandEdges();
  SetLine(false, 0, Qt::green);
  HideReadout();
  ArrangePlot();
  RefreshZoomButtons();
}

void UCPlotRTA::RefreshPlot(std::int16_t tidx) {
  slot_ = tidx;
  RedrawPlot();
  RefreshToolTips();
}

void UCPlotRTA::PaintUnderGrid() {
  auto& s = pic_->Surface();
  s.SetPaletteEntry(kBarFill, qRgb(66, 86, 113));
  s.SetPaletteEntry(kBarEdge, qRgb(112, 146, 190));
  s.SetPaletteEntry(kHotEdge, qRgb(255, 0, 0));
  s.SetPaletteEntry(kHotFill, qRgb(191, 0, 0));
  // The row of level 0, counted upwards from the bottom of the surface.
  const float baseRow = engine_.pxPerUnit * engine_.yShift +
                        (static_cast<float>(s.Height()) - engine_.zeroLineY);
  for (int b = 0; b < 61; ++b) PaintBandBar(b, baseRow);
}

void UCPlotRTA::PaintBandBar(int b, float baseRow) {
  auto& s = pic_->Surface();
  const auto i = static_cast<std::size_t>(b);
  const float level = RtaBandLevels[i];
  const auto xL = plotcore::ToPixel(BandLowerPos[i] * engine_.pxPerDecade);
  const auto xR = plotcore::ToPixel(BandUpperPos[i] * engine_.pxPerDecade);
  const auto top = plotcore::ToPixel(level * engine_.pxPerUnit + baseRow);
  if (!xL || !xR || !top || *top < 0) return;  // no level, or below the view
  const bool hot = level >= 19;
  const std::uint8_t edge = hot ? kHotEdge : kBarEdge, fill = hot ? kHotFill : kBarFill;
  const int W = s.Width();
  // A bar taller than the view is cut at the last row. Its real top is then never reached in the
  // loop, so it shows no top edge.
  const int yTop = std::min(*top, s.Height() - 1);
  for (int x = std::max(*xL, 0); x <= std::min(*xR, W); ++x)
    for (int y = yTop; y >= 0; --y)
      s.PutPixel(x, y, (x == *xL || x == *xR || y == *top) ? edge : fill);
}

QString UCPlotRTA::BandText() const {
  const float level = RtaBandLevels[static_cast<std::size_t>(ReadoutBand)];
  QString t = level > -49 ? NumberText(ui::RoundHalfEven(level, 1)) + QStringLiteral("dBu; ")
                          : QStringLiteral("-inf dBu; ");
  return t + NumberText(ui::RoundHalfEven(ReadoutFreq, 1)) + QStringLiteral("Hz");
}

QString UCPlotRTA::PrintFreqBand(double x, double y) {
  const double W = engine_.picWidth, H = engine_.picHeight;
  y = std::clamp(y, 0.0, H);
  x = std::clamp(x, 0.0, W);
  const float f = static_cast<float>(ui::RoundHalfEven(engine_.XToFrequency(x), 0));
  for (std::size_t b = 0; b < 61; ++b) {
    // If no band matches, the previous ReadoutBand and ReadoutFreq stay in force.
    if (BandLowerHz[b] < f && f < BandUpperHz[b]) {
      ReadoutFreq = static_cast<float>(RtaBandFrequencies[b]);
      ReadoutBand = static_cast<std::int16_t>(b);
      break;
    }
  }
  // The clamping above moves outside positions exactly onto the border, so this test catches them
  // too.
  if (x == 0 || x == W || y <= 0 || y >= H) {
    SetLine(false, lineX_, lineColour_);
    return {};
  }
  // The line snaps to the band's centre frequency instead of following the pointer.
  SetLine(true, engine_.FrequencyToX(ReadoutFreq), lineColour_);
  return BandText();
}

void UCPlotRTA::PrintFreqGain() {
  if (!tracking_) return;
  ShowReadout(BandText());
}

void UCPlotRTA::PicPressed(QPointF pos, Qt::MouseButton b) {
  lineColour_ = QColor(0, 255, 0);
  SetLine(true, lineX_, lineColour_);
  PlotWidget::PicPressed(pos, b);
}

}  // namespace plots

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_plot_rta.cpp"
