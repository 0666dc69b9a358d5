#pragma once
// The measurement dialogs as the lab window opens them, and the hooks that reach them.

class QWidget;

namespace lab::measure::windows {

// FrmMeasure, modal over `owner`, in DialogMode; true when it stored the IR.
bool ShowMeasureDialog(QWidget* owner);
// FrmTestMic, modal over `owner`.
void ShowTestMicDialog(QWidget* owner);

// Fills the measure page's dialog calls and the dialogs' IR store with the current-IR
// procedures; `owner` is the window the dialogs centre on.
void InstallMeasureWindows(QWidget* owner);
// The link to Dravik is gone: a run under way stops now and the user is told what stays
// switched off, before the lab window closes.
void EndRunOnLinkLoss();
void UninstallMeasureWindows();

}  // namespace lab::measure::windows
