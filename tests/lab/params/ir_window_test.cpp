/*
 * Drives the editing of the impulse-response cut window: typed limits, taper entries, drags on the
 * plots and the switch between automatic and manual. A typical test puts text into Panel, calls
 * the handler and compares the text left in the box with the window the fake engine last received.
 * Text boxes hold milliseconds while the parameters and the engine hold seconds, so a shown 100 is
 * 0.1 in the engine. The last part checks the drawn window itself, sample by sample at 48 kHz.
 */
#include <cmath>

#include "fixture.h"
#include "platform/audio/aeq_dsp.h"

using namespace lab::params;

namespace {

// Tests start in manual mode with an IR from -200 ms to 800 ms, wide enough that the fixed limits
// apply before the IR ends do, unless a test narrows it.
class IrWindow : public ParamsFixture {
 protected:
  void SetUp() override {
    ParamsFixture::SetUp();
    IrWindowParams.AutoWindow = false;
    lab::IrTimeFirst = -0.2;
    lab::IrTimeLast = 0.8;
    Panel.TextIrCutWin = {"-20", "100"};
    Panel.TextTaper = "25";
  }
};

TEST_F(IrWindow, TypedLimitsFollowTheIrEnds) {
  struct Case {
    int index;
    const char* typed;
    double first, last;
    const char* shown;
  };
  // The start is held between -100 and -2 ms and the stop between 2 and 500 ms, then by the IR
  // ends: -150 becomes -100, but -50 when the IR begins at -0.05 s. Values are shown to three
  // decimals.
  const Case cases[] = {
      {0, "-1", -0.2, 0.8, "-2"},        {0, "-150", -0.2, 0.8, "-100"},   {0, "-150", -0.05, 0.8, "-50"},
      {0, "-12.34567", -0.2, 0.8, "-12.346"}, {1, "1", -0.2, 0.8, "2"},    {1, "800", -0.2, 0.8, "500"},
      {1, "400", -0.2, 0.3, "300"},      {1, "12.34567", -0.2, 0.8, "12.346"}, {1, "400", -0.2, 0.2503456, "250.346"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    lab::IrTimeFirst = c.first;
    lab::IrTimeLast = c.last;
    // Set to automatic first, so that the manual state checked below must come from the entry.
    IrWindowParams.AutoWindow = true;
    Panel.TextIrCutWin[std::size_t(c.index)] = c.typed;
    OnIrCutWinEnter(c.index);
    EXPECT_EQ(Panel.TextIrCutWin[std::size_t(c.index)], c.shown);
    ASSERT_TRUE(engine_.window);
    EXPECT_FALSE(engine_.window->AutoWindow);  // a typed limit makes the window manual
    EXPECT_EQ(Panel.AutoWinStatus, 0);
    // The engine must get the rounded limit: -12.34567 ms unrounded would be 3.3e-7 s away from
    // the shown -12.346 and fail the tolerance of 1e-7.
    const double want = QString::fromLatin1(c.shown).toDouble() * 0.001;
    EXPECT_NEAR(c.index == 0 ? engine_.window->CutStartMode0 : engine_.window->CutStopMode0, want, 1e-7);
  }
}

TEST_F(IrWindow, ANonNumberShowsTheStoredLimitAndCallsNothing) {
  IrWindowParams.CutStopMode0 = 0.1234567;
  Panel.TextIrCutWin[1] = "abc";
  gui_.Expect(gui::Answer::Ok);
  OnIrCutWinEnter(1);
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_EQ(Panel.TextIrCutWin[1], "123.457");
  EXPECT_EQ(engine_.calls, 0);
}

TEST_F(IrWindow, TaperEntriesAndTheUpDown) {
  struct Case {
    const char* typed;
    std::int32_t taper;
    std::int16_t upDown;
  };
  // Entries fall to a multiple of 5 and are held to 0..100. The 3 tells truncation from rounding,
  // which would give 5; the up/down holds the taper divided by 5, so 47 gives 45 and 9.
  for (const Case& c : {Case{"47", 45, 9}, Case{"120", 100, 20}, Case{"-5", 0, 0}, Case{"3", 0, 0}}) {
    SCOPED_TRACE(c.typed);
    Panel.TextTaper = c.typed;
    OnTaperEnter();
    EXPECT_EQ(IrWindowParams.IrCutWinTaper, c.taper);
    EXPECT_EQ(Panel.UpDownTaper, c.upDown);
    EXPECT_EQ(Panel.TextTaper, QString::number(c.taper));
    EXPECT_EQ(engine_.window->IrCutWinTaper, c.taper);
  }
  OnTaperUpDown(20);
  EXPECT_EQ(engine_.window->IrCutWinTaper, 100);
  const int calls = engine_.calls;
  lab::UpdatingControls = true;
  OnTaperUpDown(3);
  EXPECT_EQ(engine_.calls, calls);  // code setting the up/down changes nothing
  lab::UpdatingControls = false;
  Panel.TextTaper = "x";
  gui_.Expect(gui::Answer::Ok);
  OnTaperEnter();
  EXPECT_EQ(Panel.TextTaper, "100");
  EXPECT_EQ(engine_.calls, calls);
}

TEST_F(IrWindow, ATaperChangeWhileAutomaticTakesTheAutomaticPairOnceKnown) {
  IrWindowParams.AutoWindow = true;
  IrWindowParams.CutStartMode0 = -0.02;
  IrWindowParams.CutStopMode0 = 0.1;
  // Start and stop for mode 0, then for mode 1, then the taper.
  AutoIrCutWin = {-0.004, 0.03, -0.001, 0.002, 35};
  // Before the first IR result there is no automatic window: the manual pair stays.
  SetIrCutTaper(40);
  EXPECT_FALSE(engine_.window->AutoWindow);
  EXPECT_EQ(engine_.window->CutStartMode0, -0.02);
  EXPECT_EQ(engine_.window->IrCutWinTaper, 40);
  // The call above made the window manual, so automatic has to be set again for the second half.
  IrWindowParams.AutoWindow = true;
  AutoIrCutWinKnown = true;
  SetIrCutTaper(30);
  EXPECT_EQ(engine_.window->CutStartMode0, -0.004);
  EXPECT_EQ(engine_.window->CutStopMode0, 0.03);
  // The label is the length in ms: from -4 to 30 is 34.
  EXPECT_EQ(Panel.LabelIrCutWin, "34");
}

TEST_F(IrWindow, ADragRepeatingTheShownPositionRecomputesNothing) {
  OnUpdateIrCutWindow(0, -0.01f, 0.05f);
  EXPECT_EQ(engine_.calls, 1);
  EXPECT_EQ(Panel.TextIrCutWin[0], "-10");
  OnUpdateIrCutWindow(1, -0.01f, 0.05f);
  EXPECT_EQ(engine_.calls, 1);
  EXPECT_TRUE(IrCutWinDragged);
  // A start later than -2 ms and a stop before +2 ms are taken at those limits.
  OnUpdateIrCutWindow(2, 0.001f, 0.0005f);
  EXPECT_EQ(Panel.TextIrCutWin[0], "-2");
  EXPECT_EQ(Panel.TextIrCutWin[1], "2");
  // Three plots times the two drags that changed something; the repeated position adds no entry.
  EXPECT_EQ(Only("plot").size(), 6u);  // trace 2 of the time view again on each plot, twice
  EXPECT_TRUE(Log.contains("plot1 curve 2 0"));
}

TEST_F(IrWindow, SideLengthsRoundHalfToEven) {
  // 2^-8 s is 187.5 samples exactly.
  for (auto [ref, nr] : {std::pair{0, 188}, std::pair{1, 186}}) {
    // The reference sample is taken off before rounding: 187.5 gives 188, while 187.5 - 1 = 186.5
    // gives 186. Rounding first would give 187.
    IrRefSample = ref;
    ApplyIrCutWindow(-0.0625f, 0.00390625f);  // the start side is 3000 + ref samples
    // The 2 counts the zero point added at each end, which is why the first time lies one sample
    // before the start.
    EXPECT_EQ(lab::IrCutWin.size(), std::size_t(3000 + ref + nr + 2));
    EXPECT_DOUBLE_EQ(lab::IrCutWinTime.front(), -0.0625 - 1 / 48000.0);
  }
}

// The drawn window against the raised-cosine form, with the taper that the engine gets.
TEST_F(IrWindow, TheWindowIsTheTukeyShapeOfTheStoredTaper) {
  for (int taper : {0, 25, 100}) {
    SCOPED_TRACE(taper);
    Panel.TextTaper = QString::number(taper);
    ApplyIrCutWindow(-0.001f, 0.002f);  // NL 48, NR 96
    const auto& w = lab::IrCutWin;
    ASSERT_EQ(w.size(), 146u);
    EXPECT_EQ(engine_.window->IrCutWinTaper, taper);
    EXPECT_EQ(w.front(), 0.0);
    EXPECT_EQ(w.back(), 0.0);
    // Each side has its own ramp length: a taper of 25 gives a = 12 and b = 24 samples. Both ramps
    // reach 1 on their last sample, and with a taper of 0 neither condition below is met, so
    // nothing is divided by zero.
    const double pi = 3.14159265358979, a = 48 * taper / 100.0, b = 96 * taper / 100.0;
    for (int k = 1; k <= 144; ++k) {
      double want = 1.0;
      if (k <= int(a)) want = (std::cos(k * pi / a - pi) + 1) / 2;
      const int j = 144 - k;
      if (j < int(b)) want = (std::cos((j + 1) * pi / b - pi) + 1) / 2;
      ASSERT_NEAR(w[std::size_t(k)], want, 1e-12) << k;
    }
  }
  // A side of zero length with a taper leaves every point at 1.
  audio::Vec v(12, 1.0);
  audio::TukeyWin(v, 0, 10, 50);
  EXPECT_EQ(v, audio::Vec(12, 1.0));
}

TEST_F(IrWindow, TwoClicksOnAutoWinReturnAndHandOverTwice) {
  IrWindowParams.AutoWindow = true;
  ToggleAutoIrCutWindow();
  EXPECT_FALSE(engine_.window->AutoWindow);
  EXPECT_EQ(Panel.AutoWinStatus, 0);
  ToggleAutoIrCutWindow();
  EXPECT_TRUE(engine_.window->AutoWindow);
  EXPECT_EQ(Panel.AutoWinStatus, 1);
  EXPECT_EQ(Only("IrWindowChanged").size(), 2u);
}

}  // namespace
