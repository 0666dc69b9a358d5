/*
 * Holds the names, colours, default order and visibility of the plot traces, indexed by trace
 * number within a view. The eleven colour variables are the source: FillColourTables copies them
 * into the per-family tables, so a changed colour reaches the tables only when InitPlotTables or
 * ApplyTraceColors runs. InitPlotTables also fills the names, while ApplyTraceColors goes on to
 * call the three recolour hooks. Small helpers convert colours and merge the magnitude extremes.
 */
#include "lab/plots/trace_tables.h"

#include <algorithm>
#include <cmath>

#include "lab/results/results.h"
#include "lab/shell/texts.h"
#include "ui/common/hook.h"

namespace lab::plots {

Rgb TraceColorIr, TraceColorIrC, TraceColorIrCWin, TraceColorAeq, TraceColorIrCEq,
    TraceColorIrCSEq, TraceColorIrS, TraceColorIrCS, TraceColorTarget, TraceColorPostEq,
    TraceColorTargetPostEq;

std::array<QStringList, 5> CalcTraceNames, ListenTraceNames, VerifyTraceNames;
std::vector<Rgb> CalcTraceColorsTime, CalcTraceColorsMagn, CalcTraceColorsPhase;
std::vector<Rgb> ListenTraceColorsTime, ListenTraceColorsMagn, ListenTraceColorsPhase;
std::vector<Rgb> VerifyTraceColorsTime, VerifyTraceColorsMagn, VerifyTraceColorsPhase;
PlotRecolourHooks RecolourHooks;

void ResetTraceColors() {
  TraceColorIr = 0xFF8080;
  TraceColorIrC = 0xFF00FF;
  TraceColorIrCWin = 0x0080FF;
  TraceColorAeq = 0x0000FF;
  TraceColorIrCEq = 0xFFFF00;
  TraceColorIrCSEq = 0xE0C1E0;
  TraceColorIrS = 0x00FFFF;
  TraceColorIrCS = 0x80FFFF;
  TraceColorTarget = 0x00FF00;
  TraceColorPostEq = 0xFF0000;
  TraceColorTargetPostEq = 0x4080FF;
}

namespace {

// Gives the eleven colours their defaults during static initialisation; the tables stay empty
// until InitPlotTables runs.
struct ColourInit {
  ColourInit() { ResetTraceColors(); }
} colourInit;

// The position in each list is the trace index, so the order must match the name lists: magnitude
// colour 7 is TraceColorPostEq, as name 7 is PostEQ.
void FillColourTables() {
  CalcTraceColorsTime = {TraceColorIr, TraceColorIrC, TraceColorIrCWin, TraceColorAeq, TraceColorIrCEq};
  CalcTraceColorsMagn = {TraceColorIr,     TraceColorIrC,   TraceColorIrS,    TraceColorIrCS,
                         TraceColorTarget, TraceColorAeq,   TraceColorIrCEq,  TraceColorPostEq,
                         TraceColorTargetPostEq, TraceColorIrCSEq};
  CalcTraceColorsPhase = {TraceColorIr,  TraceColorIrC,   TraceColorIrS,   TraceColorIrCS,
                          TraceColorAeq, TraceColorIrCEq, TraceColorIrCSEq};
  ListenTraceColorsTime = {TraceColorIrC, TraceColorAeq, TraceColorIrCEq};
  ListenTraceColorsMagn = {TraceColorIrC,   TraceColorIrCS,   TraceColorTarget,       TraceColorAeq,
                           TraceColorIrCEq, TraceColorPostEq, TraceColorTargetPostEq, TraceColorIrCSEq};
  ListenTraceColorsPhase = {TraceColorIrC, TraceColorIrCS, TraceColorAeq, TraceColorIrCEq, TraceColorIrCSEq};
  VerifyTraceColorsTime = {TraceColorIrC, TraceColorAeq, TraceColorIrCEq};
  // The After curves have no colours of their own: trace 1 takes TraceColorAeq and trace 3
  // TraceColorTarget.
  VerifyTraceColorsMagn = {TraceColorIrC,    TraceColorAeq,   TraceColorIrCS,
                           TraceColorTarget, TraceColorIrCEq, TraceColorIrCSEq};
  VerifyTraceColorsPhase = VerifyTraceColorsMagn;
}

}  // namespace

// Returns the global table itself, so a reference held across ApplyTraceColors shows the refilled
// colours.
const std::vector<Rgb>& CalcTraceColors(int view) {
  if (view == 0) return CalcTraceColorsTime;
  if (view == 1) return CalcTraceColorsMagn;
  return CalcTraceColorsPhase;
}

void InitPlotTables() {
  const QStringList phase{"IR", "IR-C", "IR-S", "IR-CS", "ZOV", "IR-C Equalized", "IR-CS Equalized"};
  CalcTraceNames = {QStringList{"IR", "IR-C", "IR-C Win", "ZOV", "IR-C Equalized", "IR-CS Equalized"},
                    QStringList{"IR", "IR-C", "IR-S", "IR-CS", "Target", "ZOV", "IR-C Equalized",
                                "PostEQ", "Target + PostEQ", "IR-CS Equalized"},
                    phase, phase, phase};
  const QStringList lphase{"IR-C", "IR-CS", "ZOV", "IR-C Equalized", "IR-CS Equalized"};
  ListenTraceNames = {QStringList{"IR-C", "ZOV", "IR-C Equalized", "IR-CS Equalized"},
                      QStringList{"IR-C", "IR-CS", "Target", "ZOV", "IR-C Equalized", "PostEQ",
                                  "Target + PostEQ", "IR-CS Equalized"},
                      lphase, lphase, lphase};
  const QStringList vmagn{"IR-C Before", "IR-C After", "IR-CS Before", "IR-CS After",
                          "IR-C Equalized", "IR-CS Equalized"};
  VerifyTraceNames = {QStringList{"IR-C Before", "IR-C After", "IR-C Equalized"}, vmagn, vmagn,
                      vmagn, vmagn};
  FillColourTables();
}

void ApplyTraceColors() {
  // The tables are refilled first so that the hooks find the new colours.
  FillColourTables();
  hook::Need(RecolourHooks.RefreshCalcPlots)();
  hook::Need(RecolourHooks.RefreshListenPlots)();
  hook::Need(RecolourHooks.RefreshVerifyPlots)();
}

// Max starts at -20 and Min at 20, so Max is at least -20 and Min at most 20; NaN entries fail
// both comparisons and are skipped.
MagnMinMax GetMagnMinMax() {
  MagnMinMax r;
  for (int t = 0; t < 10; ++t) {
    if (MagnTraceMax[std::size_t(t)] > r.Max) r.Max = MagnTraceMax[std::size_t(t)];
    if (MagnTraceMin[std::size_t(t)] < r.Min) r.Min = MagnTraceMin[std::size_t(t)];
  }
  return r;
}

// Element t is the position of trace t, not the trace at position t: on the time view trace 2 has
// position 0 and trace 0 has position 3. Each list is a permutation, so no two traces share a
// position.
const std::vector<std::int16_t>& DefaultTraceOrder(int view) {
  static const std::vector<std::int16_t> time{3, 2, 0, 4, 1};
  static const std::vector<std::int16_t> magn{4, 3, 9, 1, 6, 5, 2, 7, 8, 0};
  static const std::vector<std::int16_t> phase{4, 3, 6, 1, 5, 2, 0};
  return view == 0 ? time : (view == 1 ? magn : phase);
}

// On the frequency views these are IR-CS and IR-CS Equalized; the latter has index 9 on magnitude
// but 6 on the phase views.
bool DefaultTraceShown(int view, int trace) {
  if (view == 0) return trace <= 2;
  if (view == 1) return trace == 3 || trace == 9;
  return trace == 3 || trace == 6;
}

QString TraceLongName(const QString& name) {
  if (name == QLatin1String("IR-C")) return QStringLiteral("IR Cut");
  if (name == QLatin1String("IR-C Win")) return IrCutWinCaption;
  if (name == QLatin1String("IR-C Equalized")) return QStringLiteral("IR Cut Equalized");
  if (name == QLatin1String("IR-CS Equalized")) return QStringLiteral("IR Cut Smooth Equalized");
  if (name == QLatin1String("IR-CS")) return QStringLiteral("IR Cut Smooth");
  for (const char* same : {"IR", "ZOV", "Target", "PostEQ", "Target + PostEQ"})
    if (name == QLatin1String(same)) return name;
  // IR-S matches nothing above and so gets an empty text.
  return {};
}

// Swaps the red and blue bytes and sets alpha to opaque: 0x0080FF becomes 0xFFFF8000.
std::uint32_t RgbToQRgb(Rgb c) {
  const std::uint32_t u = std::uint32_t(c);
  return 0xFF000000u | ((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF);
}

// Scales each byte on its own, so nothing carries into its neighbour: 0xFF8080 becomes 0xCC6666.
Rgb DimColor(Rgb c) {
  const std::uint32_t u = std::uint32_t(c);
  // 0.8 of a byte never falls on a half, so nearest is unambiguous.
  const auto ch = [&](int shift) { return std::uint32_t(std::lround(((u >> shift) & 0xFF) * 0.8)) << shift; };
  return Rgb(ch(0) | ch(8) | ch(16));
}

}  // namespace lab::plots
