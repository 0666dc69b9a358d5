#pragma once
// The lab's globals that share names with Dravik's, reached from a file that sees only
// Dravik's headers.

#include <QString>
#include <cstdint>

namespace lab_side {
void Reset();
// The lab's program and user folder in one, where the test's Dravik writes the hand-over.
void SetLabFolder(const QString& folder);
std::int16_t Channel();
bool Connected();
bool ReloadRequested();
bool ReloadModeChanged();
bool ReloadBypassChanged();
}  // namespace lab_side
