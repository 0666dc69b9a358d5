#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/numeric/memory.h"

// Nothing is reserved where the program did not ask to keep its memory; once it did, the
// reserve is written once, and a block the size of a run's buffers then costs no new pages.
TEST(ComputingMemory, AReserveOnlyWhereKeptAndOnceAndThenNoNewPages) {
  EXPECT_FALSE(numeric::ReserveComputingMemory(24u << 20));
  numeric::KeepComputingMemory();
  EXPECT_TRUE(numeric::ReserveComputingMemory(24u << 20));
  EXPECT_FALSE(numeric::ReserveComputingMemory(24u << 20));
#ifndef __SANITIZE_ADDRESS__  // its allocator holds freed blocks back
  const auto faultsSoFar = [] {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
  };
  for (int round = 0; round < 2; ++round) {
    const std::size_t n = 12u << 20;
    const long before = faultsSoFar();
    auto* p = static_cast<char*>(std::malloc(n));
    ASSERT_NE(p, nullptr);
    std::memset(p, round + 1, n);
    const long faults = faultsSoFar() - before;
    EXPECT_EQ(p[n - 1], round + 1);
    std::free(p);
    EXPECT_LT(faults, long(n / 4096 / 50)) << "round " << round;
  }
#endif
}

// Once a run has taken the reserve and grown the heap, a renewal at rest writes it again,
// so that the next run's new block costs no new pages; a renewal asked to stop writes
// nothing and is taken up at the next call.
TEST(ComputingMemory, ARenewalAtRestWritesWhatARunTookAndGivesWayToANewRun) {
  numeric::KeepComputingMemory();
  numeric::ReserveComputingMemory(24u << 20);
  EXPECT_FALSE(numeric::RenewComputingMemory(24u << 20, {})) << "nothing taken yet";
#ifndef __SANITIZE_ADDRESS__
  const auto faultsSoFar = [] {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
  };
  // A run that holds more than the reserve, in blocks the heap gives.
  std::vector<char*> run;
  for (int i = 0; i < 4; ++i) {
    run.push_back(static_cast<char*>(std::malloc(10u << 20)));
    ASSERT_NE(run.back(), nullptr);
    std::memset(run.back(), 1, 10u << 20);
  }
  EXPECT_FALSE(numeric::RenewComputingMemory(24u << 20, [] { return true; }));
  EXPECT_TRUE(numeric::RenewComputingMemory(24u << 20, {}));
  EXPECT_FALSE(numeric::RenewComputingMemory(24u << 20, {}));
  const std::size_t n = 12u << 20;
  const long before = faultsSoFar();
  auto* p = static_cast<char*>(std::malloc(n));
  ASSERT_NE(p, nullptr);
  std::memset(p, 2, n);
  const long faults = faultsSoFar() - before;
  std::free(p);
  for (char* b : run) std::free(b);
  EXPECT_LT(faults, long(n / 4096 / 50));
#endif
}
