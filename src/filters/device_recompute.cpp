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

  static const std::vector<Job> jobs = DeviceJobs();
  const int threads = RecomputeThreads();
  // The inputs' sums share the single traces: each input writes those no later input
  // writes, so the four may run at a time and leave what the sums in order leave.
  std::array<std::atomic<int>, kChannels> stagesDone{};
  auto stagesOf = [](int c) { return c < kInputs ? 31 : 10; };
  const std::function<void(int)> job = [&](int i) {
    const Job& j = jobs[std::size_t(i)];
    if (j.kind == Job::Sum) {
      while (stagesDone[std::size_t(j.channel)].load(std::memory_order_acquire) < stagesOf(j.channel))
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
  const int count = int(jobs.size());
  if (threads <= 1) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  SharedPool().Run(count, threads - 1, job);
}
