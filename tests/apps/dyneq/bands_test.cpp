// Band fields, their shown values, the Q rules and the band and unit sends against the
// emulator.

#include <gtest/gtest.h>

#include "apps/dyneq/band_editors.h"
#include "apps/dyneq/bands.h"
#include "bands_fixture.h"
#include "blocks/common.h"

namespace dyneq_testing {
namespace {

using namespace apps::dyneq;

// Checks the dynamic-EQ band code at three levels. The fixture tests edit the slot's stored image,
// call a send function and compare the frames sent, some also comparing the emulator's own block.
// The remaining tests need no device: they turn codes into shown text, typed text back into codes,
// and run the Q coupling on a bare image. Reading the frames also drops them, so each check sees
// just what was sent since the last read.
class BandSendTest : public DeqFixture {};

TEST_F(BandSendTest, FactoryBandFrameAndDeviceRoundTrip) {
  // The arguments are slot, band, unit, while the payload puts the unit first: band 2 of unit 1
  // goes out as 1, 2.
  LoadDynEqPar(kSlot, 2, 1);
  const auto sent = Frames();
  ASSERT_EQ(sent.size(), 1u);
  // Threshold, attack and release follow the mode at bytes 4 to 6. The frequency is two bytes,
  // high first: 3 x 256 + 232 = 1000 Hz. Byte 9 is the Q mode, then come the four Q codes.
  EXPECT_EQ(sent[0], Cmd(39, {1, 2, 0, 0, 200, 33, 38, 3, 232, 0, 16, 16, 16, 16, 0, 0, 0, 0}));
  // The whole frame is 23 bytes: F0 99 id 27 <18> F7.
  ASSERT_EQ(emu.Frames().size(), 0u);

  // An edited band reaches the device's block at 4223 field by field.
  BandByte(A(), FMode, 1, 3) = 4;
  BandByte(A(), FThreshold, 1, 3) = 150;
  BandByte(A(), FRelease, 1, 3) = 38 | 0x80;
  BandByte(A(), FCutRatio, 1, 3) = 60;
  // One flag byte per unit with one bit per band, so this sets band 3 of unit 1 and leaves its
  // other bands at 0.
  A().DeqBandFlags[1] = 1 << 3;
  LoadDynEqPar(kSlot, 3, 1);
  EXPECT_EQ(Frames()[0].payload[6], 166);  // a bypassed band: release 38 with bit 7
  EXPECT_TRUE(SameBlock(DeviceImage(), A()));
}

TEST_F(BandSendTest, LinkCopiesOnlyWithBothInputsLinkedAndKindDynEq) {
  struct Case {
    const char* name;
    std::vector<int> linked;
    int input0, input1, kind;
    bool copied;
  } cases[] = {
      {"both linked", {0, 1}, 0, 1, 3, true},
      {"one linked", {0}, 0, 1, 3, false},
      {"other one linked", {1}, 0, 1, 3, false},
      {"same input", {0, 1}, 0, 0, 3, false},
      {"another kind", {0, 1}, 0, 1, 1, false},
      {"input out of range", {0, 1}, 0, 7, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs unit 1 back at its starting values: the first case copies a gain of 20
    // there, and the later ones expect 0.
    UseDeqModel(9);
    F().LinkFlags.fill(0);
    for (int ch : c.linked) F().LinkFlags[std::size_t(ch)] = 1;
    A().DeqInput[0] = std::uint8_t(c.input0), A().DeqInput[1] = std::uint8_t(c.input1);
    P().AppKind() = std::uint8_t(c.kind);
    BandByte(A(), FMaxGain, 0, 1) = 20;
    A().DeqBandFlags[0] = 0b10;
    LoadDynEqPar(kSlot, 1, 0);
    LinkLoadDynEqPar(kSlot, 1, 0);
    const auto sent = Frames();
    EXPECT_EQ(sent.size(), c.copied ? 2u : 1u);
    EXPECT_EQ(BandByte(A(), FMaxGain, 1, 1), c.copied ? 20 : 0);
    EXPECT_EQ(A().DeqBandFlags[1], c.copied ? 0b10 : 0);
    // The size check above does not stop the test, so this guard keeps sent[1] from being read
    // when no second frame came.
    if (c.copied && sent.size() == 2) {
      EXPECT_EQ(sent[1].payload[0], 1);  // the other unit
      EXPECT_EQ(sent[1].payload[2], 1);  // its Atk/Rel bit of band 1
      EXPECT_EQ(sent[1].payload[14], 20);
    }

    // The unit bypass follows the same rule.
    blocks::PutBit(A().DeqBypass, 0, 0);
    // Returns the unit that took the copy, or -1 when nothing was linked. Only that unit's bypass
    // is sent here; unit 0's own bit was changed in the image alone.
    const int o = LinkDynEqBypass(kSlot, 0);
    EXPECT_EQ(o, c.copied ? 1 : -1);
    EXPECT_EQ(blocks::BitOf(A().DeqBypass, 1), c.copied ? 0 : 1);
    if (c.copied) EXPECT_EQ(Frames(), (std::vector<DeqFrame>{Cmd(8, {3, 1, 0})}));
    else EXPECT_TRUE(Frames().empty());
  }
}

TEST_F(BandSendTest, SourcesGoOutOnlyWhileTheKindIsDynEq) {
  A().DeqInput = {2, 1, 2, 3};
  SendDynEqSources(kSlot);
  // Just the first two of the four stored inputs go out, after the leading 3.
  EXPECT_EQ(Frames(), (std::vector<DeqFrame>{Cmd(26, {3, 2, 1})}));
  P().AppKind() = AppKindFirPair;  // a re-read changed the kind meanwhile
  SendDynEqSources(kSlot);
  EXPECT_TRUE(Frames().empty());
}

TEST_F(BandSendTest, OffLineDeviceOnlyKeepsTheImage) {
  Slot(kSlot).Connected = 0;
  BandByte(A(), FMode, 0, 0) = 1;
  LoadDynEqPar(kSlot, 0, 0);
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(BandByte(A(), FMode, 0, 0), 1);
}

// --- shown values ------------------------------------------------------------------------

TEST(DeqCodes, ShownValuesTakeTheNearestValidCode) {
  // Half a dB per code from 100 = -30: (200 - 100) x 0.5 - 30 = 20.
  EXPECT_EQ(ThresholdText(200), "20");
  EXPECT_EQ(ThresholdText(101), "-29.5");
  EXPECT_EQ(ThresholdText(80), "-30");  // below the range: no T + 40 = 0 later
  EXPECT_EQ(ThresholdText(255), "20");
  EXPECT_EQ(ReleaseText(38 | 0x80), "1000");  // the bypass bit is not part of the time
  EXPECT_EQ(ReleaseText(127), "15000");
  EXPECT_EQ(AttackText(33), "100");
  EXPECT_EQ(AttackText(120), "4000");
  EXPECT_EQ(QText(16), "1");
  EXPECT_EQ(QText(230), "128");
  EXPECT_EQ(MaxGainText(24), "12");
  EXPECT_EQ(MaxGainText(90), "12");
  EXPECT_EQ(MaxAttText(1), "-0.5");
  EXPECT_EQ(BoostRatioText(1), "1:1.05");
  // The ratio is 1 + 0.05 x code and the code stops at 60, so 200 reads as 1 + 3 = 4.
  EXPECT_EQ(BoostRatioText(200), "1:4");
  EXPECT_EQ(CutRatioText(40), "3:1");
  EXPECT_EQ(FrequencyText(3, 232), "1000");
  EXPECT_EQ(FrequencyText(0, 0), "30");
  // The two bytes give 65535, which is held at the top of the 30 to 20000 Hz range.
  EXPECT_EQ(FrequencyText(255, 255), "20000");
  EXPECT_EQ(ModeSide(6), Side::None);
  EXPECT_EQ(ModeSide(5), Side::Both);
}

TEST(DeqCodes, TypedValuesToCodes) {
  struct Case {
    Param p;
    const char* text;
    std::optional<int> code;
  } cases[] = {
      {PThr, "25", 200},      {PThr, "12.25", 184}, {PThr, "-35", 100},   {PThr, "-29.5", 101},
      {PRel, "5", 0},         {PRel, "11.5", 1},    {PRel, "99999", 54},  {PAtk, "0", 0},
      {PAtk, "100", 33},      {PFreq, "25", 30},    {PFreq, "1000", 1000}, {PFreq, "25000", 20000},
      {PMaxAtt, "-3.3", 7},   {PMaxAtt, "-3.25", 7}, {PMaxAtt, "5", 0},   {PMaxAtt, "-20", 24},
      {PMaxGain, "12.4", 24}, {PMaxGain, "0.3", 1},  {PBoostRatio, "1:2.5", 30}, {PBoostRatio, "0.2", 0},
      {PBoostRatio, "9", 60}, {PCutRatio, "3:1", 40}, {PBoostMaxQ, "1", 16}, {PCutMinQ, "0.1", 4},
      {PCutMaxQ, "500", 100},
      {PBoostRatio, "1:", std::nullopt}, {PThr, "-", std::nullopt}, {PThr, "", std::nullopt},
      {PRel, "abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(TypedCode(c.p, QString::fromLatin1(c.text)), c.code);
  }
}

// --- Q rules -----------------------------------------------------------------------------

TEST(DeqQRules, CoupleTheFourCodesByQMode) {
  struct Q {
    int bmax, bmin, cmax, cmin;
    bool operator==(const Q&) const = default;
  };
  struct Case {
    const char* name;
    int qmode, band;
    // Together these name the edited code: cut picks the side, maxChanged its max or its min. The
    // result depends on it, as the edited code can pull its partner along.
    bool cut, maxChanged;
    Q before, after;
  } cases[] = {
      {"constant, boost max edited", 0, 2, false, true, {30, 16, 16, 16}, {30, 30, 30, 30}},
      {"constant, cut min edited", 0, 2, true, false, {16, 16, 16, 40}, {40, 40, 40, 40}},
      {"low-high, min raised above max", 1, 1, false, false, {20, 30, 10, 8}, {30, 30, 30, 30}},
      {"low-high, cut max kept above", 1, 1, false, false, {20, 30, 50, 8}, {30, 30, 50, 30}},
      {"low-high, max lowered below min", 1, 1, false, true, {10, 30, 50, 20}, {10, 10, 50, 10}},
      {"low-high, cut side mirrors", 1, 3, true, false, {40, 20, 20, 50}, {50, 50, 50, 50}},
      {"high-low, max lowered below min", 2, 2, false, true, {10, 30, 50, 40}, {30, 30, 30, 30}},
      {"high-low, min edited up", 2, 2, false, false, {20, 25, 20, 10}, {25, 25, 25, 10}},
      {"shelf band untouched", 0, 0, false, true, {30, 16, 16, 16}, {30, 16, 16, 16}},
      {"high shelf untouched", 1, 4, true, true, {30, 16, 16, 16}, {30, 16, 16, 16}},
      {"unknown Q mode untouched", 3, 2, false, true, {30, 16, 16, 16}, {30, 16, 16, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppImage a{};
    const auto set = [&](int f, int v) { BandByte(a, f, 0, c.band) = std::uint8_t(v); };
    set(FQMode, c.qmode);
    set(FBoostMaxQ, c.before.bmax), set(FBoostMinQ, c.before.bmin);
    set(FCutMaxQ, c.before.cmax), set(FCutMinQ, c.before.cmin);
    // The edited code must already be stored, since the rule receives no value and works on the
    // image in place.
    ApplyQRule(a, 0, c.band, c.cut, c.maxChanged);
    const Q got{BandByte(a, FBoostMaxQ, 0, c.band), BandByte(a, FBoostMinQ, 0, c.band),
                BandByte(a, FCutMaxQ, 0, c.band), BandByte(a, FCutMinQ, 0, c.band)};
    EXPECT_TRUE(got == c.after) << got.bmax << ' ' << got.bmin << ' ' << got.cmax << ' ' << got.cmin;
  }
}

}  // namespace
}  // namespace dyneq_testing
