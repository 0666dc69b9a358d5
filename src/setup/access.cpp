/*
 * Checks typed passwords against the header bytes in HeaderTable and carries out what a match
 * allows. PwdOk filters slot and mode, picks the password for the mode and compares; then it
 * either flips a lock byte and sends it to the device, or flips the admin mode in FirTable.
 * NewPasswordBytes produces the six-byte form that PasswordMatches compares with.
 */
#include "setup/access.h"

#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/gui/gui.h"
#include "ui/common/numbers.h"
#include "ui/common/state.h"
#include "ui/language/language.h"

namespace setup {

// The size test also keeps typed[k] in range. A stored "abc" is followed by three spaces, so it
// matches when those are typed as well.
bool PasswordMatches(std::int16_t slot, int offset, const QString& typed) {
  if (slot < 0 || slot > 32 || typed.size() != 6) return false;
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  for (int k = 0; k < 6; ++k)
    if (typed[k].unicode() != h[offset + k]) return false;
  return true;
}

// Blanks are cut before the length is tested: "ab" with two trailing blanks becomes 97, 98 and
// four times 32, while a text of blanks alone is refused with Length. `why` may be null.
std::optional<std::array<std::uint8_t, 6>> NewPasswordBytes(const QString& text,
                                                            NewPasswordError* why) {
  auto refuse = [why](NewPasswordError e) {
    if (why) *why = e;
    return std::nullopt;
  };
  QString t = text;
  while (!t.isEmpty() && t.back() == QLatin1Char(' ')) t.chop(1);
  if (t.isEmpty() || t.size() > 6) return refuse(NewPasswordError::Length);
  std::array<std::uint8_t, 6> out;
  out.fill(' ');
  for (int k = 0; k < t.size(); ++k) {
    const char16_t c = t[k].unicode();
    // A character a device byte cannot hold is refused rather than stored as another.
    if (c < 32 || c > 255) return refuse(NewPasswordError::Character);
    out[std::size_t(k)] = std::uint8_t(c);
  }
  if (why) *why = NewPasswordError::None;
  return out;
}

bool LockFlagSet(std::uint8_t value) { return value != 0; }

namespace {

// Any non-zero flag becomes 0, and 0 becomes 1. The header copy is changed first, and the byte
// sent is taken from it.
void ToggleLock(std::int16_t slot, int offset) {
  std::uint8_t& flag = HeaderTable[std::size_t(slot)][offset];
  flag = LockFlagSet(flag) ? 0 : 1;
  PayloadBuffer[0] = flag;
  StoreWordBE(offset, 0);
  LastLinkResult = SendDeviceCommand(slot, CmdBlockWrite, WordScratch[1], WordScratch[2],
                                     WordScratch[3], 0, 1, 0, 0, 0);
}

}  // namespace

PwdResult PwdOk(std::int16_t slot, std::int16_t mode, const QString& typed) {
  if (slot < 1 || slot > 32) return PwdResult::Nothing;
  // Tested before the password, so an unknown mode ends without a message box.
  if (mode != kPwdGuiLock && mode != kPwdAdminLogin && mode != kPwdPanelLock)
    return PwdResult::Nothing;
  // Both locks share the user password; the admin login has its own.
  const int offset = mode == kPwdAdminLogin ? kAdminPasswordOffset : kUserPasswordOffset;
  if (!PasswordMatches(slot, offset, typed)) {
    gui::MsgBox(GetLangText(QStringLiteral("StrWrongPassword")),
                GetLangText(QStringLiteral("StrInsertPassword")), gui::Icon::Information);
    return PwdResult::Wrong;
  }
  if (mode == kPwdAdminLogin) {
    // The same password logs in and out: 1 becomes 0, any other value becomes 1.
    std::int16_t& admin = FirTable[std::size_t(slot)].AdminMode;
    admin = admin == 1 ? 0 : 1;
  } else {
    ToggleLock(slot, mode == kPwdGuiLock ? kGuiLockOffset : kPanelLockOffset);
  }
  return PwdResult::Done;
}

// The title names what OK will do, so it depends on the state before the toggle: a set lock flag
// gives the unlock text.
QString PwdTitleKey(std::int16_t slot, std::int16_t mode) {
  if (slot < 0 || slot > 32) return {};
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  switch (mode) {
    case kPwdGuiLock:
      return LockFlagSet(h[kGuiLockOffset]) ? QStringLiteral("StrUnLockGUI") : QStringLiteral("StrLockGUI");
    case kPwdAdminLogin:
      return FirTable[std::size_t(slot)].AdminMode != 0 ? QStringLiteral("StrAdminLogout")
                                                         : QStringLiteral("StrAdminLogin");
    case kPwdPanelLock:
      return LockFlagSet(h[kPanelLockOffset]) ? QStringLiteral("StrunLockPanel")
                                              : QStringLiteral("StrLockPanel");
    default: return {};
  }
}

QString PwdPromptKey(std::int16_t mode) {
  switch (mode) {
    case kPwdGuiLock:
    case kPwdPanelLock: return QStringLiteral("StrInsertUserPassword");
    case kPwdAdminLogin: return QStringLiteral("StrInsertAdminPassword");
    default: return {};
  }
}

}  // namespace setup
