#pragma once

namespace lab::files::windows {
// The session file list in the window's control factory and the save-name dialog in its
// hooks.
void InstallFileWindows();
}  // namespace lab::files::windows
