// A serial device that answers one frame after its time-out and every later one slowly but
// in time: the transfer either fails or carries exactly the device's bytes.

#include "memory_fixture.h"

namespace {

using namespace link_testing;
using emulator::Fault;

class LateReplyTest : public MemoryFixture {
 protected:
  void SetUp() override {
    MemoryFixture::SetUp();
    TransportTimeScale = 0.05;  // block commands wait 500 ms
  }
  // The `nth` block frame (0 = the first) comes back 50 ms after its attempt gave up (a
  // second after a real 10 s time-out); every other reply takes kSlowMs, so the retry's
  // own reply is still on its way when the late one has been taken.
  void LateOnceThenSlow(std::int16_t slot, int nth) {
    emu.SetReplyDelay(Endpoint(slot), BusId(slot), kSlowMs);
    emu.InjectFault(Endpoint(slot), BusId(slot), Fault::Late, 1, 500 + 50, nth);
  }
  static constexpr int kSlowMs = 100;
};

struct SerialCase {
  const char* name;
  std::int16_t slot;
};
const SerialCase kSerial[] = {{"usb", kUsbSlot}, {"rs485", kBusSlot}};

TEST_F(LateReplyTest, WholeProgramReadNeverTakesAnEarlierFramesReply) {
  for (const SerialCase& c : kSerial) {
    for (int nth : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + " late frame " + std::to_string(nth));
      const Bytes device = Noise(1920, 7u + std::uint32_t(nth) + std::uint32_t(c.slot) * 10u);
      SetMemory(c.slot, 192, device);
      std::fill(ImageBuffer.begin(), ImageBuffer.end(), 0);
      LateOnceThenSlow(c.slot, nth);
      if (ReadCurrentProgram(c.slot, 0)) {
        EXPECT_EQ(Bytes(ImageBuffer.begin(), ImageBuffer.begin() + 1920), device);
      }
      // Whatever came late is gone: the next read is exact.
      emu.ClearFaults();
      emu.SetReplyDelay(Endpoint(c.slot), BusId(c.slot), 0);
      if (Slot(c.slot).Connected == 0) continue;
      Bytes again(1920);
      ASSERT_TRUE(ReadDeviceBlock(c.slot, 192, again));
      EXPECT_EQ(again, device);
    }
  }
}

TEST_F(LateReplyTest, BlockWriteWithALateAcknowledgementLeavesTheLinkClean) {
  for (const SerialCase& c : kSerial) {
    SCOPED_TRACE(c.name);
    const Bytes data = Noise(480, 99u + std::uint32_t(c.slot));
    SetMemory(c.slot, 0x4000, Bytes(480, 0));
    LateOnceThenSlow(c.slot, 2);
    const bool written = WriteDeviceBlock(c.slot, 0x4000, data);
    // Read back at once from the still slow device, while a stray acknowledgement could
    // still be on its way.
    Bytes back(480);
    const bool read = ReadDeviceBlock(c.slot, 0x4000, back);
    if (written) {
      EXPECT_EQ(Memory(c.slot, 0x4000, 480), data);
    }
    if (read) {
      EXPECT_EQ(back, Memory(c.slot, 0x4000, 480));
    }
    EXPECT_TRUE(written && read) << "an honest slow device should be served";
  }
}

}  // namespace
