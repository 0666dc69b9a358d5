/*
 * Holds the values that channel block editing shares with the editor, the groups and the re-read,
 * and hands out the editor view. View() returns the view last installed, or NoView, so callers
 * never test for null.
 */
#include "blocks/state.h"

#include "blocks/eq_compare.h"
#include "blocks/tool_windows.h"
#include "blocks/view.h"

std::array<std::int16_t, 31> InpPeqHighlight{};
std::array<std::int16_t, 8> OutPeqHighlight{};
std::array<std::int16_t, 31> InpPeqSliderFocus{};
std::array<std::int16_t, 8> OutPeqSliderFocus{};
double PeqHandleBottom = 1475;
double PeqHandleTop = 630;
std::int16_t SuppressRoutingDraw = 0;
std::int16_t GroupMuteRefreshing = 0;
std::array<std::array<double, 4>, 33> InputLineY{};
std::array<std::array<double, 8>, 33> OutputLineY{};

namespace blocks {

std::function<void(int group)> RefreshGroupMute;

namespace {
EditorView NoView;
EditorView* Installed = nullptr;
}  // namespace

// Only the pointer is kept, so the owner must install nullptr before destroying its view.
void InstallEditorView(EditorView* view) { Installed = view; }
EditorView& View() { return Installed ? *Installed : NoView; }

}  // namespace blocks

// Repeats the initial values given above; a changed default has to be changed in both places.
void ResetBlocksState() {
  InpPeqHighlight.fill(0);
  OutPeqHighlight.fill(0);
  InpPeqSliderFocus.fill(0);
  OutPeqSliderFocus.fill(0);
  PeqHandleBottom = 1475;
  PeqHandleTop = 630;
  SuppressRoutingDraw = 0;
  GroupMuteRefreshing = 0;
  for (auto& a : InputLineY) a.fill(0);
  for (auto& a : OutputLineY) a.fill(0);
  blocks::RefreshGroupMute = nullptr;
  blocks::ToolWindows = {};
  blocks::RecallXoverModeChanged = 0;
  blocks::InstallEditorView(nullptr);
  blocks::InitEqCompareTable();
}
