#pragma once
// The point-by-point steps of a whole spectrum run in chunks of points over the pool: each
// point is computed as on one thread, so the thread count changes no result.

#include <algorithm>
#include <cstddef>

#include "platform/audio/aeq_correction.h"
#include "platform/numeric/pool.h"

namespace audio {

// f(from, to) for every chunk of `chunk` points of 0..n-1.
template <typename F>
void ForPointChunks(std::size_t n, const F& f, std::size_t chunk = 2048) {
  numeric::RunOnPool(int((n + chunk - 1) / chunk), CorrectionThreads(), [&](int c) {
    const std::size_t from = std::size_t(c) * chunk;
    f(from, std::min(n, from + chunk));
  });
}

}  // namespace audio
