#pragma once
// The parameter editors of the computation page: start-up restore, IR cut window, target,
// post-EQ and smoothing. Each handler writes the parameter object first and then hands
// the whole object to the engine.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/audio/aeq_params.h"

namespace lab::params {

// ---- Start-up -------------------------------------------------------------------------
// Steps of the start-up that other editors own (page set-up halves, correction bands,
// mode and boost, correction kind, FIR/IIR options); unset steps are skipped.
struct StartSteps {
  std::function<void()> PageSetupFirstHalf;    // 2
  std::function<void()> FillCorrectionGrids;   // 20.4
  std::function<void()> ShowModeAndBoost;      // 20.5
  std::function<void()> ShowCorrectionKind;    // 20.6
  std::function<void()> ShowFirAndRanges;      // 20.9
  std::function<void()> ShowIirOptions;        // 20.10
  std::function<void()> PageSetupSecondHalf;   // 21
};
extern StartSteps StartHooks;

// Builds both parameter sets, restores the editor set from the state files, hands the
// start-up set to the engine once and fills the editors. An error names its step.
void CreateAeqParameters();
// Whether the target and post-EQ state files were restored at start-up.
extern bool TargetStateRestored, PostStateRestored;
// The start-up copy last handed to the engine (tests).
const audio::AeqParamSet& StartupSet();

// ---- IR cut window --------------------------------------------------------------------
extern std::int32_t IrRefSample;
extern double IrRefTime;
// Automatic start/stop of mode 0, of mode 1, and the automatic taper.
extern std::array<double, 5> AutoIrCutWin;
// True once the engine delivered an IR result with its automatic window.
extern bool AutoIrCutWinKnown;
extern bool IrCutWinDragged;

void ToggleAutoIrCutWindow();
void RefreshIrCutWindow();
void ShowIrCutWindow();
void ShowAutoIrCutWindow();
// The window trace, the boxes and the length, shaped with `taper` percent; nothing else.
void DrawIrCutWindow(float start, float stop, std::int32_t taper);
void ApplyIrCutWindow(float start, float stop);
void SetIrCutTaper(std::int16_t taper);
// Enter in TextIrCutWin(index) (0 start, 1 stop) with the box's text in the panel.
void OnIrCutWinEnter(int index);
void OnTaperEnter();
void OnTaperUpDown(std::int16_t upDownValue);
void OnUpdateIrCutWindow(int plot, float xstart, float xstop);
// The window of the current ZOV mode as shown at start-up (manual window only).
void ShowStartIrWindow();

// ---- Target ---------------------------------------------------------------------------
extern std::int16_t CurrentTargetPeq;
extern float TargetPanelHeight;

void SendTargetPoint();
void LoadTargetLevel();
void OnTargetLevelUpDown(std::int16_t upDownValue);
void OnTargetLevelEnter();
void ShowStartTargetLevel();
void SetFileTarget(std::int16_t index);
void LoadPEQRemove();
void SendTargetPeqChange(int sourcePlot, std::int16_t filter);
void ShowSegmentHandles(std::int16_t row);
void HideSegmentHandles();
std::int16_t FindSelectedSegRow();
std::int16_t FindSelectedTargetEqRow();
void LayoutTargetPanel();
void FillTargetEditor();
void SaveTargetClicked();

void OnSegCurveChanged(std::int16_t item, const QString& c1, const QString& c2, const QString& c3);
void OnSegItemSelect(std::int16_t item);
void OnSegAddRow();
void OnSegRemoveRow();
void OnSegLostFocus();
void OnCursorSegChanged(int plot, std::int16_t segment, const QString& start, const QString& stop,
                        const QString& slope);
void OnSendFocusToGridSeg(int plot, std::int16_t segment);

void OnTargetEqCurveChanged(std::int16_t item, const QString& c1, const QString& c2, const QString& c3);
void OnTargetEqItemSelect(std::int16_t item);
void OnTargetEqAddRow();
void OnTargetEqRemoveRow();
void OnTargetEqLostFocus();
void OnSendPEQSelected(int plot, std::int16_t filter);
void OnSendPEQ(int plot, std::int16_t filter, double freq, double gain);
void OnSendFocusToTargetPEQ(int plot, std::int16_t filter);

// ---- Post-EQ --------------------------------------------------------------------------
extern std::int16_t CurrentPostPeq;
extern float PostPanelHeight;

void SendPostPeqChange(int sourcePlot, std::int16_t filter);
void LoadPEQPostRemove();
std::int16_t FindSelectedPostEqRow();
void SetFileTargetPost(std::int16_t index);
void LayoutPostPanel();
void FillPostEditor();
void SavePostClicked();

void OnPostEqCurveChanged(std::int16_t item, const QString& c1, const QString& c2, const QString& c3);
void OnPostEqItemSelect(std::int16_t item);
void OnPostEqAddRow();
void OnPostEqRemoveRow();
void OnPostEqLostFocus();
void OnSendPEQSelectedPost(int plot, std::int16_t filter);
void OnSendPEQPost(int plot, std::int16_t filter, double freq, double gain);
void OnSendFocusToTargetPEQPost(int plot, std::int16_t filter);

// ---- Smoothing (kind 0 magnitude, 1 phase) ---------------------------------------------
std::int16_t FindSelectedSmoothRow(int kind);
void SendSmoothBands(int kind);
void LayoutSmoothPanel();
void FillSmoothingEditors();

void OnSmoothCurveChanged(int kind, std::int16_t item, const QString& c1, const QString& c2, const QString& c3);
void OnSmoothItemSelect(int kind, std::int16_t item);
void OnSmoothAddRow(int kind);
void OnSmoothRemoveRow(int kind);
void OnSmoothLostFocus(int kind);
void OnSendSmoothVal(int kind, double start, double stop);
void OnSendFocusToGridSmooth(int kind, std::int16_t row);

}  // namespace lab::params
