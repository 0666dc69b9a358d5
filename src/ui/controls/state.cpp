/*
 * Defines the state that the control windows share through plain globals, together with its
 * start-up values. ResetControlsState repeats those values by hand, so a changed initial value or
 * a new global has to be entered in both places.
 */
#include "ui/controls/state.h"

DibInfoRecord DibInfo;
std::vector<std::uint8_t> DibPixels;
std::int16_t DibPaletteBuilt = 0;

std::array<std::int16_t, 33> GeneratorOpen{};
std::array<std::int16_t, 33> RtaOpen{};
std::array<std::int16_t, 33> DynEqOpen{};
std::int16_t GeneratorDevice = 0;
std::int16_t RtaDevice = 0;
std::int16_t DynEqDevice = 0;
std::int16_t DynEqInput = 0;
std::int32_t WarningAnswer = 7;
std::int16_t WarningDontAsk = 0;
std::int16_t StoreDialogMode = 0;
std::int16_t PwdDialogMode = 0;

std::int16_t PlotFloating = 0;
std::int16_t PopupMenuKind = 0;
std::int16_t PeqPopupBand = 0;
std::int16_t DragActive = 0;
float DragStartY = 0;
std::int16_t QRepeatUp = 0;
std::int16_t QRepeatBand = 0;
std::int16_t QRepeatSide = 0;
bool LabControlVariants = false;

QString InfoToastText;
float InfoToastLeft = 0;
float InfoToastTop = 0;

std::int16_t CurrentDevice = 0;
// Built by a lambda because an empty initialiser would give zeros, while each slot has to start at
// 1, showing the outputs.
std::array<std::int16_t, 33> LatencyShown = [] {
  std::array<std::int16_t, 33> a{};
  a.fill(1);
  return a;
}();

void ResetControlsState() {
  CurrentDevice = 0;
  LatencyShown.fill(1);
  DibInfo = DibInfoRecord{};
  DibPixels.clear();
  DibPaletteBuilt = 0;
  GeneratorOpen.fill(0);
  RtaOpen.fill(0);
  DynEqOpen.fill(0);
  // The chained assignment works because all four share one type and start at 0.
  GeneratorDevice = RtaDevice = DynEqDevice = DynEqInput = 0;
  WarningAnswer = 7;
  WarningDontAsk = 0;
  StoreDialogMode = PwdDialogMode = 0;
  PlotFloating = 0;
  PopupMenuKind = 0;
  PeqPopupBand = DragActive = QRepeatUp = QRepeatBand = QRepeatSide = 0;
  DragStartY = 0;
  LabControlVariants = false;
  InfoToastText.clear();
  InfoToastLeft = 0;
  InfoToastTop = 0;
}
