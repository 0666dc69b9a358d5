#pragma once
// The engine's view of the display grid: point count, frequencies and the 96 kHz sin^2
// table. Works before the start-up pass has built the grids (tests, tools).

#include <span>

#include "tables/grids.h"

namespace filters {

inline constexpr int DisplayPoints() { return GridPoints; }

// The grid value as a double; the same as FreqGrid(i), which holds it exactly.
inline double GridFrequency(int i) { return double(float(i * GridStepHz)); }

// Sin2Table96k once the start-up has built it, else a table of the same values.
std::span<const double> Sin2Of96k();
// Sin2Table48k, built on first use when the start-up has not done it.
std::span<const double> Sin2Of48k();

}  // namespace filters
