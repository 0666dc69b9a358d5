#pragma once
// Storing the current program of a processor into one of its 32 program memories, and
// recalling one. Every exchange must be acknowledged by a device still on line; the
// slot's records take a value only once the device took it, so after a link loss the
// memory holds what the device holds.

#include <QString>
#include <cstdint>
#include <functional>

#include "programs/device_job.h"
#include "programs/program_locks.h"

namespace programs {

// The name at 192 (16 characters, padded with spaces), then CmdStoreProgram n. The
// record's name changes when the name write was acknowledged; the stored program's name
// and flag, CurrentProgram and the caption when the store was. True once stored.
bool StoreProgram(std::int16_t slot, std::int16_t index, const QString& name, const DeviceJob& job = {});

// CmdRecallProgram n, then the re-read of the current program, the taps of the model's
// channels and, for model types 5..14, the plug-in head, and the editor's refresh.
// CurrentProgram and the caption change only when the recall and its re-reads counted.
// Nothing is refreshed when the recall itself was not acknowledged. True when all counted.
bool RecallProgram(std::int16_t slot, std::int16_t index);

// ProgramCaption " - P<n + 1>: <stored name n without trailing spaces>" of the current
// program, and the editor's caption.
void ShowProgramCaption(std::int16_t slot);

// The user's store as the store window's OK gives it.
struct StoreRequest {
  std::int16_t Index = 0;
  QString Name;                     // as typed
  bool NotOverwritable = false;     // the admin check box
  const PasswordPanel* Panel = nullptr;  // admin mode only
  QString Text2, Text4;             // the panel's new-password boxes as they stand
};

enum class OkOutcome {
  Stay,           // refused or answered No: nothing sent, nothing changed
  StayEmptyName,  // the name held a character the device cannot hold: the box is emptied
  Close,          // past the confirmation: the window closes
};

// OK in store mode: the name check, the panel's check (admin), the protected memory
// (user), the question, then NotOverwritable at 208, the password and mask at 1929 (8
// bytes) or the mask at 1935 (2), StoreProgram; it stops at the first exchange that was
// not acknowledged. Nothing happens for a device off line.
OkOutcome StoreOk(std::int16_t slot, const StoreRequest& r, const DeviceJob& job = {});
// OK in recall mode: the question, then `reading` (the window's wait notice) and
// RecallProgram. Nothing happens off line.
OkOutcome RecallOk(std::int16_t slot, std::int16_t index, const std::function<void()>& reading = {});

// The slot's editor, tile and channel views from its records after the program changed
// as a whole, with sending suppressed: every channel marked edited and its bands stale.
void RefreshAfterProgramChange(std::int16_t slot);

}  // namespace programs
