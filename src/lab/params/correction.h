#pragma once
// The ZOV panel's correction settings: the kind (FIR, IIR, FIR+IIR), the MAGN and PHASE
// switches, the boost, the FIR options, the two frequency ranges, the IIR count and the
// device reconciliation. Each handler writes the parameter objects first, then hands the
// changed object to the engine; the panel record is what the window shows.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace lab::params {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kLit{250, 160, 28};
inline constexpr Rgb kShapeOff{100, 100, 100};
inline constexpr Rgb kShapeBorderOff{82, 99, 131};
inline constexpr Rgb kOptionOff{160, 160, 160};
inline constexpr Rgb kGrey{128, 128, 128};

// A check picture with its caption.
struct CheckView {
  bool Ticked = false;
  bool Enabled = true;
  Rgb Caption = kOptionOff;
  bool operator==(const CheckView&) const = default;
};
struct ShapeView {
  Rgb Fill = kShapeOff, Border = kShapeBorderOff;
  bool operator==(const ShapeView&) const = default;
};

// The ZOV panel as the window shows it.
struct CorrPanelView {
  std::array<ShapeView, 3> KindShapes{};
  std::array<CheckView, 2> OptionCorr{};  // MAGN, PHASE
  QString TextBoost;
  std::int16_t UpDownBoost = 0;
  QString TextTaps, TextLatency;
  ShapeView AutoLatencyShape;
  CheckView MinPhase, LinearPhase, MinLatency, MinError;
  std::array<std::int16_t, 2> ShowStatus{0, 0};  // UCLabelShow(0..1)
  std::array<QString, 4> TextFreqMinMax;       // magn lower, upper, phase lower, upper
  std::array<std::int16_t, 2> AutoFreqStatus{0, 0};
  QString TextIirCount;
  std::int16_t UpDownIirCount = 1;
  CheckView ResetUnused;
  // LayoutCorrPanel: which frames show (stacked in this order) and the IIR option.
  bool FrameMagn = true, FramePhase = true, FrameFir = true, FrameIir = false;
  bool IirOptionVisible = true;
  bool operator==(const CorrPanelView&) const = default;
};
extern CorrPanelView CorrPanel;

// The largest typed latency (ms) for the current tap count.
extern double MaxFirLatency;
// (taps - 48) x 0.0208333333333333, one decimal.
double FirLatencyLimit(std::int32_t taps);

// What the three calculation plots do for the correction bands and ranges; installed by
// the window, each call goes to every installed plot.
struct CorrPlotCalls {
  std::function<void(int plot)> SetPlotEnabled;                // ucPlotEnabled := True
  std::function<void(int plot, int correction)> SetFocusCorr;  // 0 magnitude, 1 phase
  std::function<void(int plot, int correction)> ShowCorrHandles;
  // The target-PEQ handles' ShowCursor; `post` and `filter` as the plot holds them.
  std::function<void(int plot, bool on)> ShowTargetCursor;
  std::function<bool(int plot)> TargetAndPostCursorsShown;
  // The panel record changed.
  std::function<void()> Changed;
};
extern CorrPlotCalls CorrPlots;

// ---- Kind and the two switches ----
void LabelSelCorr_Click(std::int16_t index);
void ToggleCorrOption(std::int16_t index);
// Normalises and repaints the FIR options; true when a member changed.
bool RefreshFirOptions();
void PaintKindShapes();

// ---- Boost ----
void ApplyMaxBoost(std::int16_t value);
void OnBoostUpDown(std::int16_t upDownValue);
void OnBoostEnter();

// ---- FIR ----
void SetLimitFIRTap();
void OnTapsEnter();
void OnLatencyEnter();
void LabelAutoLatency_Click();
void ToggleMinPhase();
void ToggleLinearPhase();
void ToggleMinLatency();
void ToggleMinError();
// A click on UCLabelShow(index): inverts the show flag, then shows it.
void OnCorrShowClick(std::int16_t index);
void ApplyCorrHandleShow(std::int16_t index);

// ---- Ranges (index 0 magnitude, 1 phase; boxes 0..3) ----
void ToggleAutoRange(std::int16_t index);
void SetFocusCorrOnPlots(std::int16_t index, int except = -1);
void OnFreqEnter(std::int16_t box);
void OnSendCorrVal(int plot, std::int16_t index, double f1, double f2);

// ---- IIR ----
void SetLimitNrIIR();
void OnIirUpDown(std::int16_t upDownValue);
void OnIirCountEnter();
void ToggleResetUnusedIir();
void ShowResetUnusedIir();

// Which frames and options the ZOV panel shows for the kind and the switches.
void LayoutCorrPanel();

// Start-up: boost, kind, FIR options and ranges, IIR count (V1's start-up steps).
void ShowStartBoost();
void ShowStartCorrectionKind();
void ShowStartFirAndRanges();
void ShowStartIirOptions();
// Installs the start-up steps above into StartHooks.
void InstallCorrectionStartSteps();

// Brings the kind and the FIR/IIR limits into line with the lab channel.
void LoadInfoDevice();

// The last correction left its phase part out (PHASE ticked for a FIR kind, the engine's
// phase curve all zero): it corrects the magnitude alone, and is said and stored so.
bool PhaseLeftOut();
// Says so once, when a correction first leaves its phase out, or first comes out as none.
void SayPhaseLeftOut();

}  // namespace lab::params
