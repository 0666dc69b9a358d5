#pragma once
// The backup window: a wait notice, a progress bar of 33 steps and Abort; it starts the
// backup of CurrentDevice 100 ms after it opens and closes itself when the run ends.

#include <QDialog>
#include <cstdint>

#include "programs/backup.h"

class QLabel;
class QProgressBar;
class QTimer;
class ShapeButton;

class FrmBackup : public QDialog {
 public:
  explicit FrmBackup(QWidget* parent = nullptr);

  // Shown modally on CurrentDevice.
  static void ShowModal(QWidget* parent = nullptr);

  // The run (the timer's one tick); the window closes at its end.
  void Run();
  programs::BackupResult Result() const { return result_; }
  // The Abort button, for tests.
  void ClickAbort() { abortRequest_ = true; }
  QProgressBar* Progress() const { return progress_; }
  QTimer* Timer() const { return timer_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  QLabel* notice_ = nullptr;
  QProgressBar* progress_ = nullptr;
  ShapeButton* abort_ = nullptr;
  QTimer* timer_ = nullptr;
  bool abortRequest_ = false;
  bool abortNow_ = false;  // the user closed the window during the run
  bool running_ = false;
  bool closingByProgram_ = false;
  programs::BackupResult result_ = programs::BackupResult::Failed;
};
