// Every block sent from the image lands at the field's address in the device: a read of
// the device's program afterwards gives the image back.

#include <gtest/gtest.h>

#include "blocks/dynamics.h"
#include "blocks/eq_blocks.h"
#include "blocks/levels.h"
#include "blocks/limiters.h"
#include "blocks/routing.h"
#include "blocks/common.h"
#include "link/transport/transport.h"
#include "blocks_fixture.h"

namespace blocks_testing {
namespace {

using namespace blocks;

class DeviceMemoryTest : public BlocksFixture {};

TEST_F(DeviceMemoryTest, ReadBackEqualsTheImageAfterEverySend) {
  // Values the factory program does not hold, in every field the setters carry.
  std::uint32_t seed = 7;
  auto next = [&](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return std::uint8_t(lo + int((seed >> 16) % std::uint32_t(hi - lo + 1)));
  };
  const ProgramFieldInfo* fields[] = {
      &prg::InpMuteMask, &prg::InpGainHigh, &prg::InpGainLow, &prg::InpDelayHigh, &prg::InpDelayLow,
      &prg::InpDelayFine, &prg::InpPolarityMask, &prg::InpGateThreshold, &prg::InpGateAttack,
      &prg::InpGateRelease, &prg::InpEqBypass, &prg::InpPeqType, &prg::InpPeqQ, &prg::InpPeqGain,
      &prg::InpFirBypass, &prg::InpCmpThreshold, &prg::InpCmpAttack, &prg::InpCmpRelease, &prg::InpCmpRatio,
      &prg::InpCmpKnee, &prg::InpCmpLevel, &prg::InpCmpFlags, &prg::InpLoudLowBoost, &prg::InpLoudHighBoost,
      &prg::InpLoudParam, &prg::InpLoudTime, &prg::InpRouting, &prg::OutMuteMask, &prg::OutGainHigh,
      &prg::OutGainLow, &prg::OutDelayHigh, &prg::OutDelayLow, &prg::OutDelayFine, &prg::OutPolarityMask,
      &prg::OutEqBypass, &prg::OutPeqType, &prg::OutPeqQ, &prg::OutPeqGain, &prg::OutFirBypass,
      &prg::OutCmpThreshold, &prg::OutCmpAttack, &prg::OutCmpRelease, &prg::OutCmpRatio, &prg::OutCmpKnee,
      &prg::OutCmpLevel, &prg::OutLimThreshold, &prg::OutLimAttack, &prg::OutLimRelease,
      &prg::OutHardLimThreshold, &prg::OutMix, &prg::OutHardLimTime};
  for (const ProgramFieldInfo* f : fields)
    for (int k = 0; k < f->RecordWidth(); ++k) P()[f->RecordPos + k] = next(0, 255);
  // Input masks carry bits 0..3 only.
  for (std::uint8_t* m : {&P().InpMuteMask(), &P().InpPolarityMask(), &P().InpFirBypass()}) *m &= 0x0F;
  // Frequencies inside 20..20000 Hz, so the strips send them as stored.
  for (int ch = 0; ch < 4; ++ch)
    for (int b = 0; b < 31; ++b) P().InpPeqFreqHigh(ch, b) = next(1, 0x4D), P().InpPeqFreqLow(ch, b) = next(0, 255);
  for (int o = 0; o < 8; ++o)
    for (int b = 0; b < 8; ++b) P().OutPeqFreqHigh(o, b) = next(1, 0x4D), P().OutPeqFreqLow(o, b) = next(0, 255);

  for (std::int16_t ch = 0; ch < 12; ++ch) {
    LoadMute(kSlot, ch);
    LoadPolarity(kSlot, ch);
    LoadGain(kSlot, ch);
    LoadDly(kSlot, ch);
    LoadCmpPar(kSlot, ch);
    LoadFirByp(kSlot, ch);
    if (ch < 4) {
      LoadNoiseGate(kSlot, ch);
      LoadLoudnessFilter(kSlot, ch);
      for (std::int16_t b = 0; b < 31; ++b) LoadInpPeq(kSlot, ch, b);
    } else {
      LoadLim(kSlot, ch);
      LoadHLim(kSlot, ch);
      LoadOutEqByp(kSlot, ch);
      for (std::int16_t b = 0; b < 8; ++b) LoadOutPeq(kSlot, ch, b);
    }
  }
  // Both section bits of every input, whatever the modes hold.
  for (int bit = 0; bit < 8; ++bit) SendDeviceCommand(kSlot, CmdSetBypass, 0, std::uint8_t(bit), BitOf(P().InpEqBypass(), bit));
  for (std::int16_t cell = 0; cell < 32; ++cell) LoadRoutOut(kSlot, cell);
  for (std::int16_t cell = 0; cell < 64; ++cell) LoadRoutOutOut(kSlot, cell);
  EXPECT_EQ(LastLinkResult, 0);
  ReadBack();
  for (int pos = 0; pos < image::kProgramRecordSize; ++pos) {
    if (pos >= 17 + 24 && pos < 47) continue;  // the record's unused fifth input name
    EXPECT_EQ(ReadBackProgram[pos], P()[pos]) << "record position " << pos;
  }
}

}  // namespace
}  // namespace blocks_testing
