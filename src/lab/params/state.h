#pragma once
// The parameter editor's model as the lab's files see it: the editor's engine set and its
// children, the table row lists, the preset lists, the segment and smoothing arrays, and
// the staging records that the state files and the ZOV files are read into and written
// from. The editor applies the staging values; the file readers are hooks it calls.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "lab/params/grid_table.h"
#include "platform/audio/aeq_params.h"

// One table row: the three cell texts as shown and three 16-bit booleans (-1 true).
struct GridRow {
  QString Col1, Col2, Col3;
  std::int16_t RowAdded = 0;
  std::int16_t RowEnabled = 0;
  std::int16_t RowSelected = 0;
  bool operator==(const GridRow&) const = default;
};

// The program's record of one table: rows 0..MaxRow.
struct GridRowList {
  std::vector<GridRow> Rows;
  std::int16_t LastRow = -1;
  std::int16_t SelectedRow = -1;
  std::int16_t MaxRow = 0;
  bool operator==(const GridRowList&) const = default;
};
// An empty list of rows 0..maxRow.
GridRowList MakeRowList(std::int16_t maxRow);

inline constexpr std::int16_t kTargetSegMaxRow = 39;
inline constexpr std::int16_t kPeqMaxRow = 9;
inline constexpr std::int16_t kSmoothMaxRow = 30;
inline constexpr std::int16_t kCorrMaxRow = 9;
inline constexpr std::int16_t kIirAeqMaxRow = 49;

// The editor's engine set and its named children; each child is a reference into the
// set, so a change call hands the engine a whole object.
extern audio::AeqParamSet AeqSettings;
extern audio::AeqParamIrWindow& IrWindowParams;
extern audio::AeqParamFir& FirParams;
extern audio::AeqParamIir& IirParams;
extern audio::AeqParamTarget& TargetParams;
extern audio::AeqParamPostEq& PostEqParams;
extern audio::AeqParamCorrection& MagnCorrParams;
extern audio::AeqParamCorrection& PhaseCorrParams;
extern audio::AeqParamSmoothing& SmoothMagnParams;
extern audio::AeqParamSmoothing& SmoothPhaseParams;
extern std::array<audio::AeqParamPeq, 10>& TargetPeqFilters;
extern std::array<audio::AeqParamPeq, 10>& PostPeqFilters;

// The LISTEN/verify set: filled when a ZOV file is read for the LISTEN page.
extern audio::AeqParamIrWindow ListenIrWindowParams;
extern audio::AeqParamSmoothing ListenSmoothMagnParams, ListenSmoothPhaseParams;

// The row lists behind the tables.
extern GridRowList TargetSegments, TargetEqBands, PostEqBands, SmoothMagnBands, SmoothPhaseBands,
    CorrMagnBands, CorrPhaseBands, CorrMagnAutoBands, CorrPhaseAutoBands, IirAeqBands;

// Preset lists: target "FLAT", "AUTO", then the files; post-target "FLAT", then the files.
extern QStringList TargetPresetNames;
extern QStringList PostTargetPresetNames;
extern std::int16_t TargetPresetIndex;
extern std::int16_t PostTargetPresetIndex;
// 0 FLAT, 1 AUTO, 2 neither (a file preset).
extern std::int16_t TargetBaseKind;
// The base curve the target is built on: FLAT or AUTO when that preset is chosen, else the
// kind the file preset gave.
std::int16_t TargetBaseKindInUse();
// Edited since the preset was chosen (16-bit booleans).
extern std::int16_t TargetModified;
extern std::int16_t PostEqModified;

// Segment arrays (same bounds; one entry -1, 0, 0 without segments) and the smoothing
// arrays handed to the smoothing objects.
extern std::vector<double> TargetSegStart, TargetSegStop, TargetSegSlope;
extern std::vector<double> SmoothMagnStart, SmoothMagnStop, SmoothMagnValue;
extern std::vector<double> SmoothPhaseStart, SmoothPhaseStop, SmoothPhaseValue;

// Stored records, field by field as the files hold them.
struct AeqModeRecord {
  std::int32_t AeqMode = 0;
  std::int32_t CorrectionKind = 0;
  double MaxBoostDb = 20.0;
  bool operator==(const AeqModeRecord&) const = default;
};
struct IrWindowRecord {
  std::int16_t AutoWindow = -1;
  double CutStart0 = -0.02, CutStop0 = 0.1, IrWinValueA0 = 0, IrWinValueB0 = 0;
  double CutStart1 = -0.005, CutStop1 = 0.005, IrWinValueA1 = 0, IrWinValueB1 = 0;
  double TaperPercent = 25, IrWinValueC = 0;
  bool operator==(const IrWindowRecord&) const = default;
};
struct FirOptionsRecord {
  std::int32_t Taps = 512;
  double LatencyMs = 5.0;
  std::int16_t MinimumPhase = 0, LinearPhase = 0, AutoLatency = -1, MinimizeLatency = -1,
               MinimizeError = -1;
  bool operator==(const FirOptionsRecord&) const = default;
};
struct IirOptionsRecord {
  std::int32_t SampleRate = 96000;
  std::int32_t FilterCount = 10;
  double MaxGainDb = 15.0, MinGainDb = -15.0;
  bool operator==(const IirOptionsRecord&) const = default;
};
struct TargetRecord {
  std::int16_t TargetOn = -1;
  double TargetLevelDb = 0.0;
  std::int32_t TargetKind = 0;
  bool operator==(const TargetRecord&) const = default;
};
struct PeqFilterRecord {
  std::int16_t Enabled = 0;
  std::int32_t FilterType = 0;
  double FrequencyHz = 1000.0, GainDb = 0.0, Q = 0.5;
  bool operator==(const PeqFilterRecord&) const = default;
};
struct CorrectionBandRecord {
  double FrequencyHz = 1000.0, Bandwidth = 0.333, Amount = 1.0;
  bool operator==(const CorrectionBandRecord&) const = default;
};
struct CorrectionRecord {
  std::int16_t CorrActive = -1, AutoRange = -1, BandsOn = 0;
  double MinFreqHz = 300.0, MaxFreqHz = 8000.0;
  std::array<CorrectionBandRecord, 10> Bands{};
  bool operator==(const CorrectionRecord&) const = default;
};

// The staging globals.
extern AeqModeRecord StoredAeqMode;
extern IrWindowRecord StoredIrWindow;
extern FirOptionsRecord StoredFirOptions;
extern IirOptionsRecord StoredIirOptions;
extern TargetRecord StoredTarget;
extern std::array<PeqFilterRecord, 10> StoredTargetFilters;
extern std::array<PeqFilterRecord, 10> StoredPostFilters;
extern CorrectionRecord StoredMagnCorr, StoredPhaseCorr;
extern GridRowList StoredTargetEqBands, StoredTargetSegments, StoredPostEqBands, StoredCorrMagnBands,
    StoredCorrPhaseBands, StoredSmoothMagnBands, StoredSmoothPhaseBands;
extern std::vector<double> StoredTargetSegStart, StoredTargetSegStop, StoredTargetSegSlope;
extern std::vector<double> StoredSmoothMagnStart, StoredSmoothMagnStop, StoredSmoothMagnValue;
extern std::vector<double> StoredSmoothPhaseStart, StoredSmoothPhaseStop, StoredSmoothPhaseValue;
extern std::int16_t StoredTargetPresetIndex, StoredPostPresetIndex;
extern QString StoredTargetPresetName, StoredPostPresetName;
// What a ZOV file brings besides the state-file records (applied by the editor's load).
extern std::int16_t StoredTargetModified, StoredPostEqModified, StoredResetUnusedFilters;

// The file procedures the editor calls; lab/files installs them. A reader that is not
// installed answers false, so its object keeps its defaults.
struct ParamFileHooks {
  std::function<bool()> LoadDeviceTmp, LoadPeqTmp, LoadPostPeqTmp, LoadSmoothMagnTmp,
      LoadSmoothPhaseTmp, LoadIrCutParamTmp, LoadMagnCorrTmp, LoadPhaseCorrTmp, LoadAeqFirTmp,
      LoadAeqIirTmp, LoadParamTmp;
  std::function<bool()> ListTargetFiles, ListPostTargetFiles;
  std::function<bool(const QString& name)> LoadTargetFile, LoadPostTargetFile;
  std::function<void(GridRowList& list)> ClearRowSelection;
  // Row procedures: an append refused at MaxRow answers false; a removal closes the gap
  // (the PEQ lists move their filters with it) and rebuilds the table.
  std::function<bool(GridRowList& list, lab::GridTable* table)> AddTargetSegRow, AddEqTargetRow,
      AddEqPostTargetRow, AddSmoothMagnRow, AddSmoothPhaseRow;
  std::function<void(GridRowList& list, std::int16_t index, lab::GridTable* table)> RemoveTargetSegRow,
      RemoveEqTargetRow, RemoveEqPostTargetRow, RemoveSmoothMagnRow, RemoveSmoothPhaseRow;
  std::function<void(const QString& name, const std::vector<double>& a, const std::vector<double>& b,
                     const std::vector<double>& c)>
      SaveIrTmp;
};
extern ParamFileHooks FileHooks;

// Every list empty, every object and staging record at its default (tests, a new window).
void ResetParamsState();
