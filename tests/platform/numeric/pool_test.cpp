#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/numeric/pool.h"

using numeric::Pool;

// Every job runs once, whichever thread takes it, batch after batch (the helpers stay
// awake between batches and must never run a job of a batch twice or miss one).
TEST(Pool, EveryJobRunsOnceInEveryBatch) {
  Pool pool(3);
  for (int batch = 0; batch < 2000; ++batch) {
    const int count = batch % 37;
    std::vector<std::atomic<int>> runs(std::size_t(count + 1));
    pool.Run(count, 1 + batch % 4, [&](int i) { runs[std::size_t(i)].fetch_add(1); });
    for (int i = 0; i < count; ++i) ASSERT_EQ(runs[std::size_t(i)].load(), 1) << "batch " << batch << " job " << i;
  }
}

TEST(Pool, AJobsExceptionReachesTheCallerAfterTheOthersRan) {
  Pool pool(2);
  std::atomic<int> ran{0};
  EXPECT_THROW(pool.Run(50, 2, [&](int i) {
    ran.fetch_add(1);
    if (i == 7) throw std::runtime_error("job 7");
  }), std::runtime_error);
  EXPECT_EQ(ran.load(), 50);
  pool.Run(4, 2, [&](int) { ran.fetch_add(1); });  // and the pool still serves
  EXPECT_EQ(ran.load(), 54);
}

namespace {

// The threads that come to a batch's jobs: each job counts its own in and waits (up to
// `limit`, for a loaded machine) until `want` jobs have come; gives whether they did.
struct Arrivals {
  std::mutex m;
  std::vector<std::thread::id> ids;
  bool ArriveAndWait(std::size_t want, std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(m);
    ids.push_back(std::this_thread::get_id());
    const auto until = std::chrono::steady_clock::now() + limit;
    while (ids.size() < want && std::chrono::steady_clock::now() < until) {
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
    }
    return ids.size() >= want;
  }
  std::size_t Threads() {
    std::sort(ids.begin(), ids.end());
    return std::size_t(std::unique(ids.begin(), ids.end()) - ids.begin());
  }
};

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

// A job's own batch: the threads whose jobs ran out join it, each inner job runs once and
// writes what a serial run writes, and an inner job's exception reaches the job that asked.
// Before it opens they sleep: a job's long stretch alone costs the others' cores nothing.
TEST(Pool, AJobsBatchIsJoinedByThreadsLeftWithoutJobsThatSleepMeanwhile) {
  Pool pool(3);
  const auto value = [](int j, int i) {
    double v = 0;
    for (int k = 1; k <= 200; ++k) v += std::sin(0.001 * (j * 64 + i) * k) / k;
    return v;
  };
  bool joined = false;
  for (int round = 0; round < 20 && !joined; ++round) {
    std::vector<std::vector<double>> out(4, std::vector<double>(64, 0.0));
    std::vector<std::atomic<int>> runs(64);
    std::mutex m;
    std::vector<std::thread::id> ids;
    double idleCpuMs = 0;
    pool.Run(4, 3, [&](int j) {
      if (j == 0) {
        const double before = ProcessCpuMs();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        idleCpuMs = ProcessCpuMs() - before;
      }
      pool.Run(64, 3, [&](int i) {
        out[std::size_t(j)][std::size_t(i)] = value(j, i);
        if (j != 0) return;
        runs[std::size_t(i)].fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::lock_guard<std::mutex> lock(m);
        if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) == ids.end())
          ids.push_back(std::this_thread::get_id());
      });
    });
    // Three threads spinning through the 100 ms would take ~300 ms of processor time.
    EXPECT_LT(idleCpuMs, 30.0) << "round " << round;
    for (int i = 0; i < 64; ++i) ASSERT_EQ(runs[std::size_t(i)].load(), 1) << "round " << round << " job " << i;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 64; ++i) ASSERT_EQ(out[std::size_t(j)][std::size_t(i)], value(j, i));
    joined = ids.size() > 1;
  }
  EXPECT_TRUE(joined) << "no other thread ever joined a job's batch";
  std::atomic<int> ran{0};
  EXPECT_THROW(pool.Run(3, 3, [&](int j) {
    if (j == 0) pool.Run(20, 3, [&](int i) {
      ran.fetch_add(1);
      if (i == 5) throw std::runtime_error("inner 5");
    });
  }), std::runtime_error);
  EXPECT_EQ(ran.load(), 20);
}

// Helpers a batch of few jobs leaves out come to its jobs' own batches: here a batch of two
// jobs on four helpers, whose one nested batch waits (up to 10 s, for a loaded machine)
// until five threads have joined it.
TEST(Pool, AJobsBatchIsJoinedByTheHelpersItsBatchHadNoJobFor) {
  Pool pool(4);
  Arrivals arrivals;
  pool.Run(2, 4, [&](int j) {
    if (j == 0) pool.Run(5, 4, [&](int) { arrivals.ArriveAndWait(5, std::chrono::seconds(10)); });
  });
  EXPECT_EQ(arrivals.Threads(), 5u);
}

// Helpers that did not shorten the batches before are called no more at a batch's start,
// but long jobs pay for them however late they come: jobs left after one of 5 ms are not run
// one after another on the caller.
TEST(Pool, JobsLeftAfterALongOneCallTheHelpersNotTrusted) {
  Pool pool(3);
  const auto caller = std::this_thread::get_id();
  for (int batch = 0; batch < 4; ++batch)
    pool.Run(2, 3, [&](int) {
      if (std::this_thread::get_id() != caller) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    });
  Arrivals arrivals;
  int called = 0;
  pool.Run(4, 3, [&](int) {
    called = pool.Called();
    arrivals.ArriveAndWait(0, std::chrono::seconds(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  ASSERT_LT(called, 3) << "the helpers are still trusted";
  EXPECT_GT(arrivals.Threads(), 1u);
}

// A second computation while the pool is busy (another thread's, or a job's job asking
// again) runs on its own caller: both finish, neither sees the other's jobs.
TEST(Pool, ACallWhileThePoolIsBusyRunsOnItsCaller) {
  Pool pool(2);
  std::atomic<int> inner{0}, outer{0};
  pool.Run(8, 2, [&](int) {
    outer.fetch_add(1);
    pool.Run(5, 2, [&](int) { pool.Run(3, 2, [&](int) { inner.fetch_add(1); }); });
  });
  EXPECT_EQ(outer.load(), 8);
  EXPECT_EQ(inner.load(), 120);

  std::atomic<long> a{0}, b{0};
  std::thread other([&] {
    for (int k = 0; k < 300; ++k) pool.Run(20, 2, [&](int i) { a.fetch_add(i); });
  });
  for (int k = 0; k < 300; ++k) pool.Run(20, 2, [&](int i) { b.fetch_add(i); });
  other.join();
  EXPECT_EQ(a.load(), 300 * 190);
  EXPECT_EQ(b.load(), 300 * 190);
}

// Work for its caller alone (one job, or no helper asked for) leaves the pool free: another
// thread's batch meanwhile still runs on a helper, where a held pool would run it all on
// its own caller. Such work keeps the rule of the exceptions.
TEST(Pool, WorkForTheCallerAloneLeavesThePoolToOthers) {
  Pool pool(2);
  for (const auto& [count, helpers] : {std::pair{1, 2}, std::pair{3, 0}}) {
    SCOPED_TRACE(testing::Message() << count << " jobs, " << helpers << " helpers");
    std::atomic<bool> inside{false}, release{false};
    std::thread alone([&, count = count, helpers = helpers] {
      pool.Run(count, helpers, [&](int) {
        inside = true;
        while (!release) std::this_thread::yield();
      });
    });
    while (!inside) std::this_thread::yield();
    // Each of the two jobs waits (up to 2 s, for a loaded machine) until a second thread
    // has joined the batch.
    Arrivals arrivals;
    pool.Run(2, 2, [&](int) { arrivals.ArriveAndWait(2, std::chrono::seconds(2)); });
    release = true;
    alone.join();
    EXPECT_GT(arrivals.Threads(), 1u);
  }
  std::atomic<int> ran{0};
  EXPECT_THROW(pool.Run(1, 2, [](int) { throw std::runtime_error("alone"); }), std::runtime_error);
  EXPECT_THROW(pool.Run(3, 0, [&](int i) {
    ran.fetch_add(1);
    if (i == 0) throw std::runtime_error("first");
  }), std::runtime_error);
  EXPECT_EQ(ran.load(), 3);
}

// Helpers asleep are woken in a tree (the caller wakes two, each of them two more): every
// helper a batch calls comes, round after round. Each job waits (up to 10 s, for a loaded
// machine) until every thread called has one: no job ends before, so no thread takes two
// and no helper called late (after a long job, see Run) stands in for one that did not come.
// On a busy machine the pool calls fewer helpers after a batch they did not shorten: those
// it calls still come, and those called late may join them.
TEST(Pool, EveryHelperABatchCallsComesFromSleep) {
  constexpr int kHelpers = 6;
  Pool pool(kHelpers);
  for (int round = 0; round < 3; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the helpers asleep by now
    Arrivals arrivals;
    std::atomic<int> missed{0};
    pool.Run(kHelpers + 1, kHelpers, [&](int) {
      if (!arrivals.ArriveAndWait(std::size_t(pool.Called()) + 1, std::chrono::seconds(10))) missed.fetch_add(1);
    });
    if (round == 0) {
      EXPECT_EQ(pool.Called(), kHelpers) << "a new pool calls every helper";
    }
    EXPECT_EQ(missed.load(), 0) << "round " << round << ": a helper called did not come";
    EXPECT_GE(arrivals.Threads(), std::size_t(pool.Called()) + 1) << "round " << round;
  }
}
