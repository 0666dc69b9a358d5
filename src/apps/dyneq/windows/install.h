#pragma once
// Start-up: the dynamic-EQ window into the editor's calls, block editing's tool-window
// calls, the shell's language refresh and meter poll.

namespace apps::dyneq {
void InstallDynEqWindow();
}
