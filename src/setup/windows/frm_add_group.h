#pragma once
// The group dialog: a new group (GroupDialogMode 0) or EditedGroup (1); the name and a grid
// of the devices in use with their inputs A-D to tick.

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>

#include "setup/groups.h"

class QLabel;
class QLineEdit;
class QScrollBar;
class QFrame;

namespace setup_windows {
class SwitchLabel;
}

class FrmAddGroup : public QDialog {
 public:
  explicit FrmAddGroup(QWidget* parent = nullptr);
  static void ShowModal(QWidget* parent = nullptr);

  setup::Cells& CellState() { return cells_; }
  QLineEdit* TextNameGroup() const { return name_; }
  QScrollBar* VScroll1() const { return scroll_; }
  QLabel* Cell(int index) const { return checks_[std::size_t(index)]; }
  int Rows() const { return rows_; }
  void ClickCell(int index);
  void Confirm();

 protected:
  void reject() override;

 private:
  void DrawCell(int index);

  int mode_ = 0;
  int rows_ = 0;
  setup::Cells cells_{};
  QLineEdit* name_ = nullptr;
  // The window the dialog was opened from: once the dialog has gone, no window may be
  // active yet when the new group's window is placed.
  QPointer<QWidget> opener_;
  QFrame* fix_ = nullptr;
  QFrame* mobile_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  std::array<QLabel*, 256> checks_{};
  bool closingSilently_ = false;
};
