#pragma once
// The firmware update window of the editor's device (TCP/IP links only), and the twin the
// boot-loader window is built on.

#include <QDialog>
#include <array>
#include <cstdint>

#include "setup/firmware.h"

class QLabel;
class QProgressBar;
namespace setup_windows { class SwitchLabel; }

class FwUpdateDemo : public QDialog {
 public:
  explicit FwUpdateDemo(std::int16_t slot, QWidget* parent = nullptr);
  static void ShowModal(QWidget* parent = nullptr);

  setup::FirmwareUpdate& Logic() { return logic_; }
  // Values of the rows: 0 firmware version, 1 name, 2 unique id.
  QLabel* Value(int row) const { return values_[std::size_t(row)]; }
  QLabel* Label11(int row) const { return captions_[std::size_t(row)]; }
  QLabel* LabelNameFile() const { return file_; }
  QLabel* Label1() const { return status_; }
  QLabel* LoadingProgress() const { return percent_; }
  QProgressBar* ProgressBar1() const { return bar_; }
  setup_windows::SwitchLabel* ImageLoad() const { return load_; }
  setup_windows::SwitchLabel* ImageSetDefault() const { return start_; }

 protected:
  FwUpdateDemo(setup::FirmwareTwin twin, std::int16_t slot, const QString& host, const QString& uniqueId,
               QWidget* parent);
  // After a successful load, before the window closes.
  virtual void Loaded() {}

 private:
  void Build(int widthTwips, int heightTwips);
  void Show();

  setup::FirmwareUpdate logic_;
  std::array<QLabel*, 3> captions_{}, values_{};
  QLabel* file_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* percent_ = nullptr;
  QProgressBar* bar_ = nullptr;
  setup_windows::SwitchLabel* load_ = nullptr;
  setup_windows::SwitchLabel* start_ = nullptr;
};
