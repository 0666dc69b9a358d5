/*
 * Holds the storage that the plug-in code shares, with a reset for tests. Tables indexed by slot
 * keep one entry for each slot, while the spares, the scratch image and the staging buffers exist
 * once and hold whatever was last put there, whichever slot it came from.
 */
#include "link/plugin/state.h"

std::array<std::vector<float>, 4> DynEqBoostSum;
std::array<std::vector<float>, 4> DynEqCutSum;
std::array<std::array<std::vector<float>, 10>, 4> DynEqBandCurves;
std::array<std::vector<float>, 5> DynEqLiveCurves;
std::vector<float> DynEqLiveSum;
std::array<AppImage, image::kSlotCount> AppTable{};
AppImage AppSpare{};
AppImage AppScratch{};
std::array<AppFirRecord, image::kSlotCount> AppFirTable{};
AppFirRecord AppFirSpare{};
std::array<AppFirPairEntry, image::kSlotCount> AppFirPairData{};
std::array<std::array<std::int32_t, app::kPairTaps>, app::kPairUnits> AppFirPairSpare{};
std::array<std::int16_t, image::kSlotCount> AppFirLatency{};
std::array<std::array<std::int16_t, image::kSlotCount>, app::kPairUnits> AppUnitLatency{};
CurveBank AppFirCurveMagnitude(1);
CurveBank AppFirCurvePhase(1);
CurveBank AppFirPairCurveMagnitude(app::kPairUnits);
CurveBank AppFirPairCurvePhase(app::kPairUnits);
FirDesigner AppResponseDesigner;
std::array<std::uint8_t, app::kImageSize> AppStage{};
// 1536 taps of 3 bytes fill indexes 0 to 4607; the extra byte is index 4608.
std::array<std::uint8_t, app::kCoefBytes + 1> AppCoefStage{};

void ResetPluginState() {
  AppTable.fill(AppImage{});
  AppSpare = {};
  AppScratch = {};
  for (auto& r : AppFirTable) r = AppFirRecord{};
  AppFirSpare = {};
  // A fresh entry empties the name texts as well as zeroing the taps.
  for (auto& p : AppFirPairData) p = AppFirPairEntry{};
  for (auto& t : AppFirPairSpare) t.fill(0);
  AppFirLatency.fill(0);
  for (auto& l : AppUnitLatency) l.fill(0);
  AppFirCurveMagnitude.Clear();
  AppFirCurvePhase.Clear();
  AppFirPairCurveMagnitude.Clear();
  AppFirPairCurvePhase.Clear();
  // Replaces the designer so that no state from an earlier calculation carries over.
  AppResponseDesigner = FirDesigner{};
  AppStage.fill(0);
  AppCoefStage.fill(0);
}
