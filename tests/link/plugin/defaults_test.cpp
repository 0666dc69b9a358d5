/*
 * Runs the default setters of the plug-in kinds and compares the result with expected bytes or
 * with the state before. The RTA60 and dynamic EQ setters fill fields of AppTable, which their
 * pack routines write to ImageBuffer. The FIR setters must keep several places in step: the image
 * fields, the separate tap records with their name text, the latency and the display curves. The
 * last test reaches all of them through the hook that InitDeviceDefaults calls for a new slot.
 */
#include "fixture.h"

#include "link/image/fir_record.h"
#include "link/plugin/defaults.h"
#include "link/plugin/sub_blocks.h"
#include "support/image_hooks_fake.h"

namespace {

std::vector<std::uint8_t> Repeat(std::initializer_list<std::uint8_t> v, int times) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), v.begin(), v.end());
  return out;
}

std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(PluginTest, Rta60DefaultsPackToTheFactoryBlock) {
  SetRta60Defaults(4);
  PackRta60Block(4);
  // The two middle rows are high and low bytes of twelve values: the fourth is 1 * 256 + 59 = 315
  // and the last 48 * 256 + 212 = 12500.
  const std::vector<std::uint8_t> want = Cat({
      {2, 2, 0},
      std::vector<std::uint8_t>(12, 0),
      {0, 0, 0, 1, 1, 3, 4, 7, 12, 19, 31, 48},
      {80, 125, 200, 59, 244, 32, 226, 208, 78, 136, 64, 212},
      std::vector<std::uint8_t>(12, 21),
      std::vector<std::uint8_t>(12, 30),
      {0, 2, 12, 4, 0},
  });
  ASSERT_EQ(want.size(), 68u);
  EXPECT_EQ(std::vector<std::uint8_t>(ImageBuffer.begin(), ImageBuffer.begin() + 68), want);
}

TEST_F(PluginTest, DynEqDefaultsPackToTheFactoryBlock) {
  SetDynEqDefaults(4);
  PackDynEqBlock(4);
  // Each group of five repeats four times, giving 20 bytes per field. The frequencies read 150,
  // 250, 3 * 256 + 232 = 1000 and twice 15 * 256 + 160 = 4000. The four Q fields follow one
  // another, hence 16 repeats.
  const std::vector<std::uint8_t> want = Cat({
      {15, 0, 0, 1, 2, 3, 0, 0, 0, 0},
      std::vector<std::uint8_t>(20, 0),      // mode
      std::vector<std::uint8_t>(20, 200),    // threshold
      std::vector<std::uint8_t>(20, 33),     // attack
      std::vector<std::uint8_t>(20, 38),     // release
      Repeat({0, 0, 3, 15, 15}, 4),          // frequency high
      Repeat({150, 250, 232, 160, 160}, 4),  // frequency low
      std::vector<std::uint8_t>(20, 0),      // Q mode
      Repeat({0, 16, 16, 16, 0}, 16),        // the four Q fields
      std::vector<std::uint8_t>(80, 0),      // gains and ratios
  });
  ASSERT_EQ(want.size(), 310u);
  EXPECT_EQ(std::vector<std::uint8_t>(ImageBuffer.begin(), ImageBuffer.begin() + 310), want);
}

TEST_F(PluginTest, FirDefaultsAreAFlatBypassedImpulse) {
  // Starts from a filled image, a stale latency and stale taps, so that a value the setter forgets
  // does not pass as a default.
  AppTable[2] = Unpacked(Pattern());
  const auto before = Packed(AppTable[2]);
  AppFirLatency[2] = 77;
  AppFirTable[2].Taps.fill(5);
  SetAppFirDefaults(2);

  const AppFirRecord& r = AppFirTable[2];
  EXPECT_EQ(r.Bypass, 1);
  EXPECT_EQ(r.TapCount, 1);
  EXPECT_EQ(r.Name, app::PaddedName("FLAT"));
  EXPECT_EQ(r.Input, 0);
  EXPECT_EQ(r.NameText, "FLAT");
  // 0x200000 is 1.0 in the taps' fixed-point format, so a single such tap passes the signal
  // unchanged.
  EXPECT_EQ(r.Taps[0], 0x200000);
  EXPECT_TRUE(std::all_of(r.Taps.begin() + 1, r.Taps.end(), [](std::int32_t t) { return t == 0; }));
  EXPECT_EQ(AppFirLatency[2], 0);

  const auto after = Packed(AppTable[2]);
  // The FIR fields are the first 20 bytes of the packed image: bypass, tap count high and low, 16
  // name bytes and the input. The bytes behind them must keep the earlier pattern.
  const std::vector<std::uint8_t> head = Cat({{1, 0, 1}, {'F', 'L', 'A', 'T'}, std::vector<std::uint8_t>(12, ' '), {0}});
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 20), head);
  EXPECT_TRUE(std::equal(before.begin() + 20, before.end(), after.begin() + 20));
}

TEST_F(PluginTest, PairUnitDefaultsTouchOnlyTheirUnit) {
  AppTable[2] = Unpacked(Pattern());
  AppImage& a = AppTable[2];
  // A copy, since a refers to the live table entry that the setter changes.
  const AppImage before = a;
  AppFirPairData[2].NameText[0] = "UNIT0";
  AppFirPairData[2].Taps[0].fill(9);
  AppUnitLatency[0][2] = 12;
  AppUnitLatency[1][2] = 13;

  SetAppDefaults(2, 1);
  EXPECT_EQ(a.PairBypass, 3);
  EXPECT_EQ(a.PairTapCountHigh[1], 0);
  EXPECT_EQ(a.PairTapCountLow[1], 1);
  EXPECT_EQ(a.PairName[1], app::PaddedName("FLAT"));
  // A unit's default input is its own number, so unit 1 gets 1 where unit 0 would get 0.
  EXPECT_EQ(a.PairInput[1], 1);
  EXPECT_EQ(a.PairTapCountHigh[0], before.PairTapCountHigh[0]);
  EXPECT_EQ(a.PairTapCountLow[0], before.PairTapCountLow[0]);
  EXPECT_EQ(a.PairName[0], before.PairName[0]);
  EXPECT_EQ(a.PairInput[0], before.PairInput[0]);

  const AppFirPairEntry& p = AppFirPairData[2];
  EXPECT_EQ(p.NameText[1], "FLAT");
  EXPECT_EQ(p.Taps[1][0], 0x200000);
  EXPECT_TRUE(std::all_of(p.Taps[1].begin() + 1, p.Taps[1].end(), [](std::int32_t t) { return t == 0; }));
  EXPECT_EQ(AppUnitLatency[1][2], 0);
  EXPECT_EQ(p.NameText[0], "UNIT0");
  EXPECT_EQ(p.Taps[0][0], 9);
  EXPECT_EQ(AppUnitLatency[0][2], 12);
}

TEST_F(PluginTest, FlatDefaultsClearStaleCurves) {
  // Curves are stored apart from the taps, so a flat filter would still show its old response if
  // the setters did not zero them. Unit 0 of the pair is not reset and keeps its 2.5.
  AppFirCurveMagnitude.Write(2, 0)[10] = -12.0f;
  AppFirPairCurvePhase.Write(2, 1)[10] = 1.5f;
  AppFirPairCurvePhase.Write(2, 0)[10] = 2.5f;
  SetAppFirDefaults(2);
  SetAppDefaults(2, 1);
  EXPECT_EQ(AppFirCurveMagnitude.Read(2, 0)[10], 0.0f);
  EXPECT_EQ(AppFirPairCurvePhase.Read(2, 1)[10], 0.0f);
  EXPECT_EQ(AppFirPairCurvePhase.Read(2, 0)[10], 2.5f);
}

TEST_F(PluginTest, NewSlotGetsEveryPluginDefaultThroughTheHook) {
  InstallPluginHooks();
  // The FIR tools and the editor take the image's other calls; neither is here.
  testing_support::ImageHooksFake image;
  InitDeviceDefaults(6, 9);
  AppImage want;
  {
    // The same routines, in their order, on another slot.
    SetAppFirDefaults(7);
    SetRta60Defaults(7);
    SetAppDefaults(7, 0);
    SetAppDefaults(7, 1);
    SetDynEqDefaults(7);
    // Slot 7 is filled by direct calls and slot 6 by the hook, so equal images show that the hook
    // runs the same defaults and that they do not depend on the slot.
    want = AppTable[7];
  }
  EXPECT_EQ(AppTable[6], want);
  EXPECT_EQ(AppTable[6].PairInput, (std::array<std::uint8_t, 2>{0, 1}));
  // The window length comes from the RTA60 defaults and the bypass below from the dynamic EQ, so
  // one image holds the defaults of several kinds at once.
  EXPECT_EQ(AppTable[6].RtaWindowLength, 4);
  EXPECT_EQ(AppTable[6].DeqBypass, 15);
  EXPECT_EQ(AppFirTable[6].NameText, "FLAT");
  EXPECT_EQ(AppFirPairData[6].NameText[1], "FLAT");

  // Model types without a plug-in keep their records.
  AppTable[8].DeqSpare = 5;
  InitDeviceDefaults(8, 3);
  EXPECT_EQ(AppTable[8].DeqSpare, 5);
  // A run of the RTA60 defaults would have left 4 here.
  EXPECT_EQ(AppTable[8].RtaWindowLength, 0);
}

}  // namespace
