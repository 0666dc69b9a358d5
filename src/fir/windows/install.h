#pragma once
// Start-up: the FIR windows into the editor's buttons, the editor's warning window into
// the output store's confirmation.

namespace fir {
void InstallFirWindows();
}
