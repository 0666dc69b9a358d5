// The ZOV panel's correction settings: kind against the channel, the FIR option rules,
// boost, taps and latency limits, the two ranges and the IIR count.

#include "lab/params/correction.h"

#include "fixture.h"
#include "lab/params/bands.h"
#include "lab/results/results.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/page_switch.h"
#include "lab/shell/upload.h"
#include "support/support.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

using namespace lab::params;

namespace {

// Adds the two engine calls the base fake doesn't record. Both values start at -1, which no test
// sends, so a call that never came can't pass for kind 0 or a boost of 0.
class CorrEngine : public FakeEngine {
 public:
  std::int32_t kind = -1;
  double boost = -1;
  // These write to Log directly and leave the base's call counter alone. The entry carries the
  // value, for example "Kind 2", so a comparison of Log checks the order and the argument
  // together.
  void SetCorrectionKind(std::int32_t k) override { Log << QStringLiteral("Kind %1").arg(k), kind = k; }
  void SetMaxBoost(double b) override { Log << QStringLiteral("Boost %1").arg(b), boost = b; }
};

// Puts the recording engine in place of the base fixture's and clears the correction panel, bands
// and plots, which the base SetUp doesn't reset by name. The inherited TearDown sets gAeq to null,
// so the pointer doesn't outlive the engine member.
class CorrectionTest : public ParamsFixture {
 protected:
  void SetUp() override {
    ParamsFixture::SetUp();
    // Must follow the base SetUp, which points gAeq at its own fake. Set earlier, it would be
    // overwritten and kind and boost would go unrecorded.
    gAeq = &engine;
    CorrPanel = {};
    Bands = {};
    CorrPlots = {};
    lab_testing::RecordParamViews();  // again, after the resets above
    // The limit belongs to the taps: 512 taps allow 9.7 ms. A limit left by an earlier test with
    // 256 taps would cut typed latencies to 4.3.
    MaxFirLatency = FirLatencyLimit(512);
    ResetUnusedFilters = 0;
  }
  // Capability 0 (mode 5), 1 (mode 0) or 2 (mode 2).
  void Capability(int c) { LabProgram.InpEqMode(0) = std::uint8_t(c == 0 ? 5 : c == 1 ? 0 : 2); }
  // Drops the plot entries so that a test can compare the engine calls exactly. Table entries
  // would stay in, as only the "plot" prefix is filtered.
  QStringList Engine() const {
    QStringList out;
    for (const QString& s : Log)
      if (!s.startsWith(QLatin1String("plot"))) out << s;
    return out;
  }
  CorrEngine engine;
};

// Kind 0 is FIR, 1 is IIR and 2 is both. Capability 0 takes FIR alone, 1 takes IIR alone, and 2
// takes the IIR and combined kinds tried here. A refused click must show one box and leave the
// setting, the panel and the engine as they were.
TEST_F(CorrectionTest, KindAgainstCapability) {
  struct Case {
    int capability, kind;
    const char* key;  // null: accepted
    const char* title;
  } cases[] = {
      {0, 0, nullptr, ""},          {0, 1, "StrMsgBox_9", "IIR"}, {0, 2, "StrMsgBox_10", "FIR"},
      {1, 0, "StrMsgBox_8", "FIR"}, {1, 1, nullptr, ""},          {1, 2, "StrMsgBox_10", "FIR"},
      {2, 1, nullptr, ""},          {2, 2, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capability << " " << c.kind);
    ResetParamsState();
    CorrPanel = {};
    Capability(c.capability);
    // Starting on another kind matters because a click on the current kind returns without doing
    // anything. Kind 0 starts from 1, the others from 0.
    AeqSettings.CorrectionKind = c.kind == 0 ? 1 : 0;  // start elsewhere
    const CorrPanelView before = CorrPanel;
    const std::size_t boxes = gui_.Boxes().size();
    Log.clear();
    LabelSelCorr_Click(std::int16_t(c.kind));
    if (c.key) {
      ASSERT_EQ(gui_.Boxes().size(), boxes + 1);
      EXPECT_EQ(gui_.Boxes().back().text, GetLangText(c.key));
      EXPECT_EQ(gui_.Boxes().back().title, QString::fromLatin1(c.title));
      EXPECT_EQ(gui_.Boxes().back().icon, gui::Icon::Exclamation);
      EXPECT_NE(AeqSettings.CorrectionKind, c.kind);
      EXPECT_EQ(CorrPanel, before);
      EXPECT_TRUE(Log.isEmpty());
    } else {
      EXPECT_EQ(gui_.Boxes().size(), boxes);
      EXPECT_EQ(AeqSettings.CorrectionKind, c.kind);
      EXPECT_EQ(engine.kind, c.kind);
      EXPECT_EQ(CorrPanel.KindShapes[std::size_t(c.kind)].Fill, kLit);
      EXPECT_EQ(CorrPanel.FrameFir, c.kind != 1);
      EXPECT_EQ(CorrPanel.FrameIir, c.kind != 0);
      // The current kind again does nothing at all.
      Log.clear();
      // Blanking the lamps makes a redraw visible: if the second click drew the panel again, the
      // lamp would be lit instead of off.
      CorrPanel.KindShapes = {};
      LabelSelCorr_Click(std::int16_t(c.kind));
      EXPECT_TRUE(Log.isEmpty());
      EXPECT_EQ(CorrPanel.KindShapes[std::size_t(c.kind)].Fill, kShapeOff);
    }
  }
}

// An IIR corrects no phase, so choosing it hides the phase handles and greys the option, while
// PhaseCorrParams.Enabled keeps the user's choice. Going back to FIR shows that stored choice
// again, but this test expects nothing about the handles coming back.
TEST_F(CorrectionTest, IirHidesPhaseHandlesAndGreysPhaseButKeepsIt) {
  Capability(2);
  ViewState.ShowCorrHandles[1] = -1;
  CorrPanel.ShowStatus[1] = 1;
  LabelSelCorr_Click(1);
  EXPECT_EQ(ViewState.ShowCorrHandles[1], 0);
  EXPECT_EQ(CorrPanel.ShowStatus[1], 0);
  EXPECT_TRUE(PhaseCorrParams.Enabled);
  EXPECT_EQ(CorrPanel.OptionCorr[1], (CheckView{false, false, kGrey}));
  EXPECT_FALSE(CorrPanel.FramePhase);
  ToggleCorrOption(1);  // cannot change under IIR
  EXPECT_TRUE(PhaseCorrParams.Enabled);
  LabelSelCorr_Click(0);
  EXPECT_EQ(CorrPanel.OptionCorr[1], (CheckView{true, true, kLit}));
  EXPECT_TRUE(CorrPanel.FramePhase);
}

// The FIR options are corrected as a side effect of a kind or phase change, and the engine gets
// FirChanged only if that correction altered something. The three parts cover a change with a
// correction, one without, and phase switched back on.
TEST_F(CorrectionTest, FirOptionsNormalisedAndHandedToEngineOnKindAndPhaseChange) {
  Capability(2);
  // Phase off, then minimum phase on: auto latency goes off.
  ToggleCorrOption(1);
  EXPECT_EQ(Engine(), (QStringList{"CorrPhaseChanged"}));
  // Set directly, past the click handlers, to build a pair that may not stand with phase off:
  // minimum phase and automatic latency together. The next kind click has to resolve it, and does
  // so by dropping automatic latency.
  FirParams.MinimumPhase = true;
  FirParams.AutoLatency = true;
  Log.clear();
  LabelSelCorr_Click(2);
  EXPECT_FALSE(FirParams.AutoLatency);
  EXPECT_EQ(Engine(), (QStringList{"Kind 2", "FirChanged"}));
  // Nothing normalised: no FIR call.
  Log.clear();
  LabelSelCorr_Click(0);
  EXPECT_EQ(Engine(), (QStringList{"Kind 0"}));
  // Phase back on keeps both phase members but greys them.
  Log.clear();
  // With phase corrected, the minimum phase choice has no say, so it is shown unticked and grey.
  // The member stays true and comes back into force when phase is switched off again.
  ToggleCorrOption(1);
  EXPECT_TRUE(FirParams.MinimumPhase);
  EXPECT_EQ(CorrPanel.MinPhase, (CheckView{false, false, kGrey}));
  EXPECT_EQ(Engine(), (QStringList{"CorrPhaseChanged"}));
}

// Tries the 2 phase states, 32 flag combinations and 5 clicks, 320 runs in all, so a rule that
// holds only from the usual states is caught. The rules differ with phase on and off, hence the
// branches below.
TEST_F(CorrectionTest, FirInvariantsHoldAfterEveryClickFromEveryState) {
  using Click = void (*)();
  const Click clicks[] = {ToggleMinPhase, ToggleLinearPhase, LabelAutoLatency_Click, ToggleMinLatency,
                          ToggleMinError};
  for (int phase = 0; phase < 2; ++phase)
    for (int bits = 0; bits < 32; ++bits)
      for (Click click : clicks) {
        PhaseCorrParams.Enabled = phase == 1;
        audio::AeqParamFir& f = FirParams;
        // One bit for each flag. For example bits = 5 sets minimum phase and automatic latency, a
        // pair that isn't allowed with phase off, and bits = 24 sets the two minimise flags alone.
        f.MinimumPhase = bits & 1, f.LinearPhase = bits & 2, f.AutoLatency = bits & 4;
        f.MinimizeLatency = bits & 8, f.MinimizeError = bits & 16;
        // Has to run before the copy is taken. It settles forbidden combinations first, so the
        // comparisons below measure the click and not the clean-up of an impossible start.
        RefreshFirOptions();
        const audio::AeqParamFir before = f;
        click();
        SCOPED_TRACE(testing::Message() << phase << " " << bits);
        // With phase off, minimum phase, linear phase and automatic latency exclude one another;
        // having none of them is allowed. With phase on, the two phase choices are locked and no
        // click may alter them.
        if (!phase) {
          EXPECT_LE(int(f.MinimumPhase) + int(f.LinearPhase) + int(f.AutoLatency), 1);
        } else {
          EXPECT_EQ(f.MinimumPhase, before.MinimumPhase);
          EXPECT_EQ(f.LinearPhase, before.LinearPhase);
        }
        // The minimise pair belongs to automatic latency and is locked while that is off. The
        // automatic latency click is left out because it may change the pair when it switches the
        // mode on.
        if (!before.AutoLatency && click != LabelAutoLatency_Click) {
          EXPECT_EQ(f.MinimizeLatency, before.MinimizeLatency);
          EXPECT_EQ(f.MinimizeError, before.MinimizeError);
        }
        // If at least one minimise flag was set, a click on either must leave at least one set.
        // The start with neither is excluded here; the next test covers it.
        if (before.AutoLatency && (click == ToggleMinLatency || click == ToggleMinError) &&
            (before.MinimizeLatency || before.MinimizeError)) {
          EXPECT_TRUE(f.MinimizeLatency || f.MinimizeError);
        }
      }
}

// Clearing the last set flag turns the other one on. From latency alone, a latency click gives
// error alone, while an error click sets both. From neither, a click sets just the flag clicked.
TEST_F(CorrectionTest, MinimiseTable) {
  struct Case {
    bool lat, err, latAfterLat, errAfterLat, latAfterErr, errAfterErr;
  } cases[] = {{true, true, false, true, true, false},
               {true, false, false, true, true, true},
               {false, true, true, true, true, false},
               {false, false, true, false, false, true}};
  for (const Case& c : cases) {
    FirParams.AutoLatency = true;
    FirParams.MinimizeLatency = c.lat, FirParams.MinimizeError = c.err;
    ToggleMinLatency();
    EXPECT_EQ(FirParams.MinimizeLatency, c.latAfterLat);
    EXPECT_EQ(FirParams.MinimizeError, c.errAfterLat);
    // Restores the starting pair, so the second click is judged from the row's state and not from
    // the result of the first.
    FirParams.MinimizeLatency = c.lat, FirParams.MinimizeError = c.err;
    ToggleMinError();
    EXPECT_EQ(FirParams.MinimizeLatency, c.latAfterErr);
    EXPECT_EQ(FirParams.MinimizeError, c.errAfterErr);
  }
}

TEST_F(CorrectionTest, LatencyLimitFromTaps) {
  // The expected limits agree with taps / 48 - 1 to one decimal. 276, 300 and 324 give exactly
  // 4.75, 5.25 and 5.75, and all three are expected to go down, to 4.7, 5.2 and 5.7. A plain
  // round-half-up would fail them.
  const std::pair<int, double> cases[] = {{256, 4.3}, {276, 4.7}, {300, 5.2}, {324, 5.7}, {512, 9.7}};
  for (auto [taps, ms] : cases) EXPECT_DOUBLE_EQ(FirLatencyLimit(taps), ms) << taps;
}

// Taps are held to 256 to 512 and latency to 1 ms up to the limit the taps allow. The box must
// show the value kept, not the one typed, and each entry gives the engine one FirChanged.
TEST_F(CorrectionTest, TypedTapsAndLatency) {
  FirParams.AutoLatency = false;
  struct Case {
    QString taps;
    int want;
  } tapCases[] = {{"100", 256}, {"600", 512}, {"300", 300}};
  for (const Case& c : tapCases) {
    CorrPanel.TextTaps = c.taps;
    Log.clear();
    OnTapsEnter();
    EXPECT_EQ(FirParams.Taps, c.want);
    EXPECT_EQ(CorrPanel.TextTaps, QString::number(c.want));
    EXPECT_EQ(Engine(), (QStringList{"FirChanged"}));
  }
  // 256 taps cut a manual latency above 4.3 ms.
  FirParams.Latency = 8;
  // The box text matches the stored 8 before the taps change, so "4.3" afterwards shows that the
  // taps handler rewrote the latency box too.
  CorrPanel.TextLatency = "8";
  CorrPanel.TextTaps = "256";
  OnTapsEnter();
  EXPECT_DOUBLE_EQ(FirParams.Latency, 4.3);
  EXPECT_EQ(CorrPanel.TextLatency, "4.3");

  // Raises the limit to 9.7 ms again. Left at 256 taps, the typed 20 would end at 4.3.
  CorrPanel.TextTaps = "512";
  OnTapsEnter();
  // Too high goes to the limit, too low to 1.0, and values between keep two decimals: 3.456
  // becomes 3.46.
  const std::pair<QString, double> latencies[] = {{"20", 9.7}, {"0.5", 1.0}, {"3.456", 3.46}};
  for (const auto& [text, ms] : latencies) {
    // Switched on again for each text, because typing a latency is expected to leave the automatic
    // mode each time.
    FirParams.AutoLatency = true;
    CorrPanel.TextLatency = text;
    Log.clear();
    OnLatencyEnter();
    EXPECT_DOUBLE_EQ(FirParams.Latency, ms) << text.toStdString();
    EXPECT_FALSE(FirParams.AutoLatency);
    EXPECT_EQ(Engine(), (QStringList{"FirChanged"}));
  }
}

// Text that isn't a number must not reach the settings: the box gets the stored value back, one
// message appears for each entry and the engine hears nothing. An empty frequency box counts as
// wrong too.
TEST_F(CorrectionTest, NonNumbersKeepTheStoredValueAndCallNothing) {
  FirParams.Taps = 400;
  FirParams.Latency = 3.25;
  IirParams.FilterCount = 7;
  // Boost has no parameter set here; its box is restored from the arrow control's value, so that
  // is what gets a recognisable number.
  CorrPanel.UpDownBoost = 12;
  CorrPanel.TextTaps = CorrPanel.TextLatency = CorrPanel.TextBoost = CorrPanel.TextIirCount = "x";
  CorrPanel.TextFreqMinMax[1] = "";
  OnTapsEnter();
  OnLatencyEnter();
  OnBoostEnter();
  OnIirCountEnter();
  OnFreqEnter(1);
  EXPECT_EQ(CorrPanel.TextTaps, "400");
  EXPECT_EQ(CorrPanel.TextLatency, "3.25");
  EXPECT_EQ(CorrPanel.TextBoost, "12");
  EXPECT_EQ(CorrPanel.TextIirCount, "7");
  EXPECT_EQ(CorrPanel.TextFreqMinMax[1], "8000");
  EXPECT_TRUE(Log.isEmpty());
  ASSERT_EQ(gui_.Boxes().size(), 5u);
  for (const auto& b : gui_.Boxes()) EXPECT_EQ(b.text, GetLangText("StrWrongValue"));
  // The boxes are in the order of the calls above: index 1 is the latency entry and index 4 the
  // frequency.
  EXPECT_EQ(gui_.Boxes()[1].title, GetLangText("StrLatencylc"));
  EXPECT_EQ(gui_.Boxes()[4].title, GetLangText("StrFrequencylc"));
}

// Boost is held to 0 to 30, so 45 gives 30 and -3 gives 0. Setting, engine, arrow control and text
// must agree after each entry.
TEST_F(CorrectionTest, Boost) {
  const std::pair<QString, int> cases[] = {{"45", 30}, {"12", 12}, {"-3", 0}};
  for (const auto& [text, db] : cases) {
    CorrPanel.TextBoost = text;
    OnBoostEnter();
    EXPECT_EQ(AeqSettings.MaxBoost, db);
    EXPECT_EQ(engine.boost, db);
    EXPECT_EQ(CorrPanel.UpDownBoost, db);
    EXPECT_EQ(CorrPanel.TextBoost, QString::number(db));
  }
  // While UpdatingControls is set, a change of the arrow control comes from the program and must
  // not be taken as the user's. The 0 expected is what the "-3" entry left behind.
  lab::UpdatingControls = true;
  OnBoostUpDown(5);
  EXPECT_EQ(AeqSettings.MaxBoost, 0);
  lab::UpdatingControls = false;
  OnBoostUpDown(5);
  EXPECT_EQ(AeqSettings.MaxBoost, 5);
}

// Boxes 0 and 1 are the lower and upper magnitude limits, held to 20 to 20000 Hz. The typed limit
// also stops at the other one, so the pair can't cross: a lower limit of 9000 ends at 8000, and an
// upper limit of 100 at 300.
TEST_F(CorrectionTest, TypedRanges) {
  struct Case {
    int box;
    QString text;
    double lo, hi;
  } cases[] = {{0, "10", 20, 8000}, {0, "9000", 8000, 8000}, {1, "30000", 300, 20000}, {1, "100", 300, 300}};
  for (const Case& c : cases) {
    // Both members and both boxes go back to 300 and 8000 for each row, because the handler
    // changes them and the untyped limit has to start equal in both places.
    MagnCorrParams.MinFreq = 300, MagnCorrParams.MaxFreq = 8000;
    CorrPanel.TextFreqMinMax[0] = "300", CorrPanel.TextFreqMinMax[1] = "8000";
    CorrPanel.TextFreqMinMax[std::size_t(c.box)] = c.text;
    Log.clear();
    OnFreqEnter(std::int16_t(c.box));
    EXPECT_EQ(MagnCorrParams.MinFreq, c.lo) << c.text.toStdString();
    EXPECT_EQ(MagnCorrParams.MaxFreq, c.hi) << c.text.toStdString();
    EXPECT_EQ(CorrPanel.TextFreqMinMax[0], QString::number(c.lo));
    EXPECT_EQ(CorrPanel.TextFreqMinMax[1], QString::number(c.hi));
    EXPECT_FALSE(MagnCorrParams.AutoRange);
    EXPECT_EQ(Engine(), (QStringList{"CorrMagnChanged"}));
  }
}

TEST_F(CorrectionTest, RangeWhileAutomaticTakesTheShownOtherLimitHeldToRange) {
  PhaseCorrParams.AutoRange = true;
  PhaseCorrParams.AutoMinFreq = 0;  // before any result
  PhaseCorrParams.AutoMaxFreq = 0;
  // Off and on again, because it is the switch to automatic that writes the automatic limits into
  // the boxes; setting AutoRange alone leaves the old text there.
  ToggleAutoRange(1);  // off
  ToggleAutoRange(1);  // on: shows the automatic 0s
  EXPECT_EQ(CorrPanel.TextFreqMinMax[2], "0");
  // Box 3 is the upper phase limit. Typing it leaves the automatic range and stores both limits,
  // so the 0 shown in box 2 is taken as well and raised to 20.
  CorrPanel.TextFreqMinMax[3] = "5000";
  OnFreqEnter(3);
  EXPECT_EQ(PhaseCorrParams.MinFreq, 20);  // the untyped 0 is held to the range
  EXPECT_EQ(PhaseCorrParams.MaxFreq, 5000);
  EXPECT_FALSE(PhaseCorrParams.AutoRange);
  EXPECT_EQ(CorrPanel.AutoFreqStatus[1], 0);
}

TEST_F(CorrectionTest, DraggedRangeMovesTheOtherPlots) {
  // Replaces the recorder from SetUp with one that logs plot and curve, as this test is about
  // which plots hear of the drag.
  CorrPlots.SetFocusCorr = [](int p, int c) { Log << QStringLiteral("plot%1 focus %2").arg(p).arg(c); };
  OnSendCorrVal(1, 0, 200, 5000);
  // The range came from plot 1, so plots 0 and 2 are told and plot 1 is not. The engine is told
  // first.
  EXPECT_EQ(Log, (QStringList{"CorrMagnChanged", "plot0 focus 0", "plot2 focus 0"}));
  EXPECT_EQ(CorrPanel.TextFreqMinMax[0], "200");
  EXPECT_EQ(CorrPanel.TextFreqMinMax[1], "5000");
  EXPECT_FALSE(MagnCorrParams.AutoRange);
}

TEST_F(CorrectionTest, IirCount) {
  const std::int32_t limit = lab::GetChannelIirLimit();
  // The 7.5 row needs room for 8. With a smaller limit it would be testing the clamp and not the
  // rounding.
  ASSERT_GT(limit, 8);
  // Counts are held to 1 up to the channel's limit, and halves go to the even number: 7.5 becomes
  // 8 but 6.5 becomes 6.
  const std::pair<QString, int> cases[] = {
      {QString::number(limit + 4), limit}, {"0", 1}, {"7.5", 8}, {"6.5", 6}};
  for (const auto& [text, n] : cases) {
    CorrPanel.TextIirCount = text;
    Log.clear();
    OnIirCountEnter();
    EXPECT_EQ(IirParams.FilterCount, n) << text.toStdString();
    EXPECT_EQ(CorrPanel.UpDownIirCount, n);
    EXPECT_EQ(CorrPanel.TextIirCount, QString::number(n));
    EXPECT_EQ(Engine(), (QStringList{"IirChanged"}));
  }
  // The up arrow past the limit is held there; the engine hears the count.
  Log.clear();
  OnIirUpDown(std::int16_t(limit + 1));
  EXPECT_EQ(CorrPanel.UpDownIirCount, limit);
  EXPECT_EQ(IirParams.FilterCount, limit);
  EXPECT_EQ(Engine(), (QStringList{"IirChanged"}));
  // The reconciliation with an empty box keeps the stored count.
  CorrPanel.TextIirCount.clear();
  IirParams.FilterCount = 5;
  // Unlike the Enter handler, this runs without the user having typed, so an empty box must
  // neither raise a message nor replace the stored 5.
  SetLimitNrIIR();
  EXPECT_EQ(IirParams.FilterCount, 5);
  EXPECT_TRUE(gui_.Boxes().empty());
  // The option twice: as it was, no engine call.
  Log.clear();
  ToggleResetUnusedIir();
  EXPECT_EQ(CorrPanel.ResetUnused.Ticked, true);
  ToggleResetUnusedIir();
  EXPECT_EQ(ResetUnusedFilters, 0);
  EXPECT_TRUE(Engine().isEmpty());
}

// When the device no longer supports the chosen kind, the kind moves to the one it has without
// asking; the click handler would refuse with a box. A kind that still fits stays, and the engine
// then gets no Kind call.
TEST_F(CorrectionTest, DeviceReconciliation) {
  struct Case {
    int capability, from, to;
  } cases[] = {{1, 0, 1}, {0, 1, 0}, {1, 2, 1}, {0, 2, 0}, {2, 2, 2}, {2, 1, 1}};
  for (const Case& c : cases) {
    Capability(c.capability);
    AeqSettings.CorrectionKind = c.from;
    // An emptied box must not overwrite the stored 300 taps when the limits are applied again.
    CorrPanel.TextTaps.clear();  // left without Enter
    FirParams.Taps = 300;
    Log.clear();
    LoadInfoDevice();
    EXPECT_EQ(AeqSettings.CorrectionKind, c.to);
    QStringList want;
    if (c.from != c.to) want << QStringLiteral("Kind %1").arg(c.to);
    // FIR and IIR settings are sent in this order in each row, whether or not the kind moved.
    want << "FirChanged" << "IirChanged";
    QStringList got = Engine();
    // The phase call is taken out because this test makes no statement about when it comes; the
    // order of the rest is still compared.
    got.removeAll("CorrPhaseChanged");
    EXPECT_EQ(got, want) << c.capability << " " << c.from;
    EXPECT_EQ(FirParams.Taps, 300);
  }
  EXPECT_TRUE(gui_.Boxes().empty());
}

TEST_F(CorrectionTest, StartUpShowsKindOneWithMagnitudeOnly) {
  // Stands in for the stored settings file. Returning true reports it as loaded, and the boost of
  // 12.4 must appear as the whole number 12.
  FileHooks.LoadParamTmp = [] {
    StoredAeqMode.CorrectionKind = 1;
    StoredAeqMode.MaxBoostDb = 12.4;
    return true;
  };
  // Comes before CreateAeqParameters because the base SetUp emptied StartHooks, so the
  // correction's own steps have to be there when start-up runs.
  InstallCorrectionStartSteps();
  CreateAeqParameters();
  EXPECT_FALSE(PhaseCorrParams.Enabled);
  EXPECT_TRUE(MagnCorrParams.Enabled);
  EXPECT_EQ(CorrPanel.TextBoost, "12");
  EXPECT_EQ(CorrPanel.KindShapes[1].Fill, kLit);
  EXPECT_FALSE(CorrPanel.OptionCorr[1].Enabled);
  EXPECT_EQ(CorrPanel.TextTaps, "512");
  EXPECT_EQ(CorrPanel.TextFreqMinMax[0], "300");
  EXPECT_EQ(CorrPanel.AutoFreqStatus, (std::array<std::int16_t, 2>{1, 1}));
  EXPECT_TRUE(CorrPanel.FrameIir);
  EXPECT_FALSE(CorrPanel.FrameFir);
}

// A FIR correction whose phase curve came back all zero left its phase out: said once, in
// the user's language, and again only after a correction that kept it.
TEST_F(CorrectionTest, APhaseLeftOutIsSaidOnceAndOnlyForAFirKindWithPhase) {
  InstallFolder = testing_support::BinDir();
  LanguageIndex = 0;
  LoadLabLanguageFile();
  AeqSettings.CorrectionKind = 0;
  PhaseCorrParams.Enabled = true;
  WizardPage = 2;  // the ZOV page
  const auto boxes = [&] { return gui_.Boxes().size(); };
  lab::AeqCorrCurvePhase = {0.0, 1.0, 0.5};
  SayPhaseLeftOut();
  EXPECT_FALSE(PhaseLeftOut());
  EXPECT_EQ(boxes(), 0u);
  // The phase counts as left out when the curve is zero throughout. The earlier curve had non-zero
  // points and gave no message.
  lab::AeqCorrCurvePhase = {0.0, 0.0, 0.0};
  EXPECT_TRUE(PhaseLeftOut());
  // Ended while the IR page is shown: said when the ZOV page opens on it, not before.
  WizardPage = 1;
  SayPhaseLeftOut();
  EXPECT_EQ(boxes(), 0u);
  WizardPage = 2;
  // Makes channel 0 a FIR-only channel, so LoadInfoDevice below keeps kind 0 and the left-out
  // phase still applies.
  Capability(0);
  gui_.Expect(gui::Answer::Ok);
  // The computation the page asked for ends while the box is up: one box.
  gui_.whileShown = [] { SayPhaseLeftOut(); };
  // The counter shows the order: nothing is drawn or said inside the scope, and the draw callback
  // and then the box follow when the PageSwitch is destroyed.
  int drawn = 0;
  {
    // Asked by the page's entry: said once the page is switched and drawn.
    const lab::PageSwitch switching([&] { ++drawn; });
    LoadInfoDevice();
    EXPECT_EQ(boxes(), 0u);
    EXPECT_EQ(drawn, 0);
  }
  EXPECT_EQ(drawn, 1);
  ASSERT_EQ(boxes(), 1u);
  EXPECT_EQ(gui_.Boxes().back().text,
            "The phase correction was left out because it made the response worse: this correction corrects the "
            "magnitude only.");
  SayPhaseLeftOut();  // the next result that leaves it out too
  EXPECT_EQ(boxes(), 1u);
  // An IIR corrects no phase, and PHASE unticked asks for none: nothing was left out.
  AeqSettings.CorrectionKind = 1;
  EXPECT_FALSE(PhaseLeftOut());
  // An IIR result leaves nothing out, so this call also makes the message due again. That is why
  // the later kind 2 result brings a second box.
  SayPhaseLeftOut();
  AeqSettings.CorrectionKind = 2;
  PhaseCorrParams.Enabled = false;
  EXPECT_FALSE(PhaseLeftOut());
  PhaseCorrParams.Enabled = true;
  gui_.Expect(gui::Answer::Ok);
  SayPhaseLeftOut();
  EXPECT_EQ(boxes(), 2u);
  lab::AeqCorrCurvePhase.clear();
  LanguageIndex = 1;
  LoadLabLanguageFile();
  EXPECT_EQ(GetLangText(QStringLiteral("StrPhaseLeftOut")),
            QStringLiteral("相位校正已被省略，因为它使响应变差：此校正只校正幅度。"));
  // The base SetUp reads the language tables once for the whole run, so English has to be put back
  // here or later tests would compare against Chinese texts.
  LanguageIndex = 0;
  LoadLabLanguageFile();
}

// A correction that came out as none (the FIR a bare delay, an IIR without bells) is said
// as none, in the user's language, not as a magnitude correction without its phase.
TEST_F(CorrectionTest, ACorrectionThatCameOutAsNoneIsSaidSo) {
  InstallFolder = testing_support::BinDir();
  LanguageIndex = 0;
  LoadLabLanguageFile();
  WizardPage = 2;
  MagnCorrParams.Enabled = true;
  PhaseCorrParams.Enabled = true;
  lab::AeqCorrCurveMagn = {1.0, 1.0, 1.0};
  lab::AeqCorrCurvePhase = {0.0, 0.0, 0.0};
  const auto boxes = [&] { return gui_.Boxes().size(); };
  // One finished result and the message it must bring. The last two members have defaults, so rows
  // about the ordinary range leave them out.
  struct Case {
    std::int32_t kind;
    std::vector<double> taps;
    std::vector<std::int32_t> bells;
    const char* said;        // nullptr: a correction came out, its phase left out
    double autoTop = 18000;  // the automatic range's top; from 300 Hz
    bool bellsWorse = false;
  };
  // A FIR with a single non-zero tap is a bare delay and counts as no correction; 0.5 and 0.25
  // together count as one. For FIR+IIR a single bell is enough, even beside a bare delay. A range
  // that ends at 300 Hz has its own message for FIR alone, while FIR+IIR gets the general one.
  const Case cases[] = {
      {0, {0.0, 0.0, 1.0, 0.0}, {}, "No correction came out: every correction designed left the response worse than "
                                    "the room's own, so the filter is left flat (a delay only)."},
      {0, {0.0, 0.5, 0.25, 0.0}, {}, nullptr},
      {2, {0.0, 1.0, 0.0}, {}, "No correction came out: every correction designed left the response worse than the "
                               "room's own, so the filter is left flat (a delay only)."},
      {2, {0.0, 1.0, 0.0}, {80}, nullptr},
      {1, {}, {}, "No correction came out: under the Max Boost set, nothing was left to correct."},
      // Every set of bells fitted was worse than the room.
      {1, {}, {}, "No correction came out: every set of filters fitted left the response worse than the room's own, "
                  "so no filter is set.", 18000, true},
      // A subwoofer's range, below where the FIR alone starts.
      {0, {0.0, 1.0, 0.0}, {},
       "No correction came out: the loudspeaker's range ends below the lowest frequency the FIR corrects alone, so "
       "the filter is left flat (a delay only). IIR or FIR+IIR corrects it with filters.",
       300},
      {2, {0.0, 1.0, 0.0}, {},
       "No correction came out: every correction designed left the response worse than the room's own, so the filter "
       "is left flat (a delay only).",
       300},
  };
  for (const Case& c : cases) {
    AeqSettings.CorrectionKind = c.kind;
    // The automatic limits count only with AutoRange on, so autoTop would have no effect without
    // this.
    MagnCorrParams.AutoRange = true;
    MagnCorrParams.AutoMinFreq = 300;
    MagnCorrParams.AutoMaxFreq = c.autoTop;
    AeqFirTaps = c.taps;
    AeqIirFreq = c.bells;
    AeqBellsWorseThanRoom = c.bellsWorse;
    const std::size_t before = boxes();
    gui_.Expect(gui::Answer::Ok);
    SayPhaseLeftOut();
    ASSERT_EQ(boxes(), before + 1) << c.kind;
    EXPECT_EQ(gui_.Boxes().back().text,
              c.said ? c.said
                     : "The phase correction was left out because it made the response worse: this correction "
                       "corrects the magnitude only.");
    SayPhaseLeftOut();  // the same again: said once
    EXPECT_EQ(boxes(), before + 1);
    // Another result in between: the next says it again.
    AeqSettings.CorrectionKind = 0;
    AeqFirTaps = {0.5, 0.5};
    PhaseCorrParams.Enabled = false;
    SayPhaseLeftOut();
    PhaseCorrParams.Enabled = true;
  }
  LanguageIndex = 1;
  LoadLabLanguageFile();
  EXPECT_EQ(GetLangText(QStringLiteral("StrCorrectionNoneBoost")),
            QStringLiteral("未得出任何校正：在所设的最大提升之下，已没有可校正之处。"));
  EXPECT_EQ(GetLangText(QStringLiteral("StrCorrectionNoneBells")),
            QStringLiteral("未得出任何校正：所拟合的每组滤波器都使响应比房间本身更差，因此未设置任何滤波器。"));
  LanguageIndex = 0;
  LoadLabLanguageFile();
  // These results are globals that outlive the test, so they are emptied for whatever runs next.
  lab::AeqCorrCurveMagn.clear();
  lab::AeqCorrCurvePhase.clear();
  AeqFirTaps.clear();
  AeqIirFreq.clear();
  AeqBellsWorseThanRoom = false;
}

}  // namespace
