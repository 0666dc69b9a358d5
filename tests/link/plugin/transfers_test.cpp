/*
 * Runs the plug-in transfers against emulated devices, one on a TCP slot and one on a USB slot,
 * and compares the records, the device memory and the exact blocks sent. A full transfer moves the
 * head first and then the coefficients that the program's kind calls for, so SetKind has to come
 * before it. Tests note the frame count before a call and judge just the frames after it. Injected
 * faults cut the link part-way to show which records a broken transfer may already have changed.
 */
#include "link/memory_fixture.h"

#include "emulator/plugin_area.h"
#include "link/plugin/curves.h"
#include "link/plugin/defaults.h"
#include "link/plugin/head.h"
#include "link/plugin/payloads.h"
#include "link/plugin/staging.h"
#include "link/plugin/state.h"
#include "link/plugin/sub_blocks.h"
#include "link/plugin/transfers.h"
#include "link/transport/transport.h"
#include "support/support.h"
#include "tables/grids.h"
#include "ui/language/language.h"

namespace {

using emulator::Fault;
using link_testing::Bytes;
using link_testing::kTcpSlot;
using link_testing::kUsbSlot;
using link_testing::Noise;

// Image byte n is at device address 4096 + n, so the block that starts at image offset 20 is at
// 4116.
constexpr std::uint32_t kHead = 4096;
// Unit 0's taps, or the whole single FIR, start here; unit 1's half follows 2304 bytes later at
// 0x7100.
constexpr std::uint32_t kCoef = 0x6800;

class PluginLinkTest : public link_testing::MemoryFixture {
 protected:
  void SetUp() override {
    MemoryFixture::SetUp();
    ResetPluginState();
    BuildDisplayGrids();
    // Both slots need a plug-in model, set after the base SetUp has prepared them.
    for (std::int16_t s : {kTcpSlot, kUsbSlot}) Slot(s).ModelType = 9;
  }
  void TearDown() override {
    ResetPluginState();
    MemoryFixture::TearDown();
  }

  static void SetKind(std::int16_t slot, std::uint8_t kind) { ProgramTable[std::size_t(slot)].AppKind() = kind; }

  // A device plug-in area of noise: head, its reserved bytes and both coefficient halves.
  void FillDevice(std::int16_t slot, std::uint32_t seed) {
    Bytes head = Noise(4096, seed);
    // Noise would make the trimmed name unpredictable, so a known one with blanks at both ends
    // goes into the FIR name at offset 3 and the second pair name at 93 + 16 = 109.
    const Bytes name = {' ', ' ', 'R', 'O', 'O', 'M', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::ranges::copy(name, head.begin() + 3);
    std::ranges::copy(name, head.begin() + 109);
    SetMemory(slot, kHead, head);
    // A different seed keeps the coefficients from repeating the head's bytes.
    SetMemory(slot, kCoef, Noise(4608, seed + 1));
  }

  // Marks in the slot's plug-in records that no device read produces.
  static void MarkRecords(std::int16_t slot) {
    AppTable[std::size_t(slot)].AppReserved.fill(0xC3);
    AppFirRecord& r = AppFirTable[std::size_t(slot)];
    r.Name = app::PaddedName("MARK");
    r.NameText = "MARK";
    r.Taps.fill(0x123456);
    AppFirPairEntry& p = AppFirPairData[std::size_t(slot)];
    p.NameText = {"MARK0", "MARK1"};
    // Fills each unit's whole array, including the taps past 768 that a transfer does not reach.
    for (auto& t : p.Taps) t.fill(0x654321);
  }

  static std::vector<std::int32_t> Codes(const Bytes& b) {
    // Three bytes make one code, so 4608 bytes give 1536 codes.
    std::vector<std::int32_t> out(b.size() / 3);
    app::UnpackTapBytes(b, out);
    return out;
  }
  // Copies the front of a tap array into a vector, so that arrays with a longer tail can be
  // compared with decoded device bytes.
  static std::vector<std::int32_t> First(std::span<const std::int32_t> taps, std::size_t n) {
    return {taps.begin(), taps.begin() + std::ptrdiff_t(n)};
  }
  static Block At(std::uint32_t address, int length, std::size_t frame) { return {address, length, frame}; }
  // Reads of `length` bytes in 768-byte reads from `address`.
  static std::vector<Block> Reads(std::uint32_t address, int length) {
    std::vector<Block> out;
    for (int off = 0; off < length; off += 768) {
      const int n = std::min(768, length - off);
      // A read request is a 13-byte frame whatever length it asks for. 4608 bytes take six
      // requests and 2304 take three.
      out.push_back({address + std::uint32_t(off), n, 13});
    }
    return out;
  }
  static std::vector<Block> Writes(std::uint32_t address, int length, int chunk) {
    std::vector<Block> out;
    for (int off = 0; off < length; off += chunk) {
      const int n = std::min(chunk, length - off);
      // A write frame is its data plus 10 bytes. With 48-byte chunks, 68 bytes go as 48 and 20, in
      // frames of 58 and 30.
      out.push_back({address + std::uint32_t(off), n, std::size_t(n + 10)});
    }
    return out;
  }
  static std::vector<Block> Cat(std::initializer_list<std::vector<Block>> parts) {
    std::vector<Block> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
};

TEST_F(PluginLinkTest, HeadReadDispatchesOnTheKind) {
  for (std::uint8_t kind : {0, 1, 2, 3}) {
    SCOPED_TRACE(int(kind));
    FillDevice(kTcpSlot, 10 + kind);
    // Whatever still shows a mark after the read was not touched by it, which is how the cases
    // below tell the kinds apart.
    MarkRecords(kTcpSlot);
    SetKind(kTcpSlot, kind);
    const AppFirRecord fir = AppFirTable[kTcpSlot];
    const AppFirPairEntry pair = AppFirPairData[kTcpSlot];
    const std::size_t mark = emu.Frames().size();
    ASSERT_TRUE(ReadAppHeader(kTcpSlot));

    const Bytes head = Memory(kTcpSlot, kHead, 450);
    const Bytes coef = Memory(kTcpSlot, kCoef, 4608);
    std::array<std::uint8_t, 4096> image{};
    app::PackImage(AppTable[kTcpSlot], image);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), image.begin()));
    // The read brings 450 bytes. The rest of the image becomes zero, so the 0xC3 marks in the
    // reserved bytes do not survive.
    EXPECT_TRUE(std::all_of(image.begin() + 450, image.end(), [](std::uint8_t b) { return b == 0; }));

    const auto reads = BlocksFrom(mark, CmdBlockRead);
    const std::vector<Block> headRead = {At(kHead, 450, 13)};
    switch (kind) {
      case AppKindFir:
        // A single FIR is read as one run of 4608 bytes across both halves.
        EXPECT_EQ(reads, Cat({headRead, Reads(kCoef, 4608)}));
        EXPECT_EQ(AppFirTable[kTcpSlot].NameText, "ROOM");
        EXPECT_EQ(AppFirTable[kTcpSlot].Input, head[19]);
        EXPECT_EQ(AppFirTable[kTcpSlot].TapCount, head[1] * 256 + head[2]);
        EXPECT_EQ(First(AppFirTable[kTcpSlot].Taps, 1536), Codes(coef));
        EXPECT_TRUE(AppFirCurvePhase.Allocated(kTcpSlot, 0));
        EXPECT_EQ(AppFirPairData[kTcpSlot], pair);
        break;
      case AppKindFirPair:
        // A pair is read as two runs, one per unit, each of three requests.
        EXPECT_EQ(reads, Cat({headRead, Reads(0x6800, 2304), Reads(0x7100, 2304)}));
        EXPECT_EQ(AppFirPairData[kTcpSlot].NameText[1], "ROOM");
      {
        const auto codes = Codes(coef);
        EXPECT_EQ(First(AppFirPairData[kTcpSlot].Taps[0], 768), First(codes, 768));
        EXPECT_EQ(First(AppFirPairData[kTcpSlot].Taps[1], 768),
                  std::vector<std::int32_t>(codes.begin() + 768, codes.end()));
      }
        // Tap 768 lies past the part that is read, so it keeps its mark.
        EXPECT_EQ(AppFirPairData[kTcpSlot].Taps[1][768], 0x654321);
        EXPECT_TRUE(AppFirPairCurvePhase.Allocated(kTcpSlot, 1));
        EXPECT_EQ(AppFirTable[kTcpSlot], fir);
        break;
      default:
        EXPECT_EQ(reads, headRead);
        // The head request is the sole frame: these kinds have no coefficients to fetch.
        EXPECT_EQ(FramesFrom(mark).size(), 1u);
        EXPECT_EQ(AppFirTable[kTcpSlot], fir);
        EXPECT_EQ(AppFirPairData[kTcpSlot], pair);
        break;
    }
  }
}

TEST_F(PluginLinkTest, UnsupportedKindIsRefusedWithAWarning) {
  for (std::uint8_t kind : {4, 5, 200}) {
    SCOPED_TRACE(int(kind));
    FillDevice(kTcpSlot, 20 + kind);
    MarkRecords(kTcpSlot);
    SetKind(kTcpSlot, kind);
    const AppFirRecord fir = AppFirTable[kTcpSlot];
    const AppFirPairEntry pair = AppFirPairData[kTcpSlot];
    const std::size_t mark = emu.Frames().size();
    // The answer must be queued before the call, because the box is raised inside ReadAppHeader.
    testing_support::TestGui().Expect(gui::Answer::Ok);
    EXPECT_FALSE(ReadAppHeader(kTcpSlot));

    const auto& boxes = testing_support::TestGui().Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text,
              "The current plug-in loaded in the device is not supported by current sw release!\r\n"
              "Please update the Sw");
    EXPECT_EQ(boxes.back().title, GetLangText("StrCantConnect"));
    EXPECT_EQ(boxes.back().icon, gui::Icon::Exclamation);
    EXPECT_EQ(FramesFrom(mark).size(), 1u);  // no coefficient read
    std::array<std::uint8_t, 4096> image{};
    app::PackImage(AppTable[kTcpSlot], image);
    const Bytes head = Memory(kTcpSlot, kHead, 450);
    // The refusal comes after the head has been stored, so the slot's image already holds the
    // device's bytes although the call returns false.
    EXPECT_TRUE(std::equal(head.begin(), head.end(), image.begin()));
    EXPECT_EQ(AppFirTable[kTcpSlot], fir);
    EXPECT_EQ(AppFirPairData[kTcpSlot], pair);
  }
}

TEST_F(PluginLinkTest, CutDuringTheSingleFirReadLeavesTheTapsAlone) {
  TransportTimeScale = 0.02;
  FillDevice(kTcpSlot, 30);
  MarkRecords(kTcpSlot);
  SetKind(kTcpSlot, AppKindFir);
  const AppFirRecord fir = AppFirTable[kTcpSlot];
  // The head and three coefficient reads arrive, then the device drops the link.
  emu.InjectFault(tcp_, Fault::CloseLink, 1, 0, /*afterFrames=*/4);
  const std::size_t mark = emu.Frames().size();
  EXPECT_FALSE(ReadAppHeader(kTcpSlot));
  EXPECT_EQ(Slot(kTcpSlot).Connected, 0);
  // Four answered frames and the read that failed; nothing is requested after the failure.
  EXPECT_EQ(FramesFrom(mark).size(), 5u);
  // Taps are taken over only once all 4608 bytes have arrived. Otherwise the record would hold a
  // filter that is part old and part new.
  EXPECT_EQ(AppFirTable[kTcpSlot].Taps, fir.Taps);
  EXPECT_EQ(AppFirTable[kTcpSlot].NameText, "ROOM");  // the head had arrived
  EXPECT_FALSE(AppFirCurveMagnitude.Allocated(kTcpSlot, 0));

  // Later reads of the dropped slot are skipped and count as failed.
  EXPECT_FALSE(ReadAppFir(kTcpSlot));
  EXPECT_FALSE(ReadAppHeader(kTcpSlot));
  EXPECT_EQ(AppFirTable[kTcpSlot].Taps, fir.Taps);
  EXPECT_EQ(FramesFrom(mark).size(), 5u);
}

TEST_F(PluginLinkTest, CutDuringTheSecondUnitKeepsTheFirst) {
  TransportTimeScale = 0.02;
  FillDevice(kTcpSlot, 40);
  MarkRecords(kTcpSlot);
  SetKind(kTcpSlot, AppKindFirPair);
  const AppFirPairEntry pair = AppFirPairData[kTcpSlot];
  // Unit 0's three reads and unit 1's first arrive, then the link drops.
  emu.InjectFault(tcp_, Fault::CloseLink, 1, 0, /*afterFrames=*/4);
  // ReadAppFir sends no head request, so all four answered frames are coefficient reads.
  EXPECT_FALSE(ReadAppFir(kTcpSlot));
  const Bytes coef = Memory(kTcpSlot, kCoef, 4608);
  EXPECT_EQ(First(AppFirPairData[kTcpSlot].Taps[0], 768), First(Codes(coef), 768));
  // Each unit is stored as a whole or not at all, so unit 1 keeps its old taps although its first
  // 768 bytes had arrived.
  EXPECT_EQ(AppFirPairData[kTcpSlot].Taps[1], pair.Taps[1]);
  EXPECT_TRUE(AppFirPairCurveMagnitude.Allocated(kTcpSlot, 0));
  EXPECT_FALSE(AppFirPairCurveMagnitude.Allocated(kTcpSlot, 1));
}

TEST_F(PluginLinkTest, SubBlockReadsTakeOnlyReadsThatCounted) {
  TransportTimeScale = 0.02;
  FillDevice(kTcpSlot, 50);
  // Marks the bytes behind the dynamic EQ block; a sub-block read, unlike a head read, must not
  // clear them.
  AppTable[kTcpSlot].AppReserved.fill(0xC3);
  ReadRta60Block(kTcpSlot);
  ReadDynEqBlock(kTcpSlot);
  EXPECT_EQ(LastLinkResult, 0);
  std::array<std::uint8_t, 4096> image{};
  app::PackImage(AppTable[kTcpSlot], image);
  const Bytes device = Memory(kTcpSlot, kHead, 437);
  EXPECT_TRUE(std::equal(device.begin() + 20, device.begin() + 88, image.begin() + 20));
  EXPECT_TRUE(std::equal(device.begin() + 127, device.begin() + 437, image.begin() + 127));
  EXPECT_EQ(image[19], 0);   // the FIR head is not part of either block
  EXPECT_EQ(image[88], 0);   // nor the pair head
  EXPECT_EQ(image[437], 0xC3);
  // The block passes through AppScratch as well as the slot's record.
  EXPECT_EQ(AppScratch.RtaAverages, device[87]);

  // A read that fails, and then one the transport skips for the dropped slot, leave the
  // record as it was even though ReplyBuffer still holds an earlier reply.
  FillDevice(kTcpSlot, 51);
  AppTable[kTcpSlot].DeqMode[0].fill(0xEE);  // differs from the stale reply
  AppTable[kTcpSlot].GenEqQ.fill(0xEE);
  const AppImage before = AppTable[kTcpSlot];
  emu.InjectFault(tcp_, Fault::CloseLink, 1);
  ReadDynEqBlock(kTcpSlot);
  // The read during which the link drops reports -1.
  EXPECT_EQ(LastLinkResult, -1);
  EXPECT_EQ(AppTable[kTcpSlot], before);
  ReadRta60Block(kTcpSlot);
  ReadDynEqBlock(kTcpSlot);
  // Skipped reads leave 0 here, the same value as a successful one. A zero result alone therefore
  // does not show that data arrived.
  EXPECT_EQ(LastLinkResult, 0);
  EXPECT_EQ(AppTable[kTcpSlot], before);
}

TEST_F(PluginLinkTest, SubBlockWritesMirrorIntoTheStagedImage) {
  TransportTimeScale = 0.02;
  SetRta60Defaults(kUsbSlot);
  SetDynEqDefaults(kUsbSlot);
  AppTable[kUsbSlot].RtaAverages = 6;
  const std::size_t mark = emu.Frames().size();
  // Both blocks are packed to the start of ImageBuffer, so each must be written before the next
  // one is packed over it.
  PackRta60Block(kUsbSlot);
  WriteRta60Block(kUsbSlot);
  EXPECT_EQ(LastLinkResult, 0);
  PackDynEqBlock(kUsbSlot);
  WriteDynEqBlock(kUsbSlot);
  // On the USB slot data goes in chunks of 48: two writes for the 68 bytes at 4096 + 20, and seven
  // for the 310 at 4096 + 127, the last of 22 bytes.
  EXPECT_EQ(BlocksFrom(mark, CmdBlockWrite), Cat({Writes(4116, 68, 48), Writes(4223, 310, 48)}));
  std::array<std::uint8_t, 4096> image{};
  app::PackImage(AppTable[kUsbSlot], image);
  const Bytes device = Memory(kUsbSlot, kHead, 437);
  EXPECT_TRUE(std::equal(image.begin() + 20, image.begin() + 88, device.begin() + 20));
  EXPECT_TRUE(std::equal(image.begin() + 127, image.begin() + 437, device.begin() + 127));
  // Each written block is also copied into AppStage at its own image offset, which keeps the
  // staged image in step with the device.
  EXPECT_TRUE(std::equal(image.begin() + 127, image.begin() + 437, AppStage.begin() + 127));

  // A failed write still leaves the block in AppStage.
  AppStage.fill(0);
  emu.InjectFault(tcp_, Fault::CloseLink, 1);
  AppTable[kTcpSlot].GenSineFreqIndex = 3;
  PackRta60Block(kTcpSlot);
  WriteRta60Block(kTcpSlot);
  EXPECT_EQ(LastLinkResult, -1);
  // GenSineFreqIndex is image byte 20, the first byte of the block. The mirror does not depend on
  // the outcome of the write.
  EXPECT_EQ(AppStage[20], 3);
}

TEST_F(PluginLinkTest, ParametersGoByKind) {
  for (std::uint8_t kind : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(int(kind));
    SetKind(kTcpSlot, kind);
    std::ranges::copy(Noise(4096, 60 + kind), ImageBuffer.begin());
    UnpackAppImage(kTcpSlot, 0);
    std::ranges::copy(Codes(Noise(4608, 70 + kind)), AppFirTable[kTcpSlot].Taps.begin());
    AppFirTable[kTcpSlot].Taps[0] = -1;  // a sign-extended tap goes out as FF FF FF
    // Differs from the name in the noise image, so the test can tell which of the two was sent.
    AppFirTable[kTcpSlot].Name = app::PaddedName("MASTER");
    const auto units = Codes(Noise(4608, 80 + kind));
    for (int u = 0; u < 2; ++u)
      std::copy_n(units.begin() + 768 * u, 768, AppFirPairData[kTcpSlot].Taps[std::size_t(u)].begin());
    const Bytes before = Memory(kTcpSlot, kHead, 4096);
    const std::size_t mark = emu.Frames().size();

    const bool ok = WriteAppParameters(kTcpSlot);
    // Kinds above 3 are refused.
    EXPECT_EQ(ok, kind <= 3);
    std::array<std::uint8_t, 4096> image{};
    app::PackImage(AppTable[kTcpSlot], image);
    const Bytes device = Memory(kTcpSlot, kHead, 4096);
    const auto writes = BlocksFrom(mark, CmdBlockWrite);
    auto same = [&](int from, int to) { return std::equal(image.begin() + from, image.begin() + to, device.begin() + from); };
    switch (kind) {
      case AppKindFir:
        // The head is just the 20 FIR bytes, in a 30-byte frame. The taps follow in chunks of 384,
        // twelve for 4608 bytes.
        EXPECT_EQ(writes, Cat({{At(4096, 20, 30)}, Writes(kCoef, 4608, 384)}));
        EXPECT_EQ(AppTable[kTcpSlot].AppFirName, app::PaddedName("MASTER"));  // from the record
        EXPECT_TRUE(same(0, 20));
        EXPECT_EQ(Memory(kTcpSlot, kCoef, 3), (Bytes{0xFF, 0xFF, 0xFF}));
        // Tap 0 is left out because the record holds -1 while the device's bytes decode to
        // 16777215. The other 1535 taps take 4605 bytes.
        EXPECT_EQ(First(Codes(Memory(kTcpSlot, kCoef + 3, 4605)), 1535),
                  std::vector<std::int32_t>(AppFirTable[kTcpSlot].Taps.begin() + 1, AppFirTable[kTcpSlot].Taps.end()));
        break;
      case AppKindFirPair:
        // 4184 is 4096 + 88, the pair head of 39 bytes. Each unit then goes out as its own run of
        // six chunks.
        EXPECT_EQ(writes, Cat({{At(4184, 39, 49)}, Writes(0x6800, 2304, 384), Writes(0x7100, 2304, 384)}));
        EXPECT_TRUE(same(88, 127));
        EXPECT_EQ(Codes(Memory(kTcpSlot, kCoef, 4608)), units);
        break;
      case AppKindRta60:
        // On the TCP slot the 68 bytes fit in one write, where the USB slot needs two.
        EXPECT_EQ(writes, (std::vector<Block>{At(4116, 68, 78)}));
        EXPECT_TRUE(same(20, 88));
        break;
      case AppKindDynEq:
        EXPECT_EQ(writes, (std::vector<Block>{At(4223, 310, 320)}));
        EXPECT_TRUE(same(127, 437));
        break;
      default:
        EXPECT_TRUE(FramesFrom(mark).empty());
        EXPECT_EQ(device, before);
        // For a kind without taps a read counts as done, while a write counts as failed. Neither
        // sends a frame.
        EXPECT_TRUE(ReadAppFir(kTcpSlot));
        EXPECT_FALSE(WriteAppFir(kTcpSlot));
        EXPECT_TRUE(FramesFrom(mark).empty());
        break;
    }
  }
}

TEST_F(PluginLinkTest, FailedWritesStopBeforeTheCoefficients) {
  TransportTimeScale = 0.02;
  SetKind(kTcpSlot, AppKindFir);
  std::size_t mark = emu.Frames().size();
  emu.InjectFault(tcp_, Fault::CloseLink, 1);
  EXPECT_FALSE(WriteAppParameters(kTcpSlot));
  // The head write failed, so no coefficient is sent after it.
  EXPECT_EQ(FramesFrom(mark).size(), 1u);

  // FIR pair: the second unit is not written after the first failed.
  SetKind(kUsbSlot, AppKindFirPair);
  mark = emu.Frames().size();
  // Two chunks are answered and the next three frames are not, which uses up every attempt the
  // transport makes for the third chunk.
  emu.InjectFault(usb_, Fault::Silent, 3, 0, /*afterFrames=*/2);
  EXPECT_FALSE(WriteAppFir(kUsbSlot));
  const auto writes = BlocksFrom(mark, CmdBlockWrite);
  ASSERT_EQ(writes.size(), 5u);  // two chunks, then the third sent three times
  // Unit 1 starts at 0x7100, so lower addresses throughout mean that its write was not begun.
  EXPECT_TRUE(std::all_of(writes.begin(), writes.end(), [](const Block& b) { return b.address < 0x7100; }));
}

TEST_F(PluginLinkTest, WrittenPluginReadsBackTheSame) {
  SetKind(kUsbSlot, AppKindFir);
  std::ranges::copy(Noise(4096, 90), ImageBuffer.begin());
  UnpackAppImage(kUsbSlot, 0);
  AppFirRecord& r = AppFirTable[kUsbSlot];
  r.Bypass = 0;
  r.TapCount = 1536;
  r.Name = app::PaddedName(" LOBBY ");
  r.Input = 1;
  std::ranges::copy(Codes(Noise(4608, 91)), r.Taps.begin());
  const AppFirRecord sent = r;
  ASSERT_TRUE(WriteAppParameters(kUsbSlot));

  // Overwrites the name and taps that were sent, so the comparison can succeed only with data from
  // the device.
  MarkRecords(kUsbSlot);
  ASSERT_TRUE(ReadAppHeader(kUsbSlot));
  AppFirRecord got = AppFirTable[kUsbSlot];
  EXPECT_EQ(got.NameText, "LOBBY");
  // The read derives NameText from the name, but the sent record's text was not set to match. It
  // is levelled here so that the whole records can be compared.
  got.NameText = sent.NameText;
  EXPECT_EQ(got, sent);
}

TEST_F(PluginLinkTest, QuietHeadReadFillsTheSparesOnly) {
  TransportTimeScale = 0.02;
  FillDevice(kTcpSlot, 100);
  MarkRecords(kTcpSlot);
  const AppImage slotImage = AppTable[kTcpSlot];
  const AppFirRecord slotFir = AppFirTable[kTcpSlot];
  AppFirSpare.NameText = "SPARE";
  const AppFirRecord spareFir = AppFirSpare;

  ReadAppHeaderQuiet(kTcpSlot, AppKindFirPair);
  EXPECT_EQ(LastLinkResult, 0);
  const Bytes head = Memory(kTcpSlot, kHead, 450);
  std::array<std::uint8_t, 4096> spare{};
  app::PackImage(AppSpare, spare);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), spare.begin()));
  // For the pair kind the head goes to AppSpare alone; the FIR spare changes only when kind 0 is
  // asked for.
  EXPECT_EQ(AppFirSpare, spareFir);

  ReadAppHeaderQuiet(kTcpSlot, AppKindFir);
  EXPECT_EQ(AppFirSpare.Input, head[19]);
  // The device's name starts with two blanks, so index 2 holds its first letter.
  EXPECT_EQ(AppFirSpare.Name[2], 'R');
  // As with the other head copies, the text is not refreshed from the new name.
  EXPECT_EQ(AppFirSpare.NameText, "SPARE");
  EXPECT_EQ(AppTable[kTcpSlot], slotImage);
  EXPECT_EQ(AppFirTable[kTcpSlot], slotFir);

  // A failed read changes nothing and says so in LastLinkResult.
  const AppImage before = AppSpare;
  FillDevice(kTcpSlot, 101);
  emu.InjectFault(tcp_, Fault::CloseLink, 1);
  ReadAppHeaderQuiet(kTcpSlot, AppKindFir);
  // The call returns nothing that is checked here, so LastLinkResult is where the failure shows.
  EXPECT_EQ(LastLinkResult, -1);
  EXPECT_EQ(AppSpare, before);
  ReadAppHeaderQuiet(kTcpSlot, AppKindFir);  // skipped now
  EXPECT_EQ(AppSpare, before);
}

TEST_F(PluginLinkTest, BackupReadsTheStoredProgramsPlugin) {
  // The device stores its current plug-in with program 31.
  SetKind(kTcpSlot, AppKindFir);
  AppFirTable[kTcpSlot].Name = app::PaddedName("STORED");
  std::ranges::copy(Codes(Noise(4608, 110)), AppFirTable[kTcpSlot].Taps.begin());
  ASSERT_TRUE(WriteAppParameters(kTcpSlot));
  // The backup read below takes the plug-in from stored program memory, so the current one has to
  // be stored first.
  ASSERT_EQ(SendDeviceCommand(kTcpSlot, CmdStoreProgram, 31), 0);

  // Program n starts at (n + 1) * 32768, so program 31 is at 32 * 32768 and program 0 at 32768.
  // The plug-in's head and taps keep their usual offsets inside it.
  constexpr std::uint32_t base = 32 * 32768;
  std::size_t mark = emu.Frames().size();
  ASSERT_TRUE(ReadAppForBackup(kTcpSlot, AppKindFir, 31));
  // Unlike ReadAppHeader, which takes 450 bytes, a backup reads just the head of the given kind,
  // here 20 bytes.
  EXPECT_EQ(BlocksFrom(mark, CmdBlockRead), Cat({{At(base + 4096, 20, 13)}, Reads(base + 0x6800, 4608)}));
  EXPECT_EQ(AppFirSpare.Name, app::PaddedName("STORED"));
  EXPECT_EQ(AppFirSpare.Taps, AppFirTable[kTcpSlot].Taps);

  // A FIR pair in program 0.
  SetMemory(kTcpSlot, 32768 + 4096 + 88, Noise(39, 111));
  SetMemory(kTcpSlot, 32768 + 0x6800, Noise(4608, 112));
  mark = emu.Frames().size();
  ASSERT_TRUE(ReadAppForBackup(kTcpSlot, AppKindFirPair, 0));
  // The pair head is 39 bytes at 32768 + 4096 + 88 = 32768 + 4184.
  EXPECT_EQ(BlocksFrom(mark, CmdBlockRead),
            Cat({{At(32768 + 4184, 39, 13)}, Reads(32768 + 0x6800, 2304), Reads(32768 + 0x7100, 2304)}));
  std::array<std::uint8_t, 4096> spare{};
  app::PackImage(AppSpare, spare);
  EXPECT_EQ(Bytes(spare.begin() + 88, spare.begin() + 127), Noise(39, 111));
  const auto codes = Codes(Noise(4608, 112));
  // Backup taps go to the spares, and the second half of the bytes becomes unit 1.
  EXPECT_EQ(First(AppFirPairSpare[1], 768), std::vector<std::int32_t>(codes.begin() + 768, codes.end()));

  // Nothing to read for the other kinds; a dropped link is a failure.
  mark = emu.Frames().size();
  // These kinds have no taps, and the call reports success without touching the link.
  EXPECT_TRUE(ReadAppForBackup(kTcpSlot, AppKindRta60, 3));
  EXPECT_TRUE(ReadAppForBackup(kTcpSlot, AppKindDynEq, 3));
  EXPECT_TRUE(FramesFrom(mark).empty());
  TransportTimeScale = 0.02;
  const auto pairSpare = AppFirPairSpare;
  // The head and the first of unit 0's three reads are answered, then the link drops.
  emu.InjectFault(tcp_, Fault::CloseLink, 1, 0, /*afterFrames=*/2);
  EXPECT_FALSE(ReadAppForBackup(kTcpSlot, AppKindFirPair, 5));
  EXPECT_FALSE(ReadAppForBackup(kTcpSlot, AppKindFir, 5));
  // Unit 0 was incomplete, so neither unit of the spare may have changed.
  EXPECT_EQ(AppFirPairSpare, pairSpare);
}

TEST_F(PluginLinkTest, EmulatedFactoryPluginIsTheProgramsFactoryPlugin) {
  // A fresh device of a plug-in model reads back as the program's own defaults.
  ASSERT_TRUE(ReadCurrentProgram(kTcpSlot, 0));
  ASSERT_EQ(ProgramTable[kTcpSlot].AppKind(), AppKindFir);
  ASSERT_TRUE(ReadAppHeader(kTcpSlot));
  const AppImage read = AppTable[kTcpSlot];
  const AppFirRecord fir = AppFirTable[kTcpSlot];
  // The USB slot serves only as a place to build the defaults; nothing is sent to its device.
  SetPluginDefaults(kUsbSlot);
  EXPECT_EQ(read, AppTable[kUsbSlot]);
  EXPECT_EQ(fir, AppFirTable[kUsbSlot]);
  // Address 8191 is the last byte of the image, past the 450 that a head read covers.
  EXPECT_EQ(Memory(kTcpSlot, 4096 + 4096 - 1, 1), Bytes{0});

  // Selecting a plug-in stores its kind and inputs in the current program.
  AppImage a = read;
  a.PairInput = {3, 2};
  // Gives 1, 3, 2: the kind followed by the two pair inputs.
  const app::CommandArgs args = app::SelectAppArgs(a, AppKindFirPair);
  ASSERT_EQ(SendDeviceCommand(kTcpSlot, CmdSelectApp, args[0], args[1], args[2]), 0);
  // The kind is one byte of the current program at 192 + 1736.
  EXPECT_EQ(Memory(kTcpSlot, 192 + 1736, 1), Bytes{1});
  // PairInput occupies image bytes 125 and 126.
  EXPECT_EQ(Memory(kTcpSlot, 4096 + 125, 2), (Bytes{3, 2}));
  // The command changes the device's memory; reading the program again brings the new kind into
  // ProgramTable.
  ASSERT_TRUE(ReadCurrentProgram(kTcpSlot, 0));
  EXPECT_EQ(ProgramTable[kTcpSlot].AppKind(), AppKindFirPair);
}

}  // namespace
