/*
 * Runs the user's choices for a channel copy and hands the confirmed ones to CopyChannelSettings.
 * The clicks change the selection state first, and the Show helpers then derive the public button
 * fields from it. Source and destinations are indices within the current side and are shared by
 * both sides, whereas the parameter choice is remembered per side. Load must run before the window
 * is used, since it fills the captions and channel counts. ClickCopy checks the selection and
 * locks before it asks, so a refusal copies nothing.
 */
#include "blocks/copy_dialog.h"

#include "blocks/common.h"
#include "link/image/access.h"
#include "link/image/state.h"
#include "link/transport/model_table.h"
#include "platform/gui/gui.h"
#include "tables/name_tables.h"
#include "ui/common/masks.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }

// A lock counts only while the admin program is not open for the slot.
bool Locked(std::int16_t slot, int item) {
  return IsFunctionLocked(slot, std::int16_t(item)) == 1 && IsAdminProgramOpen(slot) != 1;
}

}  // namespace

CopyChannelDialog::CopyChannelDialog(std::int16_t slot) : slot_(slot) {}

QString CopyChannelDialog::Letter(int i) const {
  // Outputs follow the four inputs in the letter table, so output index 0 reads entry 4.
  return ChannelLetters[std::size_t(inOutSel_ == 0 ? i : i + 4)];
}

void CopyChannelDialog::Load() {
  namesIn_ = {T("StrGAIN"), MuteText, T("StrPOLARITY"), T("StrDELAY"), T("StrGATE"), T("StrLOUDNESSFILTER"),
              T("StrEQUALIZER"), T("StrRMSCOMPRESSOR")};
  namesOut_ = {T("StrGAIN"), MuteText, T("StrPOLARITY"), T("StrDELAY"), T("StrOUTMODE"), T("StrRMSCOMPRESSOR"),
               T("StrPEAKLIMITER"), T("StrHARDLIMITER")};
  // An unknown count falls back to the full 4 inputs or 8 outputs. The upper limits keep later
  // loops inside the eight-element button arrays.
  nrInputs_ = std::clamp<int>(GetInputCount(slot_).value_or(4), 0, 4);
  nrOutputs_ = std::clamp<int>(GetOutputCount(slot_).value_or(8), 0, 8);
  inOut[0].caption = T("StrINPUT");
  inOut[1].caption = T("StrOUTPUT");
  for (int i = 0; i < 8; ++i) {
    src[std::size_t(i)].caption = dst[std::size_t(i)].caption = ChannelLetters[std::size_t(i)];
    en[std::size_t(i)].caption = namesIn_[std::size_t(i)];
  }
  cmd[0].caption = T("StrCOPY");
  cmd[1].caption = T("StrCANCEL");
  // Both stores must be cleared before SetInOut, which reloads paramSel_ from one of them. The
  // destination choice is not reset here.
  paramSelIn_ = {};
  paramSelOut_ = {};
  SetInOut(inOutSel_);
  labelCopyChannel = T("StrCOPYCHANNEL");
  labelSource = T("StrSOURCE");
  labelDest = T("StrDEST");
  labelParameters = T("StrPARAMETERS");
  title = T("StrCOPY");
}

// Replaces the generic EQ or output mode name with the source channel's current mode, so the
// caption depends on both side and source and must be refreshed when either changes.
void CopyChannelDialog::RefreshModeCaption() {
  if (!IsSlot(slot_)) return;
  const ProgramRecord& p = Prg(slot_);
  if (inOutSel_ == 0) namesIn_[6] = Entry(EqInputModeTexts, p.InpEqMode(Clamped(srcSel_, 0, 3)));
  else namesOut_[4] = Entry(OutModeNames, p.OutXoverMode(Clamped(srcSel_, 0, 7)));
}

// A value other than 1 selects the inputs. The source index is kept if the new side has it: output
// index 2 becomes input index 2, but index 6 falls back to 0 with four inputs.
void CopyChannelDialog::SetInOut(int side) {
  inOutSel_ = side == 1 ? 1 : 0;
  inOut[0].status = inOutSel_ == 0 ? 1 : 0;
  inOut[1].status = inOutSel_ == 1 ? 1 : 0;
  const int n = Count();
  if (srcSel_ > n - 1) srcSel_ = 0;
  RefreshModeCaption();
  // Destinations without a button on this side are dropped, so a hidden one cannot stay chosen.
  // Lower indices carry over: from outputs 1 and 6, only 1 survives a switch to four inputs.
  for (int i = n; i < 8; ++i) dstSel_[std::size_t(i)] = 0;
  ShowChannelButtons();
  // Must precede the loop below, because ShowParamButton writes paramSel_ back into the side's
  // store and would otherwise overwrite it with the other side's choice.
  paramSel_ = inOutSel_ == 0 ? paramSelIn_ : paramSelOut_;
  for (int i = 0; i < 8; ++i) ShowParamButton(i);
}

void CopyChannelDialog::ShowChannelButtons() {
  const int n = Count();
  for (int i = 0; i < 8; ++i) {
    CopyButton& s = src[std::size_t(i)];
    s.visible = i < n;
    s.status = i == srcSel_ ? 1 : 0;
    s.caption = Letter(i);
    dst[std::size_t(i)].visible = i < n;
    ShowDstButton(i);
  }
}

void CopyChannelDialog::ShowDstButton(int i) {
  CopyButton& d = dst[std::size_t(i)];
  // The source shows as not chosen, but its stored flag is kept and reappears once another source
  // is picked.
  d.status = i == srcSel_ ? 0 : dstSel_[std::size_t(i)];
  d.caption = Letter(i);
}

// Besides drawing, this saves the choice in the current side's store, which is how it survives a
// change of side.
void CopyChannelDialog::ShowParamButton(int i) {
  CopyButton& e = en[std::size_t(i)];
  e.status = paramSel_[std::size_t(i)];
  e.caption = ParamName(inOutSel_, i);
  (inOutSel_ == 0 ? paramSelIn_ : paramSelOut_)[std::size_t(i)] = paramSel_[std::size_t(i)];
}

void CopyChannelDialog::SetSrc(int index) {
  srcSel_ = index;
  // The name has to be renewed before ShowParamButton copies it into the button: group 6 for
  // inputs, group 4 for outputs.
  RefreshModeCaption();
  ShowParamButton(inOutSel_ == 0 ? 6 : 4);
  ShowChannelButtons();
}

void CopyChannelDialog::ClickInOut(int index) {
  // Refusing before SetInOut leaves side, source and choices untouched. A nonzero AdminMode lifts
  // the output lock.
  if (index == 1 && IsSlot(slot_)) {
    const DeviceHeader& h = HeaderTable[std::size_t(slot_)];
    const bool outputsLocked = TestMaskBit(15, 0, 0, h.HdrUserLockMask(0), h.HdrUserLockMask(1)) == 1;
    if (outputsLocked && Fir(slot_).AdminMode == 0) {
      gui::MsgBox(T("StrOutputchannelsareLocked"), T("StrCOPY"), gui::Icon::Exclamation);
      return;
    }
  }
  if (index != inOutSel_ && (index == 0 || index == 1)) SetInOut(index);
}

void CopyChannelDialog::ClickSrc(int index) {
  if (index >= 0 && index < Count() && index != srcSel_) SetSrc(index);
}

void CopyChannelDialog::ClickDst(int index) {
  if (index < 0 || index >= Count() || index == srcSel_) return;
  dstSel_[std::size_t(index)] = std::int16_t(1 - dstSel_[std::size_t(index)]);
  ShowDstButton(index);
}

void CopyChannelDialog::ClickEn(int index) {
  if (index < 0 || index > 7) return;
  paramSel_[std::size_t(index)] = std::int16_t(1 - paramSel_[std::size_t(index)]);
  ShowParamButton(index);
}

// Works on the current paramSel_, so the channel must belong to the side shown. Groups that are
// not chosen are never marked.
void CopyChannelDialog::CheckLockedParam(std::int16_t slot, std::int16_t channel) {
  paramLocked_ = {};
  // The first number is the parameter group, the second the lock item, and the two orders differ:
  // output compressor is group 5 but item 1. Only the EQ group is checked for inputs, and output
  // mute has no lock item.
  const auto mark = [&](int element, int item) {
    if (paramSel_[std::size_t(element)] == 1 && Locked(slot, item)) paramLocked_[std::size_t(element)] = 1;
  };
  if (IsInput(channel)) {
    mark(6, 7);
  } else if (IsOutput(channel)) {
    mark(6, 0);
    mark(5, 1);
    mark(7, 2);
    mark(4, 3);
    mark(3, 4);
    // Gain and polarity share one lock item: either chosen marks both.
    if ((paramSel_[0] == 1 || paramSel_[2] == 1) && Locked(slot, 5)) paramLocked_[0] = paramLocked_[2] = 1;
  }
}

void CopyChannelDialog::ClickCopy() {
  const QString cantCopy = T("StrCantCopy");
  if (std::find(paramSel_.begin(), paramSel_.end(), 1) == paramSel_.end()) {
    gui::MsgBox(T("StrPleaseselectaparameter"), cantCopy, gui::Icon::Exclamation);
    return;
  }
  const int n = Count();
  bool anyDestination = false;
  // The source's own flag may still be set from earlier, so it does not count as a destination.
  for (int i = 0; i < n; ++i) anyDestination |= dstSel_[std::size_t(i)] == 1 && i != srcSel_;
  if (!anyDestination) {
    gui::MsgBox(T("StrPleaseselectadestinationchannel"), cantCopy, gui::Icon::Exclamation);
    return;
  }
  // Turns an index within the side into a channel number: output index 2 becomes channel 6.
  const int offset = inOutSel_ == 0 ? 0 : 4;
  CheckLockedParam(slot_, std::int16_t(srcSel_ + offset));
  if (inOutSel_ == 0) {
    if (paramLocked_[6] == 1) {
      gui::MsgBox(namesIn_[6] + QStringLiteral("\r\nLocked"), cantCopy, gui::Icon::Exclamation);
      return;
    }
  } else {
    // One locked group refuses the whole copy instead of being left out, and the message names
    // every marked group.
    QString text = T("StrThefollowingparameter") + QLatin1Char(' ');
    bool any = false;
    for (int i = 0; i < 8; ++i)
      if (paramLocked_[std::size_t(i)] == 1) {
        text += namesOut_[std::size_t(i)] + QStringLiteral(", ");
        any = true;
      }
    if (any) {
      gui::MsgBox(text + T("Strarelocked"), cantCopy, gui::Icon::Exclamation);
      return;
    }
  }
  const QString confirm = T(inOutSel_ == 0 ? "StrCopyInput" : "StrCopyOutput");
  if (gui::MsgBox(T("StrAreyuoSure"), confirm, gui::Icon::Question, gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes) return;
  // The callback runs before and after the loop so that the window can show the button as pressed
  // while the copies are made.
  cmd[0].status = 1;
  if (CopyStatusChanged) CopyStatusChanged();
  for (int i = 0; i < n; ++i)
    if (dstSel_[std::size_t(i)] == 1 && i != srcSel_)
      CopyChannelSettings(slot_, std::int16_t(srcSel_ + offset), std::int16_t(i + offset), paramSel_);
  cmd[0].status = 0;
  if (CopyStatusChanged) CopyStatusChanged();
}

}  // namespace blocks
