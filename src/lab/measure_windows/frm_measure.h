#pragma once
// The measurement dialog: options, START, peak read-out, state message and progress of
// one sweep measurement. The logic lives in lab::measure::MeasureDialog; the window shows
// its face after every event and runs its two timers.

#include <QDialog>
#include <array>

#include "lab/measure/measure_dialog.h"

class QLabel;
class QProgressBar;
class QTimer;
class UCButton;

namespace lab::windows {
class ClickLabel;
}

class FrmMeasure : public QDialog {
  Q_OBJECT
 public:
  // `device` null: AsioMeasurer.
  explicit FrmMeasure(QWidget* parent = nullptr, lab::measure::MeasureDevice* device = nullptr);
  ~FrmMeasure() override;

  lab::measure::MeasureDialog& Logic() { return logic_; }
  UCButton* StartButton() const { return start_; }
  QLabel* PeakLabel() const { return peak_; }
  QLabel* MessageLabel() const { return message_; }
  QLabel* InfoLabel() const { return info_; }
  QProgressBar* Progress() const { return progress_; }
  QLabel* OptionLabel(int i) const;
  QLabel* OptionImage(int i) const;
  QTimer* PollTimer() const { return poll_; }
  QTimer* TimeOutTimer() const { return timeout_; }

  // The events, as the controls and timers raise them.
  void StartClicked();
  void OptionClicked(int i);
  void PollTick();
  void TimeOutTick();
  // The window open now, if any (one at a time: it is modal).
  static FrmMeasure* Current();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Sync();

  lab::measure::MeasureDialog logic_;
  UCButton* start_;
  QLabel* info_;
  std::array<lab::windows::ClickLabel*, 3> optionLabel_;
  std::array<lab::windows::ClickLabel*, 3> optionImage_;
  QLabel* peak_;
  QLabel* message_;
  QProgressBar* progress_;
  QTimer* poll_;
  QTimer* timeout_;
  bool finishing_ = false;
};
