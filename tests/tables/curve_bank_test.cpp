/*
 * Checks a bank of float curves addressed by slot and entry: reading an unwritten curve gives
 * zeros without allocating it, and the first write allocates that curve alone. Release and
 * clearing bring curves back to the unwritten state, and bad indices or an empty bank throw.
 */
#include "tables/curve_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

bool AllZero(std::span<const float> c) {
  return std::all_of(c.begin(), c.end(), [](float v) { return v == 0.0f; });
}

TEST(CurveBank, CurvesTakeMemoryOnlyOnceWritten) {
  CurveBank bank(189);
  EXPECT_EQ(bank.Points(), 13655);
  EXPECT_FALSE(bank.Allocated(5, 100));
  EXPECT_EQ(bank.Read(5, 100).size(), 13655u);
  EXPECT_TRUE(AllZero(bank.Read(5, 100)));

  std::span<float> c = bank.Write(5, 100);
  EXPECT_TRUE(AllZero(c));
  c[ResponsePointMax] = -3.5f;
  EXPECT_TRUE(bank.Allocated(5, 100));
  EXPECT_EQ(bank.Read(5, 100)[ResponsePointMax], -3.5f);
  EXPECT_EQ(bank.Write(5, 100)[ResponsePointMax], -3.5f);  // a second write keeps it
  // Visits every other pair, so an allocation by whole slot or whole entry would fail here.
  for (int s = 0; s < CurveBank::kSlots; ++s)
    for (int e = 0; e < bank.Entries(); ++e)
      if (s != 5 || e != 100) {
        ASSERT_FALSE(bank.Allocated(s, e)) << s << " " << e;
      }

  // A second slot in use shows that releasing slot 5 leaves its neighbour's data alone.
  bank.Write(6, 0)[0] = 1.0f;
  bank.ReleaseSlot(5);
  EXPECT_FALSE(bank.Allocated(5, 100));
  EXPECT_TRUE(AllZero(bank.Read(5, 100)));
  EXPECT_EQ(bank.Read(6, 0)[0], 1.0f);
  bank.Clear();
  EXPECT_FALSE(bank.Allocated(6, 0));
}

TEST(CurveBank, RefusesSlotsAndEntriesOutsideIt) {
  CurveBank bank(16, 8193);
  // The last valid pair: slots end at 32 and entries at 15.
  EXPECT_EQ(bank.Read(32, 15).size(), 8193u);
  EXPECT_THROW(bank.Read(33, 0), std::out_of_range);
  EXPECT_THROW(bank.Write(0, 16), std::out_of_range);
  EXPECT_THROW(bank.Read(-1, 0), std::out_of_range);
  EXPECT_THROW(CurveBank(0), std::invalid_argument);
}

}  // namespace
