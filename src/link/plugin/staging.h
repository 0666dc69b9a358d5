#pragma once
// A slot's plug-in as files carry it: staged into AppStage and AppCoefStage before a
// file is written, restored from them after a file was read. Only model types 5..14 have
// a plug-in. Nothing here talks to a device but the backup reader.

#include <cstdint>

// Fills AppStage (the packed image, FIR head from the record) and AppCoefStage (the
// taps of kind 0 or 1) from the slot; all zero for model types 0..4.
void StageAppForFile(std::int16_t slot);
// Restores the slot's image from AppStage and, for kinds 0 and 1, its names and taps
// from both buffers, then recomputes the FIR curves. Nothing for model types 0..4.
void LoadAppFromSession(std::int16_t slot);
// The same restore, for backups and program files.
void LoadAppFromBackup(std::int16_t slot);

// Before a backup or program file is restored: a staged generator EQ whose bands 0 and 1
// have no frequency, or a staged dynamic EQ whose unit-0 bands 0 and 1 have none, was
// never set up; that block gets the slot's factory values, in the record and in AppStage.
void ResetUnsetStagedBlocks(std::int16_t slot);

// Reads the plug-in of stored program `program` (0..31), whose kind the caller has just
// read, into the spares: kind 0 the FIR head and 1536 taps into AppFirSpare, kind 1 the
// pair head into AppSpare bytes 88..126 and the unit taps into AppFirPairSpare. True
// when every read counted, and at once for other kinds; false at the first read that did
// not count (or a program outside 0..31), the spares keeping what they received so far.
bool ReadAppForBackup(std::int16_t slot, std::int16_t kind, std::int16_t program);
