#pragma once
// The copy-channel window: INPUT or OUTPUT, one source, any destinations and the
// parameter groups, COPY and CANCEL. Its logic is blocks::CopyChannelDialog; the window
// shows its buttons and forwards the clicks.

#include <QDialog>
#include <array>
#include <cstdint>

#include "blocks/copy_dialog.h"

class QLabel;
class UCButton;

class FrmCopyCh : public QDialog {
  Q_OBJECT
 public:
  // Works on the slot (the editor's CurrentDevice) until it closes.
  explicit FrmCopyCh(std::int16_t slot, QWidget* parent = nullptr);
  ~FrmCopyCh() override;

  // Shown modally on CurrentDevice; returns when the user cancels.
  static void ShowModal(QWidget* parent);

  blocks::CopyChannelDialog& Logic() { return logic_; }
  // The buttons by the window's names, for tests and the gallery.
  UCButton* InOut(int i) const { return inOut_[std::size_t(i)]; }
  UCButton* Src(int i) const { return src_[std::size_t(i)]; }
  UCButton* Dst(int i) const { return dst_[std::size_t(i)]; }
  UCButton* En(int i) const { return en_[std::size_t(i)]; }
  UCButton* Cmd(int i) const { return cmd_[std::size_t(i)]; }

 private:
  void Show();

  blocks::CopyChannelDialog logic_;
  std::array<UCButton*, 2> inOut_{}, cmd_{};
  std::array<UCButton*, 8> src_{}, dst_{}, en_{};
  std::array<QLabel*, 4> titles_{};
};
