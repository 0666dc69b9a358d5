/*
 * Checks the byte layout in which device records, FIR records and the combined header and program
 * block are stored in files. Expected bytes are put together by hand with small little-endian
 * helpers, so writer and reader are not merely compared with each other. The records are then read
 * back, also from shortened data, which must be refused without changing the target. The device
 * block goes through the packed-block writer and reader and ends up in the spare records.
 */
#include "link/image/file_images.h"

#include <random>

#include "fixture.h"
#include "platform/filetransform/packed_block.h"

namespace {

using filetransform::RecordReader;
using filetransform::RecordWriter;
using Bytes = std::vector<std::uint8_t>;

using FileImageTest = ImageTest;

// Low byte first. The casts keep the low 8 bits, so -1 becomes FF FF.
void Le16(Bytes& b, int v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
// The shift keeps the sign, so a negative value fills its upper bytes with ones: -2 becomes FE FF
// FF FF.
void Le32(Bytes& b, std::int64_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
// A text is a 16-bit character count followed by the characters, with no terminator. "DSP 4X8"
// gives 07 00 and seven bytes.
void Txt(Bytes& b, const char* s) {
  const Bytes a = Ascii(s);
  Le16(b, int(a.size()));
  b.insert(b.end(), a.begin(), a.end());
}

TEST_F(FileImageTest, DeviceRecordLayoutOnAFixture) {
  DeviceRecord d;
  d.Connected = -1;
  d.EditorOpen = 0;
  d.BusId = 7;
  d.LinkText = "RS-485 ID=07";
  d.LinkKind = LinkKindRs485;
  d.ModelType = 14;
  d.InUse = -1;
  d.DeviceName = "DSP 4X8";
  d.UniqueId = "00A1B2C3D4E5";
  d.TileCell = 35;
  d.DeviceSpare30 = 255;
  d.TileWindow = 0x12345678;
  d.EditorWindow = -2;
  d.ComPort = 3;
  // Marking the first and last of the 22 reserved bytes pins both ends of that block; the 20
  // between stay zero.
  d.DeviceReserved[0] = 0x11;
  d.DeviceReserved[21] = 0x99;

  Bytes expected;
  Le16(expected, -1);
  Le16(expected, 0);
  Le16(expected, 7);
  Txt(expected, "RS-485 ID=07");
  Le16(expected, 1);
  Le16(expected, 14);
  Le16(expected, -1);
  Txt(expected, "DSP 4X8");
  Txt(expected, "00A1B2C3D4E5");
  Le16(expected, 35);
  Le16(expected, 255);
  Le32(expected, 0x12345678);
  Le32(expected, -2);
  Le16(expected, 3);
  expected.push_back(0x11);
  expected.insert(expected.end(), 20, 0);
  expected.push_back(0x99);

  RecordWriter w;
  WriteDeviceRecord(w, d);
  EXPECT_EQ(w.Data(), expected);

  RecordReader r(w.Data());
  DeviceRecord back;
  ASSERT_TRUE(ReadDeviceRecord(r, back));
  EXPECT_EQ(back, d);
  EXPECT_EQ(r.Remaining(), 0u);

  // A reset record, its three texts empty: 6 + 2 + 6 + 2 + 2 + 36 bytes.
  RecordWriter empty;
  WriteDeviceRecord(empty, DeviceRecord{});
  EXPECT_EQ(empty.Data().size(), 54u);
}

TEST_F(FileImageTest, CutRecordsAreRefusedAndLeaveTheTargetAlone) {
  DeviceRecord d;
  d.DeviceName = "NAME";
  RecordWriter w;
  WriteDeviceRecord(w, d);
  auto f = std::make_unique<FirRecord>();
  f->ProgramNames[31] = "LAST";
  f->Taps[11][511] = 0x7FFFFF;
  RecordWriter wf;
  WriteFirRecord(wf, *f);

  // Seven bytes cut the first text's count in half, after three whole 16-bit fields. The last cut
  // lacks one byte, so the reader meets the end only after nearly everything is decoded and must
  // still leave the target alone.
  for (std::size_t cut : {std::size_t(0), std::size_t(7), w.Data().size() - 1}) {
    DeviceRecord target;
    target.DeviceName = "KEEP";
    RecordReader r(std::span(w.Data()).first(cut));
    EXPECT_FALSE(ReadDeviceRecord(r, target)) << cut;
    EXPECT_EQ(target.DeviceName, "KEEP") << cut;
  }
  // 111 bytes split word 55. 300 bytes end among the program flags, which start at 112 + 51 * 2 +
  // 4 = 218 because one name has four characters.
  for (std::size_t cut : {std::size_t(111), std::size_t(300), wf.Data().size() - 1}) {
    auto target = std::make_unique<FirRecord>();
    target->AdminMode = 1;
    RecordReader r(std::span(wf.Data()).first(cut));
    EXPECT_FALSE(ReadFirRecord(r, *target)) << cut;
    EXPECT_EQ(target->AdminMode, 1) << cut;
  }
}

TEST_F(FileImageTest, FirRecordLayoutAndRoundTrip) {
  auto f = std::make_unique<FirRecord>();
  f->AdminMode = 1;
  f->DelayUnitMetres = -1;
  f->ProgramNames[0] = "SHOW A";
  f->ProgramFlags[50] = 1;
  f->ChannelNameTexts[11] = "OUT 8";
  f->Taps[3][5] = 0x123456;
  f->ResponseStale[0] = -1;
  f->Reserved3[187] = 0xEE;

  RecordWriter w;
  WriteFirRecord(w, *f);
  const Bytes& out = w.Data();
  // 112 + 51 texts + 102 + 24 texts + 24,804, with 6 + 1 + 5 text characters.
  ASSERT_EQ(out.size(), 112u + 51 * 2 + 102 + 24 * 2 + 24804 + 6 + 5);
  EXPECT_EQ(out[2 * 29], 1);         // word 29, the admin-mode flag
  EXPECT_EQ(out[110], 0xFF);         // word 55
  EXPECT_EQ(out[112], 6);            // first program name's count
  EXPECT_EQ(out[114], 'S');
  const std::size_t flags = 112 + 51 * 2 + 6;
  EXPECT_EQ(out[flags + 100], 1);    // program flag 50
  const std::size_t taps = flags + 102 + 24 * 2 + 5;
  EXPECT_EQ(out[taps - 5], 'O');     // last channel name text, right before the taps
  // Taps are stored with the channel running fastest: all twelve channels of tap 0, then of tap 1.
  // Channel 3, tap 5 is therefore value 3 + 12 * 5 = 63, at 252 bytes past the start.
  const std::size_t tap = taps + 4 * (3 + 12 * 5);
  EXPECT_EQ(Bytes(out.begin() + std::ptrdiff_t(tap), out.begin() + std::ptrdiff_t(tap) + 4),
            (Bytes{0x56, 0x34, 0x12, 0x00}));
  const std::size_t tail = taps + 4 * 6144;
  EXPECT_EQ(out[tail], 0xFF);        // ResponseStale[0]
  EXPECT_EQ(out.back(), 0xEE);

  // Every field back, with random contents throughout.
  std::mt19937 gen(5);
  for (auto& t : f->Taps)
    for (auto& v : t) v = std::int32_t(gen() & 0xFFFFFF);
  for (auto& v : f->CursorFlags) v = std::int16_t(gen());
  for (auto& s : f->FirNames) s = QString::number(gen());
  RecordWriter w2;
  WriteFirRecord(w2, *f);
  RecordReader r(w2.Data());
  auto back = std::make_unique<FirRecord>();
  ASSERT_TRUE(ReadFirRecord(r, *back));
  EXPECT_TRUE(*back == *f);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST_F(FileImageTest, DeviceBlockCarriesHeaderThenProgramThenZeros) {
  // The header bytes run from 1 to 192, all different and none zero, so a shifted or missing byte
  // cannot go unnoticed.
  for (int i = 0; i < image::kHeaderSize; ++i) HeaderTable[2].Bytes[std::size_t(i)] = std::uint8_t(i + 1);
  for (int i = 0; i < int(ProgramTable[2].Bytes.size()); ++i) ProgramTable[2][i] = std::uint8_t(i * 3 + 1);
  const auto block = PackDeviceBlock(2, 0);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->size(), 4096u);
  EXPECT_EQ(Bytes(block->begin(), block->begin() + 192),
            Bytes(HeaderTable[2].Bytes.begin(), HeaderTable[2].Bytes.end()));
  std::array<std::uint8_t, image::kProgramImageSize> program{};
  image::PackProgramBytes(ProgramTable[2], program);
  EXPECT_EQ(Bytes(block->begin() + 192, block->begin() + 2112), Bytes(program.begin(), program.end()));
  EXPECT_EQ(std::count(block->begin() + 2112, block->end(), 0), 4096 - 2112);

  // Through the file's packed block and back into the spares; bytes after 2111 are ignored.
  Bytes plain = *block;
  std::fill(plain.begin() + 2112, plain.end(), std::uint8_t(0xAA));
  RecordWriter w;
  ASSERT_TRUE(filetransform::WritePackedBlock(w, plain, filetransform::BlockWords::Int16PackedPlain));
  RecordReader r(w.Data());
  const auto read = filetransform::ReadPackedBlock(r, filetransform::BlockWords::Int16PackedPlain);
  ASSERT_TRUE(read);
  // With the last argument 1 the block goes to the spares, and the slot number 0 does not choose
  // the target.
  ASSERT_TRUE(UnpackDeviceBlock(read->Plain, 0, 1));
  EXPECT_EQ(HeaderSpare.Bytes, HeaderTable[2].Bytes);
  // Compares packed blocks and not program records, since some record bytes, such as the fifth row
  // of the input names, are not carried in the block.
  EXPECT_EQ(PackDeviceBlock(0, 1), block);

  // A block too short for the program, or a slot outside 0..32, changes nothing.
  const DeviceHeader before = HeaderTable[3];
  // Header and program need 192 + 1920 = 2112 bytes, so this is one byte short. The header would
  // fit, but it must not be written on its own.
  EXPECT_FALSE(UnpackDeviceBlock(std::span(*block).first(2111), 3, 0));
  EXPECT_FALSE(UnpackDeviceBlock(*block, 33, 0));
  EXPECT_EQ(HeaderTable[3].Bytes, before.Bytes);
  EXPECT_FALSE(PackDeviceBlock(40, 0));
}

}  // namespace
