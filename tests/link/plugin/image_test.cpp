/*
 * Checks how a plug-in's 4096-byte image converts to and from records, and how heads, tap bytes,
 * sub-blocks and command arguments are built from it. Most conversions meet in the shared
 * ImageBuffer: an unpack call reads it into AppTable or a spare record, and a pack call fills it
 * again. The sub-block calls put their block at the start of that buffer, so a pack must come
 * directly before the unpack that uses it.
 */
#include "fixture.h"

#include <random>

#include "link/plugin/app_image.h"
#include "link/plugin/payloads.h"
#include "link/plugin/sub_blocks.h"

namespace {

using ImageBytes = std::array<std::uint8_t, 4096>;

// A fixed seed gives the same sequence on every run, so a failing byte can be reproduced. The cast
// keeps the low 8 bits of each 32-bit draw.
ImageBytes RandomBytes(unsigned seed) {
  std::mt19937 rng(seed);
  ImageBytes b{};
  for (auto& x : b) x = std::uint8_t(rng());
  return b;
}

TEST_F(PluginTest, UnpackThenPackGivesBackEveryByte) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const ImageBytes in = RandomBytes(seed);
    std::ranges::copy(in, ImageBuffer.begin());
    // With 0 as the second argument the image goes to the slot's own record; with 1, as in the
    // next test, it goes to AppSpare instead.
    UnpackAppImage(5, 0);
    // Cleared so that the bytes compared below can come only from PackAppImage and not from the
    // input left in the buffer.
    ImageBuffer.fill(0);
    PackAppImage(5, 0);
    EXPECT_EQ(ImageBuffer, in) << "seed " << seed;
    EXPECT_EQ(Packed(AppScratch), in);
  }
}

TEST_F(PluginTest, SpareConversionsLeaveTheTableAlone) {
  std::ranges::copy(RandomBytes(4), ImageBuffer.begin());
  UnpackAppImage(7, 1);
  EXPECT_EQ(AppTable[7], AppImage{});
  EXPECT_EQ(Packed(AppSpare), Packed(AppScratch));

  const ImageBytes spare = Packed(AppSpare);
  // Makes the slot's record differ from a default one, so a pack that wrote to the table would be
  // noticed.
  AppTable[7].DeqSpare = 9;
  PackAppImage(7, 1);
  EXPECT_EQ(ImageBuffer, spare);
  EXPECT_EQ(AppTable[7].DeqSpare, 9);
}

TEST_F(PluginTest, FieldsLieAtTheirImageOffsets) {
  // Byte i holds (7i + 3) mod 256, so offset 19 holds 136 and its neighbours hold 129 and 143.
  const ImageBytes b = Pattern();
  const AppImage a = Unpacked(b);
  struct Case {
    const char* field;
    int offset;
    int value;
  };
  // Arrays lie one after another, not band by band: GenEqFreqHigh takes 12 bytes from 35, so
  // GenEqFreqLow starts at 47 and its element 1 is at 48. Two-dimensional fields run unit by unit
  // with five bands each, which puts DeqMode[1][2] at 137 + 5 + 2 = 144.
  const Case cases[] = {
      {"AppFirBypass", 0, a.AppFirBypass},
      {"AppFirName[0]", 3, a.AppFirName[0]},
      {"AppFirInput", 19, a.AppFirInput},
      {"GenSineFreqIndex", 20, a.GenSineFreqIndex},
      {"GenEqBypass", 22, a.GenEqBypass},
      {"GenEqType[0]", 23, a.GenEqType[0]},
      {"GenEqFreqHigh[0]", 35, a.GenEqFreqHigh[0]},
      {"GenEqFreqLow[1]", 48, a.GenEqFreqLow[1]},
      {"GenEqGain[11]", 82, a.GenEqGain[11]},
      {"RtaChannel", 83, a.RtaChannel},
      {"RtaWindowLength", 86, a.RtaWindowLength},
      {"RtaAverages", 87, a.RtaAverages},
      {"PairBypass", 88, a.PairBypass},
      {"PairTapCountHigh[1]", 90, a.PairTapCountHigh[1]},
      {"PairTapCountLow[0]", 91, a.PairTapCountLow[0]},
      {"PairName[0][0]", 93, a.PairName[0][0]},
      {"PairName[1][3]", 93 + 16 + 3, a.PairName[1][3]},
      {"PairInput[1]", 126, a.PairInput[1]},
      {"DeqBypass", 127, a.DeqBypass},
      {"DeqSpare", 128, a.DeqSpare},
      {"DeqInput[3]", 132, a.DeqInput[3]},
      {"DeqBandFlags[0]", 133, a.DeqBandFlags[0]},
      {"DeqMode[1][2]", 137 + 5 + 2, a.DeqMode[1][2]},
      {"DeqThreshold[0][0]", 157, a.DeqThreshold[0][0]},
      {"DeqFreqLow[3][4]", 237 + 19, a.DeqFreqLow[3][4]},
      {"DeqCutRatio[3][4]", 436, a.DeqCutRatio[3][4]},
      {"AppReserved[0]", 437, a.AppReserved[0]},
      {"AppReserved[3658]", 4095, a.AppReserved[3658]},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, b[std::size_t(c.offset)]) << c.field;
  // The tap count is stored high byte first: the pattern holds 10 and 17 here, which gives 2577.
  EXPECT_EQ(a.AppFirTapCount, b[1] * 256 + b[2]);
}

TEST_F(PluginTest, GetAppNameTrimsBlanksOnly) {
  EXPECT_EQ(GetAppName(app::PaddedName("FLAT")), "FLAT");
  EXPECT_EQ(GetAppName(app::PaddedName("")), "");
  EXPECT_EQ(GetAppName(app::PaddedName("  MY  FIR")), "MY  FIR");
  app::Name16 withZero = app::PaddedName("A");
  // A zero byte is not a blank, so it stays in the text while the 14 blanks after it go.
  withZero[1] = 0;
  EXPECT_EQ(GetAppName(withZero), QString(QChar('A')) + QChar(0));
  app::Name16 high = app::PaddedName("");
  high[0] = 0xE9;  // an 8-bit character code
  EXPECT_EQ(GetAppName(high), QString(QChar(0xE9)));
}

TEST_F(PluginTest, FirHeadGoesInImageOrder) {
  AppFirRecord r;
  r.Bypass = 1;
  // 0x0600 is 1536 taps and has two different bytes, so a swapped byte order would show.
  r.TapCount = 0x0600;
  r.Name = app::PaddedName("KICK FIR");
  r.Input = 3;
  std::array<std::uint8_t, 20> head{};
  app::PackFirHead(r, head);
  EXPECT_EQ(head[0], 1);
  EXPECT_EQ(head[1], 0x06);
  EXPECT_EQ(head[2], 0x00);
  EXPECT_EQ(head[3], 'K');
  // The eight characters of the name fill bytes 3 to 10 and blanks pad it up to byte 18.
  EXPECT_EQ(head[18], ' ');
  EXPECT_EQ(head[19], 3);

  AppImage a = Unpacked(Pattern());
  const ImageBytes before = Packed(a);
  app::CopyFirHeadToImage(r, a);
  const ImageBytes after = Packed(a);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), after.begin()));
  // Bytes from 20 on belong to the other blocks and must come through the head copy unchanged.
  EXPECT_TRUE(std::equal(before.begin() + 20, before.end(), after.begin() + 20));

  AppFirRecord back;
  // The copy moves the raw name but does not refresh NameText, so a caller that needs the text
  // must derive it again.
  back.NameText = "kept";
  app::CopyImageToFirHead(a, back);
  EXPECT_EQ(back.TapCount, 0x0600);
  EXPECT_EQ(back.Name, r.Name);
  EXPECT_EQ(back.NameText, "kept");
}

TEST_F(PluginTest, TapBytesCarryTheLow24Bits) {
  // -1 and 16777215 share their low 24 bits, so both pack to FF FF FF and both come back as
  // 16777215. The sign extension is lost, which matters when taps are compared after a transfer.
  const std::int32_t taps[] = {0x200000, -1, 16777215, 0x800000};
  std::array<std::uint8_t, 12> bytes{};
  app::PackTapBytes(taps, bytes);
  const std::array<std::uint8_t, 12> want{0x20, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0};
  EXPECT_EQ(bytes, want);
  std::array<std::int32_t, 4> back{};
  app::UnpackTapBytes(bytes, back);
  EXPECT_EQ(back, (std::array<std::int32_t, 4>{0x200000, 16777215, 16777215, 0x800000}));
}

TEST_F(PluginTest, SubBlockUnpackChangesOnlyItsBytes) {
  std::ranges::copy(RandomBytes(8), ImageBuffer.begin());
  UnpackAppImage(1, 0);
  std::ranges::copy(RandomBytes(9), ImageBuffer.begin());
  UnpackAppImage(2, 0);
  const ImageBytes source = Packed(AppTable[1]);
  const ImageBytes target = Packed(AppTable[2]);

  PackRta60Block(1);
  // Image byte 20 lands at index 0 of ImageBuffer; the block is 88 - 20 = 68 bytes long.
  EXPECT_TRUE(std::equal(source.begin() + 20, source.begin() + 88, ImageBuffer.begin()));
  UnpackRta60Block(2, 0);
  const ImageBytes now = Packed(AppTable[2]);
  for (int i = 0; i < 4096; ++i) {
    const bool inBlock = i >= 20 && i < 88;
    ASSERT_EQ(now[std::size_t(i)], inBlock ? source[std::size_t(i)] : target[std::size_t(i)]) << i;
  }

  // With keep the block reaches AppScratch only.
  const std::vector<AppImage> table(AppTable.begin(), AppTable.end());  // too big for a frame
  PackDynEqBlock(1);
  // Cleared so that zeros at 126 and 437, the bytes on either side of the block, prove that
  // nothing spilled over its ends.
  AppScratch = {};
  UnpackDynEqBlock(2, 1);
  EXPECT_TRUE(std::equal(AppTable.begin(), AppTable.end(), table.begin()));
  const ImageBytes scratch = Packed(AppScratch);
  EXPECT_TRUE(std::equal(source.begin() + 127, source.begin() + 437, scratch.begin() + 127));
  EXPECT_EQ(scratch[126], 0);
  EXPECT_EQ(scratch[437], 0);
}

TEST_F(PluginTest, DynEqBlockKeepsUnitByUnitOrder) {
  AppImage& a = AppTable[3];
  a.DeqInput[3] = 41;
  a.DeqMode[0][0] = 42;
  a.DeqMode[1][0] = 43;
  PackDynEqBlock(3);
  // Indexes are image offsets less 127: DeqInput[3] is at 132 - 127 = 5, and the second unit's
  // modes start five bytes after the first's.
  EXPECT_EQ(ImageBuffer[5], 41);
  EXPECT_EQ(ImageBuffer[10], 42);
  EXPECT_EQ(ImageBuffer[15], 43);
}

TEST_F(PluginTest, CommandArgumentsByKind) {
  AppImage a = Unpacked(Pattern());
  a.AppFirInput = 2;
  a.PairInput = {1, 3};
  a.DeqInput = {3, 2, 1, 0};
  // Bypass fields hold one bit per unit. 0b10 sets unit 1 alone, so the pair's arguments carry 0
  // for unit 0 and 1 for unit 1.
  a.PairBypass = 0b10;
  a.DeqBypass = 0b0100;
  using A = app::CommandArgs;
  EXPECT_EQ(app::SelectAppArgs(a, 0), (A{0, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(app::SelectAppArgs(a, 1), (A{1, 1, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(app::SelectAppArgs(a, 2), (A{2, 0, 0, 0, 0, 0, 0, 0}));
  // Four inputs are set, but the command for kind 3 carries just the first two.
  EXPECT_EQ(app::SelectAppArgs(a, 3), (A{3, 3, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(app::FirBypassArgs(a, 1, 0), (A{2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(app::FirBypassArgs(a, 1, 1), (A{2, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(app::FirBypassArgs(a, 0, 0), (A{2, 0, a.AppFirBypass, 0, 0, 0, 0, 0}));
  EXPECT_EQ(app::DynEqBypassArgs(a, 2), (A{3, 2, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(app::DynEqBypassArgs(a, 1), (A{3, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(app::GenEqBandArgs(a, 11),
            (A{2, 0, 11, a.GenEqType[11], a.GenEqFreqHigh[11], a.GenEqFreqLow[11], a.GenEqQ[11],
               a.GenEqGain[11]}));
  EXPECT_EQ(app::RtaArgs(a), (A{a.RtaChannel, a.RtaMode, a.RtaGain, a.RtaWindowLength, 0, 0, 0, 0}));

  DeviceHeader h;
  // Each header byte equals its own index, so the expected arguments show directly which header
  // offsets are read.
  for (int i = 0; i < 192; ++i) h[i] = std::uint8_t(i);
  EXPECT_EQ(app::GeneratorArgs(h, a),
            (A{64, 65, 66, 93, 94, a.GenSineFreqIndex, a.GenSweepTimeIndex, 0}));

  // Bit 3 of unit 1's flags belongs to band 3 and becomes the 1 in p[2].
  a.DeqBandFlags[1] = 0b01000;
  const auto p = app::DynEqBandPayload(a, 1, 3);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 3);
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(p[3], a.DeqMode[1][3]);
  EXPECT_EQ(p[7], a.DeqFreqHigh[1][3]);
  // From index 3 the payload takes one byte of each 20-byte array in image order. DeqCutRatio
  // starts at 417, which is 14 arrays after DeqMode at 137, hence 3 + 14 = 17.
  EXPECT_EQ(p[17], a.DeqCutRatio[1][3]);
  EXPECT_THROW(app::DynEqBandPayload(a, 4, 0), std::out_of_range);
}

}  // namespace
