// The overview's logic: the traces of inputs, chained and combined outputs, the phase
// re-wrap, the choices stored after every click, the button matrix and its layout per
// model, the reset, and stale channels brought up to date (re-uploaded when connected).

#include <gtest/gtest.h>

#include <cmath>

#include "view_all_fixture.h"

namespace tools_testing {
namespace {

using tools::PhaseRewrap;
using tools::ViewAllModel;

class ViewAllTest : public ViewAllFixture {};

double Db(double linear) { return 20 * std::log10(linear); }
double Lin(double db) { return std::pow(10.0, db / 20); }

// Output 1's trace for a feed and added outputs, from constant channel responses: A 2 dB
// 20 deg, B 0 dB 0 deg, outputs 1 and 2 alike (-6 dB, 30 deg), 3 at -10 dB 50 deg, 4 of
// output 1's level in opposite phase.
TEST_F(ViewAllTest, OutputTraceChainsItsFeedAndAddsOutputsLinearly) {
  struct Case {
    const char* what;
    int feed;  // input, -1 none
    std::vector<int> sums;
    double db, deg;
  } cases[] = {
      {"own response", -1, {}, -6, 30},
      {"fed by a flat input", 1, {}, -6, 30},
      {"fed by A: cascaded", 0, {}, -4, 50},
      {"identical output added", -1, {1}, -6 + Db(2), 60},
      {"opposite phase still adds", -1, {3}, -6 + Db(2), -120},
      {"feed and two outputs", 0, {2, 1}, Db(Lin(-4) + Lin(-10) + Lin(-6)), 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flat(0, 2, 20);
    Flat(1, 0, 0);
    Flat(4, -6, 30);
    Flat(5, -6, 30);
    Flat(6, -10, 50);
    Flat(7, -6, -150);
    ViewAllTable[kSlot].fill(0);
    ViewAllTable[kSlot][4] = 1;
    if (c.feed >= 0) ViewAllTable[kSlot][std::size_t(12 + c.feed * 8)] = 1;
    for (int j : c.sums) ViewAllTable[kSlot][std::size_t(44 + j * 8)] = 1;
    ViewAllModel m(kSlot, Traces());
    m.Load();
    for (int k : {0, 1, 3413, GridPoints - 1}) {
      EXPECT_NEAR(magnitude[4][std::size_t(k)], c.db, 1e-4) << "point " << k;
      EXPECT_FLOAT_EQ(phase[4][std::size_t(k)], float(c.deg)) << "point " << k;
    }
    EXPECT_EQ(m.SumIndicatorVisible, !c.sums.empty());
  }
}

// Shown inputs draw their own curves; a channel that is not shown keeps its last trace.
TEST_F(ViewAllTest, InputsDrawTheirOwnCurvesAndHiddenTracesStay) {
  Curve(2, [](int k) { return -0.001f * float(k); }, [](int k) { return float(k % 300) - 150; });
  Flat(3, 5, 5);
  ViewAllTable[kSlot][2] = 1;
  ViewAllModel m(kSlot, Traces());
  m.Load();
  for (int k : {0, 77, GridPoints - 1}) {
    EXPECT_EQ(magnitude[2][std::size_t(k)], -0.001f * float(k));
    EXPECT_EQ(phase[2][std::size_t(k)], float(k % 300) - 150);
  }
  magnitude[3].assign(GridPoints, 9.0f);
  m.ClickChannel(2);
  EXPECT_EQ(magnitude[3][10], 9.0f);
}

TEST_F(ViewAllTest, RewrapFollowsTheStepAndFoldsByOneTurn) {
  struct Step {
    float in, out;
  };
  const std::vector<std::vector<Step>> runs = {
      {{10, 10}, {190, -170}, {200, -160}, {-240, -240}},  // -600 corrected by one turn only
      {{0, 0}, {180, 180}, {0, 0}, {-180, -180}},  // exactly half a turn stays
      {{500, 500}, {505, 505 - 360}},              // the first point is kept as it is
  };
  for (const auto& run : runs) {
    PhaseRewrap r;
    for (std::size_t k = 0; k < run.size(); ++k)
      EXPECT_FLOAT_EQ(r.RewrapPhasePoint(run[k].in, std::int16_t(k)), run[k].out) << "step " << k;
  }
}

// Two outputs with a phase ramp of -170..170 deg added: the doubled phase keeps its first
// point (-340) and every later point is the doubled phase folded into -180..180.
TEST_F(ViewAllTest, SummedPhaseIsRewrappedAfterItsFirstPoint) {
  auto ramp = [](int k) { return -170.0f + 340.0f * float(k) / float(GridPoints - 1); };
  Curve(4, [](int) { return 0.0f; }, ramp);
  Curve(5, [](int) { return 0.0f; }, ramp);
  ViewAllTable[kSlot][4] = 1;
  ViewAllTable[kSlot][44 + 1 * 8 + 0] = 1;
  ViewAllModel m(kSlot, Traces());
  m.Load();
  EXPECT_FLOAT_EQ(phase[4][0], -340.0f);
  for (int k = 1; k < GridPoints; ++k) {
    const float p = phase[4][std::size_t(k)];
    ASSERT_GE(p, -180.0f) << k;
    ASSERT_LE(p, 180.0f) << k;
    const double turns = (double(p) - 2.0 * double(ramp(k))) / 360.0;
    ASSERT_NEAR(turns, std::round(turns), 1e-4) << k;
  }
}

// The feed and sum buttons of a row: one feed at most, clicks ignored while the output is
// hidden, the flags kept and lit again when it is shown; the record follows every click.
TEST_F(ViewAllTest, ClicksFollowTheRowRulesAndAreStoredAtOnce) {
  SelectedChannel[kSlot] = 5;
  ViewAllModel m(kSlot, Traces());
  m.Load();
  EXPECT_EQ(shown, (std::array<std::int16_t, 12>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  ExpectRecordMatches(m);
  auto feedLit = [&](int row) {
    std::vector<int> lit;
    for (int i = 0; i < 4; ++i)
      if (m.FeedButtons[std::size_t(i)][std::size_t(row)].status == 1) lit.push_back(i);
    return lit;
  };

  m.ClickFeed(0, 0);  // output 1 hidden: nothing
  m.ClickSum(2, 0);
  EXPECT_EQ(m.FeedFlags, (std::array<std::int16_t, 32>{}));
  EXPECT_EQ(m.SumFlags, (std::array<std::int16_t, 64>{}));

  struct Click {
    char kind;  // c channel, f feed, s sum
    int a, row;
    std::vector<int> feedLit;
    bool sumLit;  // sum button (3, 0)
  } clicks[] = {
      {'c', 4, 0, {}, false},   {'f', 0, 0, {0}, false}, {'f', 2, 0, {2}, false}, {'f', 2, 0, {}, false},
      {'f', 1, 0, {1}, false},  {'s', 3, 0, {1}, true},  {'s', 0, 0, {1}, true},  // own sum button: nothing
      {'c', 4, 0, {}, false},   {'s', 3, 0, {}, false},  // hidden: ignored
      {'c', 4, 0, {1}, true},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(testing::Message() << c.kind << ' ' << c.a << ' ' << c.row);
    if (c.kind == 'c') m.ClickChannel(c.a);
    else if (c.kind == 'f') m.ClickFeed(c.a, c.row);
    else m.ClickSum(c.a, c.row);
    EXPECT_EQ(feedLit(0), c.feedLit);
    EXPECT_EQ(m.SumButtons[3][0].status == 1, c.sumLit);
    EXPECT_EQ(m.SumIndicatorVisible, c.sumLit);
    ExpectRecordMatches(m);
  }
  EXPECT_EQ(m.FeedFlags[1 * 8 + 0], 1);
  EXPECT_EQ(m.SumFlags[3 * 8 + 0], 1);
}

TEST_F(ViewAllTest, ButtonsAndRowsFollowTheModelsChannels) {
  struct Case {
    std::uint8_t model;
    int inputs, outputs, feedRowWidth, sumRowLeft, frame1Height;
  } cases[] = {{5, 2, 4, 1755, 2745, 2685}, {8, 3, 6, 3255, 4245, 3465}, {9, 4, 8, 3315, 4305, 4245}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << int(c.model));
    Model(c.model);
    ViewAllModel m(kSlot, Traces());
    m.Load();
    EXPECT_EQ(m.InputCount, c.inputs);
    EXPECT_EQ(m.OutputCount, c.outputs);
    for (int ch = 0; ch < 12; ++ch)
      EXPECT_EQ(m.ChannelButtons[std::size_t(ch)].visible, ch < 4 ? ch < c.inputs : ch - 4 < c.outputs) << ch;
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(m.RowVisible[std::size_t(k)], k < c.outputs);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(m.FeedButtons[std::size_t(i)][std::size_t(k)].visible, i < c.inputs);
      std::vector<int> lefts;
      for (int j = 0; j < 8; ++j) {
        const bool visible = m.SumButtons[std::size_t(j)][std::size_t(k)].visible;
        EXPECT_EQ(visible, j < c.outputs && j != k) << j << ',' << k;
        if (visible) lefts.push_back(tools::SumButtonLeft(j, k));
      }
      // The other outputs' buttons packed from the left.
      for (std::size_t n = 0; n < lefts.size(); ++n) EXPECT_EQ(lefts[n], 780 * int(n));
    }
    EXPECT_EQ(m.Layout.feedRowWidth, c.feedRowWidth);
    EXPECT_EQ(m.Layout.sumRowLeft, c.sumRowLeft);
    EXPECT_EQ(m.Layout.frame1Height, c.frame1Height);
    EXPECT_EQ(m.FeedButtons[0][0].caption, QStringLiteral("+ CH-A"));
    EXPECT_EQ(m.SumButtons[1][0].caption, QStringLiteral("+ CH-2"));
    EXPECT_EQ(m.ChannelButtons[11].caption, QStringLiteral("CH-8"));
  }
}

TEST_F(ViewAllTest, ResizeLaysOutAsAtLeastTheSmallestSize) {
  ViewAllModel m(kSlot, Traces());
  m.Load();
  m.Resize(tools::kViewAllWidth, tools::kViewAllHeight, 3000);
  EXPECT_EQ(m.Layout.plotWidth, 17175);
  EXPECT_EQ(m.Layout.frame1Top, 9390 - 4245 - 480);
  EXPECT_EQ(m.Layout.plotHeight, 9390 - 4245 - 480 - 300);
  EXPECT_EQ(m.Layout.resetLeft, 17175 - 1575);
  EXPECT_EQ(m.Layout.label2Left, 120 + 17175 - 3000);
  m.Resize(9285, 6615, 3000);
  const tools::ViewAllLayout least = m.Layout;
  m.Resize(4000, 2000, 3000);
  EXPECT_EQ(m.Layout.plotWidth, least.plotWidth);
  EXPECT_EQ(m.Layout.plotHeight, least.plotHeight);
  EXPECT_EQ(m.Layout.frame1Top, least.frame1Top);
  EXPECT_EQ(m.Layout.resetLeft, least.resetLeft);
}

TEST_F(ViewAllTest, ResetAsksAndYesLeavesAnEmptyRecord) {
  ViewAllTable[kSlot][0] = 1;
  ViewAllTable[kSlot][4] = 1;
  ViewAllTable[kSlot][12 + 8 * 2] = 1;
  ViewAllTable[kSlot][44 + 8 * 3] = 1;
  ViewAllModel m(kSlot, Traces());
  m.Load();
  const ViewAllSelection before = ViewAllTable[kSlot];

  testing_support::TestGui().Expect(gui::Answer::No);
  m.ClickReset();
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].title, QStringLiteral("RESET ALL"));
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].text, GetLangText(QStringLiteral("StrAreyuoSure")));
  EXPECT_EQ(ViewAllTable[kSlot], before);
  EXPECT_EQ(shown[4], 1);

  testing_support::TestGui().Expect(gui::Answer::Yes);
  m.ClickReset();
  EXPECT_EQ(ViewAllTable[kSlot], ViewAllSelection{});
  EXPECT_EQ(shown, (std::array<std::int16_t, 12>{}));
  EXPECT_EQ(m.FeedButtons[2][0].status, 0);
  EXPECT_FALSE(m.SumIndicatorVisible);

  SelectedChannel[kSlot] = 7;
  ViewAllModel again(kSlot, Traces());
  again.Load();
  EXPECT_EQ(shown, (std::array<std::int16_t, 12>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
}

// A stored 2 counts as set and can be cleared; a channel the device lacks is not drawn.
TEST_F(ViewAllTest, StoredFlagsOtherThanOneReadAsSet) {
  Model(5);  // 2 inputs, 4 outputs
  ViewAllTable[kSlot][6] = 2;
  ViewAllTable[kSlot][3] = 1;  // input D
  ViewAllTable[kSlot][44 + 1 * 8 + 2] = 2;
  ViewAllModel m(kSlot, Traces());
  m.Load();
  EXPECT_EQ(shown[6], 1);
  EXPECT_EQ(shown[3], 0);
  EXPECT_EQ(m.SumFlags[1 * 8 + 2], 1);
  EXPECT_EQ(m.SumButtons[1][2].status, 1);
  m.ClickChannel(6);
  EXPECT_EQ(shown[6], 0);
  EXPECT_EQ(ViewAllTable[kSlot][6], 0);
}

// Word 0 leaves a channel's curves alone; -1 recomputes them and clears the word.
TEST_F(ViewAllTest, OnlyStaleChannelsAreRecomputed) {
  for (std::int16_t stale : {std::int16_t(0), std::int16_t(-1)}) {
    SCOPED_TRACE(stale);
    for (int ch : {0, 5}) {
      Flat(ch, 77, 7);
      F().ResponseStale[std::size_t(ch)] = stale;
      ViewAllTable[kSlot][std::size_t(ch)] = 1;
    }
    ViewAllModel m(kSlot, Traces());
    m.Load();
    for (int ch : {0, 5}) {
      EXPECT_EQ(F().ResponseStale[std::size_t(ch)], 0) << ch;
      EXPECT_EQ(ChannelCurveMagnitude.Read(kSlot, ch)[100] == 77.0f, stale == 0) << ch;
      EXPECT_EQ(magnitude[std::size_t(ch)][100] == 77.0f, stale == 0) << ch;
    }
  }
}

// A stale output in the XAL mode gets its FIR designed again at the opening and written
// into the device while it is connected; off line only the taps change.
TEST_F(ViewAllTest, StaleXalOutputIsReUploadedOnlyWhenConnected) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "connected" : "off line");
    Model(9);
    ProgramRecord& p = P();
    p.OutXoverMode(0) = 1;
    p.OutHpSlopeXal(0) = 7;
    p.OutHpFreqHigh(0) = 2000 >> 8;
    p.OutHpFreqLow(0) = 2000 & 0xFF;
    p.OutLpSlopeXal(0) = 0;
    p.OutLpFreqHigh(0) = 20000 >> 8;
    p.OutLpFreqLow(0) = 20000 & 0xFF;
    F().ResponseStale[4] = -1;
    const auto tapsBefore = F().Taps[4];
    Slot(kSlot).Connected = online ? -1 : 0;
    emu.ClearLog();
    ViewAllModel m(kSlot, Traces());
    m.Load();
    EXPECT_NE(F().Taps[4], tapsBefore);
    EXPECT_EQ(F().ResponseStale[4], 0);
    const auto writes = Writes();
    if (online) {
      // Output 1's taps as the device now holds them.
      const bool tapsWritten = std::any_of(writes.begin(), writes.end(), [](const fir_testing::BlockWrite& w) {
        return w.address == std::uint32_t(image::FirTapsAddress(4));
      });
      EXPECT_TRUE(tapsWritten);
      const fir_testing::Bytes device = DeviceBytes(std::uint32_t(image::FirTapsAddress(4)), 3 * 256);
      for (int t = 0; t < 256; t += 17)
        EXPECT_EQ(device[std::size_t(3 * t)] << 16 | device[std::size_t(3 * t + 1)] << 8 | device[std::size_t(3 * t + 2)],
                  F().Taps[4][std::size_t(t)]);
    } else {
      EXPECT_TRUE(emu.Frames().empty());
      EXPECT_TRUE(writes.empty());
    }
  }
}

}  // namespace
}  // namespace tools_testing
