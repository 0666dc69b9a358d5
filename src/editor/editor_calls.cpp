/*
 * Holds the shared hook tables, empty until installed and cleared together.
 */
#include "editor/editor_calls.h"

namespace editor {

LayoutHooks Layout;
WindowCalls Calls;
EditorWindowHooks EditorWindow;

void ResetEditorCalls() {
  Layout = {};
  Calls = {};
  EditorWindow = {};
}

}  // namespace editor
