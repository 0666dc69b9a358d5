#pragma once
// The block editing windows on the editor's calls.

namespace blocks {

// The copy-channel window behind the editor's CPY icon.
void InstallBlockWindows();

}  // namespace blocks
