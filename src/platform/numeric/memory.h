#pragma once
// The computing threads' memory. On a virtual machine a page new to the process costs a
// fault of some 10 us; a drag's first steps need more memory than the run before them and
// paid thousands. So the lab keeps what a run frees for the next one (all threads on one
// heap, no block handed back to the system), writes a reserve of it before its first run,
// off the window's thread, and writes it again at rest once the runs or the window have
// taken it.

#include <cstddef>
#include <functional>

namespace numeric {

// Set by a program's main before it starts any thread (the heap a thread takes is chosen
// at its first allocation).
void KeepComputingMemory();

// Writes `bytes` of the heap, once a process, for the runs to come; nothing unless
// KeepComputingMemory was called. A call while another writes them returns when it is
// done. Gives whether this call wrote them.
bool ReserveComputingMemory(std::size_t bytes);

// At rest after a run: when the heap has grown past what the last write left, or keeps
// less than half of `bytes` free at its top, writes `bytes` of it again. Nothing before
// the reserve. Gives up between two of its pieces once `stop` says so (a new run waits for
// no more than a piece), and then tries again at the next call. Gives whether it wrote
// them all.
bool RenewComputingMemory(std::size_t bytes, const std::function<bool()>& stop);

}  // namespace numeric
