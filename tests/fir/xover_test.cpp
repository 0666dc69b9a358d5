// The crossover routines of the outputs: the frames and block writes per mode, the links,
// the take-over of device-side changes, the mode switch and the filter page.

#include <gtest/gtest.h>

#include "blocks/xover.h"
#include "blocks/common.h"
#include "fir_fixture.h"
#include "link/transport/commands.h"

namespace fir_testing {
namespace {

using blocks::Ctl;
using blocks_testing::F8;
using blocks_testing::Frame;

class XoverTest : public FirFixture {
 protected:
  static void SetFilter(int ch, int filter, int hz, int slopeMode0, int slopeMode3) {
    ProgramRecord& p = P();
    const int o = ch - 4;
    (filter == 0 ? p.OutHpFreqHigh(o) : p.OutLpFreqHigh(o)) = std::uint8_t(hz >> 8);
    (filter == 0 ? p.OutHpFreqLow(o) : p.OutLpFreqLow(o)) = std::uint8_t(hz);
    (filter == 0 ? p.OutHpSlope(o) : p.OutLpSlope(o)) = std::uint8_t(slopeMode0);
    (filter == 0 ? p.OutHpSlopeMixed(o) : p.OutLpSlopeMixed(o)) = std::uint8_t(slopeMode3);
  }
  static void Mode(int ch, int mode) { P().OutXoverMode(ch - 4) = std::uint8_t(mode); }
  // Puts the image's crossover modes on the device too, quietly.
  void SyncModes() {
    for (int o = 0; o < 8; ++o) emu.WriteMemory(ep_, 0, 192 + 948 + std::uint32_t(o), {P().OutXoverMode(o)});
    emu.ClearLog();
  }
};

// One IIR filter per frame, with the slope of the output's mode; modes 1 and 2 send and
// show nothing. The device takes the frame into its program.
TEST_F(XoverTest, LoadHpLpSendsTheSlopeOfTheMode) {
  struct Case {
    int mode, filter;
    bool sent;
    int slope;
  } cases[] = {{0, 0, true, 7}, {0, 1, true, 8}, {3, 0, true, 11}, {3, 1, true, 12}, {1, 0, false, 0}, {2, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " filter " << c.filter);
    Mode(6, c.mode);
    SyncModes();
    SetFilter(6, 0, 25000, 7, 11);
    SetFilter(6, 1, 1250, 8, 12);
    frameView.controls.clear();
    blocks::LoadHpLp(1, 6, std::int16_t(c.filter));
    const std::vector<Frame> sent = Sent();
    if (!c.sent) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(frameView.TotalWrites(), 0);
      continue;
    }
    const int hz = c.filter == 0 ? 25000 : 1250;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], F8(CmdSetXover, {2, c.filter, hz >> 8, hz & 0xFF, c.slope}));
    EXPECT_EQ(frameView.C(Ctl::UCTextHpLpF, c.filter).text, QString::number(hz));  // never limited here
    EXPECT_EQ(frameView.C(Ctl::UCComboHpLpS, c.filter).caption, XoverTypeNames[c.slope]);
    const int freqAt = c.filter == 0 ? 1285 : 1309;
    const int slopeAt = c.mode == 0 ? (c.filter == 0 ? 1277 : 1301) : (c.filter == 0 ? 1325 : 1333);
    EXPECT_EQ(DeviceByte(freqAt + 2), hz >> 8);
    EXPECT_EQ(DeviceByte(freqAt + 8 + 2), hz & 0xFF);
    EXPECT_EQ(DeviceByte(slopeAt + 2), c.slope);
  }
}

// Linked outputs in the source's mode get its filter; another mode is left alone.
TEST_F(XoverTest, LinkLoadHpLpCopiesWithinTheMode) {
  Mode(4, 3), Mode(5, 3), Mode(6, 0), Mode(7, 3);
  Link({4, 5, 6, 7});
  SetFilter(4, 1, 3000, 2, 9);
  SyncModes();
  blocks::LinkLoadHpLp(1, 4, 1);
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(CmdSetXover, {1, 1, 0x0B, 0xB8, 9}), F8(CmdSetXover, {3, 1, 0x0B, 0xB8, 9})}));
  EXPECT_EQ(P().OutLpSlopeMixed(1), 9);
  EXPECT_NE(P().OutLpFreqLow(2), 0xB8);
  EXPECT_EQ(F().OutPresetChanged[1], 1);
  EXPECT_EQ(F().OutPresetChanged[2], 0);
  F().LinkFlags[4] = 0;
  blocks::LinkLoadHpLp(1, 4, 1);
  EXPECT_TRUE(Sent().empty());
}

// The XAL tables: all eight outputs in two block writes, then the apply command; a low
// pass of 20 kHz or more is shown and stored as 20000.
TEST_F(XoverTest, LoadXalHpLpWritesBothTablesAndApplies) {
  Mode(9, 1);
  SetFilter(9, 0, 80, 0, 0);
  SetFilter(9, 1, 22000, 0, 0);
  P().OutHpSlopeXal(5) = 7;
  P().OutLpSlopeXal(5) = 16;
  P().OutXalLowLatency() = 0x20;
  emu.ClearLog();
  blocks::LoadXalHpLp(1, 9);
  EXPECT_EQ(frameView.C(Ctl::UCTextHpLpF, 1).text, QStringLiteral("20000"));
  EXPECT_EQ(P().OutLpFreqHigh(5), 78);
  EXPECT_EQ(P().OutLpFreqLow(5), 32);
  EXPECT_EQ(frameView.C(Ctl::UCComboHpLpS, 1).caption, XoverTypeNames[16]);
  EXPECT_EQ(frameView.C(Ctl::UCBtnLatency, 0).status, 1);

  const std::vector<emulator::FrameRecord> frames = emu.Frames();
  const std::vector<BlockWrite> w = Writes();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].address, 1477u);
  ASSERT_EQ(w[0].data.size(), 40u);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(w[0].data[std::size_t(k)], P()[1291 + k]) << k;
  EXPECT_EQ(w[1].address, 1533u);
  ASSERT_EQ(w[1].data.size(), 16u);
  EXPECT_EQ(w[1].data[5], 7);
  EXPECT_EQ(w[1].data[13], 16);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2].Command(), CmdApplyBlock);
  EXPECT_EQ(Bytes(frames[2].Frame() + 4, frames[2].Frame() + 12), (Bytes{1, 5, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DeviceBytes(1477, 40), w[0].data);
}

// A model with four outputs still gets the tables of all eight.
TEST_F(XoverTest, XalTablesCarryEightOutputsOnASmallModel) {
  UseModel(0);
  Mode(4, 1);
  blocks::LoadXalHpLp(1, 4);
  const std::vector<BlockWrite> w = Writes();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].data.size(), 40u);
  EXPECT_EQ(w[1].data.size(), 16u);
}

// A linked XAL output gets the source's settings, latency, curves and first 256 taps; its
// later taps keep their values.
TEST_F(XoverTest, LinkLoadXalCopiesTheFirWithoutRecomputing) {
  Mode(4, 1), Mode(6, 1), Mode(5, 0);
  Link({4, 5, 6});
  SetFilter(4, 0, 200, 0, 0);
  P().OutHpSlopeXal(0) = 7;
  P().OutXalLowLatency() = 0x01;
  P().OutFirLatencyLow(0) = 127;
  P().OutFirFlags() = 0x01;
  for (int t = 0; t < 512; ++t) F().Taps[4][std::size_t(t)] = 1000 + t, F().Taps[6][std::size_t(t)] = 7;
  FirCurveMagnitude.Write(1, 4)[10] = -3.5f;
  emu.ClearLog();
  blocks::LinkLoadXalHpLp(1, 4);

  EXPECT_EQ(P().OutHpSlopeXal(2), 7);
  EXPECT_EQ(P().OutHpFreqLow(2), 200);
  EXPECT_EQ(P().OutXalLowLatency(), 0x05);
  EXPECT_EQ(P().OutFirLatencyLow(2), 127);
  EXPECT_EQ(P().OutFirFlags(), 0x05);
  EXPECT_EQ(P().OutHpSlopeXal(1), 0);  // another mode
  EXPECT_EQ(FirCurveMagnitude.Read(1, 6)[10], -3.5f);
  EXPECT_EQ(F().Taps[6][255], 1255);
  EXPECT_EQ(F().Taps[6][256], 7);

  const std::vector<emulator::FrameRecord> frames = emu.Frames();
  const std::vector<BlockWrite> w = Writes();
  ASSERT_EQ(w.size(), 6u);
  const std::uint32_t want[] = {1477, 1533, 1695, 1549, std::uint32_t(image::FirTapsAddress(6)),
                                std::uint32_t(image::FirTapsAddress(6) + 384)};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(w[k].address, want[k]) << k;
  EXPECT_EQ(w[4].data.size() + w[5].data.size(), 768u);
  EXPECT_EQ(frames.back().Command(), CmdApplyBlock);
  EXPECT_EQ(F().OutPresetChanged[2], 1);
}

// Switching modes: 3 always leaves a flat FIR of type 4; 2 resets an external FIR and
// keeps a designed one at 512 taps; the PEQ frames 5..8 only hide in mode 3.
TEST_F(XoverTest, ApplyXoverModePreparesTheFir) {
  Mode(5, 2);
  P().OutFirType(1) = 0;
  P().OutFirLpFreq(1, 0) = 0x03, P().OutFirLpFreq(1, 1) = 0xE8;
  blocks::ApplyXoverMode(1, 5, 3);
  EXPECT_EQ(P().OutXoverMode(1), 3);
  EXPECT_EQ(P().OutFirType(1), 4);
  EXPECT_EQ(P().OutFirTapsHigh(1) * 256 + P().OutFirTapsLow(1), 1);
  EXPECT_EQ(F().FirNames[5], QStringLiteral("FLAT"));
  EXPECT_EQ(F().Taps[5][0], 0x200000);
  EXPECT_FALSE(frameView.C(Ctl::FramePEQOut, 4).visible);
  EXPECT_EQ(frameView.C(Ctl::UCComboXoverMode, 0).caption, OutModeNames[3]);

  F().Taps[5][3] = 0x100000;  // an imported FIR of type 4
  blocks::ApplyXoverMode(1, 5, 2);
  EXPECT_EQ(F().Taps[5][3], 0);
  EXPECT_EQ(F().FirNames[5], QStringLiteral("FLAT"));
  EXPECT_TRUE(frameView.C(Ctl::FramePEQOut, 7).visible);

  Mode(5, 0);
  P().OutFirType(1) = 0;
  blocks::ApplyXoverMode(1, 5, 2);
  EXPECT_EQ(P().OutFirTapsHigh(1), 2);
  EXPECT_EQ(P().OutFirTapsLow(1), 0);
  EXPECT_EQ(F().FirNames[5], QStringLiteral("Low Pass"));
  EXPECT_NE(F().Taps[5][300], 0);  // rebuilt at 512 taps
  EXPECT_EQ(refreshed.back(), 5);
}

// Copying a mode to a linked output: nothing for one that has it, else the mode with its
// FIR and the mode frame last.
TEST_F(XoverTest, LinkLoadXoverModeCopiesOnlyWhereTheModeDiffers) {
  Mode(4, 1), Mode(5, 1), Mode(6, 0);
  Link({4, 5, 6});
  P().OutHpSlopeXal(0) = 7;
  SetFilter(6, 0, 1000, 0, 0);
  P().OutHpSlopeXal(2) = 7;
  SyncModes();
  blocks::LinkLoadXoverMode(1, 4);
  EXPECT_EQ(P().OutXoverMode(2), 1);
  // The XAL FIR of output 3 (latency and mask, low-latency mask, low-pass frequencies,
  // taps in two chunks), then its mode.
  const std::vector<emulator::FrameRecord> frames = emu.Frames();
  ASSERT_EQ(frames.size(), 6u);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(frames[k].Command(), CmdBlockWrite) << k;
  EXPECT_EQ(frames[5].Command(), CmdSetEqMode);
  EXPECT_EQ(Bytes(frames[5].Frame() + 4, frames[5].Frame() + 12), (Bytes{1, 2, 1, 0, 0, 0, 0, 0}));
  EXPECT_GT(P().OutFirLatencyLow(2), 0);
  EXPECT_EQ(DeviceByte(948 + 2), 1);
  EXPECT_EQ(frameView.latencyLinks, 2);  // also for the output that had the mode
  EXPECT_EQ(F().OutPresetChanged[1], 0);
  EXPECT_EQ(F().OutPresetChanged[2], 1);
}

// A device-side change: only the image and the responses when the page is not shown.
TEST_F(XoverTest, AutoUpdateTakesTheDeviceValuesOver) {
  Mode(7, 0);
  SyncModes();
  emu.WriteMemory(ep_, 0, 192 + 1285 + 3, {0x01});
  emu.WriteMemory(ep_, 0, 192 + 1277 + 3, {5});
  ReadBack();
  ShowPage(4);
  frameView.controls.clear();
  blocks::AutoUpdateHpLp(1, 7, 0);
  EXPECT_EQ(P().OutHpFreqHigh(3), 0x01);
  EXPECT_EQ(P().OutHpSlope(3), 5);
  EXPECT_EQ(F().OutPresetChanged[3], 1);
  EXPECT_EQ(frameView.TotalWrites(), 0);
  EXPECT_TRUE(Sent().empty());

  // The device switched the output to FIR mode with a designed FIR.
  emu.WriteMemory(ep_, 0, 192 + 948 + 3, {2});
  emu.WriteMemory(ep_, 0, 192 + 1520 + 3, {1});
  emu.WriteMemory(ep_, 0, 192 + 1375 + 16 * 3, {'H', 'P'});
  ReadBack();
  ShowPage(7);
  blocks::AutoUpdateXoverMode(1, 7, 2);
  EXPECT_EQ(P().OutXoverMode(3), 2);
  EXPECT_EQ(P().OutFirType(3), 1);
  EXPECT_EQ(F().FirNames[7].left(2), QStringLiteral("HP"));
  EXPECT_EQ(frameView.C(Ctl::UCComboXoverMode, 0).caption, OutModeNames[2]);
  EXPECT_TRUE(frameView.frames.at(19).visible);
  EXPECT_TRUE(Sent().empty());
}

// The filter page per mode: the frames placed, what they show.
TEST_F(XoverTest, ShowXoverModePagePlacesTheFramesOfTheMode) {
  struct Case {
    int mode;
    bool fir, xover;
    double xoverHeight, xoverTop, hpTop, lpTop;
    bool peq;
  } cases[] = {{0, false, true, 3735, 510, 240, 1830, true},
               {1, false, true, 3735, 510, 240, 1830, true},
               {2, true, false, 3735, 510, -1, -1, true},
               {3, true, true, 2780, 1470, 0, 1350, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    frameView.frames.clear();
    frameView.controls.clear();
    blocks::ShowXoverModePage(1, 4, std::int16_t(c.mode));
    EXPECT_EQ(frameView.frames.at(19).visible, c.fir);
    EXPECT_EQ(frameView.frames.at(20).visible, c.xover);
    EXPECT_EQ(frameView.frames.at(20).height, c.xoverHeight);
    EXPECT_EQ(frameView.frames.at(20).top, c.xoverTop);
    EXPECT_EQ(frameView.frames.at(20).width, 3195);
    if (c.hpTop >= 0) {
      EXPECT_EQ(frameView.frames.at(6).top, c.hpTop);
      EXPECT_EQ(frameView.frames.at(9).top, c.lpTop);
    } else {
      EXPECT_EQ(frameView.frames.count(6), 0u);
    }
    EXPECT_EQ(frameView.C(Ctl::FramePEQOut, 5).visible, c.peq);
    EXPECT_EQ(frameView.C(Ctl::UCBtnLatency, 0).visible, c.mode == 1);
  }
  // XAL: the button at the foot of the crossover frame, the label centred on it.
  blocks::ShowXoverModePage(1, 4, 1);
  EXPECT_EQ(frameView.C(Ctl::UCBtnLatency, 0).top, 3735 - 300 - 30);
  EXPECT_EQ(frameView.C(Ctl::LabelLatency, 0).top, 3735 - 300 - 30 + 150 - 100);
  // Mode 3: the FIR latency label, "0 ms" while the FIR is bypassed.
  P().OutFirLatencyLow(0) = 100;
  blocks::ShowXoverModePage(1, 4, 3);
  EXPECT_EQ(frameView.C(Ctl::LabelLatencyFir, 1).text, QStringLiteral("Latency = 2.08 ms"));
  blocks::PutBit(P().OutFirBypass(), 0, 1);
  blocks::ShowXoverModePage(1, 4, 3);
  EXPECT_EQ(frameView.C(Ctl::LabelLatencyFir, 1).text, QStringLiteral("Latency = 0 ms"));
  EXPECT_TRUE(frameView.C(Ctl::LabelLatencyFir, 1).visible);
}

}  // namespace
}  // namespace fir_testing
