#pragma once
// The View All window: the overview plot of one device's channels, the channel buttons,
// the feed and sum matrix of the outputs and the reset. Its logic is tools::ViewAllModel;
// the window shows the model's buttons and places and forwards the clicks.

#include <QDialog>
#include <array>
#include <cstdint>

#include "tools/view_all.h"

class QFrame;
class QLabel;
class UCButton;

namespace plots {
class UCPlotViewAll;
}

class FrmViewAll : public QDialog {
  Q_OBJECT
 public:
  // Works on the slot (the editor's CurrentDevice) while it is open.
  explicit FrmViewAll(std::int16_t slot, QWidget* parent = nullptr);
  ~FrmViewAll() override;

  // Shown modally on CurrentDevice; returns when it is closed.
  static void ShowModal(QWidget* parent);

  tools::ViewAllModel& Model() { return model_; }
  // The controls by the window's names, for tests and the gallery.
  plots::UCPlotViewAll* UCPlotView() const { return plot_; }
  UCButton* UCBtnCh(int c) const { return ch_[std::size_t(c)]; }
  UCButton* UCBtnIn(int input, int row) const { return feed_[std::size_t(input)][std::size_t(row)]; }
  UCButton* UCBtnOut(int output, int row) const { return sum_[std::size_t(output)][std::size_t(row)]; }
  UCButton* UCBtnReset() const { return reset_; }
  QFrame* Frame1() const { return frame1_; }
  QFrame* Frame2(int k) const { return frame2_[std::size_t(k)]; }
  QFrame* Frame3(int k) const { return frame3_[std::size_t(k)]; }
  QLabel* Label2() const { return label2_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Show();
  void Place();

  tools::ViewAllModel model_;
  plots::UCPlotViewAll* plot_ = nullptr;
  QFrame* frame1_ = nullptr;
  std::array<QLabel*, 2> label1_{};
  QLabel* label2_ = nullptr;
  std::array<UCButton*, 12> ch_{};
  std::array<std::array<UCButton*, 8>, 4> feed_{};
  std::array<std::array<UCButton*, 8>, 8> sum_{};
  UCButton* reset_ = nullptr;
  std::array<QFrame*, 8> frame2_{}, frame3_{};
};
