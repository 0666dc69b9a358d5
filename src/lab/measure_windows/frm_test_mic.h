#pragma once
// The microphone test: instructions, options, a meter from -40 to 0 dBFS and TEST. The
// logic lives in lab::measure::MicTestDialog; the window shows its face after every event.

#include <array>

#include "lab/measure/mic_test.h"
#include "lab/measure_windows/dialog_parts.h"

class QLabel;
class QProgressBar;
class UCButton;

namespace lab::windows {
class ClickLabel;
}

class FrmTestMic : public lab::measure::windows::RunWindow<lab::measure::MicTestDialog> {
  Q_OBJECT
 public:
  explicit FrmTestMic(QWidget* parent = nullptr, lab::measure::MeasureDevice* device = nullptr);
  ~FrmTestMic() override;

  UCButton* Button(int i) const { return buttons_[std::size_t(i)]; }
  QLabel* PeakLabel() const { return peak_; }
  QLabel* Meter() const { return meter_; }
  QLabel* StatusLabel() const { return status_; }
  QProgressBar* Progress() const { return progress_; }
  QLabel* OptionImage(int i) const;

  // UCBtn(0) closes, UCBtn(1) tests.
  void ButtonClicked(int i);
  // The window open now, if any (one at a time: it is modal).
  static FrmTestMic* Current();

 protected:
  void ShowFace() override;

 private:
  std::array<QLabel*, 3> instructions_;
  QLabel* info_;
  std::array<lab::windows::ClickLabel*, 3> optionLabel_;
  std::array<lab::windows::ClickLabel*, 3> optionImage_;
  QLabel* meter_;
  QLabel* peak_;
  QLabel* status_;
  QProgressBar* progress_;
  std::array<UCButton*, 2> buttons_;
};
