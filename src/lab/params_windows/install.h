#pragma once
// The parameter editor's installation: its start-up and hooks into the lab window's
// frame, the file procedures it calls, the engine it talks to, and the panels of the
// computation page wired to its handlers.

class FrmWizPellix;

namespace audio {
class AeqEngine;
}

namespace lab::params::windows {

// Before lab::files::InstallFileHooks(), which wraps the start-up this installs.
// `engine` (not owned) receives the editor's hand-overs; null leaves the editor without one.
void InstallParams(audio::AeqEngine* engine);
// The row procedures of lab/files into the editor's file hooks (part of InstallParams).
void InstallRowProcedures();
// After the window is made and before its Load: the DEVICE, IR WINDOW, SMOOTHING, TARGET
// and POST EQ panels, their tables, preset menus and the calculation plots' handles.
void AttachParamPanels(FrmWizPellix& window);
// Drops the window's views (the window is going away).
void DetachParamPanels();

}  // namespace lab::params::windows
