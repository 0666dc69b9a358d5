#include "filters/device_recompute.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/grid_access.h"
#include "filters/stage_eval.h"
#include "filters/state.h"
#include "filters/xover_response.h"
#include "link/image/state.h"
#include "platform/numeric/pool.h"

namespace filters {

namespace {

numeric::ThreadSetting threadSetting;

// The stages of a device: input c band b, output bands, then the crossover sides.
struct StageJob {
  std::int16_t channel, index;
  bool side;
};
std::vector<StageJob> StageJobs() {
  std::vector<StageJob> jobs;
  for (std::int16_t c = 0; c < kChannels; ++c) {
    const int bands = c < kInputs ? 31 : 8;
    for (std::int16_t b = 0; b < bands; ++b) jobs.push_back({c, b, false});
    if (c >= kInputs)
      for (std::int16_t s = 0; s < 2; ++s) jobs.push_back({c, s, true});
  }
  return jobs;
}

}  // namespace

void SetRecomputeThreads(int threads) { threadSetting.Set(threads); }

int RecomputeThreads() { return threadSetting.Threads(); }

}  // namespace filters

void RecomputeDeviceResponses(std::int16_t slot) {
  using namespace filters;
  if (!image::IsValidSlot(slot)) return;
  // Tables every stage reads, built here before any helper can ask for them; the design
  // rate set once, so that no stage writes the flag while others read it.
  GridTrigColumns(kDisplayRate);
  Sin2Of96k();
  const DesignRateGuard rate(false);

  static const std::vector<StageJob> jobs = StageJobs();
  const int threads = RecomputeThreads();
  // Stages first, then the sums, as one batch: a sum waits for the stages of its own
  // channels only, so the inputs are summed while the outputs' stages are still being
  // computed. The inputs share the single traces (the last input summed wins): one job
  // sums them in order; every output is a job of its own. Every stage is taken before
  // any sum, so a sum never waits for a stage nobody works on.
  std::array<std::atomic<int>, kChannels> stagesDone{};
  auto stagesOf = [](int c) { return c < kInputs ? 31 : 10; };
  auto waitFor = [&](int from, int to) {
    for (int c = from; c < to; ++c)
      while (stagesDone[std::size_t(c)].load(std::memory_order_acquire) < stagesOf(c)) std::this_thread::yield();
  };
  const int stages = int(jobs.size());
  const std::function<void(int)> job = [&](int i) {
    if (i < stages) {
      const StageJob& j = jobs[std::size_t(i)];
      // Counted even when the stage throws, so that its sum does not wait for ever.
      struct Count {
        std::atomic<int>& done;
        ~Count() { done.fetch_add(1, std::memory_order_release); }
      } count{stagesDone[std::size_t(j.channel)]};
      if (j.side)
        CalcXoverResponse(slot, j.channel, j.index);
      else
        CalcBandResponse(slot, j.channel, j.index);
      return;
    }
    if (i == stages) {
      waitFor(0, kInputs);
      for (std::int16_t c = 0; c < kInputs; ++c) SumChannelResponse(slot, c);
      return;
    }
    const int c = kInputs + i - stages - 1;
    waitFor(c, c + 1);
    SumChannelResponse(slot, std::int16_t(c));
  };
  const int count = stages + 1 + kChannels - kInputs;
  numeric::RunOnPool(count, threads, job);
}
