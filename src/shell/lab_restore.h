#pragma once
// What Dravik tells of the processes the lab left switched off on devices: the list's
// file taken at the start and named once the main window shows, named again at each
// close, and a list that could not be written said over the lab's window.

namespace shell {

// The list kept in the user folder from now on, starting from its file.
void UseLabRestoreList();
// Once the main window shows: what each device still owes, or that the file is damaged.
void TellLabRestoreListAtStart();
// At the close: what each device did not take back.
void TellLabProcessesLeft();
// A write of the list failed: said once a lab run, after the reply the lab waits on.
void TellLabListNotWritten();
// A new lab run (and tests): a failed write is said again.
void ResetLabListFailure();

}  // namespace shell
