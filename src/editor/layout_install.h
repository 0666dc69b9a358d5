#pragma once
// Start-up wiring of the editor layout, lock, refresh and latency procedures into the
// hooks through which lower libraries call them.

namespace editor {

// Fills the device management hooks (the re-read's editor procedures) and the editor
// window's layout calls. Call once at start-up, after the hooks were reset.
void InstallLayoutHooks();

}  // namespace editor
