#pragma once
// The lab's globals that share names with Dravik's, reached from a file that sees only
// Dravik's headers.

#include <QString>

namespace measure_side {
void Reset();
// The lab's program and user folder in one, where the test's Dravik writes the hand-over.
void SetLabFolder(const QString& folder);
void SetDialogMode(int mode);
int Channel();
bool Connected();
void NoticeServerGone();
}  // namespace measure_side
