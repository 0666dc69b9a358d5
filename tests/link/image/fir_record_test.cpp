/*
 * Checks the channel, FIR and program names kept in a program record, and the step that gives a
 * channel a flat FIR filter. Channels 0 to 3 are inputs and 4 to 11 are outputs, and characters of
 * channel names lie interleaved in the record, not side by side. Making a filter flat changes both
 * the program record and the FIR record of the slot and then reports through a hook. The last
 * tests convert taps to and from bytes and unpack a stored program name; they need no global
 * tables.
 */
#include "link/image/fir_record.h"

#include <numeric>

#include "fixture.h"
#include "link/image/hooks.h"
#include "support/support.h"

namespace {

using FirRecordTest = ImageTest;

// Scatters the characters over the given positions, one each. The text must be at least as long as
// the list of positions.
void PutRecordBytes(ProgramRecord& r, const std::vector<int>& positions, const char* text) {
  for (std::size_t k = 0; k < positions.size(); ++k)
    r[positions[k]] = static_cast<std::uint8_t>(text[k]);
}

TEST_F(FirRecordTest, NamesAreReadTrimmedAtBothEnds) {
  ProgramRecord& r = ProgramTable[2];
  // Input C (ch 2): character i at 17 + 5 i + 2.
  PutRecordBytes(r, {19, 24, 29, 34, 39, 44}, "  AB  ");
  EXPECT_EQ(GetChannelName(2, 2), "AB");

  const char* fir = "FLAT            ";
  for (int k = 0; k < 16; ++k) r.OutFirName(5, k) = static_cast<std::uint8_t>(fir[k]);
  // Channel 9 is output index 5, the row written above, because outputs begin at channel 4.
  EXPECT_EQ(GetFirName(2, 9), "FLAT");

  const char* name = "  MY SHOW       ";
  for (int k = 0; k < 16; ++k) r.ProgramName(k) = static_cast<std::uint8_t>(name[k]);
  EXPECT_EQ(GetProgramName(2), "MY SHOW");

  EXPECT_EQ(GetChannelName(2, 12), "");
  EXPECT_EQ(GetChannelName(2, -1), "");
  EXPECT_EQ(GetFirName(2, 12), "");
}

TEST_F(FirRecordTest, SetChannelNameWritesSixBytesPaddedWithSpaces) {
  SetChannelName(1, "KICK", 7);  // output 4: character i at 864 + 8 i + 3
  const ProgramRecord& r = ProgramTable[1];
  const std::vector<int> at{867, 875, 883, 891, 899, 907};
  const char* want = "KICK  ";
  for (std::size_t k = 0; k < at.size(); ++k) EXPECT_EQ(r[at[k]], want[k]) << at[k];
  EXPECT_EQ(GetChannelName(1, 7), "KICK");
}

// A name longer than six characters is cut; nothing outside the channel's six bytes moves.
TEST_F(FirRecordTest, LongNamesNeverSpillIntoOtherBytes) {
  // The first and last channel of the inputs and of the outputs, where a wrong offset would run
  // into a neighbouring field.
  for (int ch : {0, 3, 4, 11}) {
    ProgramRecord& r = ProgramTable[6];
    // 0xA5 is none of the letters A to F, so each name byte written counts as a change and the
    // total must be exactly six.
    for (int k = 0; k < image::kProgramRecordSize; ++k) r[k] = 0xA5;
    const ProgramRecord before = r;
    SetChannelName(6, "ABCDEFGHIJKL", static_cast<std::int16_t>(ch));
    int changed = 0;
    for (int k = 0; k < image::kProgramRecordSize; ++k) changed += r[k] != before[k];
    EXPECT_EQ(changed, 6) << "ch " << ch;
    EXPECT_EQ(GetChannelName(6, static_cast<std::int16_t>(ch)), "ABCDEF");
  }
  const ProgramRecord before = ProgramTable[6];
  SetChannelName(6, "X", 12);
  SetChannelName(6, "X", -1);
  EXPECT_EQ(ProgramTable[6], before);
}

TEST_F(FirRecordTest, FlatFirOnAnOutputLeavesItsBypassAlone) {
  std::vector<std::pair<int, int>> cleared;
  image::Hooks.ClearFirCurves = [&](std::int16_t s, std::int16_t c) { cleared.emplace_back(s, c); };
  ProgramRecord& r = ProgramTable[3];
  // Bit 0 belongs to channel 4, the first output. It is set here so that clearing it would show as
  // 0x80.
  r.OutFirBypass() = 0x81;
  r.OutFirFlags() = 0x40;
  r.OutFirTapsHigh(0) = 2;
  r.OutFirLatencyLow(0) = 9;
  FirTable[3].Taps[4].fill(77);

  SetFlatFir(3, 4);
  // Only the channel's own bit is added: 0x40 with 0x01 gives 0x41.
  EXPECT_EQ(r.OutFirFlags(), 0x41);
  EXPECT_EQ(r.OutFirBypass(), 0x81);
  EXPECT_EQ(r.OutFirTapsHigh(0), 0);
  // The tap count is split over two bytes, so high 0 and low 1 make a length of one tap.
  EXPECT_EQ(r.OutFirTapsLow(0), 1);
  EXPECT_EQ(r.OutFirLatencyLow(0), 0);
  EXPECT_EQ(GetFirName(3, 4), "FLAT");
  EXPECT_EQ(r.OutFirName(0, 15), ' ');
  // A flat response is a single tap of 2097152, which is 0x200000, followed by zeros. The old fill
  // of 77 must be gone from the whole row.
  EXPECT_EQ(FirTable[3].Taps[4][0], 2097152);
  EXPECT_TRUE(std::all_of(FirTable[3].Taps[4].begin() + 1, FirTable[3].Taps[4].end(),
                          [](std::int32_t t) { return t == 0; }));
  EXPECT_EQ(FirTable[3].FirNames[4], "FLAT");
  EXPECT_EQ(cleared, (std::vector<std::pair<int, int>>{{3, 4}}));
}

TEST_F(FirRecordTest, FlatFirOnAnInputSetsItsFlagAndClearsItsBypass) {
  ProgramRecord& r = ProgramTable[3];
  r.InpFirBypass() = 0x0F;
  r.InpFirFlags() = 0x00;
  std::vector<std::pair<int, int>> cleared;
  image::Hooks.ClearFirCurves = [&](std::int16_t s, std::int16_t c) { cleared.emplace_back(s, c); };
  SetFlatFir(3, 2);
  EXPECT_EQ(cleared, (std::vector<std::pair<int, int>>{{3, 2}}));
  // Channel 2 is bit 2: 0x0F without 0x04 leaves 0x0B. Unlike an output, an input loses its bypass
  // when it is made flat.
  EXPECT_EQ(r.InpFirBypass(), 0x0B);
  EXPECT_EQ(r.InpFirFlags(), 0x04);
  EXPECT_EQ(r.InpFirTapsLow(2), 1);
  EXPECT_EQ(GetFirName(3, 2), "FLAT");
  EXPECT_EQ(FirTable[3].Taps[2][0], 0x200000);

  const auto before = ProgramTable[3];
  SetFlatFir(3, 12);  // no such channel
  EXPECT_EQ(ProgramTable[3], before);
}

TEST_F(FirRecordTest, ShowAndUpdateReachTheirHooksOnlyWhenInstalled) {
  for (int k = 0; k < 16; ++k)
    ProgramTable[1].InpFirName(1, k) = static_cast<std::uint8_t>(k < 3 ? 'X' : ' ');
  {
    // Nothing installed: only the record changes, and both calls are reported.
    testing_support::UnsetHookCalls unset;
    ShowFirName(1, 1);
    UpdateFirResponse(1, 1);
    EXPECT_EQ(unset.Sites().size(), 2u);
  }
  // The trimmed name goes into the FIR record whether or not a hook is there to show it.
  EXPECT_EQ(FirTable[1].FirNames[1], "XXX");

  QString shown;
  // -1 is no channel number, so the check for 5 below proves that the hook ran.
  int refreshed = -1;
  image::Hooks.ShowFirName = [&](std::int16_t, std::int16_t, const QString& n) { shown = n; };
  image::Hooks.FirResponse = [&](std::int16_t, std::int16_t c) { refreshed = c; };
  ShowFirName(1, 1);
  UpdateFirResponse(1, 5);
  EXPECT_EQ(shown, "XXX");
  EXPECT_EQ(refreshed, 5);
}

TEST(FirTapBytes, BytesAndTapsConvertBothWays) {
  std::array<std::uint8_t, image::kFirTapBytes> bytes{};
  // Bytes counting upwards make a swapped byte order visible. Each tap takes three bytes, highest
  // first, so tap 1 comes from bytes 3, 4 and 5.
  for (int k = 0; k < image::kFirTapBytes; ++k) bytes[k] = static_cast<std::uint8_t>(k % 256);
  bytes[0] = bytes[1] = bytes[2] = 0xFF;
  image::FirTaps taps{};
  image::UnpackFirTaps(bytes, taps);
  EXPECT_EQ(taps[0], 16777215);  // the pattern, no sign extension
  EXPECT_EQ(taps[1], 3 * 65536 + 4 * 256 + 5);

  std::array<std::uint8_t, image::kFirTapBytes> back{};
  image::PackFirTaps(taps, back);
  EXPECT_EQ(back, bytes);

  taps[7] = -1;  // a tap computed as a signed value goes out as its 24-bit pattern
  image::PackFirTaps(taps, back);
  // Tap 7 starts at byte 7 * 3 = 21.
  EXPECT_EQ(back[21], 0xFF);
  EXPECT_EQ(back[22], 0xFF);
  EXPECT_EQ(back[23], 0xFF);
}

TEST(StoredProgramName, NameIsTakenUntrimmedWithItsFlag) {
  FirRecord fir;
  std::array<std::uint8_t, 17> block{};
  const auto name = Ascii(" LIVE 2         ");
  std::copy(name.begin(), name.end(), block.begin());
  block[16] = 1;
  // Sixteen name characters come first and the flag is byte 16. Unlike the names read from a
  // program record, this one keeps its blanks at both ends.
  image::UnpackStoredProgramName(block, fir, 31);
  EXPECT_EQ(fir.ProgramNames[31], " LIVE 2         ");
  EXPECT_EQ(fir.ProgramFlags[31], 1);

  const FirRecord before = fir;
  // Index 31 is the last one accepted; 32 must leave the whole record as it was.
  image::UnpackStoredProgramName(block, fir, 32);
  EXPECT_EQ(fir, before);
}

}  // namespace
