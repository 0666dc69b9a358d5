/*
 * Turns FIR curves into plot geometry and mouse positions back into readout text, drawing nothing
 * itself. DrawGraphFrame has to run first for a view, since it fills the GraphMapping from which
 * CurvePolylines takes its scales and GraphReadout those of the phase view. A curve value is
 * shifted by its view's offset before it is scaled around the middle line. The offsets, the label
 * texts and the readout formulas therefore have to change together.
 */
#include "fir/fir_graph.h"

#include <algorithm>
#include <cmath>

#include "fir/state.h"
#include "tables/grids.h"
#include "ui/common/locale.h"
#include "ui/common/numbers.h"

namespace fir {

namespace {

constexpr double kLogSpan = 3.6020599913279625;  // log10(40000) - log10(10)
constexpr double kZoomSpan[3] = {600, 6000, 60000};
constexpr double kZoomHalf[3] = {300, 3000, 30000};
// Added to a phase before plotting. At zoom 0 the plot reaches 300 above its middle and the top
// label is +100, so a phase of -200 lies on the middle line.
constexpr std::int32_t kZoomOffset[3] = {200, 2000, 20000};
constexpr double kZoomStep[3] = {1, 10, 100};
const char* const kZoomLabels[3][7] = {{"+100", "0", "-100", "-200", "-300", "-400", "-500"},
                                       {"+1K", "0", "-1K", "-2K", "-3K", "-4K", "-5K"},
                                       {"+10K", "0", "-10K", "-20K", "-30K", "-40K", "-50K"}};
const char* const kValueLabels[3][7] = {{"+20", "  0", "-20", "-40", "-60", "-80", "-100"},
                                        {"+180", "+120", "+60", " 0", "-60", "-120", "-180"},
                                        {"+10", "+8", "+6", "+4", "+2", " 0", "-2"}};
constexpr double kLabelHz[11] = {10, 20, 50, 100, 500, 1000, 5000, 10000, 20000, 30000, 40000};

int Zoom(const GraphState& s) { return std::clamp<int>(s.Zoom, 0, 2); }
bool LogAxis(const GraphState& s) { return s.View != 1 || s.ScaleX != 0; }

double XOf(double f, bool logAxis, double scaleX) {
  return logAxis ? SafeLog10(f / 10.0) * scaleX : (f - 10.0) * scaleX;
}

// QString::number writes a point in every locale, hence the replacement. Seven significant digits
// hide the float's conversion error: 0.1f prints as 0.1.
QString Number(float v) {
  QString t = QString::number(double(v), 'g', 7);
  if (ui::DecimalSeparator() != QLatin1Char('.')) t.replace(QLatin1Char('.'), ui::DecimalSeparator());
  return t;
}

// Ties go to the even tenth in the default rounding mode: 0.25 gives 2.5, then 2, then 0.2.
double RoundTenth(double v) { return std::nearbyint(v * 10.0) / 10.0; }

}  // namespace

GraphFrame DrawGraphFrame(const GraphState& s, double w, double h, GraphMapping& m, double inset) {
  GraphFrame g;
  if (s.View < 0 || s.View > 2) return g;
  const bool logAxis = LogAxis(s);
  m.ScaleX = logAxis ? w / kLogSpan : w / (40000.0 - 10.0);
  m.ZeroY = h / 2;
  double scale = 0, half = 0, bottomLine = 0;
  const int z = Zoom(s);
  if (s.View == 0) {
    scale = m.ScaleMag = h / 120;
    half = 60;
    bottomLine = -59.8;
  } else if (s.View == 1 && s.PhaseMode == 0) {
    scale = m.ScalePhase = h / 360;
    half = 180;
    bottomLine = -179;
  } else if (s.View == 1) {
    scale = m.ScalePhase = h / kZoomSpan[z];
    half = kZoomHalf[z];
    // One step above the lower edge, -299 at zoom 0, so that the line falls inside the picture.
    bottomLine = -half + kZoomStep[z];
    m.PhaseOffset = kZoomOffset[z];
  } else {
    scale = m.GdScale = h / 12;
    half = 6;
    bottomLine = -5.98;
  }
  PlotScaleX = m.ScaleX;
  PlotZeroY = m.ZeroY;
  PlotScaleMag = m.ScaleMag;
  PlotScalePhase = m.ScalePhase;

  const auto yOf = [&](double u) { return m.ZeroY - u * scale; };
  g.HLines.push_back(yOf(bottomLine));
  // Starts at 1 because bottomLine stands in for the lower edge; in the magnitude view this gives
  // -50 to 60 in steps of 10.
  for (int d = 1; d <= 12; ++d) g.HLines.push_back(yOf(-half + d * 2 * half / 12));

  static const std::vector<double> kLog = [] {
    std::vector<double> v;
    for (double decade : {10.0, 100.0, 1000.0})
      for (int k = 1; k <= 9; ++k) v.push_back(decade * k);
    v.insert(v.end(), {10000, 20000, 30000});
    return v;
  }();
  static const std::vector<double> kLin = [] {
    std::vector<double> v{10};
    for (int k = 1; k <= 9; ++k) v.push_back(100.0 * k);
    for (int k = 1; k <= 20; ++k) v.push_back(1000.0 * k);
    v.push_back(30000);
    return v;
  }();
  for (double f : logAxis ? kLog : kLin) g.VLines.push_back(XOf(f, logAxis, m.ScaleX));
  // 40000 Hz maps to `w`, the right edge itself, so its line is placed by the inset instead.
  g.VLines.push_back(w - inset);

  static const char* const kCaption[11] = {"10Hz", "20Hz", "50Hz", "100Hz", "500Hz", "1kHz",
                                           "5kHz", "10kHz", "20kHz", "30kHz", "40kHz"};
  // On the logarithmic axis "30kHz" would run into "40kHz": hidden there, as on the other
  // response plots.
  for (int k = 0; k < 11; ++k) {
    // On the linear axis the low labels would crowd together: with w = 800, 500 Hz lies at about x
    // = 10, so they begin at 1 kHz.
    const bool shown = logAxis ? k != 9 : k >= 5;
    g.Freq[std::size_t(k)] = {shown, QString::fromLatin1(kCaption[k]), XOf(kLabelHz[k], logAxis, m.ScaleX)};
  }
  for (int e = 0; e < 7; ++e) {
    const char* text = s.View == 0                        ? kValueLabels[0][e]
                       : s.View == 2                      ? kValueLabels[2][e]
                       : s.PhaseMode == 0                 ? kValueLabels[1][e]
                                                          : kZoomLabels[z][e];
    g.Value[std::size_t(e)] = {true, QString::fromLatin1(text), yOf(half - e * 2 * half / 6)};
  }
  return g;
}

std::vector<std::vector<QPointF>> CurvePolylines(const GraphState& s, const GraphMapping& m, const FirCurves& c,
                                                 double gdStartHz) {
  std::vector<std::vector<QPointF>> runs;
  const std::vector<double>* v = nullptr;
  double offset = 0, scale = 0, start = 10;
  bool logAxis = true, alone = true;
  if (s.View == 0) {
    v = &c.MagnitudeDb;
    // Puts -40 dB on the middle line and +20 dB, 60 units higher, on the top edge, as the labels
    // say.
    offset = 40;
    scale = m.ScaleMag;
  } else if (s.View == 1) {
    const bool noLat = s.RemoveLatency == 1;
    if (s.PhaseMode == 1) {
      v = noLat ? &c.UnwrappedNoLat : &c.Unwrapped;
      offset = m.PhaseOffset;
    } else {
      v = noLat ? &c.WrappedNoLat : &c.Wrapped;
    }
    scale = m.ScalePhase;
    logAxis = s.ScaleX != 0;
    alone = false;
  } else if (s.View == 2) {
    v = &c.GroupDelayMs;
    offset = -4;
    scale = m.GdScale;
    start = gdStartHz;
  }
  if (!v || v->empty()) return runs;
  const std::size_t n = std::min(v->size(), FreqGrid.size());
  const auto point = [&](std::size_t i) {
    return QPointF(std::nearbyint(XOf(FreqGrid[i], logAxis, m.ScaleX)), m.ZeroY - scale * ((*v)[i] + offset));
  };
  std::vector<QPointF> run;
  for (std::size_t i = 1; i < n; ++i) {
    const double f = FreqGrid[i];
    if (f >= start) {
      // The run opens with the point before the start frequency, so the line enters from the left;
      // point 0 appears only this way.
      if (run.empty()) run.push_back(point(i - 1));
      run.push_back(point(i));
    } else if (alone) {
      runs.push_back({point(i)});
    }
  }
  if (!run.empty()) runs.push_back(std::move(run));
  return runs;
}

QString GraphReadout(const GraphState& s, const GraphMapping& m, double w, double h, double x, double y) {
  if (s.View < 0 || s.View > 2) return {};
  x = std::clamp(x, 0.0, w);
  y = std::clamp(y, 0.0, h);
  float v = 0, f = 0;
  QString unit;
  if (s.View == 0) {
    const float sc = float(h / 120);
    // Reduces to 20 - y / sc: with h = 240, sc is 2 and y = 53 gives -6.5 dB.
    v = float(RoundTenth((30 * sc - float(y) - 10 * sc) / sc));
    unit = QStringLiteral("dB; ");
  } else if (s.View == 2) {
    const double sc = h / 12;
    v = float(RoundTenth((6 * sc - y + 4 * sc) / sc));
    unit = QStringLiteral("ms; ");
  } else {
    const double sp = m.ScalePhase;
    // Needs the ScalePhase of a phase frame. At zoom 0, y = 0 gives 300 - 200 = 100, matching the
    // top label.
    const double raw = s.PhaseMode == 0 ? (180 * sp - y) / sp
                                        : (kZoomHalf[Zoom(s)] * sp - y - m.PhaseOffset * sp) / sp;
    v = float(RoundTenth(raw));
    unit = QStringLiteral("Deg; ");
  }
  if (s.View == 1) {
    const double q = m.ScaleX > 0 ? x / m.ScaleX : 0;
    f = s.ScaleX != 0 ? float(RoundTenth(10 * std::pow(10.0, q))) : float(q + 10);
  } else {
    const double k = w / (SafeLog10(40000) - SafeLog10(10));
    // `k` is pixels per decade, taken from `w` and not from the mapping; x = 0 gives 10 Hz, x = w
    // 40000 Hz.
    f = float(RoundTenth(10 * std::pow(10.0, k > 0 ? x / k : 0)));
  }
  return Number(v) + unit + Number(f) + QStringLiteral("Hz");
}

}  // namespace fir
