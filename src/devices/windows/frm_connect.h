#pragma once
// The connect window: read from or load to the device, OK runs the connection sequence
// for ConnectSlot (ConnectSingleMode -1) or every known device not yet connected. The
// callers set ConnectSingleMode and ConnectSlot and hold LinkTaskBusy, PollingPaused and
// ModalBusy at -1 around exec().

#include <QDialog>
#include <array>
#include <cstdint>

class QRadioButton;
class QLabel;

class FrmConnect : public QDialog {
  Q_OBJECT
 public:
  explicit FrmConnect(QWidget* parent = nullptr);
  ~FrmConnect() override;

  static bool SendConnectDevice(std::int16_t& slot);
  static bool writeAllParameter(std::int16_t& slot);
  static void StoreParameterOfTheGroup(std::int16_t& slot);

  // For tests and the gallery: the option (1 read, 0 load) and the buttons (0 OK, 1 Cancel).
  void ClickOption(int i);
  void ClickButton(int i);
  bool ReadSelected() const;

 protected:
  // Return and Enter are OK, Escape is Cancel: the buttons are drawn labels, not push buttons.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::array<QRadioButton*, 2> option_{};
  std::array<QLabel*, 2> button_{};
};
