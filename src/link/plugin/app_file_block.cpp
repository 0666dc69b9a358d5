/*
 * Joins a slot's staged image and coefficients into one byte block and splits such a block again,
 * with AppStage and AppCoefStage as the shared state.
 */
#include "link/plugin/app_file_block.h"

#include <algorithm>

#include "link/plugin/staging.h"
#include "link/plugin/state.h"

static_assert(app::kFileBlockCoef == app::kImageSize);
// 4096 + 4608 + 1 = 8705: the last used byte follows the coefficients.
static_assert(app::kFileBlockUsed == app::kFileBlockCoef + app::kCoefBytes + 1);

std::vector<std::uint8_t> PackAppFileBlock(std::int16_t slot) {
  // Must come first: the copies below read what it stages.
  StageAppForFile(slot);
  std::vector<std::uint8_t> plain(app::kFileBlockSize, 0);
  std::ranges::copy(AppStage, plain.begin());
  std::ranges::copy(AppCoefStage, plain.begin() + std::ptrdiff_t(app::kFileBlockCoef));
  return plain;
}

bool UnpackAppFileBlock(std::span<const std::uint8_t> plain) {
  if (plain.size() < app::kFileBlockUsed) return false;
  std::copy_n(plain.begin(), AppStage.size(), AppStage.begin());
  std::copy_n(plain.begin() + std::ptrdiff_t(app::kFileBlockCoef), AppCoefStage.size(),
              AppCoefStage.begin());
  return true;
}
