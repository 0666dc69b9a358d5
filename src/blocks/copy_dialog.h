#pragma once
// The logic of the copy-channel window: the side, source, destinations and parameter
// groups the user picks, the refusals, and the copy loop. The window shows `Buttons()`
// and forwards its clicks; everything else happens here.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "blocks/channel_copy.h"

namespace blocks {

struct CopyButton {
  bool visible = true;
  int status = 0;  // 1 chosen
  QString caption;
};

class CopyChannelDialog {
 public:
  // Works on the slot throughout (the editor's CurrentDevice). A new window starts on the
  // INPUT side with source A and no destination chosen.
  explicit CopyChannelDialog(std::int16_t slot);

  // The window's load: captions, channel counts, both sides' parameter choice cleared.
  void Load();

  void ClickInOut(int index);
  void ClickSrc(int index);
  void ClickDst(int index);
  void ClickEn(int index);
  // COPY: the refusals, the confirmation, then one copy per chosen destination.
  void ClickCopy();

  void SetInOut(int side);
  void SetSrc(int index);
  // Marks the chosen groups that the user may not copy from the channel.
  void CheckLockedParam(std::int16_t slot, std::int16_t channel);

  std::int16_t Slot() const { return slot_; }
  int InOutSel() const { return inOutSel_; }
  int SrcSel() const { return srcSel_; }
  int Count() const { return inOutSel_ == 0 ? nrInputs_ : nrOutputs_; }
  const std::array<std::int16_t, 8>& DstSel() const { return dstSel_; }
  const CopyGroups& ParamSel() const { return paramSel_; }
  const std::array<std::int16_t, 8>& ParamLocked() const { return paramLocked_; }
  const QString& ParamName(int side, int i) const {
    return side == 0 ? namesIn_[std::size_t(i)] : namesOut_[std::size_t(i)];
  }

  // What the buttons show.
  std::array<CopyButton, 2> inOut, cmd;  // cmd: 0 COPY, 1 CANCEL
  std::array<CopyButton, 8> src, dst, en;
  QString title, labelCopyChannel, labelSource, labelDest, labelParameters;

  // Called when the COPY button's status changes (the window repaints it).
  std::function<void()> CopyStatusChanged;

 private:
  void RefreshModeCaption();
  void ShowChannelButtons();
  void ShowDstButton(int index);
  void ShowParamButton(int index);
  QString Letter(int i) const;

  std::int16_t slot_;
  int inOutSel_ = 0;
  int srcSel_ = 0;
  std::array<std::int16_t, 8> dstSel_{};
  CopyGroups paramSel_{}, paramSelIn_{}, paramSelOut_{};
  std::array<std::int16_t, 8> paramLocked_{};
  int nrInputs_ = 4, nrOutputs_ = 8;
  std::array<QString, 8> namesIn_, namesOut_;
};

}  // namespace blocks
