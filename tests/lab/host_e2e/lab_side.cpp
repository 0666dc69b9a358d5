/*
 * Gives access to the lab's globals through plain functions: one call sets both folder globals,
 * and the bridge counts as connected only at exactly 1.
 */
#include "lab_side.h"

#include "lab/shell/state.h"

namespace lab_side {
void Reset() { ResetLabShellState(); }
void SetLabFolder(const QString& folder) {
  InstallFolder = folder;
  lab::UserFolder = folder;
}
std::int16_t Channel() { return LabChannel; }
bool Connected() { return BridgeConnected == 1; }
bool ReloadRequested() { return ::ReloadRequested; }
bool ReloadModeChanged() { return ::ReloadModeChanged; }
bool ReloadBypassChanged() { return ::ReloadBypassChanged; }
}  // namespace lab_side
