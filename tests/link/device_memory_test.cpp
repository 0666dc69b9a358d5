#include "memory_fixture.h"

#include "emulator/factory.h"
#include "link/image/hooks.h"
#include "link/image/settings.h"
#include "link/image/text.h"
#include "link/transport/transport.h"

#include <set>

namespace {

using emulator::Fault;
using link_testing::Bytes;
using link_testing::kBusSlot;
using link_testing::kTcpSlot;
using link_testing::kUsbSlot;
using link_testing::Noise;

constexpr int kWholeDeviceReads = 1 + 3 + 32 + 24;

// What connecting reads of a device, in order; the sequence does not test each step.
void ReadWholeDevice(std::int16_t slot) {
  ReadDeviceHeader(slot, 0);
  ReadCurrentProgram(slot, 0);
  for (std::int16_t n = 0; n < 32; ++n) ReadStoredProgramName(slot, n);
  for (std::int16_t ch = 0; ch < 12; ++ch) ReadChannelFir(slot, ch);
}

Bytes Packed(const ProgramRecord& r) {
  Bytes out(image::kProgramImageSize);
  image::PackProgramBytes(r, std::span<std::uint8_t, image::kProgramImageSize>(out));
  return out;
}

Bytes PackedTaps(const image::FirTaps& taps) {
  Bytes out(image::kFirTapBytes);
  image::PackFirTaps(taps, std::span<std::uint8_t, image::kFirTapBytes>(out));
  return out;
}

Bytes Ascii16(const std::string& s) {
  Bytes out(16, ' ');
  std::copy_n(s.begin(), std::min<std::size_t>(s.size(), 16), out.begin());
  return out;
}

// Records of a slot filled with marks that no device read produces.
void MarkRecords(std::int16_t slot) {
  HeaderTable[slot].Bytes.fill(0xC3);
  ProgramTable[slot].Bytes.fill(0xC3);
  FirRecord& fir = FirTable[slot];
  fir.ProgramNames.fill(QStringLiteral("MARK"));
  fir.ProgramFlags.fill(7);
  for (image::FirTaps& t : fir.Taps) t.fill(0x123456);
}

class DeviceMemoryTest : public link_testing::MemoryFixture {
 protected:
  // A device whose header, program and taps are noise, with output modes chosen so that
  // the FIR refresh rule shows, and a protected program 7 with a name of its own.
  void FillDevice(std::int16_t slot) {
    SetMemory(slot, 0, Noise(192, 1));
    Bytes program = Noise(1920, 2);
    const std::uint8_t modes[8] = {0, 1, 2, 3, 0, 2, 9, 3};
    std::copy(std::begin(modes), std::end(modes), program.begin() + 948);
    SetMemory(slot, 192, program);
    Bytes taps = Noise(12 * 1536, 3);
    taps[0] = taps[1] = taps[2] = 0xFF;  // tap 0 of input A: -1
    SetMemory(slot, 8192, taps);
    Bytes name(17, ' ');
    const std::string text = "  LIVE  SHOW  ";
    std::copy(text.begin(), text.end(), name.begin());
    name[16] = 1;
    SetMemory(slot, std::uint32_t(image::StoredProgramNameAddress(7)), name);
  }

  void ExpectRecordsEqualDevice(std::int16_t slot) {
    EXPECT_EQ(Bytes(HeaderTable[slot].Bytes.begin(), HeaderTable[slot].Bytes.end()),
              Memory(slot, 0, 192));
    EXPECT_EQ(Packed(ProgramTable[slot]), Memory(slot, 192, 1920));
    for (int n = 0; n < 32; ++n) {
      const Bytes b = Memory(slot, std::uint32_t(image::StoredProgramNameAddress(n)), 17);
      EXPECT_EQ(FirTable[slot].ProgramNames[n], QString::fromLatin1(
                                                     reinterpret_cast<const char*>(b.data()), 16))
          << n;
      EXPECT_EQ(FirTable[slot].ProgramFlags[n], b[16]) << n;
    }
    for (int ch = 0; ch < 12; ++ch)
      EXPECT_EQ(PackedTaps(FirTable[slot].Taps[ch]),
                Memory(slot, std::uint32_t(image::FirTapsAddress(ch)), 1536))
          << ch;
  }
};

TEST_F(DeviceMemoryTest, AWholeDeviceReadEqualsTheDevicesMemory) {
  for (std::int16_t slot : {kTcpSlot, kUsbSlot, kBusSlot}) {
    SCOPED_TRACE(slot);
    FillDevice(slot);
    MarkRecords(slot);
    std::set<int> refreshed;
    image::Hooks.FirResponse = [&](std::int16_t s, std::int16_t ch) {
      EXPECT_EQ(s, slot);
      refreshed.insert(ch);
    };
    const std::size_t mark = emu.Frames().size();
    ReadWholeDevice(slot);

    EXPECT_EQ(FramesFrom(mark).size(), std::size_t(kWholeDeviceReads));
    ExpectRecordsEqualDevice(slot);
    EXPECT_EQ(FirTable[slot].Taps[0][0], 16777215);
    EXPECT_EQ(FirTable[slot].ProgramNames[7], QStringLiteral("  LIVE  SHOW    "));
    EXPECT_EQ(FirTable[slot].ProgramNames[8], QStringLiteral("PROGRAM 9       "));
    // Inputs always; outputs in the modes that use the FIR (2 and 3).
    EXPECT_EQ(refreshed, (std::set<int>{0, 1, 2, 3, 6, 7, 9, 11}));
  }
}

TEST_F(DeviceMemoryTest, ALinkCutInTheMiddleOfAReadLeavesTheRecordsAsTheyWere) {
  TransportTimeScale = 0.02;
  FillDevice(kTcpSlot);
  MarkRecords(kTcpSlot);
  const DeviceHeader header = HeaderTable[kTcpSlot];
  const ProgramRecord program = ProgramTable[kTcpSlot];
  const FirRecord fir = FirTable[kTcpSlot];
  const auto imageBuffer = ImageBuffer;
  int refreshes = 0;
  image::Hooks.FirResponse = [&](std::int16_t, std::int16_t) { ++refreshes; };

  // The header and the first program chunk arrive, then the device drops the link.
  emu.InjectFault(tcp_, Fault::CloseLink, 1, 0, /*afterFrames=*/2);
  const std::size_t mark = emu.Frames().size();
  EXPECT_TRUE(ReadDeviceHeader(kTcpSlot, 0));
  EXPECT_FALSE(ReadCurrentProgram(kTcpSlot, 0));
  EXPECT_EQ(LastLinkResult, -1);
  EXPECT_EQ(Slot(kTcpSlot).Connected, 0);
  EXPECT_NE(HeaderTable[kTcpSlot], header);
  EXPECT_EQ(ProgramTable[kTcpSlot], program);
  EXPECT_EQ(Bytes(ImageBuffer.begin() + 192, ImageBuffer.end()),
            Bytes(imageBuffer.begin() + 192, imageBuffer.end()));

  // The rest of the sequence sends nothing and changes nothing.
  const DeviceHeader afterHeader = HeaderTable[kTcpSlot];
  ReadWholeDevice(kTcpSlot);
  EXPECT_FALSE(ReadStoredProgramLock(kTcpSlot, 0));
  EXPECT_FALSE(ReadStoredProgramFir(kTcpSlot, 0, 0));
  EXPECT_EQ(FramesFrom(mark).size(), 3u);
  EXPECT_EQ(HeaderTable[kTcpSlot], afterHeader);
  EXPECT_EQ(ProgramTable[kTcpSlot], program);
  EXPECT_EQ(FirTable[kTcpSlot], fir);
  EXPECT_EQ(refreshes, 0);
}

TEST_F(DeviceMemoryTest, AFailedStoredProgramReadSaysSoAndKeepsTheSpare) {
  TransportTimeScale = 0.02;
  ProgramSpare.Bytes.fill(0x5C);
  const ProgramRecord spare = ProgramSpare;
  emu.InjectFault(tcp_, Fault::Silent, 1, 0, /*afterFrames=*/1);
  EXPECT_FALSE(ReadStoredProgram(kTcpSlot, 3));
  EXPECT_EQ(ProgramSpare, spare);
  // Once the link is gone the reads are skipped: still false, still unchanged.
  EXPECT_FALSE(ReadStoredProgram(kTcpSlot, 3));
  EXPECT_EQ(ProgramSpare, spare);

  // A write that is not acknowledged says so too (three tries on USB).
  emu.InjectFault(usb_, Fault::Silent, 3);
  EXPECT_FALSE(WriteStoredProgram(kUsbSlot, 3));
  EXPECT_EQ(LastLinkResult, -1);
}

TEST_F(DeviceMemoryTest, WritesReadBackThroughTheDevicesOwnCommands) {
  for (std::int16_t slot : {kTcpSlot, kUsbSlot}) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(ReadDeviceHeader(slot, 0));
    ASSERT_TRUE(ReadCurrentProgram(slot, 0));
    const ProgramRecord factory = ProgramTable[slot];

    // Header and current program written whole come back as written.
    HeaderTable[slot].HdrGroupMask() = 0x05;
    HeaderTable[slot].HdrFlags(0) = 0x0F;
    const DeviceHeader header = HeaderTable[slot];
    ProgramRecord edited = factory;
    image::PutPaddedText(QStringLiteral("STAGE LEFT"),
                         std::span(edited.Bytes).subspan(0, 16));
    edited.OutGainLow(5) = 77;
    ProgramTable[slot] = edited;
    ASSERT_TRUE(WriteDeviceHeader(slot, 0));
    ASSERT_TRUE(WriteCurrentProgram(slot, 0));
    EXPECT_EQ(LastLinkResult, 0);
    ASSERT_EQ(SendDeviceCommand(slot, CmdApplyProgram), 0);
    HeaderTable[slot] = {};
    ProgramTable[slot] = {};
    ASSERT_TRUE(ReadDeviceHeader(slot, 0));
    ASSERT_TRUE(ReadCurrentProgram(slot, 0));
    EXPECT_EQ(HeaderTable[slot], header);
    EXPECT_EQ(ProgramTable[slot], edited);

    // Store as program 4: its name block, image and number in the header follow.
    ASSERT_EQ(SendDeviceCommand(slot, CmdStoreProgram, 4), 0);
    ASSERT_TRUE(ReadStoredProgramName(slot, 4));
    EXPECT_EQ(FirTable[slot].ProgramNames[4], QStringLiteral("STAGE LEFT      "));
    ASSERT_TRUE(ReadStoredProgram(slot, 4));
    EXPECT_EQ(ProgramSpare, edited);
    ASSERT_TRUE(ReadDeviceHeader(slot, 1));
    EXPECT_EQ(image::CurrentProgramNumber(HeaderSpare), 4);

    // Factory recall puts the factory program back; recall of 4 brings the edit again.
    ASSERT_EQ(SendDeviceCommand(slot, CmdRecallFactory), 0);
    ASSERT_TRUE(ReadCurrentProgram(slot, 0));
    EXPECT_EQ(ProgramTable[slot], factory);
    ASSERT_EQ(SendDeviceCommand(slot, CmdRecallProgram, 4), 0);
    ASSERT_TRUE(ReadCurrentProgram(slot, 0));
    EXPECT_EQ(ProgramTable[slot], edited);

    // A stored program written from the spare, then recalled.
    image::PutPaddedText(QStringLiteral("FROM FILE"), std::span(ProgramSpare.Bytes).subspan(0, 16));
    ASSERT_TRUE(WriteStoredProgram(slot, 30));
    const ProgramRecord written = ProgramSpare;
    ProgramSpare = {};
    ASSERT_TRUE(ReadStoredProgram(slot, 30));
    EXPECT_EQ(ProgramSpare, written);
    ASSERT_EQ(SendDeviceCommand(slot, CmdRecallProgram, 30), 0);
    ASSERT_TRUE(ReadCurrentProgram(slot, 0));
    EXPECT_EQ(ProgramTable[slot], written);
  }
}

TEST_F(DeviceMemoryTest, StoredProgramLocksAndFirsComeFromTheirProgram) {
  const Bytes lock = {'S', 'E', 'C', 'R', 'E', 'T', 0x80, 0x01};
  SetMemory(kBusSlot, std::uint32_t(image::StoredProgramLockAddress(9)), lock);
  ASSERT_TRUE(ReadStoredProgramLock(kBusSlot, 9));
  EXPECT_EQ(Bytes(StoredProgramPassword.begin(), StoredProgramPassword.end()),
            Bytes(lock.begin(), lock.begin() + 6));
  EXPECT_EQ(StoredProgramLockMask, (std::array<std::uint8_t, 2>{0x80, 0x01}));

  const Bytes taps = Noise(1536, 9);
  SetMemory(kBusSlot, std::uint32_t(image::StoredProgramFirAddress(9, 10)), taps);
  int refreshes = 0;
  image::Hooks.FirResponse = [&](std::int16_t, std::int16_t) { ++refreshes; };
  ASSERT_TRUE(ReadStoredProgramFir(kBusSlot, 9, 10));
  EXPECT_EQ(PackedTaps(StoredFirScratch[10]), taps);
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(StoredFirScratch[9], image::FirTaps{});  // other columns untouched
}

TEST_F(DeviceMemoryTest, ChannelTapsGoBackAsTheyCame) {
  for (std::int16_t slot : {kUsbSlot, kTcpSlot}) {
    SCOPED_TRACE(slot);
    FirTable[slot].Taps[6] = {};
    FirTable[slot].Taps[6][0] = 16777215;  // FF FF FF
    FirTable[slot].Taps[6][1] = -1;        // held negative: still FF FF FF on the wire
    FirTable[slot].Taps[6][511] = 0x800000;
    const std::size_t mark = emu.Frames().size();
    ASSERT_TRUE(WriteChannelFir(slot, 6));
    EXPECT_EQ(BlocksFrom(mark, CmdBlockWrite).size(), slot == kUsbSlot ? 32u : 4u);
    const Bytes wire = Memory(slot, std::uint32_t(image::FirTapsAddress(6)), 1536);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(wire.end() - 3, wire.end()), (Bytes{0x80, 0, 0}));
    ASSERT_TRUE(ReadChannelFir(slot, 6));
    EXPECT_EQ(FirTable[slot].Taps[6][1], 16777215);
    EXPECT_EQ(FirTable[slot].Taps[6][511], 0x800000);
  }
}

// The emulator writes its factory contents from the memory layout on its own; they must
// equal the program's factory images, byte for byte.
TEST_F(DeviceMemoryTest, TheEmulatorsFactoryContentsEqualTheFactoryImages) {
  const QByteArray saved = qgetenv(image::kFactoryPasswordsVariable);
  const bool wasSet = qEnvironmentVariableIsSet(image::kFactoryPasswordsVariable);
  qunsetenv(image::kFactoryPasswordsVariable);
  for (std::int16_t type = 0; type <= 14; ++type) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(SetProgramDefaults(kTcpSlot, 1, type));
    EXPECT_EQ(Packed(ProgramSpare), emulator::FactoryProgramImage(type));

    emulator::Identity id;
    id.modelType = std::uint8_t(type);
    const Bytes emulated = emulator::FactoryHeader(id);
    ASSERT_TRUE(SetHeaderDefaults(kTcpSlot, 1, type));
    Bytes ours(HeaderSpare.Bytes.begin(), HeaderSpare.Bytes.end());
    // The name and unique id are the device's own, not the model's.
    EXPECT_EQ(Bytes(emulated.begin() + 3, emulated.begin() + 19), Ascii16(id.name));
    EXPECT_EQ(Bytes(emulated.begin() + 19, emulated.begin() + 25),
              Bytes(id.uniqueId.begin(), id.uniqueId.end()));
    std::copy(emulated.begin() + 3, emulated.begin() + 25, ours.begin() + 3);
    EXPECT_EQ(ours, emulated);
  }
  if (wasSet) qputenv(image::kFactoryPasswordsVariable, saved);

  // And a device read from the emulator holds them.
  emulator::Identity id;
  id.modelType = 7;
  id.name = "MONITOR RACK";
  emu.SetIdentity(tcp_, 0, id);
  ReadWholeDevice(kTcpSlot);
  ExpectRecordsEqualDevice(kTcpSlot);
  EXPECT_EQ(Packed(ProgramTable[kTcpSlot]), emulator::FactoryProgramImage(7));
  EXPECT_EQ(HeaderTable[kTcpSlot].HdrFlags(0) & 0x0A, 0x0A);
  EXPECT_EQ(FirTable[kTcpSlot].ProgramNames[31], QStringLiteral("PROGRAM 32      "));
  for (int ch = 0; ch < 12; ++ch) EXPECT_EQ(FirTable[kTcpSlot].Taps[ch][0], 0x200000) << ch;
}

}  // namespace
