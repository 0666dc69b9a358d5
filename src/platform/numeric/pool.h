#pragma once
// Helper threads for one computation at a time: the caller hands out numbered jobs, works
// on them too, and returns when every job has run. The pool is made once and kept for the
// program's run; nothing else in the programs starts threads for computing. A job writes
// only its own outputs, so the results are those of the serial order bit for bit.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace numeric {

// Cores the process may run on, as read at the first call.
int CoresAvailable();

// A helper that wakes after every job was taken stays out, and the caller waits only for
// helpers at work: on a busy machine a helper slow to be scheduled does not hold the
// batch up. Only the helpers a batch asks for are called, and a helper keeps looking for
// its next call a short while before it sleeps, so that batches in quick succession (an
// optimiser's iterations) do not each pay for waking the threads. Helpers that do not
// shorten the batches (a busy machine takes their cores) are called less until they do;
// those a batch left out come all the same where its jobs ask for batches of their own or
// run long enough to pay for them.
class Pool {
 public:
  explicit Pool(int helpers);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  int Helpers() const { return int(threads_.size()); }
  // The helpers the open batch (or the last) called: fewer than asked while they do not pay
  // on a busy machine (see Run). Read by a job of the batch, or after it.
  int Called() const { return called_.load(); }

  // Runs job(0..count-1) on the caller and up to `helpers` helpers. While the pool serves
  // another thread's computation, the caller runs every job itself; a job of the pool's
  // batch asking again opens a batch of its own that the batch's threads left without jobs
  // join (see Nested), and a job of that one asking again runs every job itself. Work for
  // the caller alone (one job, or no helper) runs on it without taking the pool. The first
  // exception of a job is thrown here after all have run.
  void Run(int count, int helpers, const std::function<void(int)>& job);

  // The program's pool: one helper fewer than the cores, made on first use.
  static Pool& Shared();

 private:
  // A batch asked for by a job of the open batch. The open batch's threads whose jobs ran
  // out take this one's jobs too, so that one slow job no longer runs its loops alone. Each
  // job still writes only its own outputs.
  struct Nested {
    const std::function<void(int)>* job = nullptr;
    int count = 0;
    int seats = 0;  // threads besides the asker that may join
    std::atomic<int> next{0};
    std::atomic<int> joined{0};  // threads besides the asker that took a seat
    std::exception_ptr error;    // guarded by m_
  };
  // Where the thread running a job of the open batch puts its nested batch (the caller's is
  // the last): a thread that would join counts itself inside, then reads the batch, so the
  // asker, having closed it, waits only for those inside.
  struct alignas(64) Slot {
    std::atomic<Nested*> open{nullptr};
    std::atomic<int> inside{0};
    std::atomic<bool> waiting{false};  // the asker sleeps until none is inside
  };
  void RunNested(int count, int helpers, const std::function<void(int)>& job);
  // Calls the helpers up to `to` that the open batch has not called yet.
  void CallUpTo(std::size_t to);
  // Those a long job may call, where the job that started at `start` is one.
  void CallIfLong(std::chrono::steady_clock::time_point start);
  void WorkOn(Nested& n);
  bool HelpNested(std::size_t mine);  // whether it ran jobs of a nested batch
  void LeaveSlot(Slot& s);
  // Until every job of the open batch `batch` (of `count` jobs) has run, helps its nested
  // batches; sleeps while there is none.
  void HelpUntilDone(std::uint32_t batch, int count, std::size_t mine);

  int Work(std::size_t slot);  // the number of jobs it ran
  void Serve(std::size_t index);
  void WaitForHelpers();
  // Wakes the helpers after `parent` (the caller, or a helper's index) in the tree of the
  // calls, those called to `batch`.
  static constexpr std::size_t kCaller = ~std::size_t(0);
  void WakeChildren(std::size_t parent, std::uint32_t batch);

  // A helper's call: the number of the batch it is asked to join, on a line of its own.
  struct alignas(64) Call {
    std::atomic<std::uint32_t> batch{0};
  };

  std::vector<Call> calls_;
  std::vector<std::thread> threads_;
  std::atomic<bool> held_{false};
  // The open batch's number (0 while none is open) and the helpers counted busy.
  std::atomic<std::uint32_t> published_{0};
  std::atomic<int> busy_{0};
  std::atomic<bool> stop_{false};
  std::uint32_t batch_ = 0;
  int trusted_ = 0;  // helpers the next batch may call (fewer while they do not pay)
  std::atomic<int> called_{0};
  unsigned probe_ = 0;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  std::atomic<int> finished_{0};  // the open batch's jobs that have run
  std::vector<Slot> slots_;
  std::atomic<int> openNested_{0};
  // The open batch's helpers: those called at its start (each woken by another in a tree),
  // those called so far (after the first, each woken by the one before it), those its
  // jobs' own batches may call (the trusted), and those a long job may call.
  std::atomic<std::size_t> firstCalled_{0}, calledTo_{0}, spareTo_{0}, lateTo_{0};
  // Counts each nested batch opened and each batch's last job run: what a thread left
  // without jobs sleeps on.
  std::atomic<std::uint32_t> posts_{0};
  std::atomic<int> sleepers_{0};
  std::mutex m_;
  std::exception_ptr error_;
};

// A thread count that tests and benchmarks may set: 0 = one a core the process may run
// on (the default), 1 = all on the caller's thread.
class ThreadSetting {
 public:
  void Set(int threads) { value_.store(threads > 0 ? threads : 0); }
  int Threads() const {
    const int t = value_.load();
    return t > 0 ? t : CoresAvailable();
  }

 private:
  std::atomic<int> value_{0};
};

// job(0..count-1) over `threads` threads of the shared pool, the caller's among them; with
// one thread, or one job, all on the caller.
void RunOnPool(int count, int threads, const std::function<void(int)>& job);

}  // namespace numeric
