#pragma once
// The device reconciliation on the window's side: the LISTEN page's Enable buttons for the
// channel's bypass bits, the reload notice, and the hooks of the correction editor and of
// the stored-ZOV load.

namespace audio {
class AeqEngine;
}

namespace lab::params::windows {

// UCBtnByp(0..1), ImageBypBtnLink and LabelInfosFix(5) from the channel's mode and bypass bits.
void RefreshBypassButtons();
// The display timer's reaction to a reload notice, on pages 2 and 3 only.
void ApplyDeviceHandoff();
// Hooks: page switch (LoadInfoDevice, RefreshBypassButtons), display timer, the start-up
// steps of the ZOV panel, and LoadEdit for the LISTEN page and the project menu.
void InstallCorrection(audio::AeqEngine* engine);

}  // namespace lab::params::windows
