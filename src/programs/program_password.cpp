/*
 * Checks the password typed for a slot's current program in two stages, its form first and its
 * value second, and records a match under that slot in EnteredProgramPasswords.
 */
#include "programs/program_password.h"

#include "link/image/state.h"
#include "programs/program_locks.h"
#include "ui/language/language.h"

namespace programs {

PromptResult EnterProgramPassword(std::int16_t slot, const QString& text) {
  // Slots count from 1, so slot 0 is refused too.
  if (slot < 1 || slot > image::kLastSlot) return PromptResult::Refused;
  if (const auto r = CheckPassword(text, PasswordRule::Prompt)) {
    ShowRefusal(*r);
    return PromptResult::Refused;
  }
  const Password typed = PasswordCodes(text);
  if (typed != ProgramPasswordOf(slot)) {
    gui::MsgBox(GetLangText("StrWrongPassword"), GetLangText("StrPROGRAMPASSWORDlc"), gui::Icon::Information);
    return PromptResult::Wrong;
  }
  EnteredProgramPasswords[std::size_t(slot)] = typed;
  return PromptResult::Accepted;
}

}  // namespace programs
