#pragma once

namespace tools {

// Installs the tool windows' hooks into the lower libraries' call tables.
void InstallToolWindows();

}  // namespace tools
