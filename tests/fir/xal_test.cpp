// The crossover kind XAL as a FIR: the taps, curves, latency and device writes of
// LoadXalCrossover, and what the design of complementary sides adds up to.

#include <gtest/gtest.h>

#include <cmath>

#include "filters/xover_response.h"
#include "fir/xal.h"
#include "blocks/common.h"
#include "fir_fixture.h"
#include "ui/common/numbers.h"

namespace fir_testing {
namespace {

// The XAL settings of an output: slope codes, frequencies and the low-latency bit.
void SetXal(int ch, int hpCode, int hpHz, int lpCode, int lpHz, int lowLatency = 0) {
  ProgramRecord& p = ProgramTable[1];
  const int o = ch - 4;
  p.OutXoverMode(o) = 1;
  p.OutHpSlopeXal(o) = std::uint8_t(hpCode);
  p.OutLpSlopeXal(o) = std::uint8_t(lpCode);
  p.OutHpFreqHigh(o) = std::uint8_t(hpHz >> 8);
  p.OutHpFreqLow(o) = std::uint8_t(hpHz);
  p.OutLpFreqHigh(o) = std::uint8_t(lpHz >> 8);
  p.OutLpFreqLow(o) = std::uint8_t(lpHz);
  blocks::PutBit(p.OutXalLowLatency(), o, lowLatency);
}

int Latency(int ch) { return ProgramTable[1].OutFirLatencyHigh(ch - 4) * 256 + ProgramTable[1].OutFirLatencyLow(ch - 4); }

// A designer that records its arguments and returns what the test asks for.
class ScriptedDesigner : public fir::XalDesigner {
 public:
  std::vector<double> args;
  std::int32_t latency = 300;
  std::vector<double> coefficients{0.25, 0.5};
  std::int32_t DesignXal(std::int32_t taps, std::int32_t hpCode, double hpHz, double hpK, std::int32_t lpCode,
                         double lpHz, double lpK, std::int32_t lowLatency, std::int32_t rate) override {
    args = {double(taps), double(hpCode), hpHz, hpK, double(lpCode), lpHz, lpK, double(lowLatency), double(rate)};
    coefficients_ = coefficients;
    return latency;
  }
};

class XalTest : public FirFixture {};

// The 48 kHz response of a side's prototype at grid point k.
std::complex<double> Prototype(int code, std::int16_t side, double hz, int k, bool linearPhase) {
  std::vector<float> m(8193), p(8193);
  XoverSidePrototype(code, side, hz, 0.0, m, p);
  return std::polar(std::pow(10.0, m[std::size_t(k)] / 20.0), linearPhase ? 0.0 : double(p[std::size_t(k)]));
}

// A Linkwitz-Riley pair split between two outputs (one without low pass, one without high
// pass) adds up flat, in both forms: the FIRs' sum follows the prototypes' sum within
// 0.01 dB from 20 Hz to 20 kHz, and that sum is flat within 0.15 dB (0.003 dB for LR24;
// the engine's LR48 sections are 0.13 dB down at the crossover). Each output's latency is
// the designer's.
TEST_F(XalTest, ComplementaryLinkwitzRileyOutputsSumFlat) {
  struct Case {
    int code, hz, lowLatency;
    double toleranceDb;
  } cases[] = {{7, 2000, 0, 0.01}, {12, 1000, 0, 0.01}, {7, 2000, 1, 0.01}, {12, 3000, 1, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.hz << " Hz, low latency " << c.lowLatency);
    SetXal(4, c.code, c.hz, 0, 20000, c.lowLatency);  // high pass only
    SetXal(5, 0, 20, c.code, c.hz, c.lowLatency);     // low pass only
    LoadXalCrossover(1, 4);
    LoadXalCrossover(1, 5);

    fir::XalDesigner designer;
    const int expected = designer.DesignXal(256, c.code, c.hz, 1.0, 0, 20000, 1.0, c.lowLatency, 48000);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(Latency(4), expected);
    EXPECT_EQ(Latency(5), designer.DesignXal(256, 0, 20, 1.0, c.code, c.hz, 1.0, c.lowLatency, 48000));
    if (c.lowLatency == 0) {
      EXPECT_EQ(Latency(4), Latency(5));
    }

    const std::vector<double> hp = Taps(4), lp = Taps(5);
    std::vector<double> sum(512);
    for (int i = 0; i < 512; ++i) sum[std::size_t(i)] = hp[std::size_t(i)] + lp[std::size_t(i)];
    for (double f = 20; f <= 20000; f *= 1.05) {
      const int k = int(std::lround(f / GridStepHz));
      const double want = 20 * std::log10(std::abs(Prototype(c.code, 0, c.hz, k, c.lowLatency == 0) +
                                                   Prototype(c.code, 1, c.hz, k, c.lowLatency == 0)));
      const double got = 20 * std::log10(std::abs(ResponseAt(sum, k * GridStepHz)));
      ASSERT_NEAR(got, want, c.toleranceDb) << f << " Hz";
      ASSERT_NEAR(got, 0.0, 0.15) << f << " Hz";
    }
    // Each side really filters: an octave into its stop band it is well down.
    EXPECT_LT(20 * std::log10(std::abs(ResponseAt(hp, c.hz / 2.0))), -10);
    EXPECT_LT(20 * std::log10(std::abs(ResponseAt(lp, c.hz * 2.0))), -10);
    if (c.lowLatency == 0) {
      // In the linear-phase form the sum is the latency's delay alone.
      EXPECT_EQ(FindImpulsePeak(sum), Latency(4));
      EXPECT_NEAR(sum[std::size_t(Latency(4))], 1.0, 0.01);
    }
  }
}

// The curves of a linear-phase XAL output: the magnitude is the prototype's in the pass
// band, the phase free of the latency is flat there.
TEST_F(XalTest, CurvesHoldTheMagnitudeAndTheLatencyFreePhase) {
  SetXal(6, 7, 1000, 7, 8000);
  LoadXalCrossover(1, 6);
  const auto m = FirCurveMagnitude.Read(1, 6), p = FirCurvePhase.Read(1, 6);
  const int k3k = int(3000 / GridStepHz);
  EXPECT_NEAR(m[std::size_t(k3k)], 0.0, 0.3);
  EXPECT_NEAR(m[std::size_t(int(1000 / GridStepHz))], -6.0, 0.5);
  EXPECT_LT(m[std::size_t(int(100 / GridStepHz))], -40);
  for (int k = int(1500 / GridStepHz); k < int(6000 / GridStepHz); k += 50) ASSERT_NEAR(p[std::size_t(k)], 0.0, 0.05) << k;
}

// The writes of one run, in order, and what the device memory holds afterwards.
TEST_F(XalTest, WritesLatencyLowLatencyMaskLowPassFrequenciesAndTapsInOrder) {
  SetXal(7, 7, 500, 0, 25000, 1);
  ProgramTable[1].OutFirFlags() = 0x01;  // output 0's bit stays
  F().Taps[7][300] = 0x123456;         // past the XAL taps: kept
  emu.ClearLog();
  LoadXalCrossover(1, 7);

  const std::vector<BlockWrite> w = Writes();
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[0].address, 1695u);
  ASSERT_EQ(w[0].data.size(), 17u);
  EXPECT_EQ(w[0].data[3] * 256 + w[0].data[11], Latency(7));
  EXPECT_EQ(w[0].data[16], 0x01 | 0x08);  // low-pass code 0 sets the output's bit
  EXPECT_EQ(w[1].address, 1549u);
  EXPECT_EQ(w[1].data, Bytes{0x08});
  EXPECT_EQ(w[2].address, 1501u);
  ASSERT_EQ(w[2].data.size(), 16u);
  EXPECT_EQ(w[2].data[3], 0x4E);  // 25000 Hz became 20000
  EXPECT_EQ(w[2].data[11], 0x20);
  EXPECT_EQ(ProgramTable[1].OutLpFreqHigh(3), 0x4E);
  EXPECT_EQ(w[3].address, std::uint32_t(image::FirTapsAddress(7)));
  EXPECT_EQ(w[3].data.size() + w[4].data.size(), 768u);

  const Bytes device = DeviceBytes(std::uint32_t(image::FirTapsAddress(7)), 768);
  for (int t = 0; t < 256; ++t) {
    const std::int32_t v = F().Taps[7][std::size_t(t)];
    ASSERT_EQ(device[std::size_t(3 * t)] << 16 | device[std::size_t(3 * t + 1)] << 8 | device[std::size_t(3 * t + 2)], v);
  }
  EXPECT_EQ(F().Taps[7][300], 0x123456);
  EXPECT_EQ(DeviceBytes(1695, 17), w[0].data);

  // Read back from the device, the first 256 taps are the ones written.
  const image::FirTaps written = F().Taps[7];
  F().Taps[7].fill(0);
  ASSERT_TRUE(ReadChannelFir(1, 7));
  for (int t = 0; t < 256; ++t) ASSERT_EQ(F().Taps[7][std::size_t(t)], written[std::size_t(t)]) << t;
}

// What the designer is asked and what comes of its answers.
TEST_F(XalTest, DesignerArgumentsAndResults) {
  ScriptedDesigner d;
  fir::SetXalDesignerForTest(&d);

  // NXF code 18 on the low-pass side: code 15 with its factor; the high pass unclamped.
  SetXal(4, 3, 30000, 18, 1000);
  LoadXalCrossover(1, 4);
  EXPECT_EQ(d.args, (std::vector<double>{256, 3, 30000, 1.0, 15, 1000, 1.3, 0, 48000}));
  EXPECT_EQ(Latency(4), 300);
  EXPECT_EQ(ProgramTable[1].OutFirLatencyHigh(0), 0x01);
  EXPECT_EQ(ProgramTable[1].OutFirLatencyLow(0), 0x2C);
  EXPECT_EQ(blocks::BitOf(ProgramTable[1].OutFirFlags(), 0), 0);  // a low pass clears the bit
  EXPECT_EQ(F().Taps[4][0], ui::TapToCode(0.25));
  EXPECT_EQ(F().Taps[4][1], ui::TapToCode(0.5));
  EXPECT_EQ(F().Taps[4][2], 0);

  // Both codes 0: a unit impulse, the design's latency still stored.
  SetXal(5, 0, 100, 0, 1000);
  LoadXalCrossover(1, 5);
  EXPECT_EQ(F().Taps[5][0], 0x200000);
  EXPECT_EQ(F().Taps[5][1], 0);
  EXPECT_EQ(Latency(5), 300);

  // A design result of 0 gives the unit impulse with latency 0.
  d.latency = 0;
  SetXal(6, 7, 100, 7, 1000);
  LoadXalCrossover(1, 6);
  EXPECT_EQ(F().Taps[6][0], 0x200000);
  EXPECT_EQ(Latency(6), 0);

  // A coefficient past full scale saturates instead of wrapping to the other sign.
  d.latency = 5;
  d.coefficients = {0.0, 5.0, -7.0};
  LoadXalCrossover(1, 6);
  EXPECT_EQ(F().Taps[6][1], 0x7FFFFF);
  EXPECT_EQ(F().Taps[6][2], 0x800000);

  // A code past the table designs that side flat.
  SetXal(7, 40, 100, 7, 1000);
  LoadXalCrossover(1, 7);
  EXPECT_EQ(d.args[1], 0);
  EXPECT_EQ(d.args[3], 1.0);
}

TEST_F(XalTest, DesignLongerThanTheFieldIsRefused) {
  ScriptedDesigner d;
  d.coefficients.assign(257, 0.01);
  fir::SetXalDesignerForTest(&d);
  SetXal(4, 7, 1000, 7, 5000);
  const image::FirTaps before = F().Taps[4];
  const ProgramRecord image = ProgramTable[1];
  testing_support::TestGui().Expect(gui::Answer::Ok);
  emu.ClearLog();
  LoadXalCrossover(1, 4);
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_TRUE(testing_support::TestGui().Boxes()[0].text.contains(QStringLiteral("256")));
  EXPECT_EQ(F().Taps[4], before);
  EXPECT_TRUE(ProgramTable[1] == image);
  EXPECT_TRUE(Writes().empty());
}

// A link lost on the first write ends the run: the records and curves hold the new FIR,
// nothing more is sent.
TEST_F(XalTest, FirstWriteFailingEndsTheRun) {
  TransportTimeScale = 0.02;
  SetXal(4, 7, 1000, 0, 20000);
  emu.ClearLog();
  emu.InjectFault(ep_, emulator::Fault::CloseLink, 1);
  testing_support::TestGui().Expect(gui::Answer::Ok);  // the transport reports the lost link
  LoadXalCrossover(1, 4);
  EXPECT_EQ(LastLinkResult, -1);
  EXPECT_GT(Latency(4), 0);
  EXPECT_NE(FirCurveMagnitude.Read(1, 4)[100], 0.0f);
  EXPECT_EQ(emu.FramesReceived(), 1u);
}

// Off line the records and curves change and nothing is sent; inputs are refused.
TEST_F(XalTest, OfflineChangesOnlyTheRecordsAndInputsAreRefused) {
  Slot(1).Connected = 0;
  SetXal(4, 7, 1000, 0, 20000);
  LoadXalCrossover(1, 4);
  EXPECT_GT(Latency(4), 0);
  EXPECT_NE(F().Taps[4][std::size_t(Latency(4))], 0x200000);
  const ProgramRecord image = ProgramTable[1];
  LoadXalCrossover(1, 2);
  EXPECT_TRUE(ProgramTable[1] == image);
  EXPECT_EQ(emu.FramesReceived(), 0u);
}

}  // namespace
}  // namespace fir_testing
