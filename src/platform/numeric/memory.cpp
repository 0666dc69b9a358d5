#include "platform/numeric/memory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace numeric {

namespace {

std::atomic<bool> kept{false};
std::once_flag reserved;

// Blocks up to this come from the heap (glibc's largest), so that the runs' buffers do.
constexpr int kHeapBlocks = 32 << 20;
// Free memory the heap keeps at its top.
constexpr int kKeepFree = 512 << 20;
constexpr std::size_t kPiece = 16u << 20;

}  // namespace

void KeepComputingMemory() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kHeapBlocks);
  mallopt(M_TRIM_THRESHOLD, kKeepFree);
  kept.store(true);
}

bool ReserveComputingMemory(std::size_t bytes) {
  if (!kept.load()) return false;
  bool now = false;
  std::call_once(reserved, [&] {
    now = true;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<char*> pieces;
    for (std::size_t left = bytes; left > 0;) {
      const std::size_t n = std::min(left, kPiece);
      auto* p = static_cast<volatile char*>(std::malloc(n));
      if (!p) break;
      // Every page written: mapped in without a write (MADV_POPULATE_WRITE), a virtual
      // machine's pages still cost the first run as much.
      for (std::size_t i = 0; i < n; i += page) p[i] = 0;
      pieces.push_back(const_cast<char*>(p));
      left -= n;
    }
    for (char* p : pieces) std::free(p);
  });
  return now;
}

}  // namespace numeric
