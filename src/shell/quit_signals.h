#pragma once
// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C in the terminal) end the program the
// way its exit command does: the signal only wakes the event loop, which runs `quit` there.

#include <functional>

namespace shell {

// Installs the handlers once; a later call replaces `quit`. While a modal window is open
// it is closed first (as its Cancel would), so that `quit` runs with no window waiting on
// an answer.
void InstallQuitSignals(std::function<void()> quit);

}  // namespace shell
