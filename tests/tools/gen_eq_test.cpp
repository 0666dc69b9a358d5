// The generator's 12-band EQ: each edit's band command and image, FLAT, the EQ bypass,
// the curve and what the strip shows.

#include <QElapsedTimer>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "gen_fixture.h"
#include "tables/grids.h"
#include "tools/gen_eq.h"
#include "tools/windows/frm_noise_generator.h"

using namespace tools_testing;
using tools::FrmNoiseGenerator;

namespace {

// Opens the generator window on the emulated device with a filtered type selected. Tests edit
// through the window's methods and then compare the image in AppTable, the frames the emulator
// logged and, in places, the device's memory.
class GenEqTest : public GenFixture {
 protected:
  void SetUp() override {
    GenFixture::SetUp();
    tools::InstallGeneratorWindow();
    H()[94] = 1, H()[65] = 2;  // FILTERED WHITE: the EQ is shown
    GeneratorDevice = kSlot;
    GeneratorOpen[kSlot] = -1;
    win_ = new FrmNoiseGenerator();
    // Empties the frame log, so that the first Sent() of a test returns only what the test itself
    // caused.
    Sent();
  }
  void TearDown() override {
    // The window goes first, because the base class then resets the global tables and hooks it
    // works on.
    delete win_;
    GenFixture::TearDown();
  }
  FrmNoiseGenerator& W() { return *win_; }
  // The frame expected for a band, built from what the image holds at the moment of the call. It
  // proves that frame and image agree; the image's own values need separate checks. The eight
  // values fill the frame's argument bytes exactly.
  Frame Band(int b) const {
    const auto k = std::size_t(b);
    return F(9, {2, 0, b, A().GenEqType[k], A().GenEqFreqHigh[k], A().GenEqFreqLow[k], A().GenEqQ[k], A().GenEqGain[k]});
  }
  // In the device the five fields are arrays of 12 bytes, one after the other from 4096 + 23. The
  // gain of band 3 is therefore at 4096 + 23 + 48 + 3 = 4170.
  void ExpectDeviceBand(int b) {
    for (int field = 0; field < 5; ++field) {
      const std::uint32_t at = 4096 + 23 + 12 * std::uint32_t(field) + std::uint32_t(b);
      const std::uint8_t* img[] = {A().GenEqType.data(), A().GenEqFreqHigh.data(), A().GenEqFreqLow.data(),
                                   A().GenEqQ.data(), A().GenEqGain.data()};
      EXPECT_EQ(DeviceByte(at), img[field][b]) << "band " << b << " field " << field;
    }
  }
  static int Freq(int b) { return A().GenEqFreqHigh[std::size_t(b)] * 256 + A().GenEqFreqLow[std::size_t(b)]; }
  FrmNoiseGenerator* win_ = nullptr;
};

// The cases run in order on one window, and each starts from the band its predecessor left: the
// bypass case expects gain 37 because 3.3 dB was typed before it. Moving or removing a case
// changes what the later ones must expect.
TEST_F(GenEqTest, EachEditWritesTheImageAndSendsTheBand) {
  struct Case {
    const char* what;
    std::function<void(FrmNoiseGenerator&)> edit;
    // Gain counts half dB steps with 30 at 0 dB: 3.3 dB gives 30 + 6.6, rounded to 37, and 25 dB
    // is limited to 60, which is +15 dB. The top bit, 0x80, is the band's bypass. A q of -1 is not
    // checked, and -2 means one above lastQ.
    int type, freq, q, gain;  // expected band 3 bytes afterwards
  };
  // Band 3 starts as a bell at 315 Hz, Q index 21, 0 dB.
  const Case cases[] = {
      {"typed gain 25", [](FrmNoiseGenerator& w) { w.TypedGain(3, "25"); }, 0, 315, 21, 60},
      {"typed gain -40", [](FrmNoiseGenerator& w) { w.TypedGain(3, "-40"); }, 0, 315, 21, 0},
      {"typed gain 3.3", [](FrmNoiseGenerator& w) { w.TypedGain(3, "3.3"); }, 0, 315, 21, 37},
      {"band bypass keeps the gain", [](FrmNoiseGenerator& w) { w.BandBypassClick(3); }, 0, 315, 21, 0x80 | 37},
      {"double-click: 0 dB, bypass kept", [](FrmNoiseGenerator& w) { w.GainHandleReset(3); }, 0, 315, 21, 0x80 | 30},
      {"bypass again", [](FrmNoiseGenerator& w) { w.BandBypassClick(3); }, 0, 315, 21, 30},
      {"slider value 11 is index 50", [](FrmNoiseGenerator& w) { w.GainSliderValue(3, 11); }, 0, 315, 21, 50},
      {"typed frequency 10", [](FrmNoiseGenerator& w) { w.TypedFreq(3, "10"); }, 0, 20, 21, 50},
      {"typed frequency 30000", [](FrmNoiseGenerator& w) { w.TypedFreq(3, "30000"); }, 0, 20000, 21, 50},
      {"typed frequency 1234.9", [](FrmNoiseGenerator& w) { w.TypedFreq(3, "1234.9"); }, 0, 1234, 21, 50},
      {"typed Q 2", [](FrmNoiseGenerator& w) { w.TypedQ(3, "2", false); }, 0, 1234, -1, 50},
      {"Q step up", [](FrmNoiseGenerator& w) { w.QStepPress(3, true); w.QStepRelease(3); }, 0, 1234, -2, 50},
      {"type pick: gain 0 dB, frequency and Q kept", [](FrmNoiseGenerator& w) { PeqPopupBand = 3; w.PEQGenMenuItemSelected(9); }, 9, 1234, -2, 30},
      {"plot drag", [](FrmNoiseGenerator& w) { emit w.UCPlotNGen->ReceivePEQGenFromPlot(3, 640, 42, false); }, 9, 640, -2, 42},
  };
  // The Q index after the latest case that is not marked -2. The -2 cases leave it alone, so after
  // the single step up the type pick and the plot drag still expect the same index, one above the
  // typed one.
  int lastQ = 21;
  for (const Case& c : cases) {
    c.edit(W());
    const int q = A().GenEqQ[3];
    EXPECT_EQ(A().GenEqType[3], c.type) << c.what;
    EXPECT_EQ(Freq(3), c.freq) << c.what;
    if (c.q >= 0) {
      EXPECT_EQ(q, c.q) << c.what;
    }
    if (c.q == -2) {
      EXPECT_EQ(q, lastQ + 1) << c.what;
    }
    EXPECT_EQ(A().GenEqGain[3], c.gain) << c.what;
    // Exactly one frame per case, also for the Q step with its separate press and release. Sent()
    // empties the log, so the next case starts from nothing.
    EXPECT_EQ(Sent(), std::vector<Frame>{Band(3)}) << c.what;
    if (c.q != -2) lastQ = q;
  }
  ExpectDeviceBand(3);
}

TEST_F(GenEqTest, EditsThatChangeNothingSendNothing) {
  PeqPopupBand = 2;
  W().PEQGenMenuItemSelected(0);  // already a bell
  // 0 and 100 are the ends of the Q table. A step beyond them must neither change the index nor
  // leave the repeat timer running, which the check below covers.
  A().GenEqQ[4] = 0;
  W().QStepPress(4, false);
  A().GenEqQ[5] = 100;
  W().QStepPress(5, true);
  EXPECT_FALSE(W().TimerUpDwon.isActive());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(GenEqTest, TypedTextThatIsNoNumberWarnsAndKeepsTheBand) {
  // A copy of the whole record, so that a change to any field shows up in the comparison at the
  // end.
  const AppImage before = A();
  for (int box = 0; box < 4; ++box) {
    // The answer is queued first, because the warning box asks for it during the edit call.
    Gui().Expect(gui::Answer::Ok);
    if (box == 0) W().TypedGain(1, "abc");
    if (box == 1) W().TypedFreq(1, "");
    if (box == 2) W().TypedQ(1, "-", false);
    if (box == 3) W().TypedQ(1, "x", true);
  }
  ASSERT_EQ(Gui().Boxes().size(), 4u);
  EXPECT_EQ(Gui().Boxes()[0].title, GetLangText(QStringLiteral("StrWrongValue")));
  // The boxes must show the stored values, not the rejected text; 1.3 is PeqQTable[21].
  EXPECT_EQ(W().Bands[1].TextPeqOutGain->text(), "0");
  EXPECT_EQ(W().Bands[1].TextPeqOutFreq->text(), "125");
  EXPECT_EQ(W().Bands[1].TextPeqOutQ->text(), "1.3");
  EXPECT_TRUE(A() == before);
  EXPECT_TRUE(Sent().empty());
}

// The press makes the first step itself, from 21 to 22, and the timer makes the next two, which
// gives the three frames counted at the end.
TEST_F(GenEqTest, QRepeatStepsAtOnceAndThenEveryTick) {
  W().QStepPress(0, true);
  EXPECT_EQ(A().GenEqQ[0], 22);
  QElapsedTimer t;
  // The clock starts after the first step, so it measures two timer ticks. The 3 second limit ends
  // the wait if the timer never fires.
  t.start();
  while (A().GenEqQ[0] < 24 && t.elapsed() < 3000) QTest::qWait(10);
  EXPECT_EQ(A().GenEqQ[0], 24);
  EXPECT_GE(t.elapsed(), 250);
  W().QStepRelease(0);
  // Gives a timer that survived the release time to make another step.
  QTest::qWait(350);
  EXPECT_EQ(A().GenEqQ[0], 24);
  EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(GenEqTest, FlatSendsTwelveBandsDrawsOnceAndClearsTheGuard) {
  for (int b = 0; b < 12; ++b) {
    A().GenEqType[std::size_t(b)] = std::uint8_t(b % 2 == 0 ? b / 2 : 7 + b / 2);  // 0..5 and 7..12
    // No band starts flat: every third one is bypassed at +7 dB (44) and the others stand at -9 dB
    // (12).
    A().GenEqGain[std::size_t(b)] = std::uint8_t(b % 3 == 0 ? 0x80 | 44 : 12);
  }
  Gui().Expect(gui::Answer::No);
  W().EqFlatClick();
  EXPECT_TRUE(Sent().empty());

  const int draws = W().PlotRedraws;
  Gui().Expect(gui::Answer::Yes);
  W().EqFlatClick();
  std::vector<Frame> want;
  for (int b = 0; b < 12; ++b) {
    // Types up to 6 go to 0 dB with their bypass cleared. The higher ones get 158, which is 0x80 |
    // 30, because 0 dB alone would not flatten a type such as the low pass, 8; they need the
    // bypass.
    EXPECT_EQ(A().GenEqGain[std::size_t(b)], A().GenEqType[std::size_t(b)] <= 6 ? 30 : 158) << b;
    want.push_back(Band(b));
  }
  EXPECT_EQ(Sent(), want);
  EXPECT_EQ(W().PlotRedraws, draws + 1);
  EXPECT_EQ(W().UCBtnEqFlat->myStatus, 0);
  EXPECT_EQ(FormOpenFlags[0], 0) << "the analyser's gain must take the user's input again";
}

TEST_F(GenEqTest, EqBypassSendsTheBypassAndFlattensTheCurveOnly) {
  // A +12 dB band gives the curve a peak that the bypass can visibly remove.
  W().TypedGain(6, "12");
  Sent();
  ASSERT_GT(*std::max_element(GeneratorEqCurve.begin(), GeneratorEqCurve.end()), 11.0f);
  const auto bands = A().GenEqGain;
  const auto bandCurve = W().GeneratorBandCurves[6];
  W().EqBypassClick();
  // The bypass has its own command, 8, and no band is sent again. The device keeps the flag at
  // 4096 + 22, just before the band arrays.
  EXPECT_EQ(Sent(), std::vector<Frame>{F(8, {2, 0, 1})});
  EXPECT_EQ(DeviceByte(4096 + 22), 1);
  EXPECT_EQ(A().GenEqGain, bands);
  EXPECT_EQ(*std::max_element(GeneratorEqCurve.begin(), GeneratorEqCurve.end()), 0.0f);
  EXPECT_EQ(*std::min_element(GeneratorEqCurve.begin(), GeneratorEqCurve.end()), 0.0f);
  // Only the sum goes to zero; the band's own curve and the stored gains stay as they were.
  EXPECT_EQ(W().GeneratorBandCurves[6], bandCurve);
  EXPECT_EQ(W().UCBtnEqByp->myStatus, 0);
}

TEST_F(GenEqTest, CurveIsTheSumOfTheBandsAsDesigned) {
  // Every band bypassed but a +6 dB bell at 1 kHz and a 2nd-order low pass at 5 kHz; a
  // bypassed +12 dB band and an all-pass add nothing.
  for (int b = 0; b < 12; ++b) A().GenEqGain[std::size_t(b)] = 0x80 | 30;
  // Writes the image directly, which sends nothing and draws nothing. The frequency is split into
  // two bytes: 1000 becomes 3 and 232.
  auto set = [](int b, int type, int hz, int q, int gain) {
    A().GenEqType[std::size_t(b)] = std::uint8_t(type);
    A().GenEqFreqHigh[std::size_t(b)] = std::uint8_t(hz >> 8);
    A().GenEqFreqLow[std::size_t(b)] = std::uint8_t(hz & 255);
    A().GenEqQ[std::size_t(b)] = std::uint8_t(q);
    A().GenEqGain[std::size_t(b)] = std::uint8_t(gain);
  };
  set(0, 0, 1000, 21, 42);
  set(1, 8, 5000, 0, 30);
  set(2, 0, 200, 21, 0x80 | 54);
  set(3, 16, 300, 40, 30);
  // The curves are worked out from the image during the refresh, so it must follow the writes
  // above.
  W().RefreshFrmNoiseGen(kSlot);
  // Index of the grid point nearest to a frequency; the grid is evenly spaced from 0 Hz.
  auto at = [](double hz) { return std::size_t(std::lround(hz / GridStepHz)); };
  EXPECT_NEAR(W().GeneratorBandCurves[0][at(1000)], 6.0, 0.05);
  // -3.01 dB is half power, the level of a Butterworth low pass at its corner frequency.
  EXPECT_NEAR(W().GeneratorBandCurves[1][at(5000)], -3.01, 0.1);
  EXPECT_NEAR(W().GeneratorBandCurves[0][at(20)], 0.0, 0.05);
  // Band 2 is bypassed in spite of its +12 dB, band 3 is the all-pass, and band 4 stands for those
  // bypassed by the loop.
  for (int b : {2, 3, 4}) EXPECT_EQ(*std::max_element(W().GeneratorBandCurves[std::size_t(b)].begin(), W().GeneratorBandCurves[std::size_t(b)].end()), 0.0f) << b;
  for (double hz : {20.0, 200.0, 1000.0, 5000.0, 15000.0}) {
    const std::size_t i = at(hz);
    EXPECT_FLOAT_EQ(GeneratorEqCurve[i], W().GeneratorBandCurves[0][i] + W().GeneratorBandCurves[1][i]) << hz;
  }
  EXPECT_TRUE(Sent().empty()) << "a refresh sends nothing";
}

TEST_F(GenEqTest, StripShowsTheBandsValuesAndFields) {
  auto set = [](int b, int type, int hz, int q) {
    A().GenEqType[std::size_t(b)] = std::uint8_t(type);
    A().GenEqFreqHigh[std::size_t(b)] = std::uint8_t(hz >> 8);
    A().GenEqFreqLow[std::size_t(b)] = std::uint8_t(hz & 255);
    A().GenEqQ[std::size_t(b)] = std::uint8_t(q);
  };
  set(0, 0, 1000, 21);
  set(1, 13, 1000, 0);
  set(2, 8, 25000, 30);
  set(3, 3, 5, 30);
  set(4, 40, 700, 10);  // no such type
  W().RefreshFrmNoiseGen(kSlot);
  const auto& b = W().Bands;
  EXPECT_EQ(b[0].TextPeqOutQ->text(), "1.3");
  // The bandwidth in octaves follows from Q: 2 / ln 2 * asinh(1 / (2 * 1.3)) is about 1.08.
  EXPECT_EQ(b[0].TextPeqOutBw->text(), "1.08");
  EXPECT_EQ(b[0].LabelPeqOutType->text(), "Bell");
  // Q index 0 is 0.4 in PeqQTable, but type 13 shows its own value for it.
  EXPECT_EQ(b[1].TextPeqOutQ->text(), "4");
  // Type 8 has no Q or gain to set, so the Q box is hidden and the slider disabled, while the
  // labels stay.
  EXPECT_FALSE(b[2].TextPeqOutQ->isVisibleTo(&W()));
  EXPECT_TRUE(b[2].LabelPeqOutQ->isVisibleTo(&W()));
  EXPECT_TRUE(b[2].LabelPeqOutBW->isVisibleTo(&W()));
  EXPECT_TRUE(b[2].LabelPeqOutGain->isVisibleTo(&W()));
  EXPECT_FALSE(b[2].SliderOut2->isEnabled());
  // The refresh limits a frequency to 20..20000 Hz and also writes the result back to the image:
  // 25000 becomes 20000, stored as 78 * 256 + 32.
  EXPECT_EQ(b[2].TextPeqOutFreq->text(), "20000");
  EXPECT_EQ(A().GenEqFreqHigh[2], 78);
  EXPECT_EQ(A().GenEqFreqLow[2], 32);
  EXPECT_EQ(b[3].TextPeqOutFreq->text(), "20");
  EXPECT_EQ(Freq(3), 20);
  EXPECT_EQ(b[4].LabelPeqOutType->text(), "");
  EXPECT_FALSE(b[4].SliderOut2->isEnabled()) << "a type the device should not hold edits as a flat band";
  EXPECT_EQ(*std::max_element(W().GeneratorBandCurves[4].begin(), W().GeneratorBandCurves[4].end()), 0.0f);
  // The slider runs against the gain index, as 61 minus it: 0 dB sits at 31 and +15 dB at 1.
  EXPECT_EQ(b[0].SliderOut2->value(), 61 - 30);
  EXPECT_EQ(b[0].LabelPeqOutsByp->text(), GetLangText(QStringLiteral("StrON")));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(GenEqTest, TypeMenuOffersFiveTypesAndChecksTheBandsOwn) {
  // The menu hooks are replaced by recorders that keep only calls for the Peq menu. An item that
  // was never set reads as false from these maps.
  std::map<int, bool> visible, checked;
  SharedMenus.SetVisible = [&](SharedMenu m, int i, bool v) { if (m == SharedMenu::Peq) visible[i] = v; };
  SharedMenus.SetChecked = [&](SharedMenu m, int i, bool v) { if (m == SharedMenu::Peq) checked[i] = v; };
  std::map<int, QString> captions;
  SharedMenus.SetCaption = [&](SharedMenu m, int i, const QString& c) { if (m == SharedMenu::Peq) captions[i] = c; };
  int popups = 0;
  SharedMenus.Popup = [&](SharedMenu m, const QPoint&) { popups += m == SharedMenu::Peq; };
  A().GenEqType[7] = 8;
  W().TypeLabelClick(7);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(captions[8], FilterTypeNames.value(8));
  EXPECT_EQ(PopupMenuKind, 2);
  EXPECT_EQ(PeqPopupBand, 7);
  // Items 0, 3, 6, 9 and 12 are offered. Item 8 is hidden, yet it must be the one checked, since
  // the check follows the band's own type.
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(visible[i], i % 3 == 0 && i <= 12) << i;
    EXPECT_EQ(checked[i], i == 8) << i;
  }
}

}  // namespace
