#pragma once
// The automatic re-read's block take-over, wired into device management.

namespace blocks {

// Fills devices::Hooks.AutoUpdate with the block routines' take-over of each block, the
// EQ memories' changed mark, the editor's controls and procedures through the editor view
// and the tool windows through ToolWindows. InstallBlockHooks calls it.
void InstallRereadHooks();

}  // namespace blocks
