#pragma once
// A small note that shows one line for one second, then closes itself. The caller sets
// InfoToastText, InfoToastLeft and InfoToastTop and shows it modally (exec).

#include <QDialog>

class QLabel;
class QTimer;

class FrmSavedInfo : public QDialog {
  Q_OBJECT
 public:
  explicit FrmSavedInfo(QWidget* parent = nullptr);

  QLabel* Label1() const { return label1_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QLabel* label1_;
  QTimer* timer1_;
};
