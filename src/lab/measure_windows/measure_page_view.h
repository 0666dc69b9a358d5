#pragma once
// The lab window's side of the measure page: the sound-card boxes and their menu, the
// control-panel and measurement buttons, the IR import/export pictures and the IR name
// label, wired to their handlers.

class FrmWizPellix;

namespace lab::measure::windows {

// Installs the handlers into the lab hooks and the window calls of the measure page.
void InstallMeasurePage(FrmWizPellix& w);
void UninstallMeasurePage();

}  // namespace lab::measure::windows
