#pragma once
// The microphone test: instructions, options, a meter from -40 to 0 dBFS and TEST. The
// logic lives in lab::measure::MicTestDialog; the window shows its face after every event.

#include <QDialog>
#include <array>

#include "lab/measure/mic_test.h"

class QLabel;
class QProgressBar;
class QTimer;
class UCButton;

namespace lab::windows {
class ClickLabel;
}

class FrmTestMic : public QDialog {
  Q_OBJECT
 public:
  explicit FrmTestMic(QWidget* parent = nullptr, lab::measure::MeasureDevice* device = nullptr);
  ~FrmTestMic() override;

  lab::measure::MicTestDialog& Logic() { return logic_; }
  UCButton* Button(int i) const { return buttons_[std::size_t(i)]; }
  QLabel* PeakLabel() const { return peak_; }
  QLabel* Meter() const { return meter_; }
  QLabel* StatusLabel() const { return status_; }
  QProgressBar* Progress() const { return progress_; }
  QLabel* OptionImage(int i) const;
  QTimer* PollTimer() const { return poll_; }
  QTimer* TimeOutTimer() const { return timeout_; }

  void ButtonClicked(int i);
  void OptionClicked(int i);
  void PollTick();
  void TimeOutTick();
  // The window open now, if any (one at a time: it is modal).
  static FrmTestMic* Current();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Sync();

  lab::measure::MicTestDialog logic_;
  std::array<QLabel*, 3> instructions_;
  QLabel* info_;
  std::array<lab::windows::ClickLabel*, 3> optionLabel_;
  std::array<lab::windows::ClickLabel*, 3> optionImage_;
  QLabel* meter_;
  QLabel* peak_;
  QLabel* status_;
  QProgressBar* progress_;
  std::array<UCButton*, 2> buttons_;
  QTimer* poll_;
  QTimer* timeout_;
  bool finishing_ = false;
};
