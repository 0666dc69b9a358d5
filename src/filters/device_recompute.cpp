#include "filters/device_recompute.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/grid_access.h"
#include "filters/stage_eval.h"
#include "filters/state.h"
#include "filters/xover_response.h"
#include "link/image/state.h"

namespace filters {

namespace {

int CoresAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Helpers that wait for a batch of numbered jobs; the caller works on the batch too and
// returns when every job has run. A helper that wakes after every job was taken stays
// out, and the caller waits only for helpers at work: on a busy machine a helper slow to
// be scheduled does not hold the batch up. Made on first use, kept for the program's run.
class Pool {
 public:
  explicit Pool(int helpers) {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Serve(); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  int Helpers() const { return int(threads_.size()); }

  // Runs job(0..count-1) on the caller and up to `helpers` helpers.
  void Run(int count, int helpers, const std::function<void(int)>& job) {
    std::unique_lock<std::mutex> lock(m_);
    job_ = &job;
    count_ = count;
    next_.store(0);
    busy_ = 0;
    error_ = nullptr;
    invited_ = std::min(helpers, Helpers());
    ++batch_;
    lock.unlock();
    wake_.notify_all();
    Work();
    lock.lock();
    done_.wait(lock, [this] { return busy_ == 0; });
    invited_ = 0;
    job_ = nullptr;
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Work() {
    for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
      try {
        (*job_)(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(m_);
        if (!error_) error_ = std::current_exception();
      }
    }
  }

  void Serve() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || (batch_ != seen && invited_ > 0); });
      if (stop_) return;
      seen = batch_;
      if (next_.load() >= count_) continue;  // every job taken: the caller may be gone
      --invited_;
      ++busy_;
      lock.unlock();
      Work();
      lock.lock();
      --busy_;
      if (busy_ == 0) done_.notify_all();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;
  int invited_ = 0;
  std::uint64_t batch_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
};

std::atomic<int> threadSetting{0};

Pool& SharedPool() {
  static Pool pool(CoresAvailable() - 1);
  return pool;
}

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

void SetRecomputeThreads(int threads) { threadSetting.store(std::max(0, threads)); }

int RecomputeThreads() {
  const int t = threadSetting.load();
  return t > 0 ? t : CoresAvailable();
}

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
  if (threads <= 1) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  SharedPool().Run(count, threads - 1, job);
}
