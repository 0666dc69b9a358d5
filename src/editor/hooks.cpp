/*
 * Holds both hook sets; resetting replaces them with empty ones.
 */
#include "editor/hooks.h"

namespace editor {

EditorHooks Hooks;
PlotWindowHooks PlotWindow;

void ResetEditorHooks() {
  Hooks = {};
  PlotWindow = {};
}

}  // namespace editor
