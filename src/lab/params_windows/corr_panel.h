#pragma once
// The ZOV panel of the computation page: its controls wired to the correction editor.

class FrmWizPellix;

namespace lab::params::windows {

// After the window is made: clicks, keys, arrows and the plots' correction calls.
void AttachCorrPanel(FrmWizPellix& window);
void DetachCorrPanel();
// Shows the panel record on the controls.
void ShowCorrPanel();

}  // namespace lab::params::windows
