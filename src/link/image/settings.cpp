#include "link/image/settings.h"

#include <QByteArray>
#include <QtGlobal>

namespace image {
namespace {

constexpr char kDefaultAdmin[] = "000000";
constexpr char kDefaultUser[] = "111111";

void Copy(const char* text, std::array<std::uint8_t, kPasswordLength>& out) {
  for (int k = 0; k < kPasswordLength; ++k) out[k] = static_cast<std::uint8_t>(text[k]);
}

// As a new password on the settings page: printable, and not blanks alone (the page
// takes the trailing blanks off and refuses an empty password).
bool Printable(const QByteArray& s, int from) {
  bool blank = true;
  for (int k = from; k < from + kPasswordLength; ++k) {
    const auto c = static_cast<unsigned char>(s[k]);
    if (c < 32 || c > 126) return false;
    blank = blank && c == ' ';
  }
  return !blank;
}

}  // namespace

FactoryPasswordPair FactoryPasswords() {
  FactoryPasswordPair p;
  Copy(kDefaultAdmin, p.Admin);
  Copy(kDefaultUser, p.User);
  if (!qEnvironmentVariableIsSet(kFactoryPasswordsVariable)) return p;

  const QByteArray s = qgetenv(kFactoryPasswordsVariable);
  const bool ok = s.size() == 2 * kPasswordLength + 1 && s[kPasswordLength] == ':' &&
                  Printable(s, 0) && Printable(s, kPasswordLength + 1);
  if (!ok) {
    // Say what is wrong, never what it holds.
    qWarning("%s is not two six-character passwords as AAAAAA:UUUUUU; the defaults apply.",
             kFactoryPasswordsVariable);
    return p;
  }
  Copy(s.constData(), p.Admin);
  Copy(s.constData() + kPasswordLength + 1, p.User);
  return p;
}

}  // namespace image
