#pragma once
// Start-up steps timed when DRAVIK_TIMING is set (benchmarks, start-up checks): each mark
// prints the step and the milliseconds since the program started on standard error.

#include <QString>

namespace shell {

void MarkStartupStep(const char* step);
// The same with what the step showed after the time (start-up checks read it).
void MarkStartupStep(const char* step, const QString& detail);

}  // namespace shell
