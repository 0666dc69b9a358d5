/*
 * Maps a model type to its channel counts in two separate switches; the default branch gives a
 * valid type the common count (type 0 has 2 inputs, 4 outputs) and an out-of-range one 0.
 */
#include "link/image/models.h"

namespace image {

int ModelInputCount(int modelType) {
  switch (modelType) {
    case 1:
    case 4:
    case 6:
    case 9:
    case 11:
    case 14:
      return 4;
    case 3:
    case 8:
    case 13:
      return 3;
    default:
      return (modelType >= 0 && modelType < kModelTypeCount) ? 2 : 0;
  }
}

int ModelOutputCount(int modelType) {
  switch (modelType) {
    case 2:
    case 3:
    case 7:
    case 8:
    case 12:
    case 13:
      return 6;
    case 4:
    case 9:
    case 14:
      return 8;
    default:
      return (modelType >= 0 && modelType < kModelTypeCount) ? 4 : 0;
  }
}

}  // namespace image
