/*
 * Holds the settings window's working copies of one slot's LAN, bus id, name, recall, output, lock
 * and password values. The Init functions load them from the local images, the Click and Change
 * functions edit them, and Tick compares them with the stored values to set PageDirty and the
 * blinking Apply lights. Apply acts on the flags left by the last Tick, writes the header or
 * program image and then sends it to the device, while Cancel reloads a page. Group reset stands
 * apart: it has no dirty flag and acts at once after a confirmation.
 */
#include "setup/settings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "blocks/common.h"
#include "blocks/levels.h"
#include "blocks/view.h"
#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "link/blocks.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "link/image/text.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/gui/gui.h"
#include "setup/access.h"
#include "setup/texts.h"
#include "ui/common/hook.h"
#include "ui/common/numbers.h"
#include "devices/state.h"
#include "ui/language/language.h"

namespace setup {

// While this is null, RefreshFormSettings does nothing.
SettingsPages* OpenSettings = nullptr;

// The slot argument is not used: the open window refreshes for the slot it was loaded with.
void RefreshFormSettings(std::int16_t) {
  if (OpenSettings) OpenSettings->Refresh();
}

namespace {

void Warn(const QString& text, const QString& title) {
  gui::MsgBox(text, title, gui::Icon::Exclamation);
}
DeviceHeader& H(std::int16_t slot) { return HeaderTable[std::size_t(slot)]; }
DeviceRecord& D(std::int16_t slot) { return DeviceTable[std::size_t(slot)]; }

// A whole number typed into a box; empty, signs alone and anything else are no number.
std::optional<int> WholeNumber(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Sends what the header image already holds, so the caller must store the new value there first.
void WriteByte(std::int16_t slot, int address) {
  const std::uint8_t b = H(slot)[address];
  WriteDeviceBlock(slot, address, 1, &b);
}

}  // namespace

// The channel counts must be set before Refresh, because InitLabels and InitGroupReset loop over
// them.
void SettingsPages::Load(std::int16_t slot) {
  slot_ = slot;
  InputCount = InputCountOf(slot);
  OutputCount = OutputCountOf(slot);
  PageDirty.fill(0);
  ApplyLit.fill(false);
  BlinkPhase = 0;
  Refresh();
  CurrentPage = PageNone;
  ShowPage(PageLabels);
}

// Reloads every page, so edits not yet applied are lost, password boxes included. For a connected
// device InitLANPar also sends a read command.
void SettingsPages::Refresh() {
  InitLANPar();
  InitRS485Id();
  InitLabels();
  InitGroupReset();
  InitRecallMode();
  InitOutputPar();
  InitUser();
  InitPasswords(0);
  InitPasswords(1);
}

bool SettingsPages::ShowPage(int index) {
  if (index >= 8) return false;
  if (index != CurrentPage) CurrentPage = index;
  return true;
}

// Tells whether a page's working copy differs from what is stored. Flag 1 has a side effect: it
// rebuilds OutNameChanged, which ApplyLabels uses later.
bool SettingsPages::Differs(int flag) {
  const DeviceHeader& h = H(slot_);
  switch (flag) {
    case 0: {
      if (LanMode != h.HdrLanMode()) return true;
      for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 4; ++i) {
          // A box without a number counts as a change, so Apply can reach CheckLANPar and its
          // message.
          const auto v = WholeNumber(LanBox[std::size_t(row)][std::size_t(i)]);
          if (!v || *v != NewLanPar[std::size_t(row * 4 + i)]) return true;
        }
      return false;
    }
    case 1: {
      OutNameChanged.fill(false);
      bool d = NameBox[0].trimmed() != ShownNames[0];
      for (int i = 0; i < InputCount; ++i)
        d = d || NameBox[std::size_t(1 + i)].trimmed() != ShownNames[std::size_t(1 + i)];
      // This loop does not stop at the first difference, because each output needs its own changed
      // flag.
      for (int o = 0; o < OutputCount; ++o)
        if (NameBox[std::size_t(5 + o)].trimmed() != ShownNames[std::size_t(5 + o)])
          OutNameChanged[std::size_t(o)] = d = true;
      return d;
    }
    case 2: return RecallModeByte != h.HdrRecallOptions();
    case kApplyUserLocks: return UserLockMask != (h.HdrUserLockMask(0) << 8 | h.HdrUserLockMask(1));
    case 3: return !PasswordBox[0].isEmpty() || !PasswordBox[1].isEmpty();
    case 4: return !PasswordBox[2].isEmpty() || !PasswordBox[3].isEmpty();
    case 5: return NewRS485Id != h.HdrBusId();
    case 6: return PreventClipByte != h.HdrPreventClip();
    default: return false;
  }
}

// A dirty flag's light takes the current phase and then flips it: with one dirty flag and phase 0
// the ticks give off, on, off. A flag that is not dirty goes dark at once.
void SettingsPages::Blink(int index) {
  if (PageDirty[std::size_t(index)] == -1) {
    ApplyLit[std::size_t(index)] = BlinkPhase == 1;
    BlinkPhase = std::int16_t(1 - BlinkPhase);
  } else {
    ApplyLit[std::size_t(index)] = false;
  }
}

// The page number doubles as the flag number, except on the user page, which watches the locks and
// flag 3. Pages from PageGroupReset up have nothing to watch, and flags of pages not shown keep
// their last value.
void SettingsPages::Tick() {
  if (CurrentPage < 0 || CurrentPage >= PageGroupReset) return;
  const int page = CurrentPage;
  std::vector<int> flags = page == PageUser ? std::vector<int>{kApplyUserLocks, 3} : std::vector<int>{page};
  for (int f : flags) PageDirty[std::size_t(f)] = Differs(f) ? -1 : 0;
  for (int f : flags) Blink(f);
}

// Uses PageDirty as the last Tick left it and does not compare again.
void SettingsPages::Apply(int index) {
  if (index < 0 || index > 20) return;
  const bool dirty = PageDirty[std::size_t(index)] == -1;
  switch (index) {
    case 0:
      // CheckLANPar shows its own message, so it runs only when the page is dirty and may be
      // edited.
      if (dirty && LanEditable && CheckLANPar() == 0) ApplyLANPar();
      break;
    case 1:
      if (dirty && CheckNames()) ApplyLabels();
      break;
    case 2:
      if (dirty) ApplyRecallMode();
      break;
    case 3:
    case 4:
      if (dirty) ApplyPassword(index - 3);
      break;
    case 5:
      // Both refusals come before the dirty test, so they warn even when the id was not changed.
      // Over an RS-485 link the choice is put back to the stored id; for an id already in use it
      // stays as selected.
      if (D(slot_).LinkKind == LinkKindRs485) {
        Warn(T("StrCantupdateRS485ID") + QStringLiteral("\r\n") + T("StrChangingonlyinUSBorTCPIPmode"),
             T("StrAPPLY"));
        InitRS485Id();
      } else if (IsRs485IdUsed(NewRS485Id)) {
        Warn(T("StrCantupdateRS485ID") + QStringLiteral("\r\n") + T("StrTheIdselectedisalreadyused"),
             T("StrAPPLY"));
      } else if (dirty) {
        ApplyRS485Id();
      }
      break;
    case 6:
      if (dirty) ApplyOutputPar();
      break;
    case kApplyUserLocks:
      if (dirty) ApplyUserLocks();
      break;
    default: break;
  }
}

// Acts only on a dirty page. The password and lock cases return without touching PageDirty, which
// Tick works out again from the restored values.
void SettingsPages::Cancel(int index) {
  if (index < 0 || index > 20 || PageDirty[std::size_t(index)] != -1) return;
  switch (index) {
    case 0: InitLANPar(); break;
    case 1: InitLabels(); break;
    case 2: InitRecallMode(); break;
    case 3: InitPasswords(0); return;
    case 4: InitPasswords(1); return;
    case 5: InitRS485Id(); break;
    case 6: InitOutputPar(); break;
    case kApplyUserLocks: InitUser(); return;
    default: return;
  }
  PageDirty[std::size_t(index)] = 0;
}

// ---- LAN ----

void SettingsPages::InitLANPar() {
  const DeviceHeader& h = H(slot_);
  // Over a TCP link the page can be viewed but Apply refuses to write it.
  LanEditable = D(slot_).LinkKind != LinkKindTcp;
  // An off-line device answers nothing: the current boxes stay blank rather than show
  // another device's last reply.
  CurrentLanKnown = false;
  // Connected is tested again after the command, because the reply counts only if the device is
  // still connected afterwards.
  if (D(slot_).Connected == -1 && SendDeviceCommand(slot_, CmdReadLanParams) == 0 &&
      D(slot_).Connected == -1) {
    // The twelve values start at byte 4 of the reply. They are copied at once because ReplyBuffer
    // is shared and a later command may overwrite it.
    for (int k = 0; k < 12; ++k) CurrentLanPar[std::size_t(k)] = ReplyBuffer[std::size_t(4 + k)];
    CurrentLanKnown = true;
  } else {
    CurrentLanPar.fill(0);
  }
  LanMode = h.HdrLanMode();
  // Header bytes 26..29 hold the address, 30..33 the subnet mask and 34..37 the gateway, the same
  // order as the three rows of boxes.
  for (int k = 0; k < 12; ++k) NewLanPar[std::size_t(k)] = h[26 + k];
  ShowLANPar();
}

// Columns 0..3 are the new values and columns 4..7 the device's current ones. Row 2, column 1
// shows NewLanPar[9], and column 5 beside it shows CurrentLanPar[9].
void SettingsPages::ShowLANPar() {
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 4; ++i) {
      const std::size_t k = std::size_t(row * 4 + i);
      LanBox[std::size_t(row)][std::size_t(i)] = QString::number(NewLanPar[k]);
      LanBox[std::size_t(row)][std::size_t(4 + i)] =
          CurrentLanKnown ? QString::number(CurrentLanPar[k]) : QString();
    }
}

// Redrawing the boxes from NewLanPar drops octets typed since the last load or apply, because
// ChangeOctet stores them only in LanBox.
void SettingsPages::ClickLanMode(int mode) {
  LanMode = std::uint8_t(mode == 1 ? 1 : 0);
  ShowLANPar();
}

// Limits an octet as it is typed. Mask octets take 0..255; in the address and gateway rows the
// first takes 1..223 and the last 1..254. So 300 becomes 223 in the first box, 255 in a middle one
// and 254 in the last.
void SettingsPages::ChangeOctet(int row, int index, const QString& text) {
  if (row < 0 || row > 2 || index < 0 || index > 7) return;
  QString& box = LanBox[std::size_t(row)][std::size_t(index)];
  const auto v = WholeNumber(text);
  if (!v) {
    box.clear();
    return;
  }
  int x = *v;
  if (row == 1) {
    x = std::clamp(x, 0, 255);
  } else if (index == 0) {
    x = x <= 0 ? 1 : (x >= 224 ? 223 : x);
  } else if (index == 1 || index == 2) {
    x = std::clamp(x, 0, 255);
  } else if (index == 3) {
    x = x <= 0 ? 1 : (x >= 255 ? 254 : x);
  }
  // An accepted number keeps the typed text; only a limited one is rewritten.
  box = x == *v ? text : QString::number(x);
}

// Checks only that each box holds a number; the ranges rest on ChangeOctet. The octet is the outer
// loop, so a missing first gateway octet is reported before a missing last address octet.
std::int16_t SettingsPages::CheckLANPar() {
  static const char* kMessages[3] = {"StrPleaseinputacorrectipaddress",
                                     "StrPleaseinputacorrectSubnetMask", "StrPleaseinputacorrectGateway"};
  for (int i = 0; i < 4; ++i)
    for (int row = 0; row < 3; ++row)
      if (!WholeNumber(LanBox[std::size_t(row)][std::size_t(i)])) {
        Warn(T(kMessages[row]), T("StrAPPLY"));
        return -1;
      }
  return 0;
}

// Expects CheckLANPar to have passed, otherwise an empty box would become 0. The header is filled
// completely before the first command, because the commands take their arguments from it.
void SettingsPages::ApplyLANPar() {
  DeviceHeader& h = H(slot_);
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 4; ++i)
      NewLanPar[std::size_t(row * 4 + i)] =
          std::uint8_t(WholeNumber(LanBox[std::size_t(row)][std::size_t(i)]).value_or(0));
  for (int k = 0; k < 12; ++k) h[26 + k] = NewLanPar[std::size_t(k)];
  h.HdrLanMode() = LanMode;
  LastLinkResult = SendDeviceCommand(slot_, CmdSetSubnetMask, h[30], h[31], h[32], h[33]);
  LastLinkResult = SendDeviceCommand(slot_, CmdSetGateway, h[34], h[35], h[36], h[37]);
  LastLinkResult = SendDeviceCommand(slot_, CmdSetIpAddress, h[26], h[27], h[28], h[29], h[25]);
}

// ---- RS-485 ----

void SettingsPages::InitRS485Id() {
  NewRS485Id = H(slot_).HdrBusId();
  ShowRS485Id();
}
void SettingsPages::ShowRS485Id() {
  CurrentIdText = FormatTwoDigits(H(slot_).HdrBusId());
  NewIdText = FormatTwoDigits(NewRS485Id);
}
// Keeps the choice in 1..32, so 0 becomes 1 and 40 becomes 32. Nothing is stored until
// ApplyRS485Id.
void SettingsPages::UpDown(int value) {
  NewRS485Id = std::uint8_t(std::clamp(value, 1, 32));
  ShowRS485Id();
}
void SettingsPages::ApplyRS485Id() {
  H(slot_).HdrBusId() = NewRS485Id;
  WriteByte(slot_, 38);
  ShowRS485Id();
}

// ---- LABELS ----

void SettingsPages::InitLabels() {
  // Box 0 is the device, 1..4 the inputs and 5..12 the outputs, while the name functions number
  // the outputs from 4. ShownNames keeps the loaded text that Differs compares with; boxes of
  // channels the device lacks stay empty.
  NameBox.fill(QString());
  ShownNames.fill(QString());
  NameBox[0] = ShownNames[0] = GetDeviceName(slot_);
  for (int i = 0; i < InputCount; ++i)
    NameBox[std::size_t(1 + i)] = ShownNames[std::size_t(1 + i)] = GetChannelName(slot_, std::int16_t(i));
  for (int o = 0; o < OutputCount; ++o)
    NameBox[std::size_t(5 + o)] = ShownNames[std::size_t(5 + o)] =
        GetChannelName(slot_, std::int16_t(4 + o));
}

void SettingsPages::KeyPressName(int box, char16_t key) {
  if (box >= 0 && box < 13 && key > 127) NameBox[std::size_t(box)].clear();
}

// Looks at the first character only; the rest of the text is judged by CheckNames when it is
// applied.
void SettingsPages::ChangeName(int box, const QString& text) {
  if (box < 0 || box >= 13) return;
  NameBox[std::size_t(box)] = !text.isEmpty() && text[0].unicode() > 127 ? QString() : text;
}

// Stops at the first bad name, so one message appears. A name of blanks alone counts as empty, and
// only channels the device has are checked.
bool SettingsPages::CheckNames() {
  auto check = [](const QString& name) {
    QString t = name;
    while (!t.isEmpty() && t[0].isSpace()) t.remove(0, 1);
    if (t.isEmpty()) {
      Warn(QStringLiteral("Please input a name"), QStringLiteral("Can't APPLY"));
      return false;
    }
    if (!image::IsDeviceText(t)) {
      Warn(QStringLiteral("Some symbols are not admitted"), QStringLiteral("Can't APPLY"));
      return false;
    }
    return true;
  };
  if (!check(NameBox[0])) return false;
  for (int i = 0; i < InputCount; ++i)
    if (!check(NameBox[std::size_t(1 + i)])) return false;
  for (int o = 0; o < OutputCount; ++o)
    if (!check(NameBox[std::size_t(5 + o)])) return false;
  return true;
}

void SettingsPages::ApplyLabels() {
  // The device name is cut to 16 characters and the channel names to 6, the sizes of the blocks
  // written below.
  QString name = NameBox[0].trimmed().left(16);
  SetDeviceName(slot_, name);
  ShownNames[0] = name;
  WriteDeviceBlock(slot_, 3, 16, &H(slot_)[3]);
  RefreshDeviceName(slot_);
  hook::Need(devices::Hooks.AutoUpdate.RefreshEditorCaption)(slot_);
  ProgramRecord& p = ProgramTable[std::size_t(slot_)];
  std::vector<std::uint8_t> block;
  for (int i = 0; i < InputCount; ++i) {
    const QString t = NameBox[std::size_t(1 + i)].trimmed().left(6);
    SetChannelName(slot_, t, std::int16_t(i));
    ShownNames[std::size_t(1 + i)] = t;
    // The bytes are read back from the program image after SetChannelName, so the block carries
    // the stored form of the name. All inputs go out in one write: four inputs make 24 bytes.
    for (int k = 0; k < 6; ++k) block.push_back(p.InpName(i, k));
  }
  WriteDeviceBlock(slot_, 192 + prg::InpName.ImageOffset, block);
  block.clear();
  for (int o = 0; o < OutputCount; ++o) {
    const QString t = NameBox[std::size_t(5 + o)].trimmed().left(6);
    SetChannelName(slot_, t, std::int16_t(4 + o));
    ShownNames[std::size_t(5 + o)] = t;
    for (int k = 0; k < 6; ++k) block.push_back(p.OutName(o, k));
  }
  WriteDeviceBlock(slot_, 192 + prg::OutName.ImageOffset, block);
  for (int o = 0; o < OutputCount; ++o) {
    // Only renamed outputs get their preset flagged as changed. Clearing the entry keeps a second
    // Apply from flagging it again.
    if (!OutNameChanged[std::size_t(o)]) continue;
    OutNameChanged[std::size_t(o)] = false;
    blocks::MarkOutPresetChanged(slot_, 4 + o);
    std::uint8_t& flag = p.OutPreset(o, 0);
    flag = std::uint8_t(flag | 2);
    // The preset records are 17 bytes apart, so output 3 lies 51 bytes after output 0.
    WriteDeviceBlock(slot_, 192 + prg::OutPreset.ImageOffset + 17 * o, 1, &flag);
  }
  blocks::View().RefreshChannelNames(slot_);
}

// ---- RECALL MODE, OUTPUT ----

void SettingsPages::InitRecallMode() { RecallModeByte = H(slot_).HdrRecallOptions(); }

// Bit 3 overrides bit 2. Clicking 2 while 3 is set swaps them, 0x08 becoming 0x04; any other click
// just toggles its bit, so clicking 3 on 0x04 gives 0x0C.
void SettingsPages::ClickRecallMode(int bit) {
  if (bit != 0 && bit != 2 && bit != 3 && bit != 4) return;
  if (bit == 2 && (RecallModeByte & 8)) RecallModeByte = std::uint8_t((RecallModeByte & ~8) | 4);
  else RecallModeByte = std::uint8_t(RecallModeByte ^ (1 << bit));
}

bool SettingsPages::RecallSwitchLit(int bit) const {
  const bool muteOutputs = RecallModeByte & 8;
  // With 0x0C only switch 3 is lit: bit 2 is still stored but stays dark under bit 3.
  if (bit == 2) return !muteOutputs && (RecallModeByte & 4);
  return (RecallModeByte >> bit) & 1;
}

void SettingsPages::ApplyRecallMode() {
  H(slot_).HdrRecallOptions() = RecallModeByte;
  WriteByte(slot_, 58);
}

void SettingsPages::InitOutputPar() { PreventClipByte = H(slot_).HdrPreventClip(); }
void SettingsPages::ClickPreventClip() { PreventClipByte = PreventClipByte ? 0 : 1; }

// Stores and sends the option, then corrects the limiter slider if the editor is open on one of
// pages 4..11.
void SettingsPages::ApplyOutputPar() {
  H(slot_).HdrPreventClip() = PreventClipByte;
  LastLinkResult = SendDeviceCommand(slot_, CmdSetHeaderOption, PreventClipByte);
  const DeviceRecord& d = D(slot_);
  const std::int16_t page = SelectedPage[std::size_t(slot_)];
  if (d.InUse == -1 && d.EditorOpen == -1 && page >= 4 && page <= 11) {
    const int o = SelectedChannel[std::size_t(slot_)] - 4;
    if (o < 0 || o > 7) return;
    // The slider runs against the threshold, and with the option on it stops at 56. A threshold of
    // 0 gives 60, is shown as 56 and reads 18; the stored threshold is not changed here.
    int v = 60 - ProgramTable[std::size_t(slot_)].OutHardLimThreshold(o);
    if (PreventClipByte == 1 && v > 56) v = 56;
    blocks::View().SetValue(blocks::Ctl::UCSliderHLim, 0, v, blocks::NumberText(v / 2.0 - 10));
  }
}

// ---- USER, ADMIN ----

void SettingsPages::InitUser() {
  // The first header byte is the high half of the mask: bytes 1 and 8 make 0x0108. ApplyUserLocks
  // splits it the same way.
  UserLockMask = std::uint16_t(H(slot_).HdrUserLockMask(0) << 8 | H(slot_).HdrUserLockMask(1));
}

// Item 14 cannot be switched. Outside admin mode a click only shows the message and leaves the
// mask alone.
void SettingsPages::ClickLockItem(int item) {
  if (item < 0 || item > 15 || item == 14) return;
  if (FirTable[std::size_t(slot_)].AdminMode == 0) {
    gui::MsgBox(T("StrEnterasAdmintomodifytheparameter"), T("StrUSERSETTINGS"), gui::Icon::Information);
    return;
  }
  UserLockMask = std::uint16_t(UserLockMask ^ (1u << item));
}

void SettingsPages::ApplyUserLocks() {
  DeviceHeader& h = H(slot_);
  h.HdrUserLockMask(0) = std::uint8_t(UserLockMask >> 8);
  h.HdrUserLockMask(1) = std::uint8_t(UserLockMask & 0xFF);
  WriteDeviceBlock(slot_, 47, 2, &h[47]);
}

void SettingsPages::InitPasswords(int which) {
  // Each password owns two boxes, the current one and then the new one: 0 and 1 for the user, 2
  // and 3 for the admin.
  PasswordBox[std::size_t(2 * which)].clear();
  PasswordBox[std::size_t(2 * which + 1)].clear();
}

// The current password is checked before the new one is looked at. The header changes only after
// every check has passed, so a refusal leaves the stored password as it was.
void SettingsPages::ApplyPassword(int which) {
  const int offset = which == 0 ? kUserPasswordOffset : kAdminPasswordOffset;
  QString& current = PasswordBox[std::size_t(2 * which)];
  QString& fresh = PasswordBox[std::size_t(2 * which + 1)];
  if (!PasswordMatches(slot_, offset, current)) {
    Warn(T("StrWrongPassword"), T("StrAPPLY"));
    current.clear();
    return;
  }
  // An empty or overlong entry stays in its box, whereas one that NewPasswordBytes refuses is
  // cleared below.
  if (fresh.isEmpty() || fresh.size() > 6) {
    Warn(T("StrWrongPassword"), T("StrAPPLY"));
    return;
  }
  NewPasswordError why = NewPasswordError::None;
  const auto bytes = NewPasswordBytes(fresh, &why);
  if (!bytes) {
    Warn(T(why == NewPasswordError::Length ? "StrWrongPasswordLenght" : "StrWrongPassword"), T("StrAPPLY"));
    fresh.clear();
    return;
  }
  DeviceHeader& h = H(slot_);
  for (int k = 0; k < 6; ++k) h[offset + k] = (*bytes)[std::size_t(k)];
  WriteDeviceBlock(slot_, offset, 6, &h[offset]);
  InitPasswords(which);
}

// ---- GROUP RESET ----

void SettingsPages::InitGroupReset() {
  // An input can be reset only while it belongs to none of the groups. The result is a snapshot,
  // so a change of membership shows only after the next Refresh.
  ResetEnabled.fill(false);
  for (int i = 0; i < InputCount && i < 4; ++i) {
    bool member = false;
    for (int g = 0; g < kGroupCount; ++g) member = member || IsGroupMember(g, slot_, i);
    ResetEnabled[std::size_t(i)] = !member;
  }
}

void SettingsPages::ResetGroupInput(int i) {
  if (i < 0 || i >= InputCount || !ResetEnabled[std::size_t(i)]) return;
  const QString text = T("StrResetGroupparameteronchannel") + QLatin1Char(' ') +
                       ShownNames[std::size_t(1 + i)] + QStringLiteral(", ") + T("StrAreyuoSure");
  if (gui::MsgBox(text, T("StrGROUPRESET"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes)
    return;
  DeviceHeader& h = H(slot_);
  // Bytes 2 and 88 make 600, which is step 180 or 0 dB in the group gain coding. The input's mute
  // is left alone.
  h.HdrGroupGainHigh(i) = 2;
  h.HdrGroupGainLow(i) = 88;
  LastLinkResult = SendDeviceCommand(slot_, CmdSetGain, 2, std::uint8_t(i), 2, 88);
  if (D(slot_).EditorOpen == -1) blocks::ShowGroupGain(slot_, std::int16_t(i));
  // The mark and the conflict entry are both cleared before the mask byte is written, since that
  // call is given only the slot.
  h.HdrGroupMask() = std::uint8_t(h.HdrGroupMask() & ~(1u << i));
  GroupConflict[std::size_t(slot_ * 4 + i)] = 0;
  WriteGroupMaskByte(slot_);
}

}  // namespace setup
