#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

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
