#pragma once
// The About window of CurrentDevice: software version, firmware version, unique id.

#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;

class FrmVersion : public QDialog {
 public:
  explicit FrmVersion(std::int16_t slot, QWidget* parent = nullptr);
  static void ShowModal(QWidget* parent = nullptr);
  // Values: 0 software, 1 firmware, 2 unique id.
  QLabel* Value(int row) const { return values_[std::size_t(row)]; }
  QLabel* RowCaption(int row) const { return captions_[std::size_t(row)]; }

 private:
  std::array<QLabel*, 3> values_{}, captions_{};
};
