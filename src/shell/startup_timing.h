#pragma once
// Start-up steps timed when DRAVIK_TIMING is set (benchmarks, start-up checks): each mark
// prints the step and the milliseconds since the program started on standard error.

namespace shell {

void MarkStartupStep(const char* step);

}  // namespace shell
