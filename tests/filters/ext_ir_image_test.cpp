/*
 * Pins the byte layout of an external IR record and of its curve holders by writing them with
 * RecordWriter and checking the bytes or reading them back. The record test covers fixed offsets,
 * the round trip and a truncated read. The holder test covers when a curve is written whole and
 * when it shrinks to a single zero.
 */
#include "filters/ext_ir_image.h"

#include "fixture.h"

namespace {

using filetransform::RecordReader;
using filetransform::RecordWriter;
using Bytes = std::vector<std::uint8_t>;
using ExtIrImageTest = filters_test::EngineTest;

TEST_F(ExtIrImageTest, RecordLayoutRoundTripAndCut) {
  ExtIrRecord r;
  r.IrLoaded(0) = -1;
  r.IrOn(0) = 1;
  r.IrLoaded(11) = 5;
  r.IrName(11) = "room.fdt";
  RecordWriter w;
  WriteExtIrRecord(w, r);
  const Bytes& out = w.Data();
  // Two 16-bit words per channel fill the first 48 bytes and each name starts with a two-byte
  // count, so channel 11's count lies at 48 + 11 * 2 = 70.
  ASSERT_EQ(out.size(), 48u + 12 * 2 + 8);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[22], 5);   // loaded flag of channel 11
  EXPECT_EQ(out[24], 1);   // add-to-response flag of channel 0
  EXPECT_EQ(out[48], 0);   // channel 0's name: empty
  EXPECT_EQ(out[70], 8);   // channel 11's name count
  EXPECT_EQ(out[72], 'r');

  ExtIrRecord back;
  RecordReader rd(out);
  ASSERT_TRUE(ReadExtIrRecord(rd, back));
  EXPECT_EQ(back.Words, r.Words);
  EXPECT_EQ(back.FileNames, r.FileNames);

  ExtIrRecord keep;
  keep.IrName(0) = "keep";
  // Only the last character of the last name is missing, yet nothing read before it may reach the
  // target record.
  RecordReader cut{std::span(out).first(out.size() - 1)};
  EXPECT_FALSE(ReadExtIrRecord(cut, keep));
  EXPECT_EQ(keep.IrName(0), "keep");
  EXPECT_EQ(keep.IrLoaded(0), 0);
}

TEST_F(ExtIrImageTest, CurveHoldersCarryTheCurveOrOneZero) {
  RecordWriter unsized;
  WriteCurveHolder(unsized, ExtIrMagnitude, 1, 3, false);
  EXPECT_EQ(unsized.Data(), (Bytes{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // A slot in use holds every point even before its curve was ever computed.
  RecordWriter inUse;
  WriteCurveHolder(inUse, ExtIrMagnitude, 1, 3, true);
  RecordReader zeros(inUse.Data());
  std::vector<float> all;
  ASSERT_TRUE(zeros.SingleArray(all));
  EXPECT_EQ(all, std::vector<float>(std::size_t(GridPoints), 0.0f));
  EXPECT_FALSE(ExtIrMagnitude.Allocated(1, 3));

  auto curve = ExtIrPhase.Write(1, 3);
  // Quarter steps are exact in float, so the comparison needs no tolerance.
  for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = float(i) * 0.25f - 3.0f;
  RecordWriter sized;
  WriteCurveHolder(sized, ExtIrPhase, 1, 3, false);
  EXPECT_EQ(sized.Data().size(), 10 + 4 * curve.size());
  RecordReader rd(sized.Data());
  std::vector<float> back;
  ASSERT_TRUE(rd.SingleArray(back));
  EXPECT_TRUE(std::equal(back.begin(), back.end(), curve.begin(), curve.end()));
}

}  // namespace
