// The undo/redo history of the ranges, as sequences of steps.

#include <gtest/gtest.h>

#include <string>

#include "lab/plots/range_history.h"

using lab::plots::RangeHistory;

TEST(RangeHistory, SequencesAsATable) {
  struct Case {
    const char* steps;  // r restart(range n), p push(n), u undo, d redo
    int top, pos;
    double inForce;  // lower limit after the last undo or redo, -1 when none moved
  };
  const Case cases[] = {
      {"r0p1p2up3", 3, 2, 1},   // a push after undo appends and steps up by one
      {"r0p1p2up3u", 3, 1, 1},
      {"r0p1p2up3ud", 3, 2, 2},
      {"r0p1p2up3udd", 3, 3, 3},
      {"r0u", 0, 0, -1},        // nothing below entry 0
      {"r0p1d", 1, 1, -1},      // nothing above the last entry
      {"p5", 0, 0, -1},         // a push before the first restart starts the history
      {"p5p6u", 1, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    RangeHistory h;
    double last = -1;
    const std::string s = c.steps;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const char k = s[i];
      if (k == 'r' || k == 'p') {
        const double n = s[++i] - '0';
        k == 'r' ? h.Restart(n, n + 10) : h.Push(n, n + 10);
      } else {
        const auto r = k == 'u' ? h.Undo() : h.Redo();
        if (r) last = r->first;
      }
    }
    EXPECT_EQ(h.Top(), c.top);
    EXPECT_EQ(h.Pos(), c.pos);
    EXPECT_EQ(last, c.inForce);
  }
}

TEST(RangeHistory, EntriesAreSinglePrecisionAndTheLimitDropsTheOldest) {
  RangeHistory t(true);
  t.Restart(0.123456789, 0.2);
  t.Push(1, 2);
  const auto r = t.Undo();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first, double(float(0.123456789)));
  EXPECT_EQ(t.Entries()[0].YMin, 0.0f);  // the time stack fills X only

  RangeHistory h;
  h.Restart(-1, 1);
  for (int i = 1; i <= RangeHistory::kMaxTop + 5; ++i) h.Push(i, i + 1);
  EXPECT_EQ(h.Top(), RangeHistory::kMaxTop);
  EXPECT_EQ(h.Pos(), RangeHistory::kMaxTop);
  EXPECT_EQ(h.Entries()[0].YMin, -1.0f);  // entry 0 stays
  EXPECT_EQ(h.Entries()[1].YMin, 6.0f);   // the oldest above it went
  EXPECT_EQ(h.Entries().back().YMin, float(RangeHistory::kMaxTop + 5));
}
