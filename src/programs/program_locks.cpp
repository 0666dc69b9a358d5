/*
 * Checks typed passwords, names the lock items, and runs the panel that sets a program's password
 * and lock mask. The panel is a small state machine: Open picks the first state from the stored
 * password, EnterCurrent leads to Known, and StartChange leads from there to ChangePassword.
 * Nothing here writes to the program; ChooseAtOk only returns the chosen password and mask for the
 * caller to use.
 */
#include "programs/program_locks.h"

#include "link/image/access.h"
#include "link/image/state.h"
#include "programs/program_parts.h"
#include "ui/language/language.h"

namespace programs {

namespace {

bool Printable(QChar c) { return c.unicode() >= 32 && c.unicode() <= 127; }

PasswordRefusal Symbol(QChar c) {
  return {T("StrSymbollc") + QLatin1Char(' ') + c + QLatin1Char(' ') + T("Strnotadmitted") + QLatin1Char('.'),
          T("StrWrongPassword"), gui::Icon::Exclamation};
}

std::optional<PasswordRefusal> FirstSymbol(const QString& text) {
  // Looks at six characters at most, the same ones PasswordCodes takes, so a symbol further on is
  // not refused.
  for (int i = 0; i < 6 && i < text.size(); ++i)
    if (!Printable(text[i])) return Symbol(text[i]);
  return std::nullopt;
}

}  // namespace

// A new password needs at least six characters and may be longer, though only the first six count.
// The other rule wants exactly six and answers blank and wrong-length text with one and the same
// message.
std::optional<PasswordRefusal> CheckPassword(const QString& text, PasswordRule rule) {
  if (rule == PasswordRule::NewPassword) {
    if (text.trimmed().isEmpty()) return PasswordRefusal{T("StrWrongPassword"), T("StrInsertPassword"), gui::Icon::Information};
    if (text.size() < 6)
      return PasswordRefusal{T("StrPleaseinput6charactersLC"), T("StrInsertPassword"), gui::Icon::Exclamation};
    return FirstSymbol(text);
  }
  const PasswordRefusal wrong{T("StrWrongPassword"), T("StrPROGRAMPASSWORDlc"), gui::Icon::Information};
  if (text.trimmed().isEmpty() || text.size() != 6) return wrong;
  return FirstSymbol(text);
}

void ShowRefusal(const PasswordRefusal& r) { gui::MsgBox(r.Text, r.Title, r.Icon); }

Password PasswordCodes(const QString& text) {
  Password p{};
  // Keeps the low byte of each character; a short text leaves zeros behind it, so "AB" becomes 65,
  // 66, 0, 0, 0, 0.
  for (int i = 0; i < 6 && i < text.size(); ++i) p[std::size_t(i)] = std::uint8_t(text[i].unicode());
  return p;
}

QString LockItemCaption(int item) {
  static const char* const kLocked[16] = {"StrOUTPUTPEAKLIMITER", "StrOUTPUTCOMPRESSOR", "StrOUTPUTHARDLIMITER",
                                          "StrOUTPUTXOVERPEQFIR", "StrOUTPUTDELAY",      "StrOUTPUTGAINPOLARITY",
                                          "StrOUTPUTROUTINGS",    "StrINPUTEQUALIZER",   nullptr,
                                          nullptr,                "StrPLUGIN",           nullptr,
                                          "StrEXPORTPROGRAM",     nullptr,               nullptr,
                                          nullptr};
  if (item < 0 || item > 15) return {};
  // Items 11 and 15 hide things instead of locking them, so their captions go without the
  // "StrLOCK" word in front.
  if (item == 11) return T("StrHIDELOCKEDPARAM");
  if (item == 15) return T("StrHIDEALLOUTPUTS");
  if (!kLocked[item]) return {};
  return T("StrLOCK") + QLatin1Char(' ') + T(kLocked[item]);
}

bool LockItemOffered(int item) { return item >= 0 && item <= 15 && item != 8 && item != 9 && item != 13 && item != 14; }

Password ProgramPasswordOf(std::int16_t slot) {
  Password p{};
  for (int k = 0; k < 6; ++k) p[std::size_t(k)] = ProgramTable[std::size_t(slot)].ProgramPassword(k);
  return p;
}

std::uint16_t ProgramLockMaskOf(std::int16_t slot) {
  const ProgramRecord& r = ProgramTable[std::size_t(slot)];
  // The first byte is the high one: 0x08 and 0x01 give 0x0801, which stands for items 11 and 0.
  return std::uint16_t(r.ProgramLockMask(0) << 8 | r.ProgramLockMask(1));
}

Password AdminPasswordOf(std::int16_t slot) {
  Password p{};
  for (int k = 0; k < 6; ++k) p[std::size_t(k)] = HeaderTable[std::size_t(slot)].HdrAdminPassword(k);
  return p;
}

void PasswordPanel::Open(std::int16_t slot) {
  slot_ = slot;
  useAdmin_ = true;
  pending_.fill(0);
  // A first byte of 0 means that the program has no password.
  if (ProgramTable[std::size_t(slot)].ProgramPassword(0) != 0) {
    if (ProgramUsesAdminPassword(slot)) {
      state_ = Known;
      // The password is known without typing, and ChooseAtOk writes pending_ in this state, so it
      // must be filled here.
      pending_ = ProgramPasswordOf(slot);
    } else {
      state_ = EnterPassword;
    }
  } else {
    state_ = NewPassword;
  }
  boxes_.fill(false);
  FillBoxes();
}

void PasswordPanel::FillBoxes() {
  // While the password is being changed the boxes keep the user's ticks; a refill would throw them
  // away.
  if (state_ == ChangePassword) return;
  for (std::int16_t n = 0; n < 16; ++n)
    boxes_[std::size_t(n)] = (state_ == EnterPassword ? GetProgramLockBit(slot_, n) : IsFunctionLocked(slot_, n)) == 1;
}

std::uint16_t PasswordPanel::MaskFromBoxes() const {
  // Box n becomes bit n, so boxes 0 and 3 give 0x0009.
  std::uint16_t m = 0;
  for (int n = 0; n < 16; ++n)
    if (boxes_[std::size_t(n)]) m |= std::uint16_t(1u << n);
  return m;
}

std::optional<PasswordRefusal> PasswordPanel::EnterNew(const QString& text) {
  if (auto r = CheckPassword(text, PasswordRule::NewPassword)) return r;
  pending_ = PasswordCodes(text);
  return std::nullopt;
}

std::optional<PasswordRefusal> PasswordPanel::EnterCurrent(const QString& text) {
  if (auto r = CheckPassword(text, PasswordRule::NewPassword)) return r;
  // Only the first six characters are compared, so a longer text with the right start is accepted.
  if (PasswordCodes(text) != ProgramPasswordOf(slot_))
    return PasswordRefusal{T("StrWrongPassword"), T("StrInsertPassword"), gui::Icon::Information};
  pending_ = ProgramPasswordOf(slot_);
  state_ = Known;
  // Must follow the change of state, as the boxes are now filled by IsFunctionLocked and no longer
  // from the program's own lock bits.
  FillBoxes();
  return std::nullopt;
}

void PasswordPanel::StartChange() {
  if (state_ == Known) state_ = ChangePassword;
}

std::optional<PasswordPanel::Choice> PasswordPanel::ChooseAtOk(const QString& text2, const QString& text4) const {
  Choice c;
  // Without the current password the ticks do not count: the program's present mask is returned,
  // and WritePassword stays false.
  c.UseBoxes = state_ != EnterPassword;
  c.Mask = c.UseBoxes ? MaskFromBoxes() : ProgramLockMaskOf(slot_);
  c.Pass = ProgramPasswordOf(slot_);
  switch (state_) {
    case EnterPassword: break;
    case Known:
      c.Pass = pending_;
      c.WritePassword = true;
      break;
    case ChangePassword:
      c.WritePassword = true;
      if (!text4.trimmed().isEmpty()) {
        // An empty box keeps the password; six blanks are no password either.
        if (auto r = CheckPassword(text4, PasswordRule::NewPassword)) {
          ShowRefusal(*r);
          return std::nullopt;
        }
        // Reached only with a valid text; a blank box leaves c.Pass at the program's present
        // password.
        c.Pass = PasswordCodes(text4);
      }
      break;
    case NewPassword:
      if (!useAdmin_) {
        if (auto r = CheckPassword(text2, PasswordRule::NewPassword)) {
          ShowRefusal(*r);
          return std::nullopt;
        }
        c.Pass = PasswordCodes(text2);
        c.WritePassword = true;
      } else if (!ProgramUsesAdminPassword(slot_) && c.Pass[0] == 0) {
        // The admin password is filled in only for a program that has none; an existing one is
        // left alone and not marked for writing.
        c.Pass = AdminPasswordOf(slot_);
        c.WritePassword = true;
      }
      break;
  }
  return c;
}

}  // namespace programs
