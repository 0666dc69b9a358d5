#include "platform/numeric/pool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace numeric {

namespace {

constexpr std::uint32_t kClosed = 0;  // no batch open: a helper that comes now leaves
// A job that takes this long pays for waking a helper even on a busy machine, where one
// can take a few hundred microseconds to come.
constexpr auto kLongJob = std::chrono::milliseconds(2);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Looks again while `busy` holds, for at most a fifth of a millisecond; gives whether it
// still holds. No system call on the way: on a virtual machine one costs more than the
// jobs it waits for. A helper then sleeps: looking longer between yields of its core kept
// most batches no shorter, and on a shared machine put a core's worth of every helper's
// time in the kernel, taken from the other programs and from the caller.
template <typename F>
bool SpinWhile(F busy) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  while (busy()) {
    for (int i = 0; i < 64; ++i) {
      Pause();
      if (!busy()) return false;
    }
    if (std::chrono::steady_clock::now() >= until) return true;
  }
  return false;
}

// The pool whose batch's job this thread is running and the slot its nested batch takes,
// if any: a batch it asks for is nested.
thread_local const void* jobOf = nullptr;
thread_local std::size_t slotOf = 0;
thread_local std::chrono::steady_clock::time_point jobStart;  // when that job started

struct JobScope {
  const void* pool;
  std::size_t slot;
  JobScope(const void* p, std::size_t s) : pool(std::exchange(jobOf, p)), slot(std::exchange(slotOf, s)) {}
  ~JobScope() {
    jobOf = pool;
    slotOf = slot;
  }
};

}  // namespace

int CoresAvailable() {
  // Read once: the thread counts ask for it at every batch, and a system call each time
  // cost a drag step a tenth of a millisecond.
  static const int cores = [] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
  }();
  return cores;
}

Pool::Pool(int helpers)
    : calls_(std::size_t(std::max(0, helpers))),
      trusted_(std::max(0, helpers)),
      slots_(std::size_t(std::max(0, helpers)) + 1) {
  for (std::size_t i = 0; i < calls_.size(); ++i) threads_.emplace_back([this, i] { Serve(i); });
}

Pool::~Pool() {
  stop_.store(true);
  for (Call& c : calls_) {
    c.batch.fetch_add(1);
    c.batch.notify_one();
  }
  for (std::thread& t : threads_) t.join();
}

void Pool::WaitForHelpers() {
  if (SpinWhile([this] { return busy_.load() > 0; }))
    while (busy_.load() > 0) std::this_thread::yield();  // a helper at work was preempted
}

namespace {

// Every job on the caller, the first exception thrown after all have run.
void RunHere(int count, const std::function<void(int)>& job) {
  std::exception_ptr error;
  for (int i = 0; i < count; ++i) {
    try {
      job(i);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace

void Pool::Run(int count, int helpers, const std::function<void(int)>& job) {
  // Work for the caller alone leaves the pool to the others: held, it would turn another
  // thread's batches serial meanwhile.
  if (count <= 1 || helpers <= 0 || Helpers() == 0) return RunHere(count, job);
  if (jobOf == this) return RunNested(count, helpers, job);
  bool idle = false;
  if (!held_.compare_exchange_strong(idle, true, std::memory_order_acquire)) return RunHere(count, job);
  struct Release {
    std::atomic<bool>& held;
    ~Release() { held.store(false, std::memory_order_release); }
  } release{held_};
  // A helper counts itself busy, then checks that the batch it was called to is still
  // open; the batch is closed before anything of it changes. So the fields below are
  // never changed under a helper's feet.
  published_.store(kClosed);
  WaitForHelpers();
  job_ = &job;
  count_ = count;
  next_.store(0);
  finished_.store(0);
  error_ = nullptr;
  if (++batch_ == kClosed) ++batch_;
  published_.store(batch_);
  // While helpers have not paid (below), only one in a while is called to see again. No
  // more are called than there are jobs besides the caller's first: one called for nothing
  // costs a wake-up and holds the batch's end while it comes in.
  const int allowed = trusted_ > 0 ? trusted_ : (++probe_ % 16 == 0 ? 1 : 0);
  const std::size_t called = std::size_t(std::clamp(std::min({helpers, allowed, count - 1}), 0, Helpers()));
  // The calls are made last to first, so that a helper that sees its own sees those after
  // it; the caller wakes the first two and each helper the two after it in a tree (see
  // Serve): a sleeping helper's wake-up is a system call, and fourteen in a row held the
  // caller's own jobs back longer than many batches take.
  called_.store(int(called));
  // Helpers more than the jobs stay out while a job's own batch does not call them (see
  // RunNested); those not trusted while a job long enough to pay for them ends with jobs
  // left (see Work).
  firstCalled_.store(called);
  calledTo_.store(called);
  spareTo_.store(std::size_t(std::clamp(std::min(helpers, allowed), 0, Helpers())));
  lateTo_.store(std::size_t(std::clamp(std::min(helpers, count - 1), 0, Helpers())));
  for (std::size_t i = called; i-- > 0;) calls_[i].batch.store(batch_);
  WakeChildren(kCaller, batch_);
  const auto start = std::chrono::steady_clock::now();
  const int mine = Work(Helpers());
  const auto worked = std::chrono::steady_clock::now();
  HelpUntilDone(batch_, count, Helpers());
  WaitForHelpers();
  // On a busy machine a helper may wait for a core, or lose it in the middle of a job
  // while the caller waits: when the batch took about as long as the caller alone would
  // have (its own jobs' time for all of them), the next batches call half as many
  // helpers (none at last), and one more again after each batch they shortened.
  if (called > 0 && mine > 0) {
    const auto took = std::chrono::steady_clock::now() - start, alone = (worked - start) * count / mine;
    if (took * 10 > alone * 9)
      trusted_ /= 2;
    else if (trusted_ < Helpers())
      ++trusted_;
  } else if (called > 0 && trusted_ < Helpers()) {
    ++trusted_;  // the helpers took every job
  }
  // A helper that comes late finds every job taken and touches nothing.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

int Pool::Work(std::size_t slot) {
  int ran = 0;
  for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1), ++ran) {
    const auto start = jobStart = std::chrono::steady_clock::now();
    try {
      const JobScope scope(this, slot);
      (*job_)(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(m_);
      if (!error_) error_ = std::current_exception();
    }
    CallIfLong(start);
    // The last job wakes the threads that wait for it.
    if (finished_.fetch_add(1) + 1 == count_) {
      posts_.fetch_add(1);
      if (sleepers_.load() > 0) posts_.notify_all();
    }
  }
  return ran;
}

void Pool::HelpUntilDone(std::uint32_t batch, int count, std::size_t mine) {
  const auto open = [&] { return published_.load() == batch && finished_.load() < count; };
  while (open()) {
    const std::uint32_t seen = posts_.load();
    if (HelpNested(mine)) continue;
    // A while awake, as between batches (nested batches come in quick succession), then
    // asleep until a nested batch opens or the batch's last job has run.
    if (SpinWhile([&] { return posts_.load() == seen && open(); })) {
      sleepers_.fetch_add(1);
      if (open()) posts_.wait(seen);
      sleepers_.fetch_sub(1);
    }
  }
}

void Pool::WorkOn(Nested& n) {
  // Its jobs asking again run on their thread (see Run).
  const JobScope scope(nullptr, 0);
  for (int i = n.next.fetch_add(1); i < n.count; i = n.next.fetch_add(1)) {
    try {
      (*n.job)(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(m_);
      if (!n.error) n.error = std::current_exception();
    }
  }
}

void Pool::LeaveSlot(Slot& s) {
  if (s.inside.fetch_sub(1) == 1 && s.waiting.load()) s.inside.notify_all();
}

bool Pool::HelpNested(std::size_t mine) {
  if (openNested_.load() == 0) return false;
  for (std::size_t k = 1; k <= slots_.size(); ++k) {
    Slot& s = slots_[(mine + k) % slots_.size()];
    if (!s.open.load()) continue;
    s.inside.fetch_add(1);
    Nested* n = s.open.load();
    const bool join = n && n->next.load() < n->count && n->joined.fetch_add(1) < n->seats;
    if (join) WorkOn(*n);
    LeaveSlot(s);
    if (join) return true;
  }
  return false;
}

void Pool::CallIfLong(std::chrono::steady_clock::time_point start) {
  // Jobs this long pay for a helper however late it comes: those left are not run one
  // after another on the threads there are.
  if (next_.load() < count_ && calledTo_.load() < lateTo_.load() && std::chrono::steady_clock::now() - start >= kLongJob)
    CallUpTo(lateTo_.load());
}

void Pool::CallUpTo(std::size_t to) {
  std::size_t from = calledTo_.load();
  while (from < to && !calledTo_.compare_exchange_weak(from, to)) {
  }
  if (from >= to) return;
  // Last to first, as in Run: the first is woken here, and each wakes the next (see Serve).
  const std::uint32_t b = published_.load();
  for (std::size_t i = to; i-- > from;) calls_[i].batch.store(b);
  calls_[from].batch.notify_one();
}

void Pool::RunNested(int count, int helpers, const std::function<void(int)>& job) {
  Slot& s = slots_[slotOf];
  Nested n;
  n.job = &job;
  n.count = count;
  n.seats = helpers;
  s.open.store(&n);
  openNested_.fetch_add(1);
  posts_.fetch_add(1);
  if (sleepers_.load() > 0) posts_.notify_all();
  CallUpTo(spareTo_.load());
  CallIfLong(jobStart);
  WorkOn(n);
  // Closed, it takes no one more; those inside finish the jobs they took.
  s.open.store(nullptr);
  openNested_.fetch_sub(1);
  if (SpinWhile([&] { return s.inside.load() > 0; })) {
    s.waiting.store(true);
    for (int in = s.inside.load(); in > 0; in = s.inside.load()) s.inside.wait(in);
    s.waiting.store(false);
  }
  if (n.error) std::rethrow_exception(n.error);
}

void Pool::Serve(std::size_t index) {
  std::atomic<std::uint32_t>& call = calls_[index].batch;
  std::uint32_t seen = 0;
  for (;;) {
    const auto idle = [&] { return call.load() == seen; };
    if (SpinWhile(idle)) call.wait(seen);
    if (stop_.load()) return;
    const std::uint32_t b = call.load();
    if (b == seen) continue;
    seen = b;
    WakeChildren(index, b);
    if (index >= firstCalled_.load() && index + 1 < calledTo_.load() && calls_[index + 1].batch.load() == b)
      calls_[index + 1].batch.notify_one();
    busy_.fetch_add(1);
    if (published_.load() != b) {
      busy_.fetch_sub(1);
      continue;
    }
    Work(index);
    const int count = count_;
    // Not counted busy while it helps: the caller waits only for the batch's jobs (each
    // waits for those who joined its own), and what the helper reads here stays the pool's.
    busy_.fetch_sub(1);
    HelpUntilDone(b, count, index);
  }
}

void Pool::WakeChildren(std::size_t parent, std::uint32_t batch) {
  const std::size_t first = parent == kCaller ? 0 : 2 * parent + 2;
  for (std::size_t c = first; c < first + 2 && c < calls_.size(); ++c)
    if (calls_[c].batch.load() == batch) calls_[c].batch.notify_one();
}

Pool& Pool::Shared() {
  static Pool pool(CoresAvailable() - 1);
  return pool;
}

void RunOnPool(int count, int threads, const std::function<void(int)>& job) {
  if (threads <= 1 || count <= 1) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  Pool::Shared().Run(count, threads - 1, job);
}

}  // namespace numeric
