#pragma once
// Start-up wiring of block editing into the layers below it.

namespace blocks {

// Fills the device hooks that block editing serves (the editor part of the mute display,
// mute send and link, EQ memory allocation and release) and creates the EQ memory table.
// The shell calls it once at start-up, before any tile is shown.
void InstallBlockHooks();

}  // namespace blocks
