// The ask's shaping: the level the FIR follows, the ask averaged over the taps' resolution,
// and its boosts no steeper than a slope.

#include <algorithm>
#include <cmath>

#include "platform/audio/aeq_stage_e.h"
#include "platform/audio/point_chunks.h"

namespace audio::stage_e {

// The room's level as its 1/3-octave smoothing reads it through a smooth correction that
// brings that smoothing to the target: a correction that follows the room's smoothed level
// alone leaves the corrected level off where the level changes within a third of an
// octave. Each pass adds what the corrected level still misses (in powers: the room
// through the correction is room x target / level, and the level takes read / target).
// Kept in sm for the target it was found for.
const Vec& LevelThroughCorrection(const SmoothState& sm, const Vec& target) {
  const std::size_t m = sm.power.size();
  if (sm.levelTarget == target && sm.level.size() == m) return sm.level;
  const Vec t = DbToPower(target);
  Vec level = sm.thirdPower, through(m);
  for (int pass = 0; pass < kLevelPasses; ++pass) {
    ForPointChunks(m, [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) through[k] = sm.power[k] * t[k] / std::max(level[k], 1e-30);
    });
    const Vec read = SmoothPowerFixed(through, 1.0 / 3);
    ForPointChunks(m, [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) level[k] *= read[k] / std::max(t[k], 1e-30);
    });
  }
  sm.levelTarget = target;
  sm.level = PowerToDb(level);
  return sm.level;
}

// The mean of db over a window of `width` Hz about each point of a grid from 0 Hz in
// steps of `step`, the response taken as even about 0 Hz.
Vec ResolutionAverage(const Vec& db, double step, double width) {
  const std::ptrdiff_t n = std::ptrdiff_t(db.size()), half = std::max<std::ptrdiff_t>(1, std::lround(width / 2 / step));
  // Prefix sums over the points -half .. n - 1 + half, mirrored at both ends.
  const auto at = [&](std::ptrdiff_t k) { return db[std::size_t(k < 0 ? -k : k >= n ? 2 * (n - 1) - k : k)]; };
  Vec sum(std::size_t(n + 2 * half + 1), 0.0), out(db.size());
  for (std::ptrdiff_t k = -half; k < n + half; ++k) sum[std::size_t(k + half + 1)] = sum[std::size_t(k + half)] + at(k);
  for (std::ptrdiff_t k = 0; k < n; ++k)
    out[std::size_t(k)] = (sum[std::size_t(k + 2 * half + 1)] - sum[std::size_t(k)]) / double(2 * half + 1);
  return out;
}

// The ask (dB on a uniform grid from 0 Hz) with its boosts no steeper than `slope` dB an
// octave: the largest such curve under their part over 0 dB. Cuts stay as they are.
Vec BoostsNoSteeper(const Vec& f, const Vec& ask, double slope) {
  const std::size_t m = f.size();
  Vec g(m), out = ask;
  for (std::size_t k = 0; k < m; ++k) g[k] = std::max(ask[k], 0.0);
  for (std::size_t k = 2; k < m; ++k) g[k] = std::min(g[k], g[k - 1] + slope * std::log2(f[k] / f[k - 1]));
  for (std::size_t k = m - 1; k-- > 1;) g[k] = std::min(g[k], g[k + 1] + slope * std::log2(f[k + 1] / f[k]));
  for (std::size_t k = 1; k < m; ++k)
    if (ask[k] > 0) out[k] = g[k];
  return out;
}

}  // namespace audio::stage_e
