/*
 * Defines the state that the editor, its response plot and the IR import share, and gives it one
 * reset routine that also runs during static initialisation.
 */
#include "editor/state.h"

std::array<std::array<std::array<std::int16_t, editor::kTraces>, 4>, 33> TraceShown;
std::int16_t GuiLockActive = 0;
std::int16_t ChannelEqLockActive = 0;
std::int16_t PlotUnloadAllowed = 0;
std::array<QString, 33> EditCaptionPrefix;

ImportedMeasureRecord ImportedMeasure;
std::int16_t IrMeasureLoaded = 0;
std::int16_t IrImportPending = 0;
QString ImportIrName;
QString ImportIrFolder;
std::vector<double> PendingIrMagnitude;
std::vector<double> PendingIrPhase;
std::vector<double> ImportDisplayMagnitude;
std::vector<double> ImportDisplayPhase;

namespace {
// The start values are those of the reset, so a fresh run and a reset agree.
[[maybe_unused]] const bool kStarted = [] {
  // This initialiser must stay below the globals: objects of one source file are constructed in
  // order, and the reset clears strings and vectors that have to exist by then.
  ResetEditorState();
  return true;
}();
}  // namespace

void ResetEditorState() {
  for (auto& slot : TraceShown)
    for (auto& input : slot) {
      input.fill(0);
      input[editor::kTraceSum] = 1;
    }
  GuiLockActive = 0;
  ChannelEqLockActive = 0;
  PlotUnloadAllowed = 0;
  EditCaptionPrefix = {};
  ImportedMeasure = {};
  IrMeasureLoaded = 0;
  IrImportPending = 0;
  ImportIrName.clear();
  // The folder is emptied too, so start-up has to set it after a reset.
  ImportIrFolder.clear();
  PendingIrMagnitude.clear();
  PendingIrPhase.clear();
  ImportDisplayMagnitude.clear();
  ImportDisplayPhase.clear();
}
