/*
 * Moves device headers between the shared ImageBuffer and the header records and checks both
 * directions byte by byte. An unpack goes from the buffer to HeaderScratch and then to the table
 * slot, or to HeaderSpare when the second argument is 1; a pack takes the same way back. The last
 * test calls the byte routines directly on local arrays, so it needs none of the shared records.
 */
#include <numeric>

#include "fixture.h"
#include "link/image/device_header.h"

namespace {

using HeaderImageTest = ImageTest;

TEST_F(HeaderImageTest, EveryByteSurvivesUnpackAndPack) {
  std::iota(ImageBuffer.begin(), ImageBuffer.begin() + image::kHeaderSize, std::uint8_t{0});
  ASSERT_TRUE(UnpackHeader(5, 0));
  for (int k = 0; k < image::kHeaderSize; ++k) EXPECT_EQ(HeaderTable[5][k], k) << k;

  // 0xEE is 238, above the largest header value 191, so a byte that the pack failed to write would
  // stand out.
  ImageBuffer.fill(0xEE);
  ASSERT_TRUE(PackHeader(5, 0));
  for (int k = 0; k < image::kHeaderSize; ++k) EXPECT_EQ(ImageBuffer[k], k) << k;
  // A header pack writes 0..191 only.
  EXPECT_EQ(ImageBuffer[image::kHeaderSize], 0xEE);
  EXPECT_EQ(HeaderScratch, HeaderTable[5]);
}

TEST_F(HeaderImageTest, SpareFlagKeepsTheSlotAndBadSlotsChangeNoEntry) {
  HeaderTable[5].HdrBusId() = 7;
  ImageBuffer.fill(0x11);
  ASSERT_TRUE(UnpackHeader(5, 1));
  EXPECT_EQ(HeaderSpare.HdrBusId(), 0x11);
  EXPECT_EQ(HeaderTable[5].HdrBusId(), 7);

  // A refused unpack has already filled the staging record, so the whole table is compared to show
  // that the copy into a slot was the step left out.
  const auto before = HeaderTable;
  ImageBuffer.fill(0x22);
  EXPECT_FALSE(UnpackHeader(33, 0));
  EXPECT_FALSE(UnpackHeader(-1, 0));
  EXPECT_EQ(HeaderTable, before);
  EXPECT_EQ(HeaderScratch.HdrBusId(), 0x22);  // the staging record has the bytes already

  ImageBuffer.fill(0x33);
  EXPECT_FALSE(PackHeader(33, 0));
  EXPECT_EQ(ImageBuffer[0], 0x33);

  // The spare still holds the 0x11 bytes of the first unpack. Byte 38, the bus id, shows that flag
  // 1 packs from there and not from slot 0.
  ASSERT_TRUE(PackHeader(0, 1));
  EXPECT_EQ(ImageBuffer[38], 0x11);
}

TEST_F(HeaderImageTest, OffsetConstantsAreTheLayout) {
  EXPECT_TRUE(InitHeaderOffsets());
  const std::vector<int> got{HdrNameOffset,      HdrBusIdOffset,         HdrAdminPasswordOffset,
                             HdrUserLockOffset,  HdrUserPasswordOffset,  HdrGuiLockOffset,
                             HdrPanelLockOffset, HdrRecallOptionsOffset, HdrGroupMaskOffset};
  EXPECT_EQ(got, (std::vector<int>{3, 38, 40, 47, 49, 55, 57, 58, 91}));
}

TEST_F(HeaderImageTest, KnownImageDecodesToItsFields) {
  std::array<std::uint8_t, image::kHeaderSize> img{};
  img[1] = 1;
  img[2] = 12;
  const auto name = Ascii("STAGE LEFT      ");
  std::copy(name.begin(), name.end(), img.begin() + 3);
  img[19] = 0x00;
  img[20] = 0x1A;
  img[24] = 0xFF;
  img[26] = 10;
  img[27] = 0;
  img[28] = 0;
  img[29] = 7;
  img[39] = 133;  // bit 7 set: program 5 (P6)
  img[47] = 0x80;
  img[48] = 0x01;
  img[69] = 2;
  // High and low gain bytes lie in separate rows, so input C (index 2) has its high byte at 69 and
  // its low byte here: 2 * 256 + 88 = 600.
  img[73] = 88;  // group gain of input C: 600 = 0 dB
  img[95] = 0xA5;
  img[98] = 0x5A;
  img[191] = 0x77;

  DeviceHeader h;
  image::UnpackHeaderBytes(img, h);
  EXPECT_EQ(h.HdrFirmwareVersion(0), 1);
  EXPECT_EQ(h.HdrFirmwareVersion(1), 12);
  EXPECT_EQ(h.HdrDeviceName(0), 'S');
  EXPECT_EQ(h.HdrDeviceName(15), ' ');
  EXPECT_EQ(h.HdrUniqueId(1), 0x1A);
  EXPECT_EQ(h.HdrUniqueId(5), 0xFF);
  EXPECT_EQ(h.HdrIpAddress(0), 10);
  EXPECT_EQ(h.HdrIpAddress(3), 7);
  EXPECT_EQ(image::CurrentProgramNumber(h), 5);
  EXPECT_EQ(h.HdrUserLockMask(0), 0x80);
  EXPECT_EQ(h.HdrUserLockMask(1), 0x01);
  EXPECT_EQ(h.HdrGroupGainHigh(2) * 256 + h.HdrGroupGainLow(2), 600);
  EXPECT_EQ(h.HdrFlags(0), 0xA5);  // carried as read
  EXPECT_EQ(h.HdrFlags(3), 0x5A);
  // The reserved bytes start at 99, so index 92 is byte 191, the last of the header.
  EXPECT_EQ(h.HdrReserved(92), 0x77);

  // A field index past its width is refused rather than reaching the next field.
  EXPECT_THROW(h.HdrDeviceName(16), std::out_of_range);
  EXPECT_THROW(h.HdrFlags(-1), std::out_of_range);

  std::array<std::uint8_t, image::kHeaderSize> back{};
  image::PackHeaderBytes(h, back);
  EXPECT_EQ(back, img);
}

}  // namespace
