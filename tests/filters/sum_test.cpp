/*
 * Checks how SumChannelResponse adds a channel's level, polarity and stage curves into one
 * magnitude in dB and one phase in degrees. A test sets the program record, fills the curve banks
 * with constant stages or computes them from the record, runs the sum, then reads the channel
 * curve and the traces. The sum takes what the banks hold, so stages have to be in place before it
 * runs. Channels 0 to 3 are inputs and 4 to 11 outputs. PEQ and target traces are kept per
 * channel, while the FIR, plug-in and external IR phase traces are single vectors shared by the
 * inputs.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/hooks.h"
#include "filters/xover_response.h"
#include "fixture.h"
#include "support/support.h"
#include "tables/grids.h"
#include "tables/value_tables.h"

using namespace filters_test;

namespace {

constexpr int kAt = k3000Hz;

// Starts each channel at 0 dB and fills stages with constants, so an expected sum is plain
// addition of dB values and one grid point stands for the whole curve.
class SumTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The word counts tenths of a dB from 600, so a word of 0 would start the sum at -60 dB.
    for (int ch = 0; ch < 12; ++ch) SetGainWord(ch, 600);  // 0 dB
  }

  // A stage curve of constant dB and radians.
  static void FillStage(CurveBank& m, CurveBank& p, int entry, float db, float rad) {
    auto cm = m.Write(kSlot, entry), cp = p.Write(kSlot, entry);
    std::fill(cm.begin(), cm.end(), db);
    std::fill(cp.begin(), cp.end(), rad);
  }
  // Band `band` of the channel as a constant stage of `db`.
  static void Band(int ch, int band, float db) {
    // Bands, FIRs and crossover sides carry different small phases (0.01, 0.02 and 0.03 rad), so a
    // summed phase shows which kind of stage went in.
    FillStage(BandCurveMagnitude, BandCurvePhase, filters::BandCurveIndex(ch, band), db, 0.01f);
  }
  static void Fir(int ch, float db) { FillStage(FirCurveMagnitude, FirCurvePhase, ch, db, 0.02f); }
  static void Side(int ch, int side, float db) {
    FillStage(CurveBankMagnitude, CurveBankPhase, filters::XoverCurveIndex(ch, side), db, 0.03f);
  }

  static float Sum(int ch) { return ChannelCurveMagnitude.Read(kSlot, ch)[kAt]; }
  static float SumPhase(int ch) { return ChannelCurvePhase.Read(kSlot, ch)[kAt]; }
  static float Peq(int ch) { return PeqTraceMagnitude.Read(kSlot, ch)[kAt]; }
  static float Target(int ch) { return TargetTraceMagnitude.Read(kSlot, ch)[kAt]; }

  // Item n is bit n of a 16-bit word stored high byte first: items 5 and 11 give 0x0820, bytes
  // 0x08 and 0x20. Each call replaces the earlier mask.
  void Lock(std::initializer_list<int> items) {
    int word = 0;
    for (int i : items) word |= 1 << i;
    Rec().ProgramLockMask(0) = std::uint8_t(word >> 8);
    Rec().ProgramLockMask(1) = std::uint8_t(word & 255);
  }
};

TEST_F(SumTest, LevelAndPolarity) {
  struct Case {
    int ch, raw;
    bool inverted;
    float db;
  };
  // Words outside the faders' range (foreign data) give their level unlimited; a high
  // byte of 128 or more is a large word, not an overflow.
  const Case cases[] = {{0, 600, false, 0},        {1, 720, true, 12},     {2, 420, false, -18},
                        {5, 605, true, 0.5f},      {7, 0xC8FF, false, 5085.5f}, {11, 0, true, -60},
                        {3, 0xFFFF, false, 6493.5f}, {4, 100, false, -50}};
  // The level is (raw - 600) / 10: 0xC8FF is 51455 and gives 5085.5 dB. The tolerance grows with
  // the level because floats near 6493.5 are about 0.0005 apart.
  for (const Case& c : cases) {
    SetGainWord(c.ch, c.raw);
    if (c.ch < 4)
      Rec().InpPolarityMask() = std::uint8_t(c.inverted ? 1 << c.ch : 0);
    else
      Rec().OutPolarityMask() = std::uint8_t(c.inverted ? 1 << (c.ch - 4) : 0);
    SumChannelResponse(kSlot, std::int16_t(c.ch));
    const auto m = ChannelCurveMagnitude.Read(kSlot, c.ch), p = ChannelCurvePhase.Read(kSlot, c.ch);
    for (std::size_t i = 0; i < m.size(); i += 111) {
      ASSERT_NEAR(m[i], c.db, 1e-5f + std::fabs(c.db) * 1e-6f) << c.ch;
      ASSERT_NEAR(std::fabs(p[i]), c.inverted ? 180.0f : 0.0f, 1e-4f) << c.ch;
    }
  }
}

TEST_F(SumTest, InputEqModesChooseTheirBands) {
  struct Case {
    int model, mode, bypassBits, band;
    float sum, peq, target;
  };
  // Band `band` of input 1 holds +1 dB, everything else is flat; 0 dB level.
  const Case cases[] = {
      {9, 0, 0, 30, 1, 1, 0},   {2, 0, 0, 26, 1, 1, 0},    {2, 0, 0, 27, 0, 0, 0},
      {9, 0, 1, 3, 0, 0, 0},    {9, 1, 0, 3, 1, 0, 1},     {9, 1, 0, 30, 1, 1, 0},
      {9, 1, 1, 3, 0, 0, 0},    {9, 1, 1, 10, 1, 1, 0},    {9, 1, 0x11, 10, 0, 0, 0},
      {9, 2, 0, 16, 1, 1, 0},   {9, 2, 0, 17, 0, 0, 0},    {2, 2, 0, 13, 0, 0, 0},
      {9, 3, 0, 3, 1, 0, 1},    {9, 3, 0, 16, 1, 1, 0},    {9, 3, 0, 20, 0, 0, 0},
      {9, 4, 0, 3, 0, 0, 0},
  };
  // In mode 0 band 30 counts on model 9, while on model 2 band 26 counts and 27 does not. Modes 1
  // and 3 show band 3 in the target trace and higher bands in the PEQ trace. In mode 1 the low
  // bypass bit drops band 3 but not band 10; with the high bit set as well, band 10 goes too. In
  // mode 2 model 9 counts band 16 but not 17.
  for (const Case& c : cases) {
    // Drops the previous case's band curve, which would otherwise still count. The 0 dB gain words
    // from SetUp have to survive this reset.
    ResetFilterState();
    DeviceTable[kSlot].ModelType = std::int16_t(c.model);
    Rec().InpEqMode(1) = std::uint8_t(c.mode);
    // Input 1 owns bits 1 and 5 of the mask, so 0x11 becomes 0x22.
    Rec().InpEqBypass() = std::uint8_t(c.bypassBits << 1);
    Band(1, c.band, 1.0f);
    SumChannelResponse(kSlot, 1);
    const std::string what = "model " + std::to_string(c.model) + " mode " +
                             std::to_string(c.mode) + " band " + std::to_string(c.band);
    EXPECT_NEAR(Sum(1), c.sum, 1e-6f) << what;
    EXPECT_NEAR(Peq(1), c.peq, 1e-6f) << what;
    EXPECT_NEAR(Target(1), c.target, 1e-6f) << what;
  }
}

TEST_F(SumTest, InputFirCountsInFirModesOnly) {
  struct Case {
    int mode, bypassBits, firBypass;
    float sum, firTrace;
  };
  // Level +2 dB; FIR +3 dB; band 0 +1 dB.
  const Case cases[] = {{2, 0, 0, 6, 5}, {2, 1, 0, 5, 5}, {2, 0, 1, 3, 2},
                        {3, 0x11, 0, 5, 5}, {0, 0, 0, 3, 2}, {1, 0, 0, 3, 2}, {5, 0, 0, 2, 2}};
  // With nothing bypassed mode 2 gives 2 + 1 + 3 = 6. The FIR trace leaves the band out: it is
  // level plus FIR, 5, or the level alone, 2, when the FIR is bypassed or the mode does not run
  // it. In mode 3 both EQ bits are set and the FIR still counts.
  for (const Case& c : cases) {
    SetGainWord(2, 620);
    Rec().InpEqMode(2) = std::uint8_t(c.mode);
    Rec().InpEqBypass() = std::uint8_t(c.bypassBits << 2);
    Rec().InpFirBypass() = std::uint8_t(c.firBypass << 2);
    Band(2, 0, 1.0f);
    Fir(2, 3.0f);
    SumChannelResponse(kSlot, 2);
    EXPECT_NEAR(Sum(2), c.sum, 1e-5f) << c.mode;
    EXPECT_NEAR(FirTraceMagnitude[kAt], c.firTrace, 1e-5f) << c.mode;
  }
}

TEST_F(SumTest, OutputStagesByCrossoverMode) {
  struct Case {
    int mode, eqBypass, firBypass;
    float sum;
  };
  // Band 2 +1, band 5 +2, high pass -4, low pass -8, FIR +16 (dB).
  const Case cases[] = {{0, 0, 0, 1 + 2 - 12}, {0, 1, 0, -12},         {1, 0, 1, 1 + 2 + 16},
                        {2, 0, 0, 1 + 2 + 16}, {2, 0, 1, 1 + 2},       {3, 0, 0, 1 + 16 - 12},
                        {3, 0, 1, 1 - 12},     {4, 0, 0, 1},           {200, 1, 0, 0}};
  // Mode 0 takes the bands and both crossover sides, 1 + 2 - 4 - 8 = -9. Mode 1 counts the FIR
  // even with its bypass bit set, mode 2 obeys that bit, and neither adds the crossover curves.
  // Mode 3 adds FIR and crossover but drops band 5, as mode 4 does. The EQ bypass removes the
  // bands and leaves the crossover's -12.
  for (const Case& c : cases) {
    // Record fields and mask bits go by output number, here 3, while the banks and the sum go by
    // channel number, here 7.
    const int o = 3;
    Rec().OutXoverMode(o) = std::uint8_t(c.mode);
    Rec().OutEqBypass() = std::uint8_t(c.eqBypass << o);
    Rec().OutFirBypass() = std::uint8_t(c.firBypass << o);
    Band(4 + o, 2, 1.0f);
    Band(4 + o, 5, 2.0f);
    Side(4 + o, 0, -4.0f);
    Side(4 + o, 1, -8.0f);
    Fir(4 + o, 16.0f);
    SumChannelResponse(kSlot, std::int16_t(4 + o));
    EXPECT_NEAR(Sum(4 + o), c.sum, 1e-5f) << c.mode << " " << c.eqBypass << c.firBypass;
  }
}

TEST_F(SumTest, LockedStagesAreHiddenUnlessAnAdministratorHasTheProgram) {
  SetGainWord(5, 700);  // +10 dB
  // Bit 1 of the output mask is channel 5, so a polarity that counted would move its phase by 180
  // degrees.
  Rec().OutPolarityMask() = 2;
  Band(5, 0, 1.0f);
  Band(0, 0, 1.0f);
  Fir(0, 3.0f);
  // Mode 2 lets input 0 run its FIR, so its full response is 1 + 3 = 4 dB.
  Rec().InpEqMode(0) = 2;

  Lock({5, 11});  // output gain hidden: 0 dB start, polarity ignored, filters count
  SumChannelResponse(kSlot, 5);
  EXPECT_NEAR(Sum(5), 1.0f, 1e-6f);
  EXPECT_NEAR(SumPhase(5), 0.5729578f, 1e-4f);  // the band's 0.01 rad only

  Lock({3, 5});  // locked but not hidden without item 11
  SumChannelResponse(kSlot, 5);
  EXPECT_NEAR(Sum(5), 11.0f, 1e-6f);

  Lock({3, 11});
  SumChannelResponse(kSlot, 5);
  EXPECT_NEAR(Sum(5), 10.0f, 1e-6f);

  // Item 7 hides an input's filters as item 3 does an output's: band and FIR both leave the sum,
  // and the band leaves the PEQ trace.
  Lock({7, 11});
  SumChannelResponse(kSlot, 0);
  EXPECT_NEAR(Sum(0), 0.0f, 1e-6f);
  EXPECT_NEAR(Peq(0), 0.0f, 1e-6f);

  FirTable[kSlot].AdminMode = 1;  // admin with a program without password: all shown
  SumChannelResponse(kSlot, 0);
  EXPECT_NEAR(Sum(0), 4.0f, 1e-6f);
}

// Adds a plug-in layer of constant curves: FIR +5 dB, unit 0 +6 and unit 1 +7, all without phase.
// The distinct levels show which part reached a sum; routing and bypass are set through curves_.
class PluginSumTest : public SumTest {
 protected:
  void SetUp() override {
    SumTest::SetUp();
    for (auto* v : {&fir_, &firPhase_, &unit0_, &unit1_, &unitPhase_}) v->assign(GridPoints, 0.0f);
    std::fill(fir_.begin(), fir_.end(), 5.0f);
    std::fill(unit0_.begin(), unit0_.end(), 6.0f);
    std::fill(unit1_.begin(), unit1_.end(), 7.0f);
    // The hook copies curves_ on each call, so a test can change the routing between sums without
    // installing it again. It captures this test object and may be called only while that object
    // lives.
    filters::Hooks.PluginCurvesOf = [this](std::int16_t slot) -> std::optional<filters::PluginCurves> {
      if (slot != kSlot) return std::nullopt;
      filters::PluginCurves pc = curves_;
      pc.FirMagnitude = fir_;
      pc.FirPhase = firPhase_;
      pc.UnitMagnitude = {unit0_, unit1_};
      pc.UnitPhase = {unitPhase_, unitPhase_};
      return pc;
    };
  }
  static float App() { return AppTraceMagnitude[kAt]; }

  filters::PluginCurves curves_;
  std::vector<float> fir_, firPhase_, unit0_, unit1_, unitPhase_;
};

TEST_F(PluginSumTest, SingleFirFeedsItsInput) {
  SetGainWord(1, 610);  // +1 dB
  curves_.FirInput = 1;
  SumChannelResponse(kSlot, 1);
  EXPECT_NEAR(Sum(1), 6.0f, 1e-6f);
  EXPECT_NEAR(App(), 6.0f, 1e-6f);

  curves_.FirBypass = 1;  // bypassed: the trace is the level alone
  SumChannelResponse(kSlot, 1);
  EXPECT_NEAR(Sum(1), 1.0f, 1e-6f);
  EXPECT_NEAR(App(), 1.0f, 1e-6f);

  curves_.FirBypass = 0;
  Lock({10, 11});  // hidden: the trace stays 0
  SumChannelResponse(kSlot, 1);
  EXPECT_NEAR(Sum(1), 1.0f, 1e-6f);
  EXPECT_NEAR(App(), 0.0f, 1e-6f);
}

TEST_F(PluginSumTest, PairUnitsAndInputsThatFeedNothing) {
  Rec().AppKind() = 1;
  curves_.UnitInput = {2, 2};  // both on input C: unit 0 wins, unit 1 feeds nobody
  SumChannelResponse(kSlot, 2);
  EXPECT_NEAR(Sum(2), 6.0f, 1e-6f);
  EXPECT_NEAR(App(), 6.0f, 1e-6f);
  SumChannelResponse(kSlot, 3);  // feeds nothing: the trace keeps input C's
  EXPECT_NEAR(Sum(3), 0.0f, 1e-6f);
  EXPECT_NEAR(App(), 6.0f, 1e-6f);

  curves_.UnitInput = {0, 3};
  // Bit n of the mask bypasses unit n, so unit 1 still adds 7 to input 3 while input 0 keeps its
  // level alone.
  curves_.UnitBypassMask = 1;  // unit 0 bypassed
  SumChannelResponse(kSlot, 3);
  EXPECT_NEAR(Sum(3), 7.0f, 1e-6f);
  SumChannelResponse(kSlot, 0);
  EXPECT_NEAR(Sum(0), 0.0f, 1e-6f);
  EXPECT_NEAR(App(), 0.0f, 1e-6f);

  DeviceTable[kSlot].ModelType = 3;  // no plug-in on the small models
  SumChannelResponse(kSlot, 3);
  EXPECT_NEAR(Sum(3), 0.0f, 1e-6f);
  EXPECT_NEAR(App(), 0.0f, 1e-6f);  // still input A's

  filters::Hooks.PluginCurvesOf = nullptr;  // no plug-in layer: nothing added
  DeviceTable[kSlot].ModelType = 9;
  SumChannelResponse(kSlot, 3);
  EXPECT_NEAR(Sum(3), 0.0f, 1e-6f);
}

TEST_F(PluginSumTest, ExternalIrIsAddedOnlyWhenItsFlagIsOne) {
  curves_.FirInput = 0;
  SumTest::FillStage(ExtIrMagnitude, ExtIrPhase, 0, -3.0f, float(M_PI / 2));
  // A nonzero flag is not enough: at -1 the sum stays at the plug-in's 5 dB, and at 1 it becomes 5
  // - 3 = 2. The IR then also enters the PEQ, target, FIR and plug-in traces.
  ExtIrTable[kSlot].IrOn(0) = -1;
  SumChannelResponse(kSlot, 0);
  EXPECT_NEAR(Sum(0), 5.0f, 1e-6f);
  ExtIrTable[kSlot].IrOn(0) = 1;
  SumChannelResponse(kSlot, 0);
  EXPECT_NEAR(Sum(0), 2.0f, 1e-6f);
  EXPECT_NEAR(Peq(0), -3.0f, 1e-6f);
  EXPECT_NEAR(Target(0), -3.0f, 1e-6f);
  EXPECT_NEAR(FirTraceMagnitude[kAt], -3.0f, 1e-6f);
  EXPECT_NEAR(App(), 2.0f, 1e-6f);
  // Only the trace is turned to degrees; the bank must keep radians, since later sums read it
  // again.
  EXPECT_NEAR(ExtIrTracePhase[kAt], 90.0f, 1e-4f);
  EXPECT_NEAR(ExtIrPhase.Read(kSlot, 0)[kAt], M_PI / 2, 1e-6);  // stays in radians

  SumTest::FillStage(ExtIrMagnitude, ExtIrPhase, 9, 4.0f, 0.0f);
  ExtIrTable[kSlot].IrOn(9) = 1;
  SumChannelResponse(kSlot, 9);
  EXPECT_NEAR(Sum(9), 4.0f, 1e-6f);
}

// The inputs' parts summed in any order (as the whole-device recompute runs them, at once)
// leave the single traces and whose they are as the four sums in order leave them: each
// trace is the last writer's, whichever inputs feed the plug-in or have an external IR.
TEST_F(PluginSumTest, InputPartsInAnyOrderLeaveWhatTheSumsInOrderLeave) {
  struct Case {
    int kind;
    std::uint8_t firInput;  // 255: none
    std::array<std::uint8_t, 2> units;
    std::array<int, 4> extIr;
  };
  const Case cases[] = {
      {0, 1, {255, 255}, {0, 1, 0, 0}},    // input B feeds and has the IR: both its
      {0, 3, {255, 255}, {1, 0, 1, 0}},    // D feeds, C's IR
      {1, 255, {0, 2}, {0, 0, 0, 1}},      // unit 1 on C: C's plug-in trace, D's IR
      {1, 255, {255, 255}, {0, 0, 0, 0}},  // none feeds: the trace only sized
      {2, 255, {255, 255}, {1, 1, 1, 1}},  // another kind feeds nobody
  };
  // Each input gets its own IR, FIR and level (-17, -15, -13 and -11 dB), so a trace left by the
  // wrong input shows up as a difference.
  for (int c = 0; c < 4; ++c) {
    SumTest::FillStage(ExtIrMagnitude, ExtIrPhase, c, -1.0f - float(c), 0.1f * float(c + 1));
    Fir(c, 2.0f * float(c + 1));
    SetGainWord(c, 430 + 20 * c);
  }
  Rec().InpEqMode(1) = 2;  // B runs its FIR
  using Singles = std::vector<std::vector<float>>;
  // Copies the single traces and appends the slot and channel they belong to, so one comparison
  // covers contents, sizes and owner.
  auto singles = [] {
    return Singles{FirTraceMagnitude, FirTracePhase, AppTraceMagnitude, AppTracePhase, ExtIrTracePhase,
                   {float(SingleTraceSlot), float(SingleTraceChannel)}};
  };
  // Empties the traces and their owner, so that nothing left from the run before can pass for a
  // result of the next one.
  auto clear = [] {
    for (auto* v : {&FirTraceMagnitude, &FirTracePhase, &AppTraceMagnitude, &AppTracePhase, &ExtIrTracePhase})
      v->clear();
    SingleTraceSlot = SingleTraceChannel = -1;
  };
  for (const Case& k : cases) {
    const std::string what = "kind " + std::to_string(k.kind) + " FIR on " + std::to_string(int(k.firInput));
    Rec().AppKind() = std::uint8_t(k.kind);
    curves_.FirInput = k.firInput;
    curves_.UnitInput = k.units;
    for (int c = 0; c < 4; ++c) ExtIrTable[kSlot].IrOn(c) = k.extIr[std::size_t(c)] ? 1 : -1;
    clear();
    for (std::int16_t c = 0; c < 4; ++c) SumChannelResponse(kSlot, c);
    const Singles inOrder = singles();
    std::vector<std::vector<float>> sums;
    for (int c = 0; c < 4; ++c) {
      const auto m = ChannelCurveMagnitude.Read(kSlot, c);
      sums.emplace_back(m.begin(), m.end());
    }
    // Neither order ends with input 3: the first ends with 0, the second with 2. If the latest
    // call simply won, the traces would be left by another input than after the sums in order.
    for (const std::array<std::int16_t, 4> order : {std::array<std::int16_t, 4>{3, 2, 1, 0}, {1, 3, 0, 2}}) {
      clear();
      for (std::int16_t c : order) filters::SumInputInOrder(kSlot, c);
      EXPECT_EQ(singles(), inOrder) << what;
      for (int c = 0; c < 4; ++c) {
        const auto m = ChannelCurveMagnitude.Read(kSlot, c);
        EXPECT_TRUE(std::equal(m.begin(), m.end(), sums[std::size_t(c)].begin())) << what << " input " << c;
      }
    }
  }
}

TEST_F(SumTest, PhaseEndsInDegreesWithinOneTurn) {
  Band(0, 0, 0.0f);
  FillStage(BandCurveMagnitude, BandCurvePhase, 0, 0.0f, float(3 * M_PI));  // 540 degrees
  // 540 degrees plus 180 for the inversion make 720, which folds to 0. The PEQ trace leaves the
  // polarity out, so its 540 folds to 180 or -180.
  Rec().InpPolarityMask() = 1;
  SumChannelResponse(kSlot, 0);
  const auto p = ChannelCurvePhase.Read(kSlot, 0);
  for (std::size_t i = 0; i < p.size(); i += 101) ASSERT_NEAR(AngleDiff(p[i], 0.0), 0.0, 1e-3) << i;
  EXPECT_NEAR(std::fabs(PeqTracePhase.Read(kSlot, 0)[5]), 180.0f, 1e-3f);
}

TEST_F(SumTest, SumOfAProgramEqualsItsSectionsEvaluatedDirectly) {
  // Gain codes are half dB steps around 30, so a band left at code 0 would ask for -15 dB. Every
  // band that takes part in the sum therefore starts out flat.
  for (int b = 0; b < 31; ++b) SetBand(1, b, 0, 1000, 0, 30);  // flat bells
  for (int b = 0; b < 8; ++b) SetBand(5, b, 0, 1000, 0, 30);
  // Input B: +2 dB, inverted, a bell, a low shelf and a high pass.
  SetGainWord(1, 620);
  Rec().InpPolarityMask() = 2;
  SetBand(1, 0, 0, 1000, 40, 42);
  SetBand(1, 1, 4, 150, 0, 20);
  SetBand(1, 2, 11, 40, 0, 30);
  // Output 2: two bands and an LR 24 / BW 18 crossover.
  SetGainWord(5, 570);
  SetBand(5, 0, 0, 250, 20, 24);
  SetBand(5, 1, 12, 20, 10, 30);
  // Slope code 7 is expected below as two second-order sections with Q 0.707, and code 5 as a
  // first-order section followed by a second-order one with Q 1.
  SetXover(5, 0, 7, 80, 5, 2500);
  for (int b = 0; b < 31; ++b) CalcBandResponse(kSlot, 1, std::int16_t(b));
  for (int b = 0; b < 8; ++b) CalcBandResponse(kSlot, 5, std::int16_t(b));
  CalcXoverResponse(kSlot, 5, 0);
  CalcXoverResponse(kSlot, 5, 1);
  SumChannelResponse(kSlot, 1);
  SumChannelResponse(kSlot, 5);

  struct Expect {
    int ch;
    double level;
    bool inverted;
    std::vector<BiquadRecord> sections;
  };
  const Expect expects[] = {
      {1, 2, true,
       {DesignBell(1000, PeqQTable[40], 6), DesignShelving(4, 150, 0.1, -5),
        DesignLowHighPass(2, 0, 40, 0.707)}},
      {5, -3, false,
       {DesignBell(250, PeqQTable[20], -3), DesignLowHighPass(2, 0, 20, 0.6),
        DesignLowHighPass(2, 0, 80, 0.707), DesignLowHighPass(2, 0, 80, 0.707),
        DesignLowHighPass(1, 1, 2500, 1), DesignLowHighPass(2, 1, 2500, 1.0)}},
  };
  for (const Expect& e : expects) {
    const auto m = ChannelCurveMagnitude.Read(kSlot, e.ch), p = ChannelCurvePhase.Read(kSlot, e.ch);
    for (int i = 1; i < GridPoints; i += 13) {
      // Multiplying complex responses adds their dB values and angles, which is what the sum does
      // with the stage curves. Level and polarity start the product: +2 dB inverted is 1.2589 at
      // an angle of pi.
      std::complex<double> h = std::polar(std::pow(10.0, e.level / 20), e.inverted ? M_PI : 0.0);
      for (const BiquadRecord& r : e.sections) h *= DirectResponse(r, i * GridStepHz);
      const double db = 20 * std::log10(std::abs(h));
      ASSERT_NEAR(m[std::size_t(i)], db, 2e-3) << e.ch << " point " << i;
      if (db < -120) continue;  // the phase of a deep stop band is rounding
      ASSERT_NEAR(AngleDiff(p[std::size_t(i)], std::arg(h) * 180 / M_PI), 0, 0.02)
          << e.ch << " point " << i;
    }
  }
}

TEST_F(SumTest, RefreshSumsAndAsksThePlotToRedraw) {
  std::vector<std::pair<int, int>> redraws;
  {
    // No plot yet: only the sum, and the missing plot is reported.
    testing_support::UnsetHookCalls unset;
    RefreshChannelResponse(kSlot, 6);
    EXPECT_EQ(unset.Sites().size(), 1u);
  }
  filters::Hooks.RefreshPlot = [&](std::int16_t s, std::int16_t c) { redraws.emplace_back(s, c); };
  SetGainWord(6, 650);
  RefreshChannelResponse(kSlot, 6);
  EXPECT_NEAR(Sum(6), 5.0f, 1e-6f);
  EXPECT_EQ(redraws, (std::vector<std::pair<int, int>>{{kSlot, 6}}));
  SumChannelResponse(kSlot, 6);  // the overview's own call draws nothing
  EXPECT_EQ(redraws.size(), 1u);
  SumChannelResponse(kSlot, 12);  // outside the channels: nothing written, no failure
  SumChannelResponse(33, 0);
}

TEST_F(SumTest, PlaceFrameSetsSizesThenVisibility) {
  QWidget parent;
  QWidget frame(&parent);
  // The numbers are height, left, top and width in twips, 15 to the pixel: 1500, 150, 300 and 4500
  // become 100, 10, 20 and 300.
  PlaceFrame(frame, false, 1500, 150, 300, 4500);
  EXPECT_EQ(frame.geometry(), QRect(10, 20, 300, 100));
  EXPECT_TRUE(frame.isHidden());
  PlaceFrame(frame, true, 150, 0, 0, 150);
  // isHidden reports the widget's own state; isVisible would still be false here because the
  // parent is never shown.
  EXPECT_FALSE(frame.isHidden());
}

}  // namespace
