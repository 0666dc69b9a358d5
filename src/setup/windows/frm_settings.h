#pragma once
// The device settings window: eight pages (LAN, LABELS, RECALL MODE, USER, ADMIN, RS-485,
// OUTPUT, GROUP RESET) on the logic of setup::SettingsPages, a blinking APPLY per edited
// page and a 500 ms tick.

#include <QDialog>
#include <array>
#include <cstdint>

#include "setup/settings.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QFrame;

namespace setup_windows {
class SwitchLabel;
}

class FrmSettings : public QDialog {
 public:
  explicit FrmSettings(std::int16_t slot, QWidget* parent = nullptr);
  ~FrmSettings() override;
  static void ShowModal(QWidget* parent = nullptr);

  setup::SettingsPages& Logic() { return logic_; }
  // One tick of Timer1, then the controls redrawn.
  void Tick();
  void ShowSettingsPage(int index);
  setup_windows::SwitchLabel* Apply(int index) const { return apply_[std::size_t(index)]; }
  setup_windows::SwitchLabel* Cancel(int index) const { return cancel_[std::size_t(index)]; }
  QLineEdit* NameBox(int box) const { return names_[std::size_t(box)]; }
  QLineEdit* Octet(int row, int i) const { return octets_[std::size_t(row)][std::size_t(i)]; }
  QLineEdit* PasswordBox(int i) const { return passwords_[std::size_t(i)]; }
  // Controls back from the logic's fields.
  void ShowAll();

 private:
  QFrame* Page(int index, const char* titleKey);
  void AddApplyCancel(QWidget* page, int index, int top, int left = 1500);
  void BuildLan();
  void BuildLabels();
  void BuildRecall();
  void BuildUser();
  void BuildAdmin();
  void BuildRs485();
  void BuildOutput();
  void BuildGroupReset();

  setup::SettingsPages logic_;
  QStackedWidget* stack_ = nullptr;
  QTimer* timer_ = nullptr;
  bool filling_ = false;
  std::array<setup_windows::SwitchLabel*, 9> pageButtons_{};
  std::array<setup_windows::SwitchLabel*, 21> apply_{}, cancel_{};
  std::array<std::array<QLineEdit*, 8>, 3> octets_{};
  std::array<setup_windows::SwitchLabel*, 2> lanMode_{};
  QLabel* lanNote_ = nullptr;
  QFrame* lanNewFrame_ = nullptr;
  std::array<QLineEdit*, 13> names_{};
  std::array<QLabel*, 13> nameCaptions_{};
  std::array<setup_windows::SwitchLabel*, 5> recall_{};
  setup_windows::SwitchLabel* preventClip_ = nullptr;
  std::array<setup_windows::SwitchLabel*, 16> lockItems_{};
  std::array<QLineEdit*, 4> passwords_{};
  QSpinBox* upDown_ = nullptr;
  std::array<QLabel*, 2> ids_{};
  std::array<QFrame*, 4> resetFrames_{};
};
