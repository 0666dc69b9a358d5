#pragma once
// The store and recall window of the editor's device (CurrentDevice): the 32 program
// memories in three columns; in store mode the position, the name and, for an
// administrator, the not-overwritable box and the lock panel.

#include <QDialog>
#include <cstdint>

#include "programs/program_locks.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class LockPanelView;
class ShapeButton;
struct FirRecord;

class FrmStore : public QDialog {
 public:
  // Store mode when StoreDialogMode is non-zero, recall mode when it is 0.
  explicit FrmStore(QWidget* parent = nullptr);
  ~FrmStore() override;

  static void ShowModal(QWidget* parent = nullptr);

  // The main window's program menu picked `index` (0..31).
  void PresetMenuItemSelected(int index);
  // LabelButton(0) OK, (1) CANCEL.
  void LabelButton_Click(int index);
  // The position selector: the program menu pops up under it.
  void LabelCombo_Click();

  int SelectedIndex() const;
  QListWidget* List() const { return list_; }
  QLineEdit* NameBox() const { return text1_; }
  QCheckBox* LockProgramBox() const { return checkLock_; }
  QLabel* LockedLabel() const { return labelLock_; }
  QLabel* PositionLabel() const { return comboFix_; }
  LockPanelView* Panel() const { return panel_; }
  ShapeButton* OkButton() const { return ok_; }
  bool StoreMode() const { return store_; }

 private:
  void BuildProgramList(const FirRecord& fir);
  void BuildNameAndLock(int top);
  void BuildButtons(int buttonsTop, bool connected);
  int ShowForMode(int selected);
  void ShowLockState(int index);
  void ListClick();
  void ListDoubleClick();
  void Select(int index);

  std::int16_t slot_ = 0;
  bool store_ = true;
  bool admin_ = false;
  bool guard_ = false;  // the window changes the list itself
  programs::PasswordPanel model_;
  QListWidget* list_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLabel* combo_ = nullptr;
  QLabel* comboFix_ = nullptr;
  QLabel* selectLabel_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QCheckBox* checkLock_ = nullptr;
  QLabel* labelLock_ = nullptr;
  QLabel* reading_ = nullptr;
  QProgressBar* progress_ = nullptr;
  LockPanelView* panel_ = nullptr;
  ShapeButton* ok_ = nullptr;
  ShapeButton* cancel_ = nullptr;
};
