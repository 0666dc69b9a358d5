#pragma once
// The add-device window: model, link kind and RS-485 id or IP address of a processor
// entered by hand. The opener sets AddDeviceSlot and AddDeviceResult = 0, runs exec(), and
// on AddDeviceResult -1 gives the slot a cell and shows its tile.

#include <QDialog>
#include <array>
#include <cstdint>

class QLineEdit;
class QRadioButton;
class QWidget;
class UCCombo;
class UCButton;

class FrmAddDevice : public QDialog {
  Q_OBJECT
 public:
  explicit FrmAddDevice(QWidget* parent = nullptr);
  ~FrmAddDevice() override;

  // The open window, or nullptr (for the main window's shared pop-up dispatch).
  static FrmAddDevice* Current();

  // Picks in the model list (PopupMenuKind 0) and in the id list (PopupMenuKind 1).
  void DeviceListItemSelected(int item);
  void DeviceListItemID(int item);
  void ShowLinkKind(int kind);

  // For tests and the gallery.
  std::int16_t Rs485Id() const { return id_; }
  QLineEdit* IpBox(int i) const { return ip_[std::size_t(i)]; }
  void ClickOption(int k);
  void ClickAdd();
  void ClickCancel();
  bool IdBoxVisible() const;
  bool IpEntryVisible() const;
  QString ModelCaption() const;
  QString IdCaption() const;

 private:
  void OpenModelList();
  void OpenIdList();

  std::int16_t id_ = 1;
  UCCombo* comboDev_ = nullptr;
  UCCombo* comboId_ = nullptr;
  std::array<QRadioButton*, 3> option_{};
  std::array<QLineEdit*, 4> ip_{};
  QWidget* ipFrame_ = nullptr;
  UCButton* btnAdd_ = nullptr;
  UCButton* btnCancel_ = nullptr;
};
