#pragma once
// A device tile on the main window: model picture, name (drag it to move the tile), link
// text, ON-LINE / OFF-LINE (click to connect or disconnect), information list, editor,
// remove and one mute image per channel. One tile per slot in use.

#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;

class FrmDevice : public QWidget {
  Q_OBJECT
 public:
  // Use ShowDeviceTile(slot) (devices/device_slots.h); tiles are made by the hooks that
  // InstallDeviceWindows installs.
  explicit FrmDevice(QWidget* parent);
  ~FrmDevice() override;

  std::int16_t Slot() const { return slot_; }
  std::int32_t Handle() const { return handle_; }
  void RefreshLanguage(std::int16_t slot);
  // Redraws everything from devices::TileViews[slot].
  void Refresh();

  // For tests: the tile's clickable parts.
  QLabel* NameLabel() const { return name_; }
  QLabel* ConnectLabel() const { return connect_; }
  QWidget* AboutImage() const { return about_; }
  QWidget* EditImage() const { return edit_; }
  QWidget* RemoveImage() const { return remove_; }
  QWidget* DeviceImage() const { return device_; }
  QWidget* MuteImage(int ch) const { return mute_[std::size_t(ch)]; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void Load();
  void ConnectClicked();
  void ShowInfo();

  std::int16_t slot_ = 0;
  std::int32_t handle_ = 0;
  bool dragging_ = false;
  QPoint dragStart_;
  QLabel* name_ = nullptr;
  QLabel* connect_ = nullptr;
  QLabel* ip_ = nullptr;
  // The serial link and COM number that ip_'s tool tip was made for (listing the ports is slow).
  int tipKind_ = -1, tipPort_ = -1;
  QWidget* about_ = nullptr;
  QWidget* edit_ = nullptr;
  QWidget* remove_ = nullptr;
  QWidget* device_ = nullptr;
  std::array<QWidget*, 12> mute_{};
};

// The tile window of a slot, or nullptr.
FrmDevice* DeviceTile(std::int16_t slot);
