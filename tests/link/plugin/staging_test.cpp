/*
 * Checks the path between a slot's plug-in records and the two staging buffers, AppStage for the
 * image and AppCoefStage for the tap bytes, in both directions. The device model decides whether
 * anything is carried at all, and the program's kind decides which tap records take part.
 * Restoring works from what the buffers hold, so each test fills or stages them before it loads.
 */
#include "fixture.h"

#include <random>

#include "link/plugin/curves.h"
#include "link/plugin/defaults.h"
#include "link/plugin/head.h"
#include "link/plugin/staging.h"

namespace {

class StagingTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    // Must follow the base SetUp, which resets the device table. Model 9 has a plug-in; models 3
    // and 4 are used below as ones without.
    SetModel(1, 9);
  }
  static std::vector<std::int32_t> RandomCodes(unsigned seed, int n) {
    std::mt19937 rng(seed);
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    // Masked to 24 bits so that the codes compare equal after a trip through three-byte form.
    for (auto& x : v) x = std::int32_t(rng() & 0xFFFFFF);
    return v;
  }
};

TEST_F(StagingTest, ModelsWithoutAPluginStageZeros) {
  SetModel(1, 3);
  AppTable[1] = Unpacked(Pattern());
  SetAppFirDefaults(1);
  // Non-zero filler shows that staging writes the zeros itself and does not leave a previous
  // slot's bytes behind.
  AppStage.fill(0xAA);
  AppCoefStage.fill(0xAA);
  StageAppForFile(1);
  EXPECT_TRUE(std::ranges::all_of(AppStage, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::ranges::all_of(AppCoefStage, [](std::uint8_t b) { return b == 0; }));
}

TEST_F(StagingTest, FlatFirStagesItsRecordHeadAndImpulse) {
  SetKind(1, AppKindFir);
  AppTable[1] = Unpacked(Pattern());
  SetAppFirDefaults(1);
  AppTable[1].AppFirInput = 3;  // the record is the master copy of the head
  AppCoefStage.fill(0xAA);
  StageAppForFile(1);

  const std::vector<std::uint8_t> head(AppStage.begin(), AppStage.begin() + 20);
  std::vector<std::uint8_t> want{1, 0, 1, 'F', 'L', 'A', 'T'};
  // Bypass, two tap count bytes and a 16-character name make 19 bytes; the input follows as the
  // twentieth.
  want.resize(19, ' ');
  want.push_back(0);
  EXPECT_EQ(head, want);
  // Staging also copies the record's head into the slot's image, so the 3 set above is gone from
  // AppTable too.
  EXPECT_EQ(AppTable[1].AppFirInput, 0);
  const auto pattern = Pattern();
  EXPECT_TRUE(std::equal(pattern.begin() + 20, pattern.end(), AppStage.begin() + 20));
  // A single tap of 0x200000 at index 0 gives 0x20 in the first byte and zeros after it.
  EXPECT_EQ(AppCoefStage[0], 0x20);
  EXPECT_TRUE(std::all_of(AppCoefStage.begin() + 1, AppCoefStage.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(StagingTest, KindZeroSurvivesStageAndRestore) {
  SetKind(1, AppKindFir);
  AppTable[1] = Unpacked(Pattern(1));
  AppFirRecord& r = AppFirTable[1];
  r.Bypass = 0;
  r.TapCount = 1536;
  r.Name = app::PaddedName("  ROOM EQ");
  r.Input = 2;
  const auto codes = RandomCodes(5, 1536);
  std::ranges::copy(codes, r.Taps.begin());
  r.Taps[3] = -1;  // a sign-extended tap stages as its pattern
  StageAppForFile(1);
  const auto stage = AppStage;
  const auto coef = AppCoefStage;

  // The buffers are copied out before the reset and put back after it, so the load can draw on
  // nothing but the staged bytes.
  ResetPluginState();
  AppStage = stage;
  AppCoefStage = coef;
  LoadAppFromSession(1);
  const AppFirRecord& back = AppFirTable[1];
  EXPECT_EQ(back.Bypass, 0);
  EXPECT_EQ(back.TapCount, 1536);
  EXPECT_EQ(back.Input, 2);
  EXPECT_EQ(back.NameText, "ROOM EQ");
  // The tap went in as -1 and returns as its unsigned 24-bit pattern; the loop below therefore
  // leaves index 3 out.
  EXPECT_EQ(back.Taps[3], 0xFFFFFF);
  for (int i : {0, 1, 700, 1535}) EXPECT_EQ(back.Taps[std::size_t(i)], codes[std::size_t(i)]) << i;
  EXPECT_EQ(Packed(AppTable[1]), stage);
  EXPECT_TRUE(AppFirCurveMagnitude.Allocated(1, 0));
}

TEST_F(StagingTest, KindOneRestoresBothUnitsFromTheirHalves) {
  SetKind(1, AppKindFirPair);
  AppImage a = Unpacked(Pattern(2));
  a.PairName[0] = app::PaddedName("LEFT");
  a.PairName[1] = app::PaddedName("RIGHT");
  app::PackImage(a, AppStage);
  // Each unit owns 768 taps of three bytes, 2304 bytes in all, so unit 1 begins at byte 2304.
  std::fill(AppCoefStage.begin(), AppCoefStage.begin() + 2304, 0);
  AppCoefStage[3 * 10] = 0x20;  // unit 0: impulse at tap 10
  std::fill(AppCoefStage.begin() + 2304, AppCoefStage.begin() + 4608, 0xFF);
  // The first tap past the 768 that are restored; it must keep its value.
  AppFirPairData[1].Taps[1][768] = 77;

  LoadAppFromBackup(1);
  const AppFirPairEntry& p = AppFirPairData[1];
  EXPECT_EQ(p.NameText[0], "LEFT");
  EXPECT_EQ(p.NameText[1], "RIGHT");
  EXPECT_EQ(p.Taps[0][10], 0x200000);
  // The latency follows from the position of the impulse, tap 10.
  EXPECT_EQ(AppUnitLatency[0][1], 10);
  EXPECT_TRUE(std::all_of(p.Taps[1].begin(), p.Taps[1].begin() + 768, [](std::int32_t t) { return t == 16777215; }));
  EXPECT_EQ(p.Taps[1][768], 77);
  // 768 taps of -1/2^21: 20 log10(768 / 2^21) dB at DC.
  ASSERT_TRUE(AppFirPairCurveMagnitude.Allocated(1, 1));
  // This comes to about -68.73 dB; the negative sign of the taps does not affect a magnitude. The
  // first grid point is close enough to DC for the tolerance.
  EXPECT_NEAR(AppFirPairCurveMagnitude.Read(1, 1)[0], 20 * std::log10(768.0 / 2097152.0), 1e-3);

  // And staged back unchanged.
  const auto coef = AppCoefStage;
  AppCoefStage.fill(0xAA);
  StageAppForFile(1);
  EXPECT_EQ(AppCoefStage, coef);
}

TEST_F(StagingTest, OtherKindsRestoreTheImageOnly) {
  SetKind(1, AppKindDynEq);
  SetAppFirDefaults(1);
  const AppFirRecord fir = AppFirTable[1];
  AppStage = Pattern(3);
  AppCoefStage.fill(0x11);
  LoadAppFromSession(1);
  EXPECT_EQ(Packed(AppTable[1]), AppStage);
  EXPECT_EQ(AppFirTable[1], fir);
  EXPECT_FALSE(AppFirCurveMagnitude.Allocated(1, 0));

  // Staging kind 3 leaves the coefficient buffer as it was.
  StageAppForFile(1);
  EXPECT_TRUE(std::ranges::all_of(AppCoefStage, [](std::uint8_t b) { return b == 0x11; }));
}

TEST_F(StagingTest, RestoringAModelWithoutAPluginChangesNothing) {
  SetModel(1, 4);
  SetKind(1, AppKindFir);
  AppStage = Pattern(4);
  AppCoefStage.fill(0x33);
  LoadAppFromSession(1);
  LoadAppFromBackup(1);
  EXPECT_EQ(AppTable[1], AppImage{});
  EXPECT_EQ(AppFirTable[1], AppFirRecord{});
}

TEST_F(StagingTest, UnsetStagedBlocksGetTheirFactoryValues) {
  AppStage = Pattern(5);
  // These are the high and low frequency bytes of the first two bands. With all four zero the
  // block counts as unset, and bytes 20 to 87 are replaced.
  for (int i : {35, 36, 47, 48}) AppStage[std::size_t(i)] = 0;
  const auto before = AppStage;
  ResetUnsetStagedBlocks(1);
  EXPECT_EQ(AppStage[20], 2);   // GenSineFreqIndex
  EXPECT_EQ(AppStage[47], 80);  // band 0 at 80 Hz
  EXPECT_EQ(AppStage[87], 0);   // RtaAverages
  EXPECT_TRUE(std::equal(before.begin() + 88, before.end(), AppStage.begin() + 88));
  // The factory values go into the slot's record as well as into the staged bytes.
  EXPECT_EQ(AppTable[1].GenEqFreqLow[1], 125);

  // A dynamic EQ with only one of the four bytes set is kept.
  for (int i : {217, 218, 237}) AppStage[std::size_t(i)] = 0;
  const auto kept = AppStage;
  ResetUnsetStagedBlocks(1);
  EXPECT_EQ(AppStage, kept);
  AppStage[238] = 0;
  ResetUnsetStagedBlocks(1);
  // 15 sets the bypass bits of all four units.
  EXPECT_EQ(AppStage[127], 15);
  EXPECT_EQ(AppStage[237], 150);
}

TEST_F(StagingTest, AdoptTakesTheStagedHeadOfTheKind) {
  AppFirSpare.Bypass = 0;
  AppFirSpare.TapCount = 1000;
  AppFirSpare.Name = app::PaddedName("NEW");
  AppFirSpare.Input = 3;
  AppSpare = Unpacked(Pattern(6));
  AppTable[1] = Unpacked(Pattern(7));
  SetAppFirDefaults(1);
  const AppImage image = AppTable[1];

  AdoptAppHeader(1, AppKindFir);
  EXPECT_EQ(AppFirTable[1].TapCount, 1000);
  EXPECT_EQ(AppFirTable[1].Name, app::PaddedName("NEW"));
  EXPECT_EQ(AppFirTable[1].Input, 3);
  EXPECT_EQ(AppFirTable[1].NameText, "FLAT");  // not recomputed
  EXPECT_EQ(AppTable[1], image);

  const AppFirRecord fir = AppFirTable[1];
  // For these kinds the call must leave both the image and the FIR record untouched.
  for (std::int16_t kind : {2, 3, 4}) AdoptAppHeader(1, kind);
  EXPECT_EQ(AppTable[1], image);
  EXPECT_EQ(AppFirTable[1], fir);

  AdoptAppHeader(1, AppKindFirPair);
  const auto spare = Packed(AppSpare), before = Packed(image), now = Packed(AppTable[1]);
  for (int i = 0; i < 4096; ++i) {
    // The pair head is the 39 bytes from 88 to 126, taken from AppSpare; everything around it
    // stays the slot's own.
    const bool inHead = i >= 88 && i < 127;
    ASSERT_EQ(now[std::size_t(i)], inHead ? spare[std::size_t(i)] : before[std::size_t(i)]) << i;
  }
  EXPECT_EQ(AppFirTable[1], fir);
}

}  // namespace
