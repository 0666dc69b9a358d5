#pragma once
// Input and output counts by model type: the one table of them. The factory routing reads
// it, and the device layer's model table (counts per slot) is built on it.

#include <cstdint>

namespace image {

inline constexpr int kModelTypeCount = 15;

// 4 for model types 1, 4, 6, 9, 11, 14; 3 for 3, 8, 13; 2 for the other types 0..14;
// 0 outside 0..14.
int ModelInputCount(int modelType);
// 6 for model types 2, 3, 7, 8, 12, 13; 8 for 4, 9, 14; 4 for the other types 0..14;
// 0 outside 0..14.
int ModelOutputCount(int modelType);

}  // namespace image
