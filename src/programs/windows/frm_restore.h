#pragma once
// The restore window: the backup file, five YES/NO restore kinds (CLONE DEVICE excludes
// the others), a progress bar, OK and CANCEL (ABORT during a restore). Its run is
// programs::RunRestore on CurrentDevice.

#include <QDialog>
#include <array>
#include <cstdint>

#include "programs/restore.h"

class QLabel;
class QProgressBar;
class ShapeButton;

class FrmRestore : public QDialog {
 public:
  explicit FrmRestore(QWidget* parent = nullptr);

  static void ShowModal(QWidget* parent = nullptr);

  // The handlers by the window's names, for tests.
  void LabelOptionFix_Click(int i);
  void ImageBtn_Click();
  void LabelButton_Click(int i);
  const std::array<std::int16_t, 5>& Options() const { return options_; }
  ShapeButton* Option(int i) const { return choice_[std::size_t(i)]; }
  QLabel* FileName() const { return fileName_; }
  QProgressBar* Progress() const { return progress_; }
  bool Running() const { return running_; }
  programs::RestoreOutcome LastOutcome() const { return outcome_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void ShowRestoreOptions(int i);

  std::array<std::int16_t, 5> options_{1, 0, 0, 0, 0};
  std::array<ShapeButton*, 10> choice_{};
  std::array<QLabel*, 6> titles_{};
  QLabel* fileName_ = nullptr;
  ShapeButton* fileButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::array<ShapeButton*, 2> buttons_{};
  bool running_ = false;
  bool abortRequest_ = false;
  programs::RestoreOutcome outcome_ = programs::RestoreOutcome::Refused;
};
