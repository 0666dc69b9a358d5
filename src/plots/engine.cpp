/*
 * Turns a variant's settings and a pixel size into the scales, labels, grid, trace points and
 * read-outs of a frequency plot. Layout fixes the plot area, then PlaceAxisLabels derives the
 * pixel scales that the grid, the traces, the phase read-out and the frequency conversions depend
 * on, so it must run after a change of size, range or view and before drawing. Zoom, shift and
 * reset change the value axis and mark the label texts as due. The value range sits behind a
 * pointer and may be shared between engines, while the shift belongs to each engine.
 */
#include "plots/engine.h"

#include <QLocale>
#include <QPoint>
#include <algorithm>
#include <cmath>

#include "tables/value_tables.h"
#include "ui/common/display.h"
#include "ui/common/locale.h"
#include "ui/common/numbers.h"
#include "ui/plotcore/thinning.h"

namespace plots {

namespace {

const std::vector<double> kGrid31 = {10,   20,   30,   40,   50,   60,   70,    80,    90,    100,  200,
                                     300,  400,  500,  600,  700,  800,  900,   1000,  2000,  3000, 4000,
                                     5000, 6000, 7000, 8000, 9000, 10000, 20000, 30000, 40000};
const std::vector<double> kMarks11 = {10, 20, 50, 100, 500, 1000, 5000, 10000, 20000, 30000, 40000};
// Paired by index with kMarks11; hiddenMark is an index into the same order.
const QStringList kMarkTexts11 = {"10Hz",  "20Hz",  "50Hz",  "100Hz", "500Hz", "1kHz",
                                  "5kHz", "10kHz", "20kHz", "30kHz", "40kHz"};

PlotVariant Base() {
  PlotVariant v;
  v.gridFreqs = kGrid31;
  v.markFreqs = kMarks11;
  v.markTexts = kMarkTexts11;
  return v;
}

double Round1(double v) { return ui::RoundHalfEven(v, 1); }

}  // namespace

const PlotVariant& FirPlotVariant() {
  // Static, so the reference stays valid for the engines, which keep a reference to their variant
  // and no copy.
  static const PlotVariant v = [] {
    PlotVariant p = Base();
    p.hasPhaseView = true;
    p.menuCode = 1;
    p.fixedPhaseMapping = true;
    return p;
  }();
  return v;
}

const PlotVariant& GeneratorPlotVariant() {
  static const PlotVariant v = [] {
    PlotVariant p = Base();
    // Index 9 is "30kHz", between the 20 kHz and 40 kHz labels.
    p.hiddenMark = 9;
    p.picTop = 23;
    p.buttonLeft = 98;
    p.buttonTop = 0;
    return p;
  }();
  return v;
}

const PlotVariant& ViewAllVariant() {
  static const PlotVariant v = [] {
    PlotVariant p = Base();
    p.labelOffset = 4;
    p.hasPhaseView = true;
    p.menuCode = 2;
    return p;
  }();
  return v;
}

const PlotVariant& RtaVariant() {
  static const PlotVariant v = [] {
    PlotVariant p = Base();
    p.xMin = 20;
    p.xMax = 20000;
    p.gridFreqs = {20,   30,   40,   50,   60,   70,   80,   90,   100,   200,
                   300,  400,  500,  600,  700,  800,  900,  1000, 2000,  3000,
                   4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
    p.markFreqs = {20, 50, 100, 500, 1000, 5000, 10000, 20000};
    p.markTexts = {"20Hz", "50Hz", "100Hz", "500Hz", "1kHz", "5kHz", "10kHz", "20kHz"};
    p.yMinDefault = -40;
    p.yMaxDefault = 20;
    return p;
  }();
  return v;
}

const PlotVariant& DynEqVariant() {
  static const PlotVariant v = [] {
    PlotVariant p = Base();
    p.labelOffset = 4;
    p.hiddenMark = 9;
    p.raisedLowLabels = true;
    p.buttonLeft = 98;
    p.buttonTop = 0;
    return p;
  }();
  return v;
}

PlotEngine::PlotEngine(const PlotVariant& variant, YRange* shared)
    : variant_(variant), range_(shared ? shared : &own_) {
  // Writes through the pointer: creating an engine on a shared range puts that range back to the
  // defaults for every engine using it. Setup does the same.
  range_->yMin = variant_.yMinDefault;
  range_->yMax = variant_.yMaxDefault;
  axis.SetRange(variant_.xMin, variant_.xMax);
}

void PlotEngine::Setup() {
  range_->yMin = variant_.yMinDefault;
  range_->yMax = variant_.yMaxDefault;
  axis.SetRange(variant_.xMin, variant_.xMax);
  plotView = 0;
  ready = true;
  labelsDirty = true;
}

QSize PlotEngine::Layout(int w, int h) {
  w = std::max(w, variant_.minWidth);
  h = std::max(h, variant_.minHeight);
  int ph = h - 2 * variant_.picTop;
  ph = 2 * (ph / 2);
  int pw = w - 2 * variant_.picLeft;
  // Rounds down to a multiple of four, less one: a 400 pixel container with margins of 36 leaves
  // 328, which becomes 327.
  pw = 4 * (pw / 4) - 1;
  picWidth = pw;
  picHeight = ph;
  labelsDirty = true;
  return {pw, ph};
}

// Row 0 is the top, where the highest value lies. yShift is not applied here, although YToValue
// takes it off, so a caller working in the shifted view passes v + yShift.
double PlotEngine::ValueToY(double v) const {
  if (plotView == 1 && variant_.fixedPhaseMapping) return (1 - (v + 30) / 60) * picHeight;
  const double span = YMax() - YMin();
  return (1 - (v - YMin()) / span) * picHeight;
}

double PlotEngine::YToValue(double y) const {
  // The result is a multiple of 0.1 by construction; rounding it again keeps float noise
  // from pushing a value just below a half-dB step before the caller's floor.
  if (plotView == 1 && variant_.fixedPhaseMapping) return Round1(30 - Round1(y / picHeight * 60));
  const double span = YMax() - YMin();
  // For a range of -30 to 30, no shift and a height of 240, row 60 is 15 dB below the top and
  // gives 15.
  return Round1((YMin() - yShift + span) - Round1(y / picHeight * span));
}

double PlotEngine::FrequencyToX(double f) const { return axis.FrequencyToX(f, pxPerDecade); }
double PlotEngine::XToFrequency(double x) const { return axis.XToFrequency(x, pxPerDecade); }

void PlotEngine::PlaceAxisLabels() {
  const float H = static_cast<float>(picHeight), W = static_cast<float>(picWidth);
  float step;
  if (plotView == 1) {
    // The phase view covers -180 to 180 degrees with 0 in the middle, whatever the value range and
    // the shift are.
    ySpan = 360;
    pxPerUnit = H / 360;
    zeroLineY = H * 0.5f;
    shiftLineY = 0;
    step = 30;
  } else {
    ySpan = YMax() - YMin();
    pxPerUnit = H / ySpan;
    zeroLineY = static_cast<float>(ValueToY(0));
    // The row that reads 0 dB once the shift is applied.
    shiftLineY = static_cast<float>(ValueToY(yShift));
    step = ySpan / 12;
  }
  pxPerDecade = static_cast<float>(W * axis.invLogSpan);
  // The scales above are refreshed on every call; only the label texts and positions wait for the
  // flag.
  if (!labelsDirty) return;
  for (int i = 0; i <= 12; ++i) {
    QString text;
    if (plotView == 1) {
      text = QString::number(-180 + 30 * i);
    } else {
      // Row 0 is the bottom one. With a range of -30 to 30 and a shift of 5 it reads -35, because
      // the curve moves up and the numbers move down.
      const float value = YMin() + static_cast<float>(i) * step - yShift;
      text = LabelValueText(value);
    }
    float top = variant_.picTop + H * static_cast<float>(12 - i) / 12 - kValueLabelHeight / 2;
    if (variant_.raisedLowLabels && (i == 0 || i == 2 || i == 4)) top -= 1;
    // Every other row is labelled, which makes seven visible labels on each side.
    const bool visible = i % 2 == 0;
    yLabels[static_cast<std::size_t>(i)] = {text, 0, top, visible};
    // Slots 13 to 25 repeat the left column at the right edge of the plot.
    yLabels[static_cast<std::size_t>(i) + 13] = {text, variant_.picLeft + W + 2, top, visible};
  }
  for (std::size_t k = 0; k < xLabels.size(); ++k) {
    AxisLabel& l = xLabels[k];
    // A variant with fewer marks than slots leaves the rest hidden.
    if (k >= variant_.markFreqs.size()) {
      l.visible = false;
      continue;
    }
    l.text = variant_.markTexts.value(static_cast<int>(k));
    l.left = static_cast<float>(variant_.picLeft +
                                (plotcore::AxisLog10(variant_.markFreqs[k]) - axis.logMin) *
                                    pxPerDecade -
                                kFreqLabelWidth / 2);
    l.top = variant_.picTop + H + kFreqLabelHeight - variant_.labelOffset;
    l.visible = static_cast<int>(k) != variant_.hiddenMark;
  }
  labelsDirty = false;
}

void PlotEngine::BuildPalette(plotcore::PlotSurface& s) const {
  // Every entry is set first, so an index without a colour of its own shows as black.
  for (int i = 0; i < 256; ++i) s.SetPaletteEntry(i, qRgb(0, 0, 0));
  s.SetPaletteEntry(1, qRgb(64, 64, 64));
  s.SetPaletteEntry(2, qRgb(192, 192, 192));
  for (int c = 0; c < 12; ++c)
    s.SetPaletteEntry(10 + c, ui::ColorFromBgr(static_cast<std::uint32_t>(TraceColours[static_cast<std::size_t>(c)])).rgb());
}

void PlotEngine::RenderGrid(plotcore::PlotSurface& s) const {
  const int W = s.Width(), H = s.Height();
  for (int i = 0; i <= 12; ++i) {
    const float frac = static_cast<float>(i) / 12.0f;
    // Scaled by H - 1, so the first and last lines fall on the top and bottom rows of the bitmap.
    const int y = static_cast<int>(std::nearbyint(frac * static_cast<float>(H - 1)));
    for (int x = 0; x <= W; ++x) s.PutPixel(x, y, 1);
  }
  for (std::size_t i = 0; i < variant_.gridFreqs.size(); ++i) {
    int x;
    if (i + 1 == variant_.gridFreqs.size() && variant_.gridFreqs[i] == variant_.xMax) {
      x = W - 1;  // the axis end stands on the last column, not in the row padding
    } else {
      // Uses the scale from PlaceAxisLabels; while that is still 0, these lines all land on column
      // 0.
      x = static_cast<int>(std::nearbyint(
          (plotcore::AxisLog10(variant_.gridFreqs[i]) - axis.logMin) * pxPerDecade));
    }
    for (int y = 0; y < H; ++y) s.PutPixel(x, y, 1);
  }
}

bool PlotEngine::TracePoints(std::span<const float> logPos, std::span<const float> values,
                             bool phase, std::vector<QPoint>& out) const {
  // The shift moves magnitude traces only; phase is always drawn around the middle row.
  const float base = phase ? zeroLineY : zeroLineY - yShift * pxPerUnit;
  return plotcore::BuildTracePoints(logPos, values, pxPerDecade, base, pxPerUnit, out);
}

bool PlotEngine::ZoomStep(bool zoomIn) {
  const float a = zoomIn ? YMin() * 0.5f : YMin() * 2.0f;
  const float b = zoomIn ? YMax() * 0.5f : YMax() * 2.0f;
  const float span = std::fabs(b - a);
  // Both ends scale about 0 dB. From -30 to 30 the span can go 60, 30, 15 or 60, 120, 240; the
  // next step either way is refused with the range untouched.
  if (span > 240 || span < 15) return false;
  YMin() = a;
  YMax() = b;
  labelsDirty = true;
  return true;
}

bool PlotEngine::ShiftStep(bool up) {
  const float step = static_cast<float>(repeat.multiplier) * 2.5f;
  // The limit applies to the range end with the shift added: with a maximum of 30, yShift can rise
  // to 210 and no further.
  const bool refused = up ? YMax() + yShift + step > 240 : YMin() + yShift - step < -240;
  if (refused) {
    // Restarting at the small step lets a held button still creep closer: at a shift of 205 a 10
    // dB step is refused, but the next tick moves 2.5 dB.
    repeat.count = 0;
    repeat.multiplier = 1;
    return false;
  }
  yShift += up ? step : -step;
  labelsDirty = true;
  return true;
}

void PlotEngine::ResetAxis() {
  YMin() = variant_.yMinDefault;
  YMax() = variant_.yMaxDefault;
  yShift = 0;
  labelsDirty = true;
}

bool PlotEngine::PressZoom(int index) {
  const bool changed = ZoomStep(index == 1);
  repeat.pressedIndex = index;
  repeat.zoomHeld = true;
  return changed;
}

bool PlotEngine::PressShift(int index) {
  // Reset before the step, so that a press moves 2.5 dB even if the last hold ended at a higher
  // multiplier.
  repeat.multiplier = 1;
  const bool changed = ShiftStep(index == 1);
  repeat.count = 0;
  repeat.multiplier = 1;
  repeat.pressedIndex = index;
  repeat.shiftHeld = true;
  return changed;
}

bool PlotEngine::Tick() {
  if (repeat.shiftHeld) {
    if (repeat.count >= 0 && repeat.count < 6) {
      ++repeat.count;
      // Successive ticks move 2.5, 2.5, 5, 7.5 and 10 dB, then stay at 10.
      if (repeat.count >= 3 && repeat.count <= 5) ++repeat.multiplier;
    }
    return ShiftStep(repeat.pressedIndex == 1);
  }
  if (repeat.zoomHeld) return ZoomStep(repeat.pressedIndex == 1);
  return false;
}

void PlotEngine::ReleaseRepeat() {
  repeat.zoomHeld = false;
  repeat.shiftHeld = false;
}

QString PlotEngine::ValueReadout(double& x, double& y) const {
  const double H = picHeight, W = picWidth;
  y = std::clamp(y, 0.0, H);
  x = std::clamp(x, 0.0, W);
  const double f = ui::RoundHalfEven(XToFrequency(x), 0);
  double v;
  QString unit;
  if (plotView == 1) {
    v = Round1(180 - y / pxPerUnit);
    unit = QStringLiteral("Deg; ");
  } else {
    // Takes the shift off as the labels do, so the read-out agrees with the numbers beside the
    // plot.
    v = Round1((1 - y / H) * ySpan + YMin() - yShift);
    unit = QStringLiteral("dB; ");
  }
  // The clamping above puts a pointer outside the plot on an edge, so it gives no text either.
  if (x == 0 || x == W || y <= 0 || y >= H) return {};
  return NumberText(v) + unit + NumberText(f) + QStringLiteral("Hz");
}

// Needs ascending frequencies and compares distances in Hz, not in decades. In {10, 20, 40} a
// target of 30 is a tie and gives index 1, while 35 gives index 2. An empty list also gives 0, so
// the caller must check the size before using the index.
int NearestFrequencyIndex(std::span<const float> freqs, double target) {
  int below = 0;
  for (std::size_t i = 0; i < freqs.size(); ++i) {
    const double f = freqs[i];
    if (f < target) {
      below = static_cast<int>(i);
      continue;
    }
    if (f == target || i == 0) return static_cast<int>(i);
    return (f - target) < (target - freqs[static_cast<std::size_t>(below)]) ? static_cast<int>(i)
                                                                             : below;
  }
  return freqs.empty() ? 0 : static_cast<int>(freqs.size()) - 1;
}

QString NumberText(double v) {
  if (v == 0) v = 0;  // no "-0"
  QString t = QString::number(v, 'f', QLocale::FloatingPointShortest);
  if (ui::DecimalSeparator() != QChar('.')) t.replace(QChar('.'), ui::DecimalSeparator());
  return t;
}

QString LabelValueText(double v) {
  // Rounding first lets -0.04 end up as "0.0" and 2.96 as "3.0".
  v = Round1(v);
  QString t = NumberText(v);
  if (v == std::nearbyint(v)) t += QStringLiteral(".0");
  return t;
}

}  // namespace plots
