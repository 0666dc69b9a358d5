#pragma once
// The export lock dialog of an administrator: the password and lock items the next
// program file carries (ExportLockOn, ExportPassword, ExportLockMask). It changes nothing
// in the device or the slot.

#include <QDialog>
#include <cstdint>

#include "programs/program_locks.h"

class LockPanelView;
class ShapeButton;

class FrmExportProgram : public QDialog {
 public:
  explicit FrmExportProgram(QWidget* parent = nullptr);
  static void ShowModal(QWidget* parent = nullptr);

  // LabelButton(0) OK, (1) CANCEL.
  void LabelButton_Click(int index);
  LockPanelView* Panel() const { return panel_; }
  const programs::PasswordPanel& Model() const { return model_; }

 private:
  std::int16_t slot_ = 0;
  programs::PasswordPanel model_;
  LockPanelView* panel_ = nullptr;
  ShapeButton* ok_ = nullptr;
  ShapeButton* cancel_ = nullptr;
};
