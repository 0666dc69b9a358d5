#pragma once
// Moving the device images between a processor's memory and the slot's records: system
// data, the current program, the stored programs with their names and locks, and the FIR
// taps. Addresses are those of link/image/memory_map.h.
//
// Every reader follows the reader rule of link/blocks.h: its target record changes only
// when all of its reads counted, and is left exactly as it was otherwise. Readers record
// the transport's result of their last read in LastLinkResult (0 or -1); writers record
// 0 or -1 for their own result where noted. Callers of a whole-device read may run the
// readers one after the other without testing each: after a link loss the rest send
// nothing and change nothing.

#include <cstdint>

// 192 bytes at 0 into ImageBuffer and, when the read counted, UnpackHeader into the
// slot's DeviceHeader (toSpare 0) or HeaderSpare. True when it counted.
bool ReadDeviceHeader(std::int16_t slot, std::int16_t toSpare);
// PackHeader of the slot's header (fromSpare 0) or HeaderSpare, written at 0. Result also
// in LastLinkResult.
bool WriteDeviceHeader(std::int16_t slot, std::int16_t fromSpare);

// The 1920-byte image at 192 (reads of 768, 768 and 384 bytes) into ImageBuffer and, when
// all three counted, UnpackProgramImage into the slot's ProgramRecord (toSpare 0) or
// ProgramSpare. True when they counted.
bool ReadCurrentProgram(std::int16_t slot, std::int16_t toSpare);
// PackProgramImage of the slot's record (fromSpare 0) or ProgramSpare, written at 192.
// The caller makes it active with CmdApplyProgram. Result also in LastLinkResult.
bool WriteCurrentProgram(std::int16_t slot, std::int16_t fromSpare);

// Name (16 characters, not trimmed) and protection byte of stored program n (0..31) into
// the slot's FirRecord ProgramNames[n] and ProgramFlags[n]. False, with nothing changed,
// when the read did not count or n is outside 0..31.
bool ReadStoredProgramName(std::int16_t slot, std::int16_t n);
// The image of stored program n into ProgramSpare. False when a read did not count or n
// is outside 0..31: ProgramSpare then keeps its old content, which the caller must not
// take for stored program n.
bool ReadStoredProgram(std::int16_t slot, std::int16_t n);
// PackProgramImage of ProgramSpare, written as the image of stored program n. False when
// a chunk failed or n is outside 0..31. Result also in LastLinkResult.
bool WriteStoredProgram(std::int16_t slot, std::int16_t n);
// The 8 password and lock bytes of stored program n into StoredProgramPassword and
// StoredProgramLockMask. False, with both unchanged, when the read did not count.
bool ReadStoredProgramLock(std::int16_t slot, std::int16_t n);

// The 512 taps of channel ch (0..11) into the slot's FirRecord Taps[ch], then the FIR
// response refresh: for an input always, for an output only when its OutXoverMode is 2 or
// 3 (the modes that use the output FIR). False, with the taps unchanged, when a read did
// not count.
bool ReadChannelFir(std::int16_t slot, std::int16_t ch);
// The slot's taps of channel ch, written at the channel's FIR address. The caller makes
// them active with CmdApplyBlock.
bool WriteChannelFir(std::int16_t slot, std::int16_t ch);
// The taps of channel ch of stored program n into StoredFirScratch[ch], without a
// response refresh. False, with the column unchanged, when a read did not count.
bool ReadStoredProgramFir(std::int16_t slot, std::int16_t n, std::int16_t ch);
