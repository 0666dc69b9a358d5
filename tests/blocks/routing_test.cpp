// Routing and output mix cells, the route pictures and the output-sum phase check.

#include <gtest/gtest.h>

#include "blocks/routing.h"
#include "blocks_fixture.h"
#include "tables/value_tables.h"
#include "ui/language/language.h"

namespace blocks_testing {
namespace {

using namespace blocks;

class RoutingTest : public BlocksFixture {
 protected:
  // Only the diagonal of the output mix on, every crossover IIR with no slope.
  void PlainMix() {
    for (int d = 0; d < 8; ++d)
      for (int s = 0; s < 8; ++s) P().OutMix(d, s) = s == d ? 158 : 30;
    for (int o = 0; o < 8; ++o) {
      P().OutXoverMode(o) = 0;
      P().OutHpSlope(o) = P().OutLpSlope(o) = P().OutHpSlopeMixed(o) = P().OutLpSlopeMixed(o) = 0;
    }
  }
};

TEST_F(RoutingTest, CellsSplitTheirIndexAndSendTheirByte) {
  P().InpRouting(3, 1) = 0x80 | 12;   // input B -> output 4
  P().OutMix(1, 5) = 0x80 | 25;      // output 6 -> output 2
  LoadRoutOut(kSlot, 13);
  LoadRoutOutOut(kSlot, 13);
  EXPECT_EQ(P()[843], 0x80 | 12);
  EXPECT_EQ(P()[1719], 0x80 | 25);
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(7, {0, 1, 3, 0x8C}), F8(7, {1, 5, 1, 0x99})}));
  EXPECT_EQ(view.C(Ctl::UCRoutOut, 13).level, 12);
  EXPECT_EQ(view.C(Ctl::UCRoutOut, 13).on, 1);
  EXPECT_EQ(view.C(Ctl::UCRoutOutOut, 13).level, 25);
  EXPECT_EQ(DeviceByte(prg::InpRouting.ImageAt(3, 1)), 0x8C);
  EXPECT_EQ(DeviceByte(prg::OutMix.ImageAt(1, 5)), 0x99);
  LoadRoutOut(kSlot, 32);
  LoadRoutOutOut(kSlot, -1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RoutingTest, PicturesDrawOneLinePerRoute) {
  for (int o = 0; o < 8; ++o)
    for (int i = 0; i < 4; ++i) P().InpRouting(o, i) = 30;
  P().InpRouting(0, 0) = 158;
  P().InpRouting(5, 2) = 158;
  InputLineY[kSlot] = {100, 200, 300, 400};
  OutputLineY[kSlot] = {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700};
  EXPECT_EQ(InputRouteLines(kSlot, 2000),
            (std::vector<RouteLine>{{TraceColours[0], 0, 100, 2000, 1000}, {TraceColours[2], 0, 300, 2000, 1500}}));
  DrawRoutInOut(kSlot);
  EXPECT_EQ(view.lines.size(), 2u);
  EXPECT_EQ(view.clears[1], 1);

  RoutingTest::PlainMix();
  P().OutMix(0, 3) = 158;
  const std::vector<RouteLine> mix = OutputMixLines(kSlot, 3000);
  ASSERT_EQ(mix.size(), 9u);
  EXPECT_EQ(mix[1], (RouteLine{TraceColours[7], 0, 1300, 3000, 1000}));

  // While a whole device reloads, cells are set and sent but not drawn.
  SuppressRoutingDraw = -1;
  LoadRoutOut(kSlot, 0);
  EXPECT_EQ(view.clears[1], 1);
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(view.C(Ctl::UCRoutOut, 0).on, 1);
}

TEST_F(RoutingTest, TakeOverOfChangedCells) {
  ReadBackProgram = P();
  ReadBackProgram.InpRouting(2, 1) ^= 0x80;
  ReadBackProgram.OutMix(4, 4) = 0x10;
  SuppressSend = -1;
  for (std::int16_t c = 0; c < 32; ++c) AutoUpdateRoutOut(kSlot, c);
  for (std::int16_t c = 0; c < 64; ++c) AutoUpdateRoutOutOut(kSlot, c);
  SuppressSend = 0;
  EXPECT_EQ(P(), ReadBackProgram);
  EXPECT_EQ(view.C(Ctl::UCRoutOut, 9).on, ReadBackProgram.InpRouting(2, 1) >> 7);
  EXPECT_EQ(view.C(Ctl::UCRoutOutOut, 36).level, 0x10);
  EXPECT_EQ(view.clears[1], 1);
  EXPECT_EQ(view.clears[2], 1);
  EXPECT_TRUE(Sent().empty());
  Slot(kSlot).EditorOpen = 0;
  ReadBackProgram.OutMix(0, 0) = 0;
  AutoUpdateRoutOutOut(kSlot, 0);
  EXPECT_NE(P().OutMix(0, 0), 0);
}

TEST_F(RoutingTest, SummedOutputsWithAnIirFilterAreMarked) {
  UseModel(5);  // 2 x 4, one bank
  PlainMix();
  P().OutMix(0, 1) = 158;  // output 2 added into output 1
  P().OutHpSlope(1) = 3;   // output 2 runs a high-pass
  EXPECT_EQ(CheckOutSumPhase(kSlot, 1), -1);  // feeds the marked output 1
  EXPECT_EQ(CheckOutSumPhase(kSlot, 0), -1);  // is marked
  EXPECT_EQ(CheckOutSumPhase(kSlot, 2), 0);
  const QString out = GetLangText("StrOUT");
  EXPECT_EQ(view.C(Ctl::Label200, 4).text, "! " + out + "1");
  EXPECT_EQ(view.C(Ctl::Label200, 4).fore, 0x0000FF);
  EXPECT_EQ(view.C(Ctl::Label200, 4).toolTip, GetLangText("StrMsgphasemismatches"));
  EXPECT_EQ(view.C(Ctl::Label200, 4).pointer, kPointerArrowQuestion);
  EXPECT_EQ(view.C(Ctl::Label200, 5).text, out + "2");
  EXPECT_EQ(view.C(Ctl::Label200, 5).fore, TraceColours[5]);
  EXPECT_FALSE(view.Has(Ctl::Label200, 8));  // the model has four outputs

  struct Case { int mode1; int slope; std::int16_t marked; };
  for (const Case& c : {Case{1, 3, 0}, Case{2, 3, 0}, Case{0, 0, 0}, Case{3, 0, 0}, Case{0, 12, 1}}) {
    P().OutXoverMode(1) = std::uint8_t(c.mode1);
    P().OutHpSlope(1) = std::uint8_t(c.slope);
    P().OutHpSlopeMixed(1) = 0;
    EXPECT_EQ(MarkedSumOutputs(kSlot), c.marked) << c.mode1 << " " << c.slope;
  }
  P().OutXoverMode(1) = 3, P().OutLpSlopeMixed(1) = 5;
  EXPECT_EQ(MarkedSumOutputs(kSlot), 1);

  // An output that only receives itself is never marked.
  PlainMix();
  P().OutHpSlope(0) = 5;
  EXPECT_EQ(MarkedSumOutputs(kSlot), 0);
}

TEST_F(RoutingTest, BanksOfTheLargeModelsAreExaminedApart) {
  PlainMix();  // model 9: 4 x 8, two banks
  P().OutMix(4, 3) = 158;  // output 4 into output 5: across the banks
  P().OutHpSlope(3) = 3;
  P().OutHpSlope(4) = 3;
  EXPECT_EQ(MarkedSumOutputs(kSlot), 0);
  EXPECT_EQ(CheckOutSumPhaseOneBank(kSlot, 3), -1);  // the one-bank form would see it
  EXPECT_EQ(CheckOutSumPhase(kSlot, 3), 0);
  P().OutMix(5, 4) = 158;  // output 5 into output 6: same bank
  EXPECT_EQ(MarkedSumOutputs(kSlot), 1 << 5);
  EXPECT_EQ(CheckOutSumPhase(kSlot, 4), -1);
}

TEST_F(RoutingTest, WarningOnlyForAPhaseMismatch) {
  PlainMix();
  WarnOutSumPhase(kSlot, 4);  // nothing summed: no box (an unexpected one fails the test)
  P().OutMix(0, 1) = 158;
  P().OutLpSlope(0) = 2;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  WarnOutSumPhase(kSlot, 4);
  ASSERT_FALSE(testing_support::TestGui().Boxes().empty());
  const auto& box = testing_support::TestGui().Boxes().back();
  EXPECT_EQ(box.text, GetLangText("StrMsgphasemismatches"));
  EXPECT_EQ(box.title, GetLangText("StrOutputSum"));
  EXPECT_EQ(box.icon, gui::Icon::Exclamation);
}

}  // namespace
}  // namespace blocks_testing
