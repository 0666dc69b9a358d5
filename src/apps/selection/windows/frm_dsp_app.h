#pragma once
// The plug-in selection window: the kind chooser and one page per plug-in kind with its
// channel-assignment buttons and APPLY / CANCEL / CLOSE. Choices stay in the window's
// working copy until APPLY is confirmed; a pending choice makes APPLY blink.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

#include "apps/selection/dsp_app.h"

class QLabel;
class QTimer;
class UCButton;
class UCCombo;

namespace apps {

// A button drawn as a shape with a caption; the click goes to `onClick`.
class ShapeButton : public QWidget {
 public:
  ShapeButton(const QString& caption, QWidget* parent, std::function<void()> onClick);
  void SetColours(std::int32_t border, std::int32_t fill);
  std::int32_t BorderColor() const { return border_; }
  std::int32_t FillColor() const { return fill_; }
  void Click() {
    if (onClick_) onClick_();
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  QString caption_;
  std::function<void()> onClick_;
  std::int32_t border_ = 0x836352, fill_ = 0x646464;
};

class FrmDSPApp : public QDialog {
 public:
  explicit FrmDSPApp(std::int16_t slot, QWidget* parent = nullptr);
  ~FrmDSPApp() override;
  // CurrentDevice, modal.
  static void ShowModal(QWidget* parent = nullptr);

  void InitFrmDspApp();
  void UCComboAppClick();
  void ListAppsItemSelected(int index);
  void ChannelClick(InputRow row, int index);
  void Timer1Timer();
  void LabelApplyClick(int k);
  void LabelCancelClick(int k);
  void LabelCloseClick(int k);

  const DspAppWork& Work() const { return work_; }
  const std::array<bool, 6>& Pending() const { return pending_; }
  UCCombo* ComboApp() const { return combo_; }
  QWidget* FramePage(int k) const { return page_[std::size_t(k)]; }
  QWidget* FrameSubSetup(int i) const { return subSetup_[std::size_t(i)]; }
  UCButton* Button(InputRow row, int i) const { return rows_[std::size_t(row)][std::size_t(i)]; }
  ShapeButton* ShapeApply(int k) const { return apply_[std::size_t(k)]; }
  ShapeButton* ShapeCancel(int k) const { return cancel_[std::size_t(k)]; }
  ShapeButton* ShapeClose(int k) const { return close_[std::size_t(k)]; }
  QTimer* Timer1() const { return timer1_; }

 private:
  void PaintRow(InputRow row, int active);
  void ShowChannels();

  std::int16_t slot_;
  DspAppWork work_;
  std::array<bool, 6> pending_{};
  std::int16_t blinkPhase_ = 0;
  UCCombo* combo_ = nullptr;
  std::array<QWidget*, 4> page_{};
  std::array<QWidget*, 5> subSetup_{};
  std::array<std::array<UCButton*, 4>, 5> rows_{};
  std::array<ShapeButton*, 4> apply_{}, cancel_{}, close_{};
  QTimer* timer1_ = nullptr;
};

}  // namespace apps
