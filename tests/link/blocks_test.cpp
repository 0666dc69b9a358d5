/*
 * Drives the block reads and writes of the transport against emulated devices on TCP, USB and bus
 * slots, and checks how they are cut into frames. A test notes the emulator's frame count as a
 * mark, makes its call, then compares the frames logged since the mark with the expected addresses
 * and lengths, and device memory or the output buffer with the data. Slots, suppress flags and
 * ReplyBuffer are state shared with the transport, so a test that bends them within a loop puts
 * them back before the next case.
 */
#include "memory_fixture.h"

#include "link/transport/transport.h"

#include <functional>

namespace {

using emulator::Fault;
using link_testing::Bytes;
using link_testing::kBusSlot;
using link_testing::kTcpSlot;
using link_testing::kUsbSlot;

class BlocksTest : public link_testing::MemoryFixture {};

// The expected chunks are full ones followed by the remainder: 100 bytes on USB go as 48 + 48 + 4,
// and 400 on the bus as 384 + 16. A write of length 0 succeeds without a frame.
TEST_F(BlocksTest, WritesGoInChunksOf48OnUsbAnd384Elsewhere) {
  struct Case {
    std::int16_t slot;
    int length;
    std::vector<int> chunks;
  };
  const std::vector<int> usb40(40, 48), tcp5(5, 384), bus4(4, 384);
  const Case cases[] = {
      {kUsbSlot, 1920, usb40},       {kTcpSlot, 1920, tcp5},   {kTcpSlot, 192, {192}},
      {kUsbSlot, 17, {17}},          {kBusSlot, 1536, bus4},   {kUsbSlot, 100, {48, 48, 4}},
      {kBusSlot, 400, {384, 16}},    {kTcpSlot, 0, {}},
  };
  // Cases step by 0x800 (2048) bytes, more than the longest write of 1920, so no case can pass on
  // bytes left by an earlier one.
  std::uint32_t address = 0x9000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " length " << c.length);
    const Bytes data = link_testing::Noise(std::size_t(c.length), std::uint32_t(c.length));
    const std::size_t mark = emu.Frames().size();
    ASSERT_TRUE(WriteDeviceBlock(c.slot, std::int32_t(address), data));

    std::vector<Block> expected;
    std::uint32_t at = address;
    for (int n : c.chunks) {
      // N + 10 bytes a frame, two more behind the bus prefix.
      expected.push_back({at, n, std::size_t(n) + 10 + (c.slot == kBusSlot ? 2 : 0)});
      // Chunks must be contiguous: each one starts where the previous ended.
      at += std::uint32_t(n);
    }
    EXPECT_EQ(BlocksFrom(mark, CmdBlockWrite), expected);
    EXPECT_EQ(Memory(c.slot, address, data.size()), data);
    address += 0x800;
  }
}

TEST_F(BlocksTest, WriteStopsAtTheFirstFailedChunk) {
  TransportTimeScale = 0.02;  // a block command waits 200 ms
  // Kept to tell the chunks that landed from those that did not.
  const Bytes before = Memory(kTcpSlot, 0x9000, 1920);
  emu.InjectFault(tcp_, Fault::Silent, 1, 0, /*afterFrames=*/2);
  const std::size_t mark = emu.Frames().size();
  EXPECT_FALSE(WriteDeviceBlock(kTcpSlot, 0x9000, link_testing::Noise(1920, 7)));
  // Two chunks went through, the third was not answered, the last two were never sent.
  EXPECT_EQ(BlocksFrom(mark, CmdBlockWrite).size(), 3u);
  // The unanswered chunk also takes the slot off line. The three frames counted above include it
  // once, so it was not sent again on TCP.
  EXPECT_EQ(Slot(kTcpSlot).Connected, 0);
  // Two chunks of 384 make the 768 bytes that changed; the other 1152 are the three chunks that
  // never landed.
  EXPECT_NE(Memory(kTcpSlot, 0x9000, 768), Bytes(before.begin(), before.begin() + 768));
  EXPECT_EQ(Memory(kTcpSlot, 0x9000 + 768, 1152), Bytes(before.begin() + 768, before.end()));
}

TEST_F(BlocksTest, BlocksOutsideTheAddressSpaceAreRefusedUnsent) {
  const std::size_t mark = emu.Frames().size();
  const Bytes data(16, 1);
  // The 0xEE fill shows that a refused read leaves the caller's buffer alone.
  Bytes out(16, 0xEE);
  // 0xFFFFF8 + 16 is 0x1000008, 8 bytes past the end of the 24-bit space, although the start
  // address itself fits.
  EXPECT_FALSE(WriteDeviceBlock(kTcpSlot, 0xFFFFF8, data));
  EXPECT_FALSE(WriteDeviceBlock(kTcpSlot, -1, data));
  EXPECT_FALSE(WriteDeviceBlock(kTcpSlot, 0, -1, data.data()));
  EXPECT_FALSE(ReadDeviceBlock(kTcpSlot, 0xFFFFF8, out));
  EXPECT_EQ(out, Bytes(16, 0xEE));
  EXPECT_EQ(FramesFrom(mark).size(), 0u);
  // 0xFFFFF0 + 16 ends exactly at the top of the 24-bit space.
  EXPECT_TRUE(WriteDeviceBlock(kTcpSlot, 0xFFFFF0, data));
}

TEST_F(BlocksTest, LongReadsGoIn768ByteReadsIntoTheSameOffsets) {
  const Bytes data = link_testing::Noise(2000, 3);
  SetMemory(kUsbSlot, 0x9000, data);
  Bytes out(2000);
  const std::size_t mark = emu.Frames().size();
  ASSERT_TRUE(ReadDeviceBlock(kUsbSlot, 0x9000, out));
  EXPECT_EQ(out, data);
  // 2000 bytes split into 768 + 768 + 464, each address 0x300 after the last. The request frame is
  // 13 bytes whatever length it asks for, as it carries no data.
  const std::vector<Block> expected = {{0x9000, 768, 13}, {0x9300, 768, 13}, {0x9600, 464, 13}};
  EXPECT_EQ(BlocksFrom(mark, CmdBlockRead), expected);
}

// A read that was skipped returned 0 just as a good one, with ReplyBuffer left stale: it
// must not count, whether the slot is off line or sending is suppressed.
TEST_F(BlocksTest, OnlyReadsThatReallyHappenedCount) {
  // Three different fills tell the sources apart: 0x11 is device memory, 0x77 the stale buffer,
  // 0xEE an untouched output.
  SetMemory(kTcpSlot, 0x9000, Bytes(8, 0x11));
  ReplyBuffer.fill(0x77);  // what a stale buffer would hand out
  struct Case {
    const char* what;
    std::int16_t* flag;
    std::int16_t connected;
  };
  // The suppress cases keep the slot connected (-1), so the flag alone must stop the read; the
  // last case has no flag and relies on Connected being 0.
  const Case cases[] = {{"SuppressSend", &SuppressSend, -1},
                        {"SuppressRecallSend", &SuppressRecallSend, -1},
                        {"off line", nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.flag) *c.flag = -1;
    Slot(kTcpSlot).Connected = c.connected;
    Bytes out(8, 0xEE);
    // Starts at a value other than 0, so the check below proves that the call wrote it.
    std::int16_t result = 5;
    EXPECT_FALSE(ReadDeviceBlock(kTcpSlot, 0x9000, out, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, Bytes(8, 0xEE));
    // Undone here so that the next case has one cause, and so that the final read can succeed.
    if (c.flag) *c.flag = 0;
    Slot(kTcpSlot).Connected = -1;
  }
  Bytes out(8);
  EXPECT_TRUE(ReadDeviceBlock(kTcpSlot, 0x9000, out));
  EXPECT_EQ(out, Bytes(8, 0x11));
}

TEST_F(BlocksTest, ReadersAskForTheirBlocksAtTheirAddresses) {
  struct Case {
    const char* what;
    std::function<bool()> read;
    std::vector<std::pair<std::uint32_t, int>> reads;
  };
  // Stored program n has its image at (n + 1) * 32768 + 192: 32960 for program 0, 1048768 for
  // program 31. An image of 1920 bytes takes reads of 768 + 768 + 384. Taps start at 8192 with
  // 1536 bytes a channel, and output 8 is channel 11 because the four inputs come first.
  const Case cases[] = {
      {"header", [] { return ReadDeviceHeader(kTcpSlot, 0); }, {{0, 192}}},
      {"current program", [] { return ReadCurrentProgram(kTcpSlot, 0); },
       {{192, 768}, {960, 768}, {1728, 384}}},
      {"stored program 0", [] { return ReadStoredProgram(kTcpSlot, 0); },
       {{32960, 768}, {33728, 768}, {34496, 384}}},
      {"name of program 0", [] { return ReadStoredProgramName(kTcpSlot, 0); }, {{32960, 17}}},
      {"name of program 31", [] { return ReadStoredProgramName(kTcpSlot, 31); }, {{1048768, 17}}},
      {"lock of program 2", [] { return ReadStoredProgramLock(kTcpSlot, 2); },
       {{3 * 32768 + 192 + 1737, 8}}},
      {"FIR of output 8", [] { return ReadChannelFir(kTcpSlot, 11); },
       {{8192 + 11 * 1536, 768}, {8192 + 11 * 1536 + 768, 768}}},
      {"FIR of input B in program 4", [] { return ReadStoredProgramFir(kTcpSlot, 4, 1); },
       {{5 * 32768 + 8192 + 1536, 768}, {5 * 32768 + 8192 + 1536 + 768, 768}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t mark = emu.Frames().size();
    EXPECT_TRUE(c.read());
    std::vector<std::pair<std::uint32_t, int>> got;
    for (const Block& b : BlocksFrom(mark, CmdBlockRead)) got.emplace_back(b.address, b.length);
    EXPECT_EQ(got, c.reads);
    // Counts frames of every command, so a reader that sent anything besides its block reads fails
    // here.
    EXPECT_EQ(FramesFrom(mark).size(), c.reads.size());
  }
  // Numbers outside the 32 programs and 12 channels send nothing.
  const std::size_t mark = emu.Frames().size();
  EXPECT_FALSE(ReadStoredProgramName(kTcpSlot, 32));
  EXPECT_FALSE(ReadStoredProgram(kTcpSlot, -1));
  EXPECT_FALSE(WriteStoredProgram(kTcpSlot, 32));
  EXPECT_FALSE(ReadChannelFir(kTcpSlot, 12));
  EXPECT_FALSE(ReadStoredProgramFir(kTcpSlot, 0, -1));
  EXPECT_FALSE(ReadDeviceHeader(33, 0));
  EXPECT_EQ(FramesFrom(mark).size(), 0u);
}

}  // namespace

// A one-byte field write is an 11-byte frame (13 on the bus): every link must carry it.
TEST_F(BlocksTest, WritesOfOneToFourBytesReachTheDeviceOnEveryLink) {
  for (std::int16_t slot : {kTcpSlot, kUsbSlot, kBusSlot}) {
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE("slot " + std::to_string(slot) + ", " + std::to_string(n) + " bytes");
      // The seed differs for each slot and length, so the cases do not share one pattern.
      const Bytes data = link_testing::Noise(std::size_t(n), std::uint32_t(slot * 10 + n));
      // Cleared first, so bytes of the previous, shorter write cannot stand in for this one.
      SetMemory(slot, 0x300, Bytes(4, 0));
      ASSERT_TRUE(WriteDeviceBlock(slot, 0x300, data));
      EXPECT_EQ(Memory(slot, 0x300, std::size_t(n)), data);
      // Still connected means that the short frame did not cost the link.
      EXPECT_EQ(Slot(slot).Connected, -1);
    }
  }
}
