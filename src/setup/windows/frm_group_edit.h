#pragma once
// The floating window of one group: gain fader with its typed value, mute button and
// indicator, the member rows (device, channel, address, name, level and clip), collapse,
// settings and close.

#include <QWidget>
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "shell/meter_view.h"

class QLabel;
class QLineEdit;
class QScrollBar;
class QSlider;
class QFrame;

namespace setup_windows {
class SwitchLabel;
}

class FrmGroupEdit : public QWidget {
 public:
  explicit FrmGroupEdit(int group, QWidget* parent = nullptr);
  ~FrmGroupEdit() override;

  // The group's window, created when missing, shown at its saved place.
  // A new group opens over `opener` (the window it was made from), else over the active one.
  static FrmGroupEdit* ShowFor(int group, QWidget* opener = nullptr);
  static FrmGroupEdit* Of(int group);
  // The window of a group in use, created (not shown) when missing; nullptr otherwise.
  static FrmGroupEdit* Ensure(int group);
  static void InitFor(int group);
  static void RefreshListFor(int group, std::int16_t slot);
  // Closes every group window without asking (project load and close).
  static void CloseAll();

  void InitFrmGroup();
  void RefreshListFrmGroup(std::int16_t slot);
  // The shown fader and indicator from setup::GroupShown.
  void ShowDisplay();
  // The fader's typed value box.
  void TextKeyPress(const QString& text);
  void ClickMute();
  void ClickCollapse();
  void ClickSettings();
  // The close image: asks, deletes the group on Yes.
  void ClickClose();
  // Meter of a member row: level 0..1, clip LED.
  void SetRowLevel(int index, double level, bool clip);
  // The group meter's controls of a member row (slot x 4 + input): the LED picture
  // (0 off, 3 clip, 4 limit) and the level bar's width in twips and visibility.
  int LedPicture(int index) const;
  void SetLedPicture(int index, int picture);
  double BarWidth(int index) const;
  void SetBarWidth(int index, double twips);
  bool BarShown(int index) const;
  void ShowBar(int index, bool shown);
  // The view the meter poll draws through.
  shell::MeterView& Meters() { return *meters_; }
  void SetMemberName(int index, const QString& name);

  int Group() const { return group_; }
  int MemberCount() const { return int(rows_.size()); }
  QScrollBar* Scroll() const { return scroll_; }
  QSlider* Fader() const { return fader_; }
  QLineEdit* FaderText() const { return faderText_; }
  QLabel* Row(int index) const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  struct RowParts {
    QFrame* frame;
    QLabel *device, *channel, *ip, *name, *vu, *led;
    int ledPicture = 0;
    double barTwips = 0;
  };
  void Layout();
  void ShowTexts();
  // No longer the group's window.
  void LeaveGroup();

  int group_;
  bool filling_ = false;
  bool dragging_ = false;
  QPoint dragOrigin_;
  QLabel* title_ = nullptr;
  // Gain, level, channels, mode, device: captioned anew with every language.
  std::array<QLabel*, 5> captions_{};
  QFrame* gainPanel_ = nullptr;
  QFrame* mutePanel_ = nullptr;
  QFrame* fix_ = nullptr;
  QFrame* mobile_ = nullptr;
  QFrame* header_ = nullptr;
  QSlider* fader_ = nullptr;
  QLineEdit* faderText_ = nullptr;
  setup_windows::SwitchLabel* mute_ = nullptr;
  QLabel* muteShape_ = nullptr;
  setup_windows::SwitchLabel* titleMute_ = nullptr;
  setup_windows::SwitchLabel *close_ = nullptr, *collapse_ = nullptr, *settings_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  std::map<int, RowParts> rows_;
  std::unique_ptr<shell::MeterView> meters_;
};
