#pragma once
// The program-password prompt: the password of the slot's current program, typed once,
// opens that program (and every program with the same password) until the program ends.
// It is held in memory only, never in a file.

#include <QString>
#include <cstdint>

namespace programs {

enum class PromptResult {
  Refused,   // empty, not six characters, or a character outside 32..127: the text stays
  Wrong,     // a different password: the box is emptied
  Accepted,  // recorded for the slot: the prompt closes
};

// Enter in the prompt's box; shows the refusal's message.
PromptResult EnterProgramPassword(std::int16_t slot, const QString& text);

}  // namespace programs
