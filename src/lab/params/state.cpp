/*
 * Holds the editor's live parameters and the staging values that file readers fill, and puts both
 * back to defaults. The live objects are references into AeqSettings, so assigning a whole set
 * changes what every one of them shows. ResetModel runs once during static initialisation, at the
 * end of this file when all its globals exist, and again from ResetParamsState, which also clears
 * state defined elsewhere.
 */
#include "lab/params/state.h"

#include "lab/params/editors.h"
#include "lab/params/views.h"

// The rows are allocated up front and LastRow stays -1, so the list counts as empty: a maxRow of
// 39 gives 40 blank rows with none in use.
GridRowList MakeRowList(std::int16_t maxRow) {
  GridRowList l;
  l.MaxRow = maxRow;
  l.Rows.resize(std::size_t(maxRow) + 1);
  return l;
}

audio::AeqParamSet AeqSettings;
// These references are bound once and stay valid because AeqSettings is only assigned to, never
// replaced. They must follow its definition.
audio::AeqParamIrWindow& IrWindowParams = AeqSettings.IrWindow;
audio::AeqParamFir& FirParams = AeqSettings.Fir;
audio::AeqParamIir& IirParams = AeqSettings.Iir;
audio::AeqParamTarget& TargetParams = AeqSettings.Target;
audio::AeqParamPostEq& PostEqParams = AeqSettings.PostEq;
audio::AeqParamCorrection& MagnCorrParams = AeqSettings.CorrMagn;
audio::AeqParamCorrection& PhaseCorrParams = AeqSettings.CorrPhase;
audio::AeqParamSmoothing& SmoothMagnParams = AeqSettings.SmoothMagn;
audio::AeqParamSmoothing& SmoothPhaseParams = AeqSettings.SmoothPhase;
std::array<audio::AeqParamPeq, 10>& TargetPeqFilters = AeqSettings.Target.Peq;
std::array<audio::AeqParamPeq, 10>& PostPeqFilters = AeqSettings.PostEq.Peq;

audio::AeqParamIrWindow ListenIrWindowParams;
audio::AeqParamSmoothing ListenSmoothMagnParams, ListenSmoothPhaseParams;

// Built without rows and with MaxRow 0; ResetModel gives them their real sizes.
GridRowList TargetSegments, TargetEqBands, PostEqBands, SmoothMagnBands, SmoothPhaseBands,
    CorrMagnBands, CorrPhaseBands, CorrMagnAutoBands, CorrPhaseAutoBands, IirAeqBands;

QStringList TargetPresetNames;
QStringList PostTargetPresetNames;
std::int16_t TargetPresetIndex = 0;
std::int16_t PostTargetPresetIndex = 0;
std::int16_t TargetBaseKind = 0;
std::int16_t TargetBaseKindInUse() {
  // Index 0 or 1 is itself the kind, matching the order FLAT, AUTO in the preset names. With index
  // 1 the answer is 1 even if TargetBaseKind is 0; from index 2 on, TargetBaseKind decides.
  return TargetPresetIndex == 0 || TargetPresetIndex == 1 ? TargetPresetIndex : TargetBaseKind;
}
std::int16_t TargetModified = 0;
std::int16_t PostEqModified = 0;

std::vector<double> TargetSegStart, TargetSegStop, TargetSegSlope;
std::vector<double> SmoothMagnStart, SmoothMagnStop, SmoothMagnValue;
std::vector<double> SmoothPhaseStart, SmoothPhaseStop, SmoothPhaseValue;

AeqModeRecord StoredAeqMode;
IrWindowRecord StoredIrWindow;
FirOptionsRecord StoredFirOptions;
IirOptionsRecord StoredIirOptions;
TargetRecord StoredTarget;
std::array<PeqFilterRecord, 10> StoredTargetFilters{};
std::array<PeqFilterRecord, 10> StoredPostFilters{};
CorrectionRecord StoredMagnCorr, StoredPhaseCorr;
GridRowList StoredTargetEqBands, StoredTargetSegments, StoredPostEqBands, StoredCorrMagnBands,
    StoredCorrPhaseBands, StoredSmoothMagnBands, StoredSmoothPhaseBands;
std::vector<double> StoredTargetSegStart, StoredTargetSegStop, StoredTargetSegSlope;
std::vector<double> StoredSmoothMagnStart, StoredSmoothMagnStop, StoredSmoothMagnValue;
std::vector<double> StoredSmoothPhaseStart, StoredSmoothPhaseStop, StoredSmoothPhaseValue;
std::int16_t StoredTargetPresetIndex = 0, StoredPostPresetIndex = 0;
QString StoredTargetPresetName, StoredPostPresetName;
std::int16_t StoredTargetModified = 0, StoredPostEqModified = 0, StoredResetUnusedFilters = 0;

// Not touched by either reset, so installed readers survive a return to defaults.
ParamFileHooks FileHooks;

namespace {
// Restricted to globals defined above it, because it also runs before main, when those of other
// files may not be constructed yet.
void ResetModel() {
  AeqSettings = audio::AeqParamSet{};
  TargetSegments = MakeRowList(kTargetSegMaxRow);
  TargetEqBands = MakeRowList(kPeqMaxRow);
  PostEqBands = MakeRowList(kPeqMaxRow);
  SmoothMagnBands = MakeRowList(kSmoothMaxRow);
  SmoothPhaseBands = MakeRowList(kSmoothMaxRow);
  CorrMagnBands = MakeRowList(kCorrMaxRow);
  CorrPhaseBands = MakeRowList(kCorrMaxRow);
  CorrMagnAutoBands = MakeRowList(kCorrMaxRow);
  CorrPhaseAutoBands = MakeRowList(kCorrMaxRow);
  IirAeqBands = MakeRowList(kIirAeqMaxRow);
  TargetPresetNames = {QStringLiteral("FLAT"), QStringLiteral("AUTO")};
  PostTargetPresetNames = {QStringLiteral("FLAT")};
  TargetPresetIndex = PostTargetPresetIndex = 0;
  TargetBaseKind = 0;
  TargetModified = PostEqModified = 0;
  // One entry of -1, 0, 0 means no segments; SetTargets falls back to the same values.
  TargetSegStart = {-1.0};
  TargetSegStop = {0.0};
  TargetSegSlope = {0.0};
  SmoothMagnStart = SmoothPhaseStart = {0.0};
  SmoothMagnStop = SmoothPhaseStop = {24000.0};
  SmoothMagnValue = SmoothPhaseValue = {0.0};
  // Empty braces apply the defaults written in the records, not zeros: the IR window comes back
  // with AutoWindow -1 and a taper of 25, the FIR options with 512 taps.
  StoredAeqMode = {};
  StoredIrWindow = {};
  StoredFirOptions = {};
  StoredIirOptions = {};
  StoredTarget = {};
  StoredTargetFilters = {};
  StoredPostFilters = {};
  StoredMagnCorr = StoredPhaseCorr = {};
  StoredTargetEqBands = MakeRowList(kPeqMaxRow);
  StoredTargetSegments = MakeRowList(kTargetSegMaxRow);
  StoredPostEqBands = MakeRowList(kPeqMaxRow);
  // The chained assignment copies the list, so magnitude and phase have separate rows afterwards.
  StoredCorrMagnBands = StoredCorrPhaseBands = MakeRowList(kCorrMaxRow);
  StoredSmoothMagnBands = StoredSmoothPhaseBands = MakeRowList(kSmoothMaxRow);
  // The staging arrays become empty, unlike the live ones above, which keep one entry each.
  StoredTargetSegStart = StoredTargetSegStop = StoredTargetSegSlope = {};
  StoredSmoothMagnStart = StoredSmoothMagnStop = StoredSmoothMagnValue = {};
  StoredSmoothPhaseStart = StoredSmoothPhaseStop = StoredSmoothPhaseValue = {};
  StoredTargetPresetIndex = StoredPostPresetIndex = 0;
  StoredTargetPresetName.clear();
  StoredPostPresetName.clear();
  StoredTargetModified = StoredPostEqModified = StoredResetUnusedFilters = 0;
  ListenIrWindowParams = {};
  ListenSmoothMagnParams = ListenSmoothPhaseParams = {};
}
}  // namespace

// For use once the program is running, since it also writes globals of other files. It resets
// values only: the controls are not refilled and the engine is not told.
void ResetParamsState() {
  ResetModel();
  using namespace lab::params;
  Panel = {};
  IrRefSample = 0;
  IrRefTime = 0;
  AutoIrCutWin = {};
  AutoIrCutWinKnown = IrCutWinDragged = false;
  CurrentTargetPeq = CurrentPostPeq = 0;
  SegDragActive = SmoothMagnDragActive = SmoothPhaseDragActive = false;
  // Cleared because the staging records these flags vouch for have just been set back to defaults.
  TargetStateRestored = PostStateRestored = false;
}

namespace {
// The lists exist from the start with their row counts.
// Only this file's globals: the editor's live in other files, built in their own order.
[[maybe_unused]] const bool kInit = (ResetModel(), true);
}  // namespace
