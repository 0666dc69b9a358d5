#include "measure_side.h"

#include "lab/shell/state.h"

namespace measure_side {
void Reset() { ResetLabShellState(); }
void SetLabFolder(const QString& folder) {
  InstallFolder = folder;
  lab::UserFolder = folder;
}
void SetDialogMode(int mode) { DialogMode = std::int16_t(mode); }
int Channel() { return LabChannel; }
bool Connected() { return BridgeConnected == 1; }
// What the lab's client does when its socket reports the server gone.
void NoticeServerGone() { BridgeConnected = 0; }
}  // namespace measure_side
