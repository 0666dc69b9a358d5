/*
 * Checks the byte image of a group record. One record with a few distinctive values is written,
 * single bytes are compared at offsets worked out from the layout, and the same bytes are read
 * back into a second record that must equal the first. Copies cut short must be refused.
 */
#include "devices/group_image.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using filetransform::RecordReader;
using filetransform::RecordWriter;
using Bytes = std::vector<std::uint8_t>;

TEST(GroupImage, LayoutOnAFixtureAndRoundTrip) {
  auto g = std::make_unique<GroupRecord>();
  g->Name = "FOH";
  g->InUse = -1;
  g->WindowHandle = 0x01020304;
  g->Params.Mute = 1;
  g->Membership[3 * 4 + 1] = -1;  // slot 3, input B
  g->Reserved11[3071] = 0x1234;

  RecordWriter w;
  WriteGroupRecord(w, *g);
  const Bytes& out = w.Data();
  ASSERT_EQ(out.size(), 2u + 3 + 8243);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{3, 0, 'F', 'O', 'H'}));
  EXPECT_EQ(Bytes(out.begin() + 5, out.begin() + 17),
            (Bytes{0xFF, 0xFF, 0, 0, 4, 3, 2, 1, 255, 0, 0, 0}));
  // The 27-byte block: mute, gain high and low (raw 600), then the reserved bytes.
  EXPECT_EQ(Bytes(out.begin() + 17, out.begin() + 21), (Bytes{1, 2, 88, 0}));
  EXPECT_EQ(out[17 + 26], 0);  // last reserved byte, before the tables
  // The tables hold 16-bit words, low byte first, so entry n starts at byte 44 + 2n.
  const std::size_t words = 17 + 27;
  EXPECT_EQ(out[words + 2 * (260 + 13)], 0xFF);  // table entry 260 + slot x 4 + input
  EXPECT_EQ(out[words + 2 * 516], 255);          // first of the 255 row
  EXPECT_EQ(out[words + 2 * (773 + 3071)], 0x34);
  EXPECT_EQ(out[words + 2 * (773 + 3071) + 1], 0x12);
  EXPECT_EQ(Bytes(out.end() - 2, out.end()), (Bytes{2, 0}));  // Reserved13

  auto back = std::make_unique<GroupRecord>();
  RecordReader rd(out);
  ASSERT_TRUE(ReadGroupRecord(rd, *back));
  EXPECT_TRUE(*back == *g);
  EXPECT_EQ(rd.Remaining(), 0u);

  auto keep = std::make_unique<GroupRecord>();
  keep->Name = "KEEP";
  // The cuts fall inside the name, inside the 27-byte block after Mute, and before the last byte;
  // none may leave half a record behind.
  for (std::size_t cut : {std::size_t(4), std::size_t(30), out.size() - 1}) {
    RecordReader r{std::span(out).first(cut)};
    EXPECT_FALSE(ReadGroupRecord(r, *keep)) << cut;
    EXPECT_EQ(keep->Name, "KEEP") << cut;
    EXPECT_EQ(keep->Params.Mute, 0) << cut;
  }
}

}  // namespace
