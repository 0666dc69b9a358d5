#pragma once
// Who may use what: the user-mode lock mask of the device, the lock mask and password of
// its current program, and the administrator login. A caller treats a function as locked
// when IsFunctionLocked gives 1 and IsAdminProgramOpen does not.
//
// Items are the bit numbers of both lock masks (0 output limiter .. 15 hide all outputs).
// A slot outside 0..32 is a caller error; it is answered as "not locked" / "not open".

#include <cstdint>

// 1 when the item is set in the device's user lock mask, else 0.
std::int16_t GetUserLockBit(std::int16_t slot, std::int16_t item);
// 1 when the item is set in the current program's lock mask, else 0.
std::int16_t GetProgramLockBit(std::int16_t slot, std::int16_t item);
// 1 when either mask locks the item; items outside 0..15 are never locked.
std::int16_t IsFunctionLocked(std::int16_t slot, std::int16_t item);
// The program's password equals the administrator password.
bool ProgramUsesAdminPassword(std::int16_t slot);
// The program's password equals the one the user typed for the slot.
bool IsProgramPasswordEntered(std::int16_t slot);
// 1 while an administrator is logged in and the program has no password, uses the
// administrator's, or had its password typed.
std::int16_t IsAdminProgramOpen(std::int16_t slot);
// 1 when the program has no password, uses the administrator's while one is logged in,
// or had its password typed.
std::int16_t IsProgramOpen(std::int16_t slot);
