#pragma once
// The program-password prompt of the editor's device (CurrentDevice).

#include <QDialog>
#include <cstdint>

class QLineEdit;

class FrmPwdProgram : public QDialog {
 public:
  explicit FrmPwdProgram(QWidget* parent = nullptr);
  static void ShowModal(QWidget* parent = nullptr);

  // Enter in the box.
  void Enter();
  QLineEdit* Box() const { return text1_; }

 private:
  std::int16_t slot_ = 0;
  QLineEdit* text1_ = nullptr;
};
