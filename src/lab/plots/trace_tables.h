#pragma once
// Start-up tables of the lab plots: trace names and colours of the three plot families per
// view, the eleven user trace colours, the default trace order and visibility of the
// calculation plots, and the routines the plots and the lab window share.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace lab::plots {

// Colours are 0xBBGGRR (red in the low byte).
using Rgb = std::int32_t;

extern Rgb TraceColorIr, TraceColorIrC, TraceColorIrCWin, TraceColorAeq, TraceColorIrCEq,
    TraceColorIrCSEq, TraceColorIrS, TraceColorIrCS, TraceColorTarget, TraceColorPostEq,
    TraceColorTargetPostEq;
// The eleven colours back to their defaults.
void ResetTraceColors();

// Name lists and colour tables by family and view (the phase-like views share a table).
extern std::array<QStringList, 5> CalcTraceNames, ListenTraceNames, VerifyTraceNames;
extern std::vector<Rgb> CalcTraceColorsTime, CalcTraceColorsMagn, CalcTraceColorsPhase;
extern std::vector<Rgb> ListenTraceColorsTime, ListenTraceColorsMagn, ListenTraceColorsPhase;
extern std::vector<Rgb> VerifyTraceColorsTime, VerifyTraceColorsMagn, VerifyTraceColorsPhase;
// The colour table of a calculation plot's view.
const std::vector<Rgb>& CalcTraceColors(int view);

// Rebuilds every table from the eleven colours.
void InitPlotTables();
// Refills the colour tables and has every plot recolour (calculation, listen, verify).
void ApplyTraceColors();
// The plots' recolouring, installed by each family (the calculation plots by their window
// library; listen and verify by theirs).
struct PlotRecolourHooks {
  std::function<void()> RefreshCalcPlots;
  std::function<void()> RefreshListenPlots;
  std::function<void()> RefreshVerifyPlots;
};
extern PlotRecolourHooks RecolourHooks;

struct MagnMinMax {
  double Max = -20;
  double Min = 20;
};
MagnMinMax GetMagnMinMax();

// Default position of trace t per view, and the default shown flags of the layout reset.
const std::vector<std::int16_t>& DefaultTraceOrder(int view);
bool DefaultTraceShown(int view, int trace);
// The selector's tool tip of a short trace name; empty when it has none.
QString TraceLongName(const QString& name);

// 0xBBGGRR to a Qt colour value and back, and each channel x 0.8.
std::uint32_t RgbToQRgb(Rgb c);
Rgb DimColor(Rgb c);

}  // namespace lab::plots
