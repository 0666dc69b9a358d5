#pragma once
// FrmAEQSettings: the lab's plot settings window. Eleven trace colours edited in a working
// copy that reaches the plots and the colour file only on APPLY (which blinks while edits
// are pending), and the reset of the calculation and listen plots' trace layouts.

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <cstdint>

#include "lab/plots/trace_tables.h"

class QLabel;
class UCButton;

namespace lab::plots::windows {

class FrmAEQSettings : public QDialog {
 public:
  explicit FrmAEQSettings(QWidget* parent = nullptr);
  // Shows the window modally; returns when it closes.
  static void ShowModal(QWidget* parent);

  std::array<Rgb, 11> WorkingColors{};
  bool ColorsPending = false;
  bool BlinkPhase = false;

  // What the clicks run (tests call them as the buttons do).
  void PickRowColor(int row);
  void ResetColorsClicked();
  void ResetTracesClicked();
  void ApplyClicked();
  void CancelClicked();
  void BlinkTick();

  UCButton* UCButtonSettings = nullptr;
  UCButton* UCButtonExit = nullptr;
  UCButton* UCButtonResetColor = nullptr;
  UCButton* UCButtonResetTraces = nullptr;
  UCButton* UCButtonApply = nullptr;
  UCButton* UCButtonCancel = nullptr;
  std::array<QLabel*, 11> LabelColor{};
  std::array<QLabel*, 11> LabelTraces{};
  QTimer TimerBlink;

 private:
  void LoadWorkingColors();
  void PaintSwatch(int row);
  void CommitTraceColors();

  // The colour dialog opens on the colour last chosen in it, black at first: a row's own
  // colour is on its swatch.
  QColor dialogColour_{Qt::black};
};

// The listen plots' layout reset (their ReInitPosTrace), installed with them.
extern std::function<void()> ResetListenTraceLayouts;
// Installs the Settings button's window.
void InstallSettingsWindow();

// The eleven colour globals in settings-row order, and their defaults.
std::array<Rgb*, 11> TraceColorGlobals();
std::array<Rgb, 11> DefaultTraceColors();

}  // namespace lab::plots::windows
