/*
 * Checks how a 1920-byte program image maps onto the program record, which is longer by one unused
 * input name row of six bytes and stores its channel fields transposed. The image runs through all
 * elements of one channel before the next; the record keeps the same element of all channels side
 * by side. Unpacking passes from ImageBuffer through ProgramScratch to a table slot or the spare,
 * and packing goes back the same way. Field offsets count in image bytes, and fields behind the
 * input names sit six positions later in the record.
 */
#include <map>

#include "fixture.h"
#include "link/image/memory_map.h"
#include "link/image/program_record.h"
#include "link/image/text.h"

namespace {

using ProgramImageTest = ImageTest;

// Record positions of the unused fifth input name row.
const std::vector<int> kInpNameRow4{21, 26, 31, 36, 41, 46};

TEST_F(ProgramImageTest, EveryByteSurvivesUnpackAndPack) {
  for (int k = 0; k < image::kProgramImageSize; ++k)
    ImageBuffer[k] = static_cast<std::uint8_t>(k % 256);
  // A marker just behind the image. The comparison below covers the whole buffer, so a pack that
  // writes one byte too many fails as well.
  ImageBuffer[image::kProgramImageSize] = 0xEE;
  const auto image = ImageBuffer;

  ASSERT_TRUE(UnpackProgramImage(3, 0));
  ImageBuffer.fill(0);
  ImageBuffer[image::kProgramImageSize] = 0xEE;
  ASSERT_TRUE(PackProgramImage(3, 0));
  EXPECT_EQ(ImageBuffer, image);
}

// Counts how often the field table touches each position. A count of 0 is a gap and 2 is an
// overlap, so all ones mean that no image byte is lost or written twice. The loop runs over image
// channels, four for input names, which is why the record's fifth name row stays at 0.
TEST_F(ProgramImageTest, FieldTableMapsImageOntoRecordOneToOne) {
  std::vector<int> imageHits(image::kProgramImageSize), recordHits(image::kProgramRecordSize);
  for (const auto& f : ProgramFields)
    for (int c = 0; c < f.ImageChannels; ++c)
      for (int e = 0; e < f.Elements; ++e) {
        ++imageHits[f.ImageAt(c, e)];
        ++recordHits[f.RecordAt(c, e)];
      }
  for (int k = 0; k < image::kProgramImageSize; ++k) EXPECT_EQ(imageHits[k], 1) << "image " << k;
  for (int k = 0; k < image::kProgramRecordSize; ++k) {
    const bool row4 = std::find(kInpNameRow4.begin(), kInpNameRow4.end(), k) != kInpNameRow4.end();
    EXPECT_EQ(recordHits[k], row4 ? 0 : 1) << "record " << k;
  }
}

// One marked image byte lands on exactly one record position.
TEST_F(ProgramImageTest, TransposedFieldsLandAtTheirRecordPositions) {
  struct Case {
    const char* what;
    int image;
    int record;
  };
  // Image positions are start + channel * elements + element, record positions start + channel +
  // element * channels. For the first case that is 80 + 62 + 5 = 147 in the image and 86 + 2 + 20
  // = 108 in the record. Routing counts outputs as its channels and inputs as its elements. Input
  // names step by 5 in the record because of the spare row.
  const Case cases[] = {
      {"InpPeqType input 2 band 5", 80 + 2 * 31 + 5, 86 + 2 + 5 * 4},
      {"InpRouting input 1 to output 6", 826 + 6 * 4 + 1, 832 + 6 + 1 * 8},
      {"InpName input 3 char 5", 17 + 3 * 6 + 5, 17 + 3 + 5 * 5},
      {"InpMuteMask", 41, 47},
      {"InpFirName input 3 char 15", 709 + 3 * 16 + 15, 715 + 3 + 15 * 4},
      {"OutName output 3 char 0", 858 + 3 * 6, 864 + 3},
      {"OutXoverMode output 7", 948 + 7, 954 + 7},
      {"OutFirLpFreq output 3 low byte", 1528 + 3 * 2 + 1, 1534 + 3 + 8},
      {"OutMix destination 2 source 5", 1672 + 2 * 8 + 5, 1678 + 2 + 5 * 8},
      {"AppKind", 1736, 1742},
      {"OutPreset output 7 byte 16", 1919, 1790 + 7 + 16 * 8},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, image::kProgramImageSize> img{};
    // One marked byte in a zeroed image: the loop below then catches a byte that lands in the
    // wrong place and also one that is copied twice.
    img[c.image] = 0xC3;
    ProgramRecord r;
    image::UnpackProgramBytes(img, r);
    for (int k = 0; k < image::kProgramRecordSize; ++k)
      ASSERT_EQ(r[k], k == c.record ? 0xC3 : 0) << c.what << " at " << k;
  }
}

TEST_F(ProgramImageTest, InputNamesFillFourRowsAndRowFourKeepsTheStagingBytes) {
  // No image byte maps to these six positions, so the unpack leaves them as they were in the
  // staging record and the copy carries them into the slot.
  for (int k : kInpNameRow4) ProgramScratch[k] = 0x5A;
  for (int i = 0; i < 4; ++i) {
    ImageBuffer[17 + i * 6] = 'I';
    ImageBuffer[17 + i * 6 + 1] = 'N';
  }
  ASSERT_TRUE(UnpackProgramImage(1, 0));
  const ProgramRecord& r = ProgramTable[1];
  // The first letters, at image bytes 17, 23, 29 and 35, become neighbours at 17 to 20. Position
  // 21 belongs to the spare row, so the second letters start at 22.
  for (int k = 17; k <= 20; ++k) EXPECT_EQ(r[k], 'I');
  for (int k = 22; k <= 25; ++k) EXPECT_EQ(r[k], 'N');
  for (int k : kInpNameRow4) EXPECT_EQ(r[k], 0x5A) << k;
}

TEST_F(ProgramImageTest, NamedAccessorsAddressTheRecordAndRefuseForeignIndexes) {
  ProgramRecord r;
  r.InpPeqType(2, 5) = 1;
  r.InpRouting(6, 1) = 2;
  r.OutGainLow(7) = 3;
  r.ProgramName(15) = 4;
  r.OutLinkGainMode() = 5;
  EXPECT_EQ(r[108], 1);
  EXPECT_EQ(r[846], 2);
  EXPECT_EQ(r[928], 3);
  EXPECT_EQ(r[15], 4);
  EXPECT_EQ(r[1789], 5);
  EXPECT_EQ(&r.InpName(4, 0), &r[21]);  // the record's spare row is addressable

  // Without a check per index, input 4 of band 0 would be 86 + 4 = 90, which is input 0 of band 1.
  // A test against the record size alone would let that through.
  EXPECT_THROW(r.InpPeqType(4, 0), std::out_of_range);
  EXPECT_THROW(r.InpPeqType(0, 31), std::out_of_range);
  EXPECT_THROW(r.OutGainHigh(8), std::out_of_range);
  EXPECT_THROW(r.ProgramName(16), std::out_of_range);
  EXPECT_THROW(r[image::kProgramRecordSize], std::out_of_range);
}

TEST_F(ProgramImageTest, OffsetConstantsAreTheLayout) {
  EXPECT_TRUE(InitProgramOffsets());
  const std::map<std::string, int> got{
      {"InName", PrgInNameOffset},
      {"InFirParam", PrgInFirParamOffset},
      {"InFirName", PrgInFirNameOffset},
      {"InFirExtra", PrgInFirExtraOffset},
      {"OutName", PrgOutNameOffset},
      {"OutEqBypass", PrgOutEqBypassOffset},
      {"OutXover", PrgOutXoverOffset},
      {"OutHpFreq", PrgOutHpFreqOffset},
      {"OutLpFreq", PrgOutLpFreqOffset},
      {"OutMixedSlope", PrgOutMixedSlopeOffset},
      {"OutXalSlope", PrgOutXalSlopeOffset},
      {"OutXalLowLatency", PrgOutXalLowLatencyOffset},
      {"OutFirParam", PrgOutFirParamOffset},
      {"OutFirName", PrgOutFirNameOffset},
      {"OutFirExtra", PrgOutFirExtraOffset},
      {"OutFirMode", PrgOutFirModeOffset},
      {"OutFirLpFreq", PrgOutFirLpFreqOffset},
      {"OutFirHpFreq", PrgOutFirHpFreqOffset},
      {"OutFirAttenuation", PrgOutFirAttenuationOffset},
      {"OutFirWindow", PrgOutFirWindowOffset},
      {"Password", PrgPasswordOffset},
      {"LockMask", PrgLockMaskOffset},
      {"AeqMarker", PrgAeqMarkerOffset},
      {"LatencyLink", PrgLatencyLinkOffset},
      {"LinkMask", PrgLinkMaskOffset},
      {"LinkGain", PrgLinkGainOffset},
      {"OutPreset", PrgOutPresetOffset},
  };
  // These are image offsets, not record positions: OutName is 858 here and starts at 864 in the
  // record. Keying by name makes a failure show which constant differs.
  const std::map<std::string, int> want{
      {"InName", 17},
      {"InFirParam", 701},
      {"InFirName", 709},
      {"InFirExtra", 773},
      {"OutName", 858},
      {"OutEqBypass", 956},
      {"OutXover", 1277},
      {"OutHpFreq", 1285},
      {"OutLpFreq", 1309},
      {"OutMixedSlope", 1325},
      {"OutXalSlope", 1341},
      {"OutXalLowLatency", 1357},
      {"OutFirParam", 1359},
      {"OutFirName", 1375},
      {"OutFirExtra", 1503},
      {"OutFirMode", 1520},
      {"OutFirLpFreq", 1528},
      {"OutFirHpFreq", 1544},
      {"OutFirAttenuation", 1560},
      {"OutFirWindow", 1568},
      {"Password", 1737},
      {"LockMask", 1743},
      {"AeqMarker", 1745},
      {"LatencyLink", 1770},
      {"LinkMask", 1780},
      {"LinkGain", 1782},
      {"OutPreset", 1784},
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(image::ProgramFieldAddress(prg::ProgramProtected.ImageOffset), 208);
  EXPECT_EQ(image::StoredProgramNameAddress(0), 32960);
  // Stored programs lie 32768 bytes apart, the first at 32768 + 192, so number 31 is at 32 * 32768
  // + 192 = 1048768.
  EXPECT_EQ(image::StoredProgramNameAddress(31), 1048768);
  EXPECT_EQ(image::StoredProgramLockAddress(0), 32768 + 192 + 1737);
  EXPECT_EQ(image::FirTapsAddress(11), 8192 + 11 * 1536);
}

TEST_F(ProgramImageTest, SpareAndBadSlotsLeaveTheTableAlone) {
  ProgramTable[4].AppKind() = 2;
  ImageBuffer[prg::AppKind.ImageOffset] = 3;
  ASSERT_TRUE(UnpackProgramImage(4, 1));
  EXPECT_EQ(ProgramSpare.AppKind(), 3);
  EXPECT_EQ(ProgramTable[4].AppKind(), 2);

  const std::vector<ProgramRecord> table(ProgramTable.begin(), ProgramTable.end());  // too big for a frame
  EXPECT_FALSE(UnpackProgramImage(33, 0));
  EXPECT_TRUE(std::equal(ProgramTable.begin(), ProgramTable.end(), table.begin()));

  // The pack refuses a bad slot before it touches the staging record, unlike the header unpack,
  // which stages first. Both the 9 here and the buffer must survive.
  ProgramScratch.AppKind() = 9;
  ImageBuffer.fill(0x44);
  EXPECT_FALSE(PackProgramImage(-1, 0));
  EXPECT_EQ(ImageBuffer[0], 0x44);
  EXPECT_EQ(ProgramScratch.AppKind(), 9);

  // The spare still has the 3 from the first unpack, so reading 3 and not 0x44 proves where the
  // bytes came from.
  ASSERT_TRUE(PackProgramImage(0, 1));
  EXPECT_EQ(ImageBuffer[prg::AppKind.ImageOffset], 3);
}

TEST_F(ProgramImageTest, RangePackGivesImageOrderForSingleFieldWrites) {
  ProgramRecord r;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 6; ++k) r.InpName(i, k) = static_cast<std::uint8_t>('A' + i);
  for (int k = 0; k < 16; ++k) r.OutFirName(5, k) = static_cast<std::uint8_t>('a' + k);

  std::array<std::uint8_t, 24> names{};
  // In the record the first letters of the four names are adjacent, so a plain copy from position
  // 17 would give "ABCD". The range pack collects the bytes in image order, six of each name in
  // turn.
  image::PackProgramRange(r, PrgInNameOffset, names);
  EXPECT_EQ(names[0], 'A');
  EXPECT_EQ(names[5], 'A');
  EXPECT_EQ(names[6], 'B');
  EXPECT_EQ(names[23], 'D');

  std::array<std::uint8_t, 16> fir{};
  image::PackProgramRange(r, prg::OutFirName.ImageAt(5, 0), fir);
  EXPECT_EQ(fir[0], 'a');
  EXPECT_EQ(fir[15], 'p');

  // Starting at the last image byte, 1919, a span of two would need byte 1920, which does not
  // exist.
  std::array<std::uint8_t, 2> past{};
  EXPECT_THROW(image::PackProgramRange(r, image::kProgramImageSize - 1, past), std::out_of_range);
}

TEST(TextToPaddedBytes, PadsWithSpacesAndNeverOverruns) {
  EXPECT_EQ(TextToPaddedBytes("FLAT", 16), Ascii("FLAT            "));
  EXPECT_EQ(TextToPaddedBytes("", 6), Ascii("      "));
  EXPECT_EQ(TextToPaddedBytes("LONG NAME", 6), Ascii("LONG N"));
  // Width counts characters after conversion: the two UTF-8 bytes are one character with the code
  // 0xE9, which leaves room for one space.
  EXPECT_EQ(TextToPaddedBytes(QString::fromUtf8("\xC3\xA9"), 2),
            (std::vector<std::uint8_t>{0xE9, 32}));  // e acute
  EXPECT_EQ(TextToPaddedBytes(QString::fromUtf8("\xE4\xB8\xAD"), 1),
            Ascii("?"));  // no one-byte code
}

}  // namespace
