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

// The jobs of a device: channel c's bands (then its crossover sides), and after the
// stages of the channel that follows, the sum of channel c. A sum is taken only after
// every stage of its channel was taken, so it never waits for a stage nobody works on,
// and the sums run beside the stages, while their curves are still near.
struct Job {
  std::int16_t channel, index;
  enum Kind { Band, Side, Sum } kind;
};
std::vector<Job> DeviceJobs() {
  std::vector<Job> jobs;
  for (std::int16_t c = 0; c < kChannels; ++c) {
    const int bands = c < kInputs ? 31 : 8;
    for (std::int16_t b = 0; b < bands; ++b) jobs.push_back({c, b, Job::Band});
    if (c >= kInputs)
      for (std::int16_t s = 0; s < 2; ++s) jobs.push_back({c, s, Job::Side});
    if (c > 0) jobs.push_back({std::int16_t(c - 1), 0, Job::Sum});
  }
  jobs.push_back({std::int16_t(kChannels - 1), 0, Job::Sum});
  return jobs;
}

// The stages each channel's sum waits for.
std::array<int, kChannels> StagesPerChannel(const std::vector<Job>& jobs) {
  std::array<int, kChannels> n{};
  for (const Job& j : jobs)
    if (j.kind != Job::Sum) ++n[std::size_t(j.channel)];
  return n;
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

  static const std::vector<Job> jobs = DeviceJobs();
  static const std::array<int, kChannels> stagesOf = StagesPerChannel(jobs);
  const int threads = RecomputeThreads();
  // The inputs' sums share the single traces: each input writes those no later input
  // writes, so the four may run at a time and leave what the sums in order leave.
  std::array<std::atomic<int>, kChannels> stagesDone{};
  const std::function<void(int)> job = [&](int i) {
    const Job& j = jobs[std::size_t(i)];
    if (j.kind == Job::Sum) {
      while (stagesDone[std::size_t(j.channel)].load(std::memory_order_acquire) < stagesOf[std::size_t(j.channel)])
        std::this_thread::yield();
      if (j.channel < kInputs)
        SumInputInOrder(slot, j.channel);
      else
        SumChannelResponse(slot, j.channel);
      return;
    }
    // Counted even when the stage throws, so that its sum does not wait for ever.
    struct Count {
      std::atomic<int>& done;
      ~Count() { done.fetch_add(1, std::memory_order_release); }
    } count{stagesDone[std::size_t(j.channel)]};
    if (j.kind == Job::Side)
      CalcXoverResponse(slot, j.channel, j.index);
    else
      CalcBandResponse(slot, j.channel, j.index);
  };
  numeric::RunOnPool(int(jobs.size()), threads, job);
}
