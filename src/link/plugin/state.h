#pragma once
// The plug-in records of every slot, their spare and staging copies, the file staging
// buffers, the response curves and the designer that computes them.

#include <array>
#include <cstdint>
#include <vector>

#include "link/image/state.h"
#include "link/plugin/app_image.h"
#include "platform/firdesign/fir_designer.h"
#include "tables/curve_bank.h"

// The FIR pair of a slot: the unit name texts (entries 0 and 1) and the unit tap arrays
// (entries 2 and 3), kept apart by type.
struct AppFirPairEntry {
  std::array<QString, app::kPairUnits> NameText;
  std::array<std::array<std::int32_t, app::kPairTapSlots>, app::kPairUnits> Taps{};

  bool operator==(const AppFirPairEntry&) const = default;
};

// The dynamic-EQ window's curves on FreqGrid (dB): per unit the sums of the five bands
// at maximum boost and at maximum cut, per unit and curve k the band curves (k = 2b
// boost, 2b + 1 cut), the live band curves and their sum of the unit on view.
extern std::array<std::vector<float>, 4> DynEqBoostSum;
extern std::array<std::vector<float>, 4> DynEqCutSum;
extern std::array<std::array<std::vector<float>, 10>, 4> DynEqBandCurves;
extern std::array<std::vector<float>, 5> DynEqLiveCurves;
extern std::vector<float> DynEqLiveSum;

extern std::array<AppImage, image::kSlotCount> AppTable;
// A head read for comparison, or the FIR-pair head of a stored program.
extern AppImage AppSpare;
// Every whole-image conversion passes through it and leaves its image; the dynamic-EQ
// preset loader holds a block in it.
extern AppImage AppScratch;

extern std::array<AppFirRecord, image::kSlotCount> AppFirTable;
// The FIR head of a quiet head read, and the taps of a stored program for a backup.
extern AppFirRecord AppFirSpare;
extern std::array<AppFirPairEntry, image::kSlotCount> AppFirPairData;
// The unit taps of a stored program for a backup.
extern std::array<std::array<std::int32_t, app::kPairTaps>, app::kPairUnits> AppFirPairSpare;

// Main-tap index (latency in 96 kHz samples) of the single FIR per slot, and of each
// FIR-pair unit: AppUnitLatency[unit][slot].
extern std::array<std::int16_t, image::kSlotCount> AppFirLatency;
extern std::array<std::array<std::int16_t, image::kSlotCount>, app::kPairUnits> AppUnitLatency;

// Response curves on the display grid: dB, and unwrapped radians without the main-tap
// delay. One entry a slot for the single FIR; entry = unit for the pair.
extern CurveBank AppFirCurveMagnitude;
extern CurveBank AppFirCurvePhase;
extern CurveBank AppFirPairCurveMagnitude;
extern CurveBank AppFirPairCurvePhase;

// The one designer of plug-in responses (here and in the FIR plug-in window).
extern FirDesigner AppResponseDesigner;

// A slot's plug-in as files carry it: the image in device order, and the coefficients
// as 3-byte taps (one FIR of 1536, or unit 0 then unit 1 of 768) and a 0.
extern std::array<std::uint8_t, app::kImageSize> AppStage;
extern std::array<std::uint8_t, app::kCoefBytes + 1> AppCoefStage;

// Back to the start-up state (records zero, curves freed), for tests.
void ResetPluginState();
