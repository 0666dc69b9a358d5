#pragma once
// Array helper of the lab's result and parameter arrays.

#include <cstdint>
#include <vector>

// Re-dimensions `a` to 0..upper (zeroed) when its upper bound differs; keeps it otherwise.
inline void EnsureArrayUpperBound(std::vector<double>& a, std::int32_t upper) {
  const std::size_t n = upper < 0 ? 0 : std::size_t(upper) + 1;
  if (a.size() != n) a.assign(n, 0.0);
}
