#pragma once
// The re-read's calls of the FIR bypass take-over and the whole-editor refresh, and of
// the tool windows as blocks::ToolWindows reaches them.

namespace blocks {

// Fills those members of devices::Hooks.AutoUpdate; InstallBlockHooks calls it.
void InstallRefreshHooks();

}  // namespace blocks
