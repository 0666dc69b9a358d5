#pragma once
// The measurement dialog: options, START, peak read-out, state message and progress of
// one sweep measurement. The logic lives in lab::measure::MeasureDialog; the window shows
// its face after every event and runs its two timers.

#include <array>

#include "lab/measure/measure_dialog.h"
#include "lab/measure_windows/dialog_parts.h"

class QLabel;
class QProgressBar;
class UCButton;

namespace lab::windows {
class ClickLabel;
}

class FrmMeasure : public lab::measure::windows::RunWindow<lab::measure::MeasureDialog> {
  Q_OBJECT
 public:
  // `device` null: AsioMeasurer.
  explicit FrmMeasure(QWidget* parent = nullptr, lab::measure::MeasureDevice* device = nullptr);
  ~FrmMeasure() override;

  UCButton* StartButton() const { return start_; }
  QLabel* PeakLabel() const { return peak_; }
  QLabel* MessageLabel() const { return message_; }
  QLabel* InfoLabel() const { return info_; }
  QProgressBar* Progress() const { return progress_; }
  QLabel* OptionLabel(int i) const;
  QLabel* OptionImage(int i) const;

  void StartClicked();
  // The window open now, if any (one at a time: it is modal).
  static FrmMeasure* Current();

 protected:
  void ShowFace() override;

 private:
  UCButton* start_;
  QLabel* info_;
  std::array<lab::windows::ClickLabel*, 3> optionLabel_;
  std::array<lab::windows::ClickLabel*, 3> optionImage_;
  QLabel* peak_;
  QLabel* message_;
  QProgressBar* progress_;
};
