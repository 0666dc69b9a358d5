// A band drag (the band, then its channel's sum) allocates nothing once its curves exist.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "fixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
int* volatile sink = nullptr;
}  // namespace

// Counts the allocations of this test program while `counting` is set.
void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace filters_test;

namespace {

TEST_F(EngineTest, BandDragStepAllocatesNothing) {
  for (int b = 0; b < 31; ++b) SetBand(0, b, b % 7, 40 + b * 600, 20, 40);
  for (int b = 0; b < 31; ++b) CalcBandResponse(kSlot, 0, std::int16_t(b));
  SumChannelResponse(kSlot, 0);
  counting = true;
  sink = new int(1);  // the counter sees what the engine would allocate
  delete sink;
  ASSERT_EQ(allocations.exchange(0), 1);
  for (int step = 0; step < 5; ++step) {
    SetBand(0, 5, 0, 1000 + step * 20, 30, 44);
    CalcBandResponse(kSlot, 0, 5);
    SumChannelResponse(kSlot, 0);
  }
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
