// The lab's channel changes carried out as the editor would, against the emulator: band
// ranges, the bypass bits, band lists and FIR uploads with their links.

#include "bridge_fixture.h"

#include "blocks/common.h"
#include "link/image/memory_map.h"
#include "link/transport/commands.h"
#include "ui/common/tap_code.h"

namespace shell_testing {
namespace {

// The tests call the shell's lab functions directly, without a bridge message except in the last
// test, and then check three places: the image, the emulator's memory and the frames it was sent.
class LabRequestsTest : public BridgeFixture {
 protected:
  // Lab changes are carried out only for the channel held in LabLink, so each direct call needs
  // this first. LabLink takes the channel before the slot.
  void OnChannel(std::int16_t ch) {
    shell::LabLink = {ch, kSlot};
    SelectedChannel[kSlot] = ch;
  }
  // The whole frame must match, including the zero bytes that fill up its eight parameters.
  bool SentFrame(const std::vector<blocks_testing::Frame>& frames, const blocks_testing::Frame& f) {
    return std::find(frames.begin(), frames.end(), f) != frames.end();
  }
  // Five bytes a band, with the type first, the Q code fourth and the gain last. The gain rises by
  // one per band, so a gain of 23 in the image identifies list entry 3.
  static std::vector<std::uint8_t> Bands(int n, std::uint8_t type = 4) {
    std::vector<std::uint8_t> v;
    for (int k = 0; k < n; ++k) v.insert(v.end(), {type, 0x03, std::uint8_t(k), 30, std::uint8_t(20 + k)});
    return v;
  }
};

TEST_F(LabRequestsTest, BandRangesFollowTheModeWithinTheDevicesSections) {
  struct Case { std::int16_t model, ch; int mode, first, last; };
  // Channels 0 to 3 are inputs, 4 and up outputs. On an input, modes 1 and 3 move the start to
  // band 7, and modes 2 and 3 pull the end down to the model's shorter section.
  const std::vector<Case> cases = {
      {9, 0, 0, 0, 30}, {9, 0, 1, 7, 30}, {9, 0, 2, 0, 16},
      {9, 0, 3, 7, 16},   // the list's 7..23 ends where the device's 17 bands end
      {2, 1, 0, 0, 26}, {2, 1, 1, 7, 26}, {2, 1, 2, 0, 12}, {2, 1, 3, 7, 12},
      {2, 4, 3, 0, 3},  {9, 11, 0, 0, 7}, {9, 5, 2, 0, 7},
  };
  for (const auto& c : cases) {
    const auto r = shell::LabPeqBandRange(c.model, c.ch, c.mode);
    ASSERT_TRUE(r.has_value()) << c.model << "/" << c.ch << "/" << c.mode;
    EXPECT_EQ(r->First, c.first) << c.model << "/" << c.ch << "/" << c.mode;
    EXPECT_EQ(r->Last, c.last) << c.model << "/" << c.ch << "/" << c.mode;
  }
  // An unknown mode or model gives no range at all rather than an empty or default one.
  EXPECT_FALSE(shell::LabPeqBandRange(9, 0, 4).has_value());
  EXPECT_FALSE(shell::LabPeqBandRange(15, 0, 0).has_value());

  struct Band { std::array<std::uint8_t, 5> bytes; bool ok; };
  // The accepted bands sit on the upper limits (type 16, Q code 100, gain 60), and each refused
  // one is a single step above one of them. The bypass bit is masked off before the gain is
  // compared, so 0x80 | 60 passes.
  const std::vector<Band> bands = {
      {{16, 0x4e, 0x20, 100, 60}, true}, {{0, 0, 0, 0, 0x80 | 60}, true},  // bypass bit kept
      {{17, 0, 100, 30, 30}, false}, {{4, 0, 100, 101, 30}, false}, {{4, 0, 100, 30, 61}, false},
  };
  for (const auto& b : bands) EXPECT_EQ(shell::IsValidLabBand(b.bytes), b.ok) << int(b.bytes[0]);
}

TEST_F(LabRequestsTest, BandListsFillTheSectionAndDropWhatDoesNotFit) {
  OnChannel(1);
  // Mode 1 leaves bands 7 to 30 to the lab, which is 24 places for a list of 30. List entry 0 goes
  // to band 7 and the last six entries are dropped.
  P().InpEqMode(1) = 1;
  const std::uint8_t before6 = P().InpPeqGain(1, 6);
  const auto list = Bands(30);
  shell::ApplyLabPeqBands(kSlot, 1, list);
  for (int b = 7; b <= 30; ++b) EXPECT_EQ(P().InpPeqGain(1, b), 20 + (b - 7)) << b;
  EXPECT_EQ(P().InpPeqGain(1, 6), before6);
  const auto frames = Sent();
  // Band 30 holds list entry 23, hence the gain 20 + 23 = 43.
  EXPECT_TRUE(SentFrame(frames, {CmdSetPeqBand, {0, 1, 30, 4, 0x03, 23, 30, 43}}));
  EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.command == CmdSetPeqBand; }), 24);
  EXPECT_EQ(EqCompareTable[kSlot].Edited[1], -1);

  // An output in mode 3 takes bands 0..3 of eight; a band out of range spoils the list.
  OnChannel(5);
  // Channel 5 is output index 1, as the four inputs come first.
  P().OutXoverMode(1) = 3;
  const std::uint8_t out4 = P().OutPeqGain(1, 4);
  shell::ApplyLabPeqBands(kSlot, 5, Bands(8));
  EXPECT_EQ(P().OutPeqGain(1, 3), 23);
  EXPECT_EQ(P().OutPeqGain(1, 4), out4);
  EXPECT_EQ(F().OutPresetChanged[1], 1);
  auto bad = Bands(2);
  bad[5 + 3] = 101;  // Q code of the second band
  // Type 9 is stored first so that the bad list, whose bands are type 4, would be noticed. Its
  // first band is valid, so the type staying 9 shows that the list is checked whole before any
  // band is written.
  shell::ApplyLabPeqBands(kSlot, 5, Bands(1, 9));
  EXPECT_EQ(P().OutPeqType(1, 0), 9);
  shell::ApplyLabPeqBands(kSlot, 5, bad);
  EXPECT_EQ(P().OutPeqType(1, 0), 9);
  // An empty list changes no band but still marks the channel.
  EqCompareTable[kSlot].Edited[5] = 0;
  // Reading the sent frames also clears them, so the next check sees just what the empty list
  // caused.
  Sent();
  shell::ApplyLabPeqBands(kSlot, 5, {});
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(EqCompareTable[kSlot].Edited[5], -1);
  // Not the lab's channel, or its editor closed: nothing.
  const std::uint8_t other = P().OutPeqType(2, 0);
  // The editor is still open here, so the wrong channel alone must stop this call. The next one
  // has the right channel and is stopped by the closed editor.
  shell::ApplyLabPeqBands(kSlot, 6, Bands(1, 2));
  Slot(kSlot).EditorOpen = 0;
  shell::ApplyLabPeqBands(kSlot, 5, Bands(1, 2));
  EXPECT_EQ(P().OutPeqType(1, 0), 9);
  EXPECT_EQ(P().OutPeqType(2, 0), other);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(LabRequestsTest, BypassBitsByMode) {
  OnChannel(2);
  P().InpEqMode(2) = 3;
  P().InpEqBypass() = 0;
  P().InpFirBypass() = 0;
  shell::SetLabPeqBypass(kSlot, 2, 1);
  // In mode 3 an input has two bypass bits: the channel number for the lower section, and 4 more
  // for this one, so 4 + 2 = 6.
  EXPECT_EQ(blocks::BitOf(P().InpEqBypass(), 6), 1);  // the section from band 7
  EXPECT_EQ(blocks::BitOf(P().InpEqBypass(), 2), 0);
  shell::SetLabPeqBypass(kSlot, 2, 2);  // only 1 bypasses
  EXPECT_EQ(blocks::BitOf(P().InpEqBypass(), 6), 0);
  shell::SetLabFirBypass(kSlot, 2, 1);
  EXPECT_EQ(blocks::BitOf(P().InpFirBypass(), 2), 1);
  auto frames = Sent();
  EXPECT_TRUE(SentFrame(frames, {CmdSetBypass, {0, 6, 1, 0, 0, 0, 0, 0}}));
  EXPECT_TRUE(SentFrame(frames, {CmdSetFirBypass, {0, 2, 1, 0, 0, 0, 0, 0}}));
  // Bypassing a FIR changes the channel's latency, so the linked channels must be aligned again.
  EXPECT_GE(view.latencyLinks, 1);
  P().InpEqMode(2) = 0;  // no FIR in mode 0
  shell::SetLabFirBypass(kSlot, 2, 0);
  // The bit set in mode 3 stays, although the call asked for 0.
  EXPECT_EQ(blocks::BitOf(P().InpFirBypass(), 2), 1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(LabRequestsTest, FirUploadStoresSendsAndCopiesToLinkedInputsOfTheSameMode) {
  OnChannel(1);
  for (int ch : {0, 1}) P().InpEqMode(ch) = 2;
  P().InpEqMode(3) = 0;
  // Input 3 is linked but in another mode, which separates the link from the mode as the condition
  // for copying.
  Link({0, 1, 3});
  const auto tapsBefore3 = F().Taps[3];
  shell::LabTaps taps{};
  taps[100] = 0.5;
  taps[101] = -0.25;
  shell::ApplyLabFir(kSlot, 1, taps);
  // A tap code is the value times 2^21 in 24-bit two's complement: 0.5 gives 0x100000, and -0.25
  // gives 0x1000000 - 0x80000 = 0xF80000.
  EXPECT_EQ(F().Taps[1][100], 0x100000);
  EXPECT_EQ(F().Taps[1][101], 0xF80000);
  // The latency is the position of the largest tap, here 100. At 48 samples per millisecond that
  // is the 2.08 shown below.
  EXPECT_EQ(P().InpFirLatencyHigh(1) * 256 + P().InpFirLatencyLow(1), 100);
  EXPECT_EQ(P().InpFirTapsHigh(1) * 256 + P().InpFirTapsLow(1), 512);
  EXPECT_EQ(F().FirNames[1], QStringLiteral("PELLIX IN"));
  EXPECT_EQ(view.C(blocks::Ctl::LabelinpFIrInfoIn, 2).text, "512");
  EXPECT_EQ(view.C(blocks::Ctl::LabelinpFIrInfoIn, 1).text, blocks::NumberText(2.08));
  // A channel's 512 taps take 1536 bytes at three bytes each, so this is input 1, tap 100. The
  // high byte comes first.
  const std::uint32_t at = image::kFirAddress + 1536 + 300;
  EXPECT_EQ(emu.ReadMemory(ep_, 0, at, 6), (std::vector<std::uint8_t>{0x10, 0, 0, 0xF8, 0, 0}));
  EXPECT_EQ(emu.ReadMemory(ep_, 0, 192 + std::uint32_t(PrgInFirNameOffset + 16), 9),
            (std::vector<std::uint8_t>{'P', 'E', 'L', 'L', 'I', 'X', ' ', 'I', 'N'}));
  // Input 0 shares the mode and gets the copy; input 3 does not.
  EXPECT_EQ(F().Taps[0], F().Taps[1]);
  EXPECT_EQ(F().FirNames[0], QStringLiteral("PELLIX IN"));
  EXPECT_EQ(F().Taps[3], tapsBefore3);
  EXPECT_EQ(emu.ReadMemory(ep_, 0, image::kFirAddress + 300, 3), (std::vector<std::uint8_t>{0x10, 0, 0}));
  const auto frames = Sent();
  EXPECT_TRUE(SentFrame(frames, {CmdApplyBlock, {0, 1, 0, 0, 0, 0, 0, 0}}));
  EXPECT_TRUE(SentFrame(frames, {CmdApplyBlock, {0, 0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_FALSE(SentFrame(frames, {CmdApplyBlock, {0, 3, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(LabRequestsTest, FirTapsScaledSaturatedAndRefusedWhereTheModeHasNoFir) {
  // A tap of 8 scales the set by 1/2: the main tap is +4.0, held at the largest code
  // instead of wrapping to -4.0.
  OnChannel(6);
  P().OutXoverMode(2) = 2;
  shell::LabTaps taps{};
  // Halved, this tap is 4.0, or 0x800000, one more than a signed 24-bit code can hold. The second
  // tap is halved with it, from 1.0 to 0.5.
  taps[0] = 8.0;
  taps[1] = 1.0;
  shell::ApplyLabFir(kSlot, 6, taps);
  EXPECT_EQ(F().Taps[6][0], ui::kTapCodeMax);
  EXPECT_EQ(F().Taps[6][1], 0x100000);
  EXPECT_EQ(P().OutFirType(2), 4);
  EXPECT_EQ(F().FirNames[6], QStringLiteral("PELLIX OUT"));
  EXPECT_EQ(F().OutPresetChanged[2], 1);
  EXPECT_TRUE(SentFrame(Sent(), {CmdApplyBlock, {1, 2, 0, 0, 0, 0, 0, 0}}));
  // Mode 1 realises the crossover on the FIR path: the lab's taps must not replace it.
  P().OutXoverMode(2) = 1;
  const auto kept = F().Taps[6];
  // All-zero taps differ from the stored ones, so an upload that got through would show.
  shell::ApplyLabFir(kSlot, 6, shell::LabTaps{});
  EXPECT_EQ(F().Taps[6], kept);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(LabRequestsTest, TapBytesFromTheBridgeBecomeSignedTaps) {
  GrantAccess();
  P().InpEqMode(2) = 2;
  // Read without the sign, each tap would be nearly 8 instead of just below zero, and the set
  // would be scaled down.
  QByteArray ones(1536, '\xff');
  QByteArray first = QByteArray::fromHex("7fffff");
  WithPeer([&](BridgeClient& c) { lab_peer::Exchange(c, lab_peer::Request(1, 34, 0, ones), 6, nullptr); });
  for (int k : {0, 255, 511}) EXPECT_EQ(F().Taps[2][std::size_t(k)], 0xFFFFFF) << k;  // -1/2^21 each
  // Only three bytes are sent this time. The other 511 taps must become zero and not keep the
  // values of the first upload.
  WithPeer([&](BridgeClient& c) { lab_peer::Exchange(c, lab_peer::Request(1, 34, 0, first), 6, nullptr); });
  EXPECT_EQ(F().Taps[2][0], 0x7FFFFF);
  EXPECT_EQ(F().Taps[2][1], 0);
  EXPECT_EQ(F().Taps[2][511], 0);
}

}  // namespace
}  // namespace shell_testing
