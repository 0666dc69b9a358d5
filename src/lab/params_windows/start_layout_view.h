#pragma once
// The page start-up layout on the lab window: its twelve plots, the column scroll bars
// and the plot count behind the layout's views.

class FrmWizPellix;

namespace lab::params::windows {

// The two halves into the editor's start-up (part of InstallParams).
void InstallStartLayout();
// The window's plots, scroll bars and plot count (part of AttachParamPanels).
void AttachStartLayout(FrmWizPellix& window);
void DetachStartLayout();

}  // namespace lab::params::windows
