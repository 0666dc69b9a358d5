#pragma once
// FrmAEQSaveFile: the lab's small modal window that asks for a name, for the mode in
// DialogMode, and runs that mode's action when its button is pressed.

#include <QDialog>
#include <QLineEdit>
#include <cstdint>

class UCButton;
class QLabel;

class FrmAEQSaveFile : public QDialog {
  Q_OBJECT
 public:
  explicit FrmAEQSaveFile(std::int16_t mode, QWidget* parent = nullptr);
  // Shows the window modally for DialogMode.
  static void ShowModal(QWidget* parent);

  QLineEdit* Text1() const { return text_; }
  UCButton* SaveButton() const { return button_; }
  // The button's action; closes the window when it ended.
  void Save();

 private:
  std::int16_t mode_;
  QLineEdit* text_ = nullptr;
  UCButton* button_ = nullptr;
  QLabel* label_ = nullptr;
};
