#pragma once

namespace lab::files {
// Installs the file procedures into the lab window's hooks and the editor's reader table.
void InstallFileHooks();
}  // namespace lab::files
