// Storing a prepared FIR into an input or output against the emulator: the records, the
// device traffic in order, the apply with the taps then in memory, the link copies, and
// a link cut at each step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "blocks/common.h"
#include "emulator/device.h"
#include "fir/fir_design.h"
#include "fir/fir_store.h"
#include "fir/hooks.h"
#include "fir_fixture.h"
#include "link/image/memory_map.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "support/support.h"

namespace fir_testing {
namespace {

Bytes B(const char* s) { return Bytes(s, s + std::strlen(s)); }

class FirStoreTest : public FirFixture {
 protected:
  void SetUp() override {
    FirFixture::SetUp();
    fir::Hooks.MarkEdited = [](std::int16_t s, std::int16_t c) { blocks::SetEdited(s, c); };
  }
  void TearDown() override {
    fir::Hooks = {};
    FirFixture::TearDown();
  }
  static fir::PreparedFir Fir(int n, const QString& name = QStringLiteral("abcde")) {
    std::vector<double> c(std::size_t(n), 0.0);
    for (int i = 0; i < n; ++i) c[std::size_t(i)] = 0.5 * std::sin(0.01 * i) / (1 + i);
    c[20] = 1.0;
    auto f = fir::PrepareFir(c, name);
    EXPECT_TRUE(f.has_value());
    return *f;
  }
  std::vector<emulator::FirApplyNote> Applies() {
    std::vector<emulator::FirApplyNote> out;
    emu.WithDevice(ep_, [&](emulator::Device& d) { out = d.firApplies; });
    return out;
  }
  static Bytes CodeBytes(const fir::PreparedFir& f) {
    Bytes b;
    for (std::int32_t c : f.Codes) b.insert(b.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    return b;
  }
};

// A 300-tap input FIR: name, tap counts, latency and mask, all 512 taps, then the apply
// noted with the new taps in memory; the other inputs' bytes stay as they were.
TEST_F(FirStoreTest, InputStoreWritesEachBlockInOrderAndApplies) {
  const fir::PreparedFir f = Fir(300);
  P().InpFirTapsHigh(0) = 2;
  P().InpFirLatencyLow(3) = 9;
  emu.ClearLog();
  ASSERT_TRUE(fir::StoreInputFir(kSlot, 1, f));
  const auto w = Writes();
  ASSERT_GE(w.size(), 4u);
  EXPECT_EQ(w[0].address, 901u + 16);
  EXPECT_EQ(w[0].data, B("abcde           "));
  EXPECT_EQ(w[1].address, 893u);
  EXPECT_EQ(w[1].data, (Bytes{2, 1, P().InpFirTapsHigh(2), P().InpFirTapsHigh(3), P().InpFirTapsLow(0), 0x2C,
                              P().InpFirTapsLow(2), P().InpFirTapsLow(3)}));
  EXPECT_EQ(w[2].address, 965u);
  ASSERT_EQ(w[2].data.size(), 9u);
  EXPECT_EQ(w[2].data[5], 20);  // main tap of input B
  EXPECT_EQ(w[2].data[7], 9);
  Bytes taps;
  for (std::size_t i = 3; i < w.size(); ++i) {
    EXPECT_EQ(w[i].address, 8192u + 1536 + taps.size());
    taps.insert(taps.end(), w[i].data.begin(), w[i].data.end());
  }
  EXPECT_EQ(taps, CodeBytes(f));
  const auto applies = Applies();
  ASSERT_EQ(applies.size(), 1u);
  EXPECT_EQ(applies[0].kind, 0);
  EXPECT_EQ(applies[0].channel, 1);
  EXPECT_EQ(applies[0].taps, CodeBytes(f));
  EXPECT_EQ(F().Taps[1][299], f.Codes[299]);
  EXPECT_EQ(F().Taps[1][300], 0);
  EXPECT_EQ(F().FirNames[1], QStringLiteral("abcde"));
}

// B stored with A, B and D linked copies to A and then D, each marked edited; C stays.
TEST_F(FirStoreTest, LinkedInputsGetCopiesInOrder) {
  F().LinkFlags = {1, 1, 0, 1};
  const fir::PreparedFir f = Fir(128);
  const std::int32_t cTap = F().Taps[2][0];
  ASSERT_TRUE(fir::StoreInputFir(kSlot, 1, f));
  fir::MarkStored(kSlot, 1);
  std::vector<std::pair<int, int>> progress;
  fir::CopyFirToLinkedInputs(kSlot, 1, [&](int v, int m) { progress.push_back({v, m}); });
  const auto applies = Applies();
  ASSERT_EQ(applies.size(), 3u);
  EXPECT_EQ(applies[1].channel, 0);
  EXPECT_EQ(applies[2].channel, 3);
  EXPECT_EQ(applies[2].taps, CodeBytes(f));
  EXPECT_EQ(F().Taps[2][0], cTap);
  EXPECT_EQ(P().InpFirTapsLow(3), 128);
  EXPECT_EQ(progress.front(), std::make_pair(0, 5));
  for (int ch : {0, 1, 3}) EXPECT_EQ(EqCompareTable[kSlot].Edited[std::size_t(ch)], -1) << ch;
  EXPECT_EQ(EqCompareTable[kSlot].Edited[2], 0);
  // An input linked alone copies nothing.
  F().LinkFlags = {0, 1, 0, 0};
  fir::CopyFirToLinkedInputs(kSlot, 1);
  EXPECT_EQ(Applies().size(), 3u);
}

// A link cut after the name, inside the taps or at the apply fails the store; off line it
// changes only the records and succeeds.
TEST_F(FirStoreTest, ACutLinkFailsTheStoreAndOffLineChangesOnlyTheRecords) {
  TransportTimeScale = 0.02;
  for (int after : {1, 5, 7}) {
    SCOPED_TRACE(after);
    TcpSlot(kSlot, ep_);
    Slot(kSlot).Connected = 1;
    emu.InjectFault(ep_, emulator::Fault::CloseLink, 1, 0, after);
    testing_support::TestGui().Expect(gui::Answer::Ok);
    EXPECT_FALSE(fir::StoreInputFir(kSlot, 0, Fir(64)));
    EXPECT_EQ(Slot(kSlot).Connected, 0);
    testing_support::TestGui().Reset();
    emu.InjectFault(ep_, emulator::Fault::None, 0);
  }
  Slot(kSlot).Connected = 0;
  emu.ClearLog();
  EXPECT_TRUE(fir::StoreInputFir(kSlot, 2, Fir(64, QStringLiteral("off"))));
  EXPECT_EQ(emu.FramesReceived(), 0u);
  EXPECT_EQ(F().FirNames[2], QStringLiteral("off"));
}

// An output store sends name, counts, type, H-Freq, L-Freq, attenuation, window, latency
// and flags, the taps and the apply; a mode-3 output writes type 4, also into the linked
// output of its mode, and a linked output of another mode gets nothing.
TEST_F(FirStoreTest, OutputStoreTrafficAndLinkedOutputsOfTheSameMode) {
  for (int o : {0, 1, 2}) P().OutXoverMode(o) = 3;
  P().OutXoverMode(3) = 1;
  F().LinkFlags = {0, 0, 0, 0, 1, 0, 1, 1};
  fir::OutFirDesign d;
  d.Type = fir::kLowPass;
  d.LowHz = 300;
  d.HighHz = 0x1234;
  d.Window = 4;
  d.AttIndex = 32;
  fir::PreparedFir f = Fir(300, QStringLiteral("ext"));
  f.FromLab = true;
  emu.ClearLog();
  ASSERT_TRUE(fir::StoreOutputFir(kSlot, 6, f, d, true));
  const auto w = Writes();
  const std::uint32_t base = 192;
  const std::vector<std::pair<std::uint32_t, std::size_t>> want = {
      {base + 1375 + 32, 16}, {base + 1359, 16}, {base + 1520 + 2, 1}, {base + 1528 + 4, 2},
      {base + 1544 + 4, 2},   {base + 1560 + 2, 1}, {base + 1568 + 2, 1}, {base + 1503, 17}};
  ASSERT_GT(w.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(w[i].address, want[i].first) << i;
    EXPECT_EQ(w[i].data.size(), want[i].second) << i;
  }
  EXPECT_EQ(w[1].data[2], 1);
  EXPECT_EQ(w[1].data[10], 44);
  EXPECT_EQ(w[2].data, Bytes{4});
  EXPECT_EQ(w[3].data, (Bytes{0x12, 0x34}));
  EXPECT_EQ(P().AeqMarker(), 1);
  EXPECT_EQ(Applies().back().kind, 1);
  EXPECT_EQ(Applies().back().channel, 2);

  fir::MarkStored(kSlot, 6);
  fir::StoreToLinkedOutputs(kSlot, 6);
  const auto applies = Applies();
  ASSERT_EQ(applies.size(), 2u);  // output 1 (mode 3) only; output 4 has mode 1
  EXPECT_EQ(applies[1].channel, 0);
  EXPECT_EQ(P().OutFirType(0), 4);
  EXPECT_EQ(F().Taps[4], F().Taps[6]);
  EXPECT_EQ(F().OutPresetChanged[0], 1);
  EXPECT_EQ(F().OutPresetChanged[3], 0);
  EXPECT_EQ(EqCompareTable[kSlot].Edited[4], -1);
  EXPECT_EQ(EqCompareTable[kSlot].Edited[7], 0);
}

// Tap codes saturate and round halves to even; a design is the designer's own.
TEST_F(FirStoreTest, PreparedCodesAndTheDesignAsked) {
  const double step = std::ldexp(1.0, -22);
  const auto f = fir::PrepareFir(std::vector<double>{0.5, -0.5, step, 3 * step, 3.9999999, -5.0}, "c");
  ASSERT_TRUE(f);
  EXPECT_EQ(std::vector<std::int32_t>(f->Codes.begin(), f->Codes.begin() + 7),
            (std::vector<std::int32_t>{0x100000, 0xF00000, 0, 2, 0x7FFFFF, 0x800000, 0}));
  EXPECT_FALSE(fir::PrepareFir(std::vector<double>{}, "none"));
  EXPECT_FALSE(fir::PrepareFir(std::vector<double>(513, 0.0), "many"));

  fir::OutFirDesign d;
  d.Type = fir::kLowPass;
  d.HighHz = 1000;
  d.Window = 1;
  d.AttIndex = 59;
  const auto designed = fir::DesignOutputFir(d);
  ASSERT_TRUE(designed);
  FirDesigner expected;
  expected.SetSampleRate(48000);
  ASSERT_EQ(expected.DesignFir(512, 0, 1000, 20000, 1, 80, false), 0);
  EXPECT_EQ(designed->Coefficients, expected.Coefficients());
  EXPECT_EQ(designed->Name, QStringLiteral("Low Pass"));
}

// The attenuation list by window, the frequency clamps and the band-pass give-way.
TEST(FirDesign, WindowAttenuationClampsAndGiveWay) {
  struct W {
    int window;
    std::int16_t att;
    bool enabled;
    std::int16_t index;
    bool nowEnabled;
  } cases[] = {{0, 10, true, 0, false},  {5, 10, true, 54, false}, {1, 10, false, 59, true},
               {2, 33, true, 33, true},  {3, 0, true, 22, false},  {4, 0, true, 32, false},
               {6, 0, true, 87, false},  {7, 0, true, 51, false},  {8, 0, true, 91, false},
               {9, 0, true, 43, false},  {10, 5, false, 59, true}};
  for (const W& c : cases) {
    const fir::AttChoice a = fir::AttenuationForWindow(c.window, c.att, c.enabled);
    EXPECT_EQ(a.Index, c.index) << c.window;
    EXPECT_EQ(a.Enabled, c.nowEnabled) << c.window;
  }
  EXPECT_EQ(fir::FrequencyFromText("100"), 250);
  EXPECT_EQ(fir::FrequencyFromText("30000"), 20000);
  EXPECT_EQ(fir::FrequencyFromText(""), std::nullopt);
  fir::OutFirDesign d;
  d.Type = fir::kBandPass;
  d.LowHz = 5000;
  d.HighHz = 2000;
  fir::GiveWayLow(d);
  EXPECT_EQ(d.LowHz, 1999);
  d.LowHz = 500;
  d.HighHz = 300;
  fir::GiveWayHigh(d);
  EXPECT_EQ(d.HighHz, 501);
  EXPECT_EQ(fir::FirNameFromTitle("abc.txt"), "abc");
  EXPECT_EQ(fir::FirNameFromTitle("12345678901234567.txt"), "1234567890123   ");
  EXPECT_EQ(fir::FirNameFromTitle("1234567890123456.txt"), "1234567890123456");
}

}  // namespace
}  // namespace fir_testing
