#pragma once
// The lab's STORE ZOV confirmation: YES / NO and a "don't ask again" choice. The answer
// goes to WarningAnswer (6 yes, 7 no), the choice to WarningDontAsk.

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;

namespace lab::windows {
class ClickLabel;
}

class FrmWarning : public QDialog {
  Q_OBJECT
 public:
  explicit FrmWarning(QWidget* parent = nullptr);

  // Shows the window modally; the caller sets WarningAnswer to 7 first, so that closing
  // the window by its close box answers NO.
  static void ShowModal(QWidget* parent = nullptr);

  QLabel* Label1(int index) const;
  QCheckBox* Check1() const { return check1_; }
  QLabel* LabelBtn(int index) const;

 private:
  void Answer(std::int16_t answer);
  void ShowDontAsk();

  lab::windows::ClickLabel* label1_[4];
  QCheckBox* check1_;
  lab::windows::ClickLabel* labelBtn_[2];
};
