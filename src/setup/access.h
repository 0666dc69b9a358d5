#pragma once
// Passwords and the access prompt: the GUI lock, the front-panel lock and the admin login
// of a slot. The stored passwords are six bytes of the system data, padded with spaces;
// none of them is ever shown, logged or kept elsewhere.

#include <QString>
#include <cstdint>
#include <optional>
#include <array>

namespace setup {

// Header offsets of the two passwords and the two lock flags.
inline constexpr int kAdminPasswordOffset = 40;
inline constexpr int kUserPasswordOffset = 49;
inline constexpr int kGuiLockOffset = 55;
inline constexpr int kPanelLockOffset = 57;

// True when `typed` equals the six stored characters exactly (filler spaces included,
// case-sensitive, nothing padded); an empty text never matches.
bool PasswordMatches(std::int16_t slot, int offset, const QString& typed);

enum class NewPasswordError { None, Length, Character };
// A new password: trailing blanks off, 1..6 characters of code 32 and up that a device
// byte holds; the six bytes padded with spaces, or the reason it is refused.
std::optional<std::array<std::uint8_t, 6>> NewPasswordBytes(const QString& text,
                                                            NewPasswordError* why = nullptr);

// Modes of the prompt (PwdDialogMode).
inline constexpr std::int16_t kPwdGuiLock = 0;
inline constexpr std::int16_t kPwdAdminLogin = 1;
inline constexpr std::int16_t kPwdPanelLock = 10;

// A lock flag above 1 counts as locked.
bool LockFlagSet(std::uint8_t value);

enum class PwdResult { Done, Wrong, Nothing };
// The prompt's OK: on a match the lock flag toggles and its one byte is written (modes 0
// and 10), or admin mode toggles, nothing sent (mode 1). Wrong password: the message box,
// nothing changes. Any other mode: nothing.
PwdResult PwdOk(std::int16_t slot, std::int16_t mode, const QString& typed);

// The prompt's title and prompt line keys for the mode; empty for an unknown mode.
QString PwdTitleKey(std::int16_t slot, std::int16_t mode);
QString PwdPromptKey(std::int16_t mode);

}  // namespace setup
