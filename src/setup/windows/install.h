#pragma once
// Installs the settings, access, About and group windows into the hooks of the shell, the
// device code, block editing and the editor.

namespace setup {
void InstallSetupHooks();
}  // namespace setup
