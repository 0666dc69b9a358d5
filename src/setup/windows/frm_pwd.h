#pragma once
// The access prompt: GUI lock, front-panel lock or admin login of CurrentDevice, by
// PwdDialogMode. A borderless orange box under the editor button that called it.

#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;

namespace setup_windows {
class SwitchLabel;
}

class FrmPwd : public QDialog {
 public:
  FrmPwd(std::int16_t slot, std::int16_t mode, QWidget* parent = nullptr);
  // Shown modally for CurrentDevice with PwdDialogMode, placed under `anchor` when given.
  static void ShowModal(QWidget* anchor = nullptr);

  QLineEdit* Text1() const { return text1_; }
  setup_windows::SwitchLabel* Label2(int i) const { return i == 0 ? ok_ : cancel_; }
  QLabel* Label3() const { return label3_; }
  void OkCheck();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::int16_t slot_, mode_;
  QLineEdit* text1_;
  QLabel *label1_, *label3_;
  setup_windows::SwitchLabel *ok_, *cancel_;
};
