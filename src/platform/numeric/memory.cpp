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
std::mutex writing;
// The heap's end after the last write; null before the reserve.
void* writtenTo = nullptr;

// Blocks up to this come from the heap (glibc's largest), so that the runs' buffers do.
constexpr int kHeapBlocks = 32 << 20;
// Free memory the heap keeps at its top.
constexpr int kKeepFree = 512 << 20;
constexpr std::size_t kPiece = 16u << 20;
// Small enough that a run that comes in while the heap is written again waits little.
constexpr std::size_t kRenewPiece = 1u << 20;

// Takes `bytes` of the heap in pieces, writes every page and gives them back: the heap
// keeps them written at its top for the next runs.
bool WriteHeap(std::size_t bytes, std::size_t piece, const std::function<bool()>& stop) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  std::vector<char*> pieces;
  bool all = true;
  for (std::size_t left = bytes; left > 0;) {
    if (stop && stop()) {
      all = false;
      break;
    }
    const std::size_t n = std::min(left, piece);
    auto* p = static_cast<volatile char*>(std::malloc(n));
    if (!p) break;
    // Every page written: mapped in without a write (MADV_POPULATE_WRITE), a virtual
    // machine's pages still cost the first run as much.
    for (std::size_t i = 0; i < n; i += page) p[i] = 0;
    pieces.push_back(const_cast<char*>(p));
    left -= n;
  }
  for (char* p : pieces) std::free(p);
  if (all) writtenTo = sbrk(0);
  return all;
}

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
    std::lock_guard<std::mutex> lock(writing);
    WriteHeap(bytes, kPiece, {});
  });
  return now;
}

bool RenewComputingMemory(std::size_t bytes, const std::function<bool()>& stop) {
  if (!kept.load()) return false;
  std::lock_guard<std::mutex> lock(writing);
  if (!writtenTo) return false;
  if (sbrk(0) == writtenTo) {
    // An allocator that is not glibc's says nothing of its top; the end alone then decides.
    const struct mallinfo2 m = mallinfo2();
    if (m.arena == 0 || m.keepcost >= bytes / 2) return false;
  }
  return WriteHeap(bytes, kRenewPiece, stop);
}

}  // namespace numeric
