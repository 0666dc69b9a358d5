// Output FIRs made from their settings and uploaded: the design asked for, the taps and
// latency kept, the mode bit, the name and the device writes.

#include <gtest/gtest.h>

#include "fir/output_fir.h"
#include "fir_fixture.h"
#include "ui/common/numbers.h"

namespace fir_testing {
namespace {

class OutputFirTest : public FirFixture {
 protected:
  // FIR settings of output channel ch.
  static void SetFir(int ch, int type, int taps, int lpHz, int hpHz, int window = 1, int attIndex = 22) {
    ProgramRecord& p = P();
    const int o = ch - 4;
    p.OutFirType(o) = std::uint8_t(type);
    p.OutFirTapsHigh(o) = std::uint8_t(taps >> 8);
    p.OutFirTapsLow(o) = std::uint8_t(taps);
    p.OutFirLpFreq(o, 0) = std::uint8_t(lpHz >> 8);
    p.OutFirLpFreq(o, 1) = std::uint8_t(lpHz);
    p.OutFirHpFreq(o, 0) = std::uint8_t(hpHz >> 8);
    p.OutFirHpFreq(o, 1) = std::uint8_t(hpHz);
    p.OutFirWindow(o) = std::uint8_t(window);
    p.OutFirAttenuation(o) = std::uint8_t(attIndex);
  }
  static int Latency(int ch) { return P().OutFirLatencyHigh(ch - 4) * 256 + P().OutFirLatencyLow(ch - 4); }
  static QString NameBytes(int ch) {
    QString s;
    for (int i = 0; i < 16; ++i) s += QChar(P().OutFirName(ch - 4, i));
    return s;
  }
};

// Types 0..2 are designed from the right band edges, window and attenuation (byte + 21
// dB) and named; the taps are the design's, quantised.
TEST_F(OutputFirTest, DesignedTypesUseTheirBandEdgesAndAreNamed) {
  struct Case {
    int type;
    double f1, f2;
    const char* name;
  } cases[] = {{0, 1000, 20000, "Low Pass        "}, {1, 100, 20000, "High Pass       "},
               {2, 100, 5000, "Band Pass       "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetFir(8, c.type, 288, 1000, c.type == 0 ? 777 : 100);
    if (c.type == 2) SetFir(8, 2, 288, 5000, 100);
    LoadOutputFir(1, 8);
    FirDesigner expected;
    expected.SetSampleRate(48000);
    ASSERT_EQ(expected.DesignFir(288, c.type, c.f1, c.f2, 1, 43, false), 0);
    for (int i = 0; i < 512; ++i) {
      const std::int32_t want = i < 288 ? ui::TapToCode(expected.Coefficients()[std::size_t(i)]) : 0;
      ASSERT_EQ(F().Taps[8][std::size_t(i)], want) << i;
    }
    EXPECT_EQ(F().FirNames[8], QString::fromLatin1(c.name).trimmed());
    EXPECT_EQ(NameBytes(8), QString::fromLatin1(c.name));
    EXPECT_EQ(Latency(8), 143);  // an even count is designed one shorter about tap 143
  }
}

// A designed 384-tap FIR has its main tap at 191; the device gets name, counts, type,
// latency with the mask, then the taps.
TEST_F(OutputFirTest, WritesNameCountsTypeLatencyAndTapsInOrder) {
  SetFir(5, 1, 384, 0, 200);
  P().OutFirFlags() = 0x80;  // output 7's bit stays
  emu.ClearLog();
  LoadOutputFir(1, 5);
  EXPECT_EQ(P().OutFirLatencyHigh(1), 0x00);
  EXPECT_EQ(P().OutFirLatencyLow(1), 0xBF);

  const std::vector<BlockWrite> w = Writes();
  ASSERT_EQ(w.size(), 8u);
  EXPECT_EQ(w[0].address, 1567u + 16);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(w[0].data.data()), 16), QByteArray("High Pass       "));
  EXPECT_EQ(w[1].address, 1551u);
  EXPECT_EQ(w[1].data[1], 0x01);  // 384 = 0x0180
  EXPECT_EQ(w[1].data[9], 0x80);
  EXPECT_EQ(w[2].address, 1713u);
  EXPECT_EQ(w[2].data, Bytes{1});
  EXPECT_EQ(w[3].address, 1695u);
  EXPECT_EQ(w[3].data[9], 0xBF);
  // A high pass passes the top band: classification 0, the mode bit set.
  EXPECT_EQ(w[3].data[16], 0x80 | 0x02);
  for (int k = 4; k < 8; ++k) EXPECT_EQ(w[std::size_t(k)].address, std::uint32_t(image::FirTapsAddress(5) + 384 * (k - 4)));
  EXPECT_EQ(DeviceBytes(1695, 17), w[3].data);

  // A low pass does not: the bit is cleared, the other outputs' bits stay.
  SetFir(5, 0, 256, 2000, 0);
  LoadOutputFir(1, 5);
  EXPECT_EQ(P().OutFirFlags(), 0x80);
}

// Type 4 takes the stored taps, at most 512 of them, and clears the rest.
TEST_F(OutputFirTest, GivenTapsAreRequantisedWithinTheField) {
  for (int i = 0; i < 512; ++i) F().Taps[6][std::size_t(i)] = ui::TapToCode(0.001 * (i % 7) - 0.002);
  F().Taps[6][20] = 0x200000;
  const image::FirTaps stored = F().Taps[6];
  SetFir(6, 4, 300, 0, 0);
  LoadOutputFir(1, 6);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(F().Taps[6][std::size_t(i)], i < 300 ? stored[std::size_t(i)] : 0) << i;
  EXPECT_EQ(Latency(6), 20);

  F().Taps[6] = stored;
  SetFir(6, 4, 60000, 0, 0);  // a count from the device past the field
  LoadOutputFir(1, 6);
  EXPECT_EQ(F().Taps[6], stored);
}

// A refused design shows the message and changes only the name text; nothing is sent.
TEST_F(OutputFirTest, RefusedDesignChangesOnlyTheNameText) {
  for (int taps : {0, 600}) {
    SCOPED_TRACE(taps);
    SetFir(4, 0, taps, 1000, 0);
    F().FirNames[4] = QStringLiteral("Mine");
    const ProgramRecord image = P();
    const image::FirTaps tapsBefore = F().Taps[4];
    testing_support::TestGui().Expect(gui::Answer::Ok);
    emu.ClearLog();
    LoadOutputFir(1, 4);
    ASSERT_FALSE(testing_support::TestGui().Boxes().empty());
    EXPECT_EQ(testing_support::TestGui().Boxes().back().text, QStringLiteral("Wrong XOver paramaters"));
    EXPECT_EQ(F().FirNames[4], QStringLiteral("Low Pass"));
    EXPECT_TRUE(P() == image);
    EXPECT_EQ(F().Taps[4], tapsBefore);
    EXPECT_TRUE(Writes().empty());
  }
}

// A name past 16 characters is cut and the FIR still reaches the device.
TEST_F(OutputFirTest, LongNameIsCutAndStillSent) {
  SetFir(7, 4, 1, 0, 0);
  F().FirNames[7] = QStringLiteral("An imported FIR with a long name");
  emu.ClearLog();
  LoadOutputFir(1, 7);
  EXPECT_EQ(NameBytes(7), QStringLiteral("An imported FIR "));
  const std::vector<BlockWrite> w = Writes();
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.back().address, std::uint32_t(image::FirTapsAddress(7) + 3 * 384));
}

}  // namespace
}  // namespace fir_testing
