/*
 * Checks which functions of a device are locked and whether its stored program may be opened.
 * Locks come from two 16-bit masks, one in the header and one in the program record, and either is
 * enough. Opening depends on the password in the program record, the admin password in the header,
 * what was typed for the slot, and the admin flag in the FIR record. Both tests are tables of
 * cases run against the global image tables.
 */
#include "link/image/access.h"

#include "fixture.h"

namespace {

using AccessTest = ImageTest;

// Index 0 of each mask is the high byte and index 1 the low byte.
void SetMasks(int slot, std::uint8_t uh, std::uint8_t ul, std::uint8_t ph, std::uint8_t pl) {
  HeaderTable[slot].HdrUserLockMask(0) = uh;
  HeaderTable[slot].HdrUserLockMask(1) = ul;
  ProgramTable[slot].ProgramLockMask(0) = ph;
  ProgramTable[slot].ProgramLockMask(1) = pl;
}

TEST_F(AccessTest, EitherMaskLocksAnItem) {
  struct Case {
    std::uint8_t uh, ul, ph, pl;
    std::int16_t item;
    int user, program, locked;
  };
  // Within a byte, item n is bit n % 8: 0x80 in the program's high byte locks item 15, and 0x10 in
  // its low byte locks item 4.
  const Case cases[] = {
      {0x00, 0x01, 0x80, 0x00, 0, 1, 0, 1},
      {0x00, 0x01, 0x80, 0x00, 15, 0, 1, 1},
      {0x00, 0x01, 0x80, 0x00, 1, 0, 0, 0},
      {0x01, 0x00, 0x00, 0x00, 8, 1, 0, 1},  // high byte holds items 8..15
      {0x00, 0x00, 0x00, 0x10, 4, 0, 1, 1},
      {0xFF, 0xFF, 0xFF, 0xFF, 16, 0, 0, 0},  // no items beyond 15
      {0xFF, 0xFF, 0xFF, 0xFF, -1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SetMasks(3, c.uh, c.ul, c.ph, c.pl);
    EXPECT_EQ(GetUserLockBit(3, c.item), c.user) << "item " << c.item;
    EXPECT_EQ(GetProgramLockBit(3, c.item), c.program) << "item " << c.item;
    EXPECT_EQ(IsFunctionLocked(3, c.item), c.locked) << "item " << c.item;
  }
  EXPECT_EQ(IsFunctionLocked(33, 0), 0);
}

TEST_F(AccessTest, ProgramOpenRules) {
  struct Case {
    const char* what;
    const char* programPassword;  // "" = no password
    bool typed;                   // the user typed the program's password for the slot
    std::int16_t adminMode;
    int open, adminOpen;
  };
  const Case cases[] = {
      {"no password, user", "", false, 0, 1, 0},
      {"no password, admin", "", false, 1, 1, 1},
      {"admin password, admin", "ADMIN1", false, 1, 1, 1},
      {"admin password, user", "ADMIN1", false, 0, 0, 0},
      {"admin password typed, user", "ADMIN1", true, 0, 1, 0},
      {"own password, admin", "SECRET", false, 1, 0, 0},
      {"own password typed, admin", "SECRET", true, 1, 1, 1},
      {"own password typed, user", "SECRET", true, 0, 1, 0},
      {"own password, flag -1 is no login", "", false, -1, 1, 0},
  };
  for (const auto& c : cases) {
    // Each case needs cleared tables, because a case without a password writes no password bytes
    // and would otherwise inherit those of the case before.
    ResetImageState();
    const char* admin = "ADMIN1";
    for (int k = 0; k < 6; ++k)
      HeaderTable[2].HdrAdminPassword(k) = static_cast<std::uint8_t>(admin[k]);
    const std::string pw = c.programPassword;
    for (int k = 0; k < 6 && !pw.empty(); ++k) {
      ProgramTable[2].ProgramPassword(k) = static_cast<std::uint8_t>(pw[k]);
      if (c.typed) EnteredProgramPasswords[2][k] = static_cast<std::uint8_t>(pw[k]);
    }
    // Only the value 1 counts as an admin login. It opens a program that carries the admin
    // password, but not one with a password of its own.
    FirTable[2].AdminMode = c.adminMode;
    EXPECT_EQ(IsProgramOpen(2), c.open) << c.what;
    EXPECT_EQ(IsAdminProgramOpen(2), c.adminOpen) << c.what;
  }
  EXPECT_EQ(IsProgramOpen(33), 0);
  EXPECT_FALSE(ProgramUsesAdminPassword(-1));
}

}  // namespace
