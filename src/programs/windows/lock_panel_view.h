#pragma once
// The program-lock panel of the store window and of the export lock dialog: the four
// stacked password pages and the column of lock items, over one PasswordPanel.

#include <QFrame>
#include <array>
#include <functional>

#include "programs/program_locks.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class ShapeButton;

class LockPanelView : public QFrame {
 public:
  // What differs between the two windows: the export dialog refills the boxes after a
  // new password or the admin box and keeps a refused text; the store empties it.
  struct Behaviour {
    bool RefillAfterNewPassword = false;
    bool EmptyRefusedBox = true;
  };
  LockPanelView(QWidget* parent, programs::PasswordPanel& model, Behaviour b);

  // The widgets from the model: page, admin box, lock boxes and their colours.
  void Refresh();
  // Called after a password was taken with Enter (the store moves the focus on).
  std::function<void()> OnPasswordTaken;

  // The pages' boxes as they stand, for OK.
  QString Text2() const;
  QString Text4() const;

  // For tests and the windows' layout.
  QLineEdit* Box(int n) const { return n == 2 ? text2_ : n == 3 ? text3_ : text4_; }
  QCheckBox* Check(int item) const { return checks_[std::size_t(item)]; }
  QCheckBox* AdminBox() const { return admin_; }
  ShapeButton* ChangeButton() const { return change_; }
  QStackedWidget* Pages() const { return pages_; }
  void Enter(int box);  // Enter in Text2, Text3 or Text4

  static constexpr int kWidthTwips = 3900;
  static constexpr int kHeightTwips = 5520;

 private:
  void Colour(QCheckBox* b) const;

  programs::PasswordPanel& model_;
  Behaviour behaviour_;
  bool filling_ = false;
  QStackedWidget* pages_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QLabel* label4_ = nullptr;
  QCheckBox* admin_ = nullptr;
  ShapeButton* change_ = nullptr;
  std::array<QCheckBox*, 16> checks_{};
};
