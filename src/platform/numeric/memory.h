#pragma once
// The computing threads' memory. On a virtual machine a page new to the process costs a
// fault of some 10 us; a drag's first steps need more memory than the run before them and
// paid thousands. So the lab keeps what a run frees for the next one (all threads on one
// heap, no block handed back to the system), and writes a reserve of it before its first
// run, off the window's thread.

#include <cstddef>

namespace numeric {

// Set by a program's main before it starts any thread (the heap a thread takes is chosen
// at its first allocation).
void KeepComputingMemory();

// Writes `bytes` of the heap, once a process, for the runs to come; nothing unless
// KeepComputingMemory was called. A call while another writes them returns when it is
// done. Gives whether this call wrote them.
bool ReserveComputingMemory(std::size_t bytes);

}  // namespace numeric
