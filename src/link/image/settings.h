#pragma once
// The factory passwords that a new device slot's system data starts with.
//
// Both come from one setting, the environment variable DRAVIK_FACTORY_PASSWORDS, written
// as the administrator password, ':' and the user password ("AAAAAA:UUUUUU"), each
// exactly six printable ASCII characters (codes 32..126, as the password prompts accept).
// When it is unset or malformed the defaults hold: administrator "000000", user "111111".
// The values are never logged or shown.

#include <array>
#include <cstdint>

namespace image {

inline constexpr char kFactoryPasswordsVariable[] = "DRAVIK_FACTORY_PASSWORDS";
inline constexpr int kPasswordLength = 6;

struct FactoryPasswordPair {
  std::array<std::uint8_t, kPasswordLength> Admin{};
  std::array<std::uint8_t, kPasswordLength> User{};
};

// Read from the setting at each call (new slots are rare).
FactoryPasswordPair FactoryPasswords();

}  // namespace image
