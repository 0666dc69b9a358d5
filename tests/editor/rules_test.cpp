// Which traces and handles the response plot shows, and the trace list's layout.

#include "editor/handles.h"
#include "editor/traces.h"
#include "fixture.h"
#include "plots/engine.h"
#include "tables/value_tables.h"

namespace editor_test {
namespace {

using namespace editor;

class RulesTest : public EditorTest {
 protected:
  // Items 0..7 are bits of lock byte 1 and items from 8 up are bits of lock byte 0, so Lock(7)
  // sets 0x80 in byte 1 and Lock(11) sets 0x08 in byte 0. The bits are ORed in, so locks add up
  // within a test until a byte is cleared.
  void Lock(int item) {
    if (item < 8)
      Prg().ProgramLockMask(1) |= std::uint8_t(1 << item);
    else
      Prg().ProgramLockMask(0) |= std::uint8_t(1 << (item - 8));
  }
  // plugin: -1 none, 0 single FIR fed from input 0, 1 second unit of the pair on input 0.
  void Plugin(int kind) {
    // All three fields are written on each call, so nothing of the previous table row survives.
    // Kinds -1 and 0 share AppKind 0 and differ only in AppFirInput; the 3 points a source at an
    // input other than the tested input 0.
    Prg().AppKind() = kind == 1 ? 1 : 0;
    AppTable[kSlot].AppFirInput = kind == 0 ? 0 : 3;
    AppTable[kSlot].PairInput = {3, std::uint8_t(kind == 1 ? 0 : 3)};
  }
};

TEST_F(RulesTest, TraceOrderByModePluginAndSwitches) {
  struct Case {
    int mode, plugin;
    std::array<std::int16_t, 5> shown;
    std::vector<int> order;
  };
  // The switches only leave traces out and do not reorder them. A plug-in is enough to give mode 0
  // a list, so there the switches count and all five off give no trace. A switch for a trace the
  // mode lacks has no effect, such as FIR in mode 1.
  const std::vector<Case> cases = {
      {0, -1, {0, 0, 0, 0, 0}, {kTraceSum}},  // no list: SUM whatever its switch
      {0, 0, {0, 0, 0, 0, 0}, {}},
      {0, 0, {1, 1, 1, 1, 1}, {kTracePlugin, kTraceSum}},
      {1, -1, {1, 1, 1, 1, 1}, {kTracePeq, kTraceTarget, kTraceSum}},
      {2, -1, {1, 1, 1, 1, 1}, {kTracePeq, kTraceFir, kTraceSum}},
      {3, 1, {1, 1, 1, 1, 1}, {kTracePeq, kTraceTarget, kTraceFir, kTracePlugin, kTraceSum}},
      {3, -1, {0, 1, 0, 0, 0}, {kTraceTarget}},
  };
  for (const Case& c : cases) {
    Prg().InpEqMode(0) = std::uint8_t(c.mode);
    Plugin(c.plugin);
    TraceShown[kSlot][0] = c.shown;
    EXPECT_EQ(ChannelTraceOrder(kSlot, 0), c.order) << c.mode << " " << c.plugin;
  }
  TraceShown[kSlot][0] = {0, 0, 0, 0, 0};
  EXPECT_EQ(ChannelTraceOrder(kSlot, 7), std::vector<int>{kTraceSum});
  EXPECT_TRUE(ChannelTraceOrder(kSlot, 12).empty());
  // Model types 0..4 have no plug-in, whatever the records hold.
  DeviceTable[kSlot].ModelType = 4;
  // The switches of input 0 are still all off, so SUM can only come from the rule for mode 0
  // without a plug-in. If the source set by Plugin(0) counted, the result would be empty, as in
  // the second table row.
  Prg().InpEqMode(0) = 0;
  Plugin(0);
  EXPECT_FALSE(PluginServesInput(kSlot, 0));
  EXPECT_EQ(ChannelTraceOrder(kSlot, 0), std::vector<int>{kTraceSum});
}

TEST_F(RulesTest, TraceListWidthsAndLefts) {
  struct Case {
    int mode, plugin, width;
    std::array<bool, 5> shown;
    int sumLeft;
  };
  // Width and SUM position move together: in each row sumLeft is 15 * width - 690, for example 15
  // * 164 - 690 = 1770. A plug-in adds 91 to the width and so 1365 to sumLeft, as from 164 to 255
  // in mode 1.
  const std::vector<Case> cases = {
      {0, 0, 137, {false, false, false, true, true}, 1365},
      {1, -1, 164, {true, true, false, true, false}, 1770},
      {1, 0, 255, {true, true, false, true, true}, 3135},
      {2, -1, 138, {true, false, true, true, false}, 1380},
      {2, 0, 229, {true, false, true, true, true}, 2745},
      {3, -1, 206, {true, true, true, true, false}, 2400},
      {3, 1, 297, {true, true, true, true, true}, 3765},
  };
  for (const Case& c : cases) {
    Prg().InpEqMode(0) = std::uint8_t(c.mode);
    Plugin(c.plugin);
    const TraceListLayout l = LayoutTraceList(kSlot, 0, {});
    EXPECT_TRUE(l.listVisible) << c.mode;
    EXPECT_EQ(l.width, c.width) << c.mode << " " << c.plugin;
    EXPECT_EQ(l.rowShown, c.shown) << c.mode << " " << c.plugin;
    EXPECT_EQ(l.rowLeft[kTraceSum], c.sumLeft) << c.mode << " " << c.plugin;
  }
  Prg().InpEqMode(0) = 0;
  Plugin(-1);
  TraceListLayout l = LayoutTraceList(kSlot, 0, {});
  EXPECT_FALSE(l.listVisible);
  EXPECT_EQ(l.width, 2);
  // A mode outside 0..3 hides the list and hands back the row positions passed in as the third
  // argument; distinct values show that none was moved.
  Prg().InpEqMode(0) = 9;
  l = LayoutTraceList(kSlot, 0, {1, 2, 3, 4, 5});
  EXPECT_FALSE(l.listVisible);
  EXPECT_EQ(l.width, 0);
  EXPECT_EQ(l.rowLeft, (std::array<int, 5>{1, 2, 3, 4, 5}));  // rows unchanged
  EXPECT_FALSE(LayoutTraceList(kSlot, 12, {}).changes);
}

TEST_F(RulesTest, TraceListLocks) {
  Prg().InpEqMode(0) = 3;
  Plugin(-1);
  Lock(7);
  TraceListLayout l = LayoutTraceList(kSlot, 0, {});
  EXPECT_EQ(l.rowShown, (std::array<bool, 5>{true, true, true, true, false}));  // no hide item
  Lock(11);
  l = LayoutTraceList(kSlot, 0, {});
  EXPECT_EQ(l.rowShown, (std::array<bool, 5>{false, false, false, true, false}));
  EXPECT_EQ(l.rowLeft[kTraceSum], 2400);  // the gap stays
  EXPECT_EQ(l.width, 206);
  EXPECT_TRUE(l.listVisible);
  // This clears the whole byte for items 8 and up. Item 7 sits in the other byte and stays locked,
  // so the last check runs with items 7 and 10 together.
  Prg().ProgramLockMask(0) = 0;  // item 11 off again
  Lock(10);
  EXPECT_FALSE(LayoutTraceList(kSlot, 0, {}).listVisible);  // EQ and plug-in locked
}

TEST_F(RulesTest, HandlePlanTable) {
  struct Case {
    const char* name;
    int ch, mode;
    std::uint8_t bypass;
    std::array<std::int16_t, 5> shown;
    std::int16_t cursor;
    int xover, model;
    std::vector<int> visible;  // handle indices shown
  };
  auto range = [](int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  };
  // Handles 0..30 are input bands and 31..38 the eight output bands. Mode 1 splits the input
  // handles after index 6, so bypass 0x10 leaves 0..6. Channel 5 is output 1, as four inputs come
  // first, which is why the loop sets the crossover mode of output 1 and bypass bit 0x02.
  const std::vector<Case> cases = {
      {"mode 0", 0, 0, 0, {0, 0, 0, 1, 0}, 1, 0, 9, range(0, 30)},
      {"cursor off", 0, 0, 0, {0, 0, 0, 1, 0}, 0, 0, 9, {}},
      {"SUM hidden", 0, 1, 0, {0, 0, 0, 0, 0}, 1, 0, 9, {}},
      {"mode 1, PEQ and SUM hidden, TARGET shown", 0, 1, 0, {0, 1, 0, 0, 0}, 1, 0, 9, range(0, 6)},
      {"mode 1, second section bypassed", 0, 1, 0x10, {0, 0, 0, 1, 0}, 1, 0, 9, range(0, 6)},
      {"mode 3", 0, 3, 0, {0, 0, 0, 1, 0}, 1, 0, 9, range(0, 16)},
      {"mode 2, first section bypassed", 0, 2, 0x01, {0, 0, 0, 1, 0}, 1, 0, 9, {}},
      {"small model mode 1", 0, 1, 0, {0, 0, 0, 1, 0}, 1, 0, 4, range(0, 26)},
      {"small model mode 2", 0, 2, 0, {0, 0, 0, 1, 0}, 1, 0, 4, range(0, 12)},
      {"bad mode", 0, 7, 0, {0, 0, 0, 1, 0}, 1, 0, 9, {}},
      {"output", 5, 0, 0, {0, 0, 0, 0, 0}, 1, 0, 9, range(31, 38)},
      {"output in crossover mode 3", 5, 0, 0, {0, 0, 0, 0, 0}, 1, 3, 9, range(31, 34)},
      {"output PEQ bypassed", 5, 0, 0, {0, 0, 0, 0, 0}, 1, 0, 9, {}},
  };
  for (int b = 0; b < 31; ++b) InBand(0, b, 100 + b, 1);
  for (int b = 0; b < 8; ++b) OutBand(1, b, 200 + b, -2);
  // Band 3 gets values unlike its neighbours, so the later gain and frequency checks prove that
  // handle 3 took its own band's data.
  InBand(0, 3, 1000, 3);
  for (const Case& c : cases) {
    Prg().InpEqMode(0) = std::uint8_t(c.mode);
    Prg().InpEqBypass() = c.bypass;
    Prg().OutXoverMode(1) = std::uint8_t(c.xover);
    // The bypass column feeds the input sections only; the output bypass is chosen by the row's
    // name, so that name must match this string exactly.
    Prg().OutEqBypass() = std::string(c.name) == "output PEQ bypassed" ? 0x02 : 0;
    DeviceTable[kSlot].ModelType = std::int16_t(c.model);
    TraceShown[kSlot][0] = c.shown;
    const HandlePlan p = PlanAllHandles(kSlot, std::int16_t(c.ch), c.cursor);
    std::vector<int> visible;
    for (int i = 0; i < kHandles; ++i)
      if (p.handle[std::size_t(i)].shown) visible.push_back(i);
    EXPECT_EQ(visible, c.visible) << c.name;
  }
  // A band with bit 7 set stays hidden; the placed values are the band's.
  Prg().InpEqMode(0) = 1;
  // ModelType is still 9 from the last table row, and the checks below depend on it. A row added
  // at the end with a small model would change what they test.
  Prg().InpEqBypass() = 0;
  TraceShown[kSlot][0] = {0, 0, 0, 1, 0};
  Prg().InpPeqGain(0, 9) |= 0x80;
  const HandlePlan p = PlanAllHandles(kSlot, 0, 1);
  EXPECT_FALSE(p.handle[9].shown);
  EXPECT_DOUBLE_EQ(p.handle[3].gain, 3);
  EXPECT_DOUBLE_EQ(p.handle[3].freq, 1000);
  // Captions and rings in mode 1: 0..6 green "1".."7", 7..30 orange "1".."24".
  EXPECT_EQ(p.caption[6], "7");
  EXPECT_EQ(p.ring[6], kRingGreen);
  EXPECT_EQ(p.caption[7], "1");
  EXPECT_EQ(p.caption[30], "24");
  EXPECT_EQ(p.ring[30], kRingOrange);
  Prg().InpEqMode(0) = 0;
  EXPECT_EQ(PlanAllHandles(kSlot, 0, 1).caption[30], "31");
}

// The return value tells whether the handle belongs to the selected page, while s.shown tells
// whether it is visible. A bypassed section therefore still returns true, with a state to place.
TEST_F(RulesTest, OneHandleFollowsTheShownPage) {
  InBand(0, 2, 500, 4);
  OutBand(0, 1, 800, -5);
  Show(0);
  HandleState s;
  ASSERT_TRUE(PlanOneHandle(kSlot, 2, 1, s));
  EXPECT_TRUE(s.shown);
  EXPECT_DOUBLE_EQ(s.gain, 4);
  EXPECT_FALSE(PlanOneHandle(kSlot, 32, 1, s));  // the other side: nothing
  Prg().InpEqBypass() = 0x01;
  ASSERT_TRUE(PlanOneHandle(kSlot, 2, 1, s));
  EXPECT_FALSE(s.shown);
  EXPECT_DOUBLE_EQ(s.gain, 0);  // bypassed section: placed at 0 dB
  Show(4);
  Prg().OutEqBypass() = 0x01;
  ASSERT_TRUE(PlanOneHandle(kSlot, 32, 1, s));
  EXPECT_FALSE(s.shown);
  EXPECT_DOUBLE_EQ(s.gain, 0);
  SelectedPage[kSlot] = 12;
  EXPECT_FALSE(PlanOneHandle(kSlot, 32, 1, s));
}

TEST(HandleQ, TextsByTypeAndClampedCode) {
  // Types 13 and 14 fit code plus 4 here: 0 reads "4" and 100 reads "104". Types 0 and 15 look the
  // code up in two different tables, after limiting it to 0..100, so 250 and 255 both read entry
  // 100.
  EXPECT_EQ(FormatHandleQ(3, 20), "1.1");
  EXPECT_EQ(FormatHandleQ(13, 0), "4");
  EXPECT_EQ(FormatHandleQ(14, 100), "104");
  EXPECT_EQ(FormatHandleQ(7, 50), "--");
  EXPECT_EQ(FormatHandleQ(0, 100), plots::NumberText(PeqQTable[100]));
  EXPECT_EQ(FormatHandleQ(0, 250), FormatHandleQ(0, 100));  // foreign code clamped
  EXPECT_EQ(FormatHandleQ(15, 255), plots::NumberText(PeqQTable2[100]));
  EXPECT_EQ(DisplayQCode(-3), 0);
  EXPECT_TRUE(HasQHandles(0) && HasQHandles(16) && !HasQHandles(7) && !HasQHandles(11));
  EXPECT_TRUE(MovesVertically(6) && MovesVertically(13) && !MovesVertically(7) && !MovesVertically(14));
}

}  // namespace
}  // namespace editor_test
