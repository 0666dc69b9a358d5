/*
 * Runs CreateAeqParameters, which builds the live editor objects from stored settings and hands
 * the engine one parameter set. A reader in FileHooks that answers true lets its object take the
 * staged values; a false answer or a value that does not fit leaves that object at its defaults.
 * The engine's set is checked apart from the editor objects, because the two differ at this point.
 * The last test makes a later step throw, which must end in a message box and not in a crash.
 */
#include <cmath>
#include <stdexcept>

#include "fixture.h"
#include "lab/shell/plot_tables.h"

using namespace lab::params;

namespace {

using Startup = ParamsFixture;

TEST_F(Startup, AnEmptyTmpGivesTheDefaultsAndOneHandOverOfTheStartUpCopies) {
  CreateAeqParameters();
  // Asserted, not just expected, because the set is dereferenced two lines below.
  ASSERT_EQ(engine_.setParameters, 1);
  EXPECT_EQ(engine_.calls, 1);  // no editor object reaches the engine
  const audio::AeqParamSet& s = *engine_.set;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // The engine's copy and the editor's differ on purpose in these checks: filters are enabled in
    // the set but not in the editor.
    EXPECT_TRUE(s.Target.Peq[i].Enabled);
    EXPECT_EQ(s.Target.Peq[i].Freq, OctaveBandFreqs[i]);
    EXPECT_TRUE(s.PostEq.Peq[i].Enabled);
    // The post filters of the engine's set run from 100 to 1900 Hz in steps of 200, while the
    // editor shows octave bands for the same filters.
    EXPECT_EQ(s.PostEq.Peq[i].Freq, 100 + 200 * i);
    EXPECT_FALSE(TargetPeqFilters[i].Enabled);
    EXPECT_EQ(TargetPeqFilters[i].Freq, OctaveBandFreqs[i]);
    EXPECT_EQ(TargetPeqFilters[i].Q, 0.5);
    EXPECT_FALSE(PostPeqFilters[i].Enabled);
    EXPECT_EQ(PostPeqFilters[i].Freq, OctaveBandFreqs[i]);
  }
  EXPECT_EQ(s.Target.SegStarts, std::vector<double>{-1.0});
  EXPECT_EQ(s.SmoothMagn.BandStops, std::vector<double>{24000.0});
  EXPECT_TRUE(IrWindowParams.AutoWindow);
  EXPECT_EQ(IrWindowParams.IrCutWinTaper, 25);
  EXPECT_EQ(FirParams.Taps, 512);
  EXPECT_EQ(FirParams.FirFixedValue, 18000.0);
  EXPECT_EQ(IirParams.FilterCount, 10);
  EXPECT_EQ(AeqSettings.MaxBoost, 20.0);
  EXPECT_EQ(ViewState.PlotCountIndex, 2);
  EXPECT_EQ(ViewState.ModelType, 7);
  EXPECT_EQ(lab::IrTime, std::vector<double>{0.0});
  // The smoothing tables start with their default row, the filter tables empty.
  EXPECT_TRUE(Log.contains("magn add 0 0|24000|OFF"));
  EXPECT_TRUE(Log.contains("phase add 0 0|24000|OFF"));
  EXPECT_TRUE(Only("eq add").isEmpty());
  EXPECT_EQ(Panel.TargetPresetCaption, "FLAT");
  EXPECT_EQ(Panel.TextTargetLevel, "0");
  // A level of 0 stands at position 100 of the up/down, not at 0.
  EXPECT_EQ(Panel.UpDownTargetLevel, 100);
  EXPECT_TRUE(gui_.Boxes().empty());
}

// One reader at a time answers with stored values; its object takes them, the others
// keep their defaults.
TEST_F(Startup, EachReaderRestoresOnlyItsOwnObject) {
  struct Case {
    const char* name;
    // A pointer to a member, so that one loop can replace a different hook for each case.
    std::function<bool()> ParamFileHooks::*reader;
    std::function<void()> stage;
    std::function<bool()> restored;
  };
  // Most checks pair a restored value with a neighbouring object that must still hold its default,
  // which would catch a reader that fills the wrong one. In the Device case the staged handle
  // flags are not restored: the first one is 0 afterwards.
  const Case cases[] = {
      {"Device", &ParamFileHooks::LoadDeviceTmp, [] { ViewState.PlotCountIndex = 1, ViewState.ModelType = 3, ViewState.ShowCorrHandles = {1, 1}; },
       [] { return ViewState.PlotCountIndex == 1 && ViewState.ModelType == 3 && ViewState.ShowCorrHandles[0] == 0; }},
      {"Peq", &ParamFileHooks::LoadPeqTmp,
       [] {
         StoredTargetFilters[3] = {-1, 0, 777.0, 4.5, 2.0};
         StoredTarget.TargetLevelDb = 6.5;
         StoredTargetSegStart = {100, 200};
         StoredTargetSegStop = {150, 300};
         StoredTargetSegSlope = {3, -3};
       },
       [] {
         // The post filters were not read, so index 3 still has its octave frequency of 250.
         return TargetPeqFilters[3].Freq == 777.0 && TargetPeqFilters[3].Enabled && TargetParams.TargetLevel == 6.5 &&
                TargetParams.SegStarts == std::vector<double>{100, 200} && PostPeqFilters[3].Freq == 250;
       }},
      {"PostPeq", &ParamFileHooks::LoadPostPeqTmp, [] { StoredPostFilters[1] = {-1, 0, 555.0, -3.0, 1.5}; },
       [] { return PostPeqFilters[1].Freq == 555.0 && TargetPeqFilters[1].Freq == 63; }},
      {"SmoothMagn", &ParamFileHooks::LoadSmoothMagnTmp,
       [] { StoredSmoothMagnStart = {20}, StoredSmoothMagnStop = {2000}, StoredSmoothMagnValue = {0.333}; },
       [] { return SmoothMagnParams.BandWidths == std::vector<double>{0.333} && SmoothPhaseParams.BandStops[0] == 24000; }},
      {"SmoothPhase", &ParamFileHooks::LoadSmoothPhaseTmp,
       [] { StoredSmoothPhaseStart = {20}, StoredSmoothPhaseStop = {900}, StoredSmoothPhaseValue = {1}; },
       [] { return SmoothPhaseParams.BandStops == std::vector<double>{900} && SmoothMagnParams.BandStops[0] == 24000; }},
      {"IrCut", &ParamFileHooks::LoadIrCutParamTmp,
       [] { StoredIrWindow = {0, -0.03, 0.2, -0.5, 0.5, -0.004, 0.006, 1, 1, 37.6, 9}; },
       [] {
         // The taper of 37.6 is rounded to 38. The automatic start stays at its default of -0.02,
         // a number the staged record does not contain, so start-up does not take that value from
         // the file.
         return !IrWindowParams.AutoWindow && IrWindowParams.CutStopMode0 == 0.2 && IrWindowParams.CutStartMode1 == -0.004 &&
                IrWindowParams.IrCutWinTaper == 38 && IrWindowParams.AutoStartMode0 == -0.02;
       }},
      {"MagnCorr", &ParamFileHooks::LoadMagnCorrTmp, [] { StoredMagnCorr.MinFreqHz = 123, StoredMagnCorr.BandsOn = -1; },
       [] { return MagnCorrParams.MinFreq == 123 && MagnCorrParams.AutoBands && PhaseCorrParams.MinFreq == 300; }},
      {"PhaseCorr", &ParamFileHooks::LoadPhaseCorrTmp, [] { StoredPhaseCorr.MaxFreqHz = 999; },
       [] { return PhaseCorrParams.MaxFreq == 999 && MagnCorrParams.MaxFreq == 8000; }},
      {"AeqFir", &ParamFileHooks::LoadAeqFirTmp, [] { StoredFirOptions.Taps = 384, StoredFirOptions.AutoLatency = 0; },
       [] { return FirParams.Taps == 384 && !FirParams.AutoLatency && FirParams.FirFixedValue == 18000.0; }},
      {"AeqIir", &ParamFileHooks::LoadAeqIirTmp, [] { StoredIirOptions.FilterCount = 20; },
       [] { return IirParams.FilterCount == 20; }},
      {"Param", &ParamFileHooks::LoadParamTmp, [] { StoredAeqMode = {1, 2, 12.0}; },
       [] { return AeqSettings.AeqMode == 1 && AeqSettings.CorrectionKind == 2 && AeqSettings.MaxBoost == 12.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called by hand, since the framework runs it once per test and not once per case.
    SetUp();
    c.stage();
    FileHooks.*c.reader = [] { return true; };
    CreateAeqParameters();
    EXPECT_TRUE(c.restored());
    EXPECT_EQ(engine_.setParameters, 1);
    // A fresh engine sets the count of hand-overs back to zero for the next run.
    engine_ = FakeEngine{};
    // A reader answering false (missing file, another tag) gives the defaults.
    SetUp();
    c.stage();
    FileHooks.*c.reader = [] { return false; };
    CreateAeqParameters();
    // The same values are staged as before; only the answer of the reader differs, so they must be
    // ignored.
    EXPECT_FALSE(c.restored());
    engine_ = FakeEngine{};
  }
}

// A staged value that does not fit counts as a missing file; the others are restored and
// the engine still gets its start-up set.
TEST_F(Startup, AStagedValueThatDoesNotFitGivesTheDefaultsOfItsObjectOnly) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::function<bool()> defaulted;
  };
  // One bad value rejects its whole object: a segment LastRow of 40 also loses the valid level of
  // 3. Unlike loading into the editor, which raises 10 taps to 256, start-up does not pull 100
  // taps to a limit but falls back to the default of 512.
  const Case cases[] = {
      {"unequal smoothing arrays", [] { StoredSmoothMagnStop = {1, 2}; }, [] { return SmoothMagnParams.BandStops == std::vector<double>{24000}; }},
      {"segment LastRow above MaxRow", [] { StoredTargetSegments.LastRow = 40; }, [] { return TargetParams.TargetLevel == 0; }},
      {"non-finite level", [] { StoredTarget.TargetLevelDb = std::nan(""); }, [] { return TargetParams.TargetLevel == 0; }},
      {"plot count 5", [] { ViewState.PlotCountIndex = 5; }, [] { return ViewState.PlotCountIndex == 2; }},
      {"taps 100", [] { StoredFirOptions.Taps = 100; }, [] { return FirParams.Taps == 512; }},
      {"mode 3", [] { StoredAeqMode.AeqMode = 3; }, [] { return AeqSettings.AeqMode == 0 && AeqSettings.MaxBoost == 20; }},
      {"taper 400", [] { StoredIrWindow.TaperPercent = 400; }, [] { return IrWindowParams.IrCutWinTaper == 25; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    engine_ = FakeEngine{};
    // Values that fit and differ from the defaults, so that a default seen later can only come
    // from the spoiled value.
    StoredTarget.TargetLevelDb = 3;
    StoredTargetSegStart = {100};
    StoredTargetSegStop = {200};
    StoredTargetSegSlope = {1};
    StoredSmoothMagnStart = {10};
    StoredSmoothMagnStop = {20};
    StoredSmoothMagnValue = {1};
    StoredAeqMode = {1, 0, 10};
    StoredFirOptions.Taps = 256;
    StoredIrWindow.TaperPercent = 50;
    StoredIirOptions.FilterCount = 7;
    ViewState.PlotCountIndex = 0;
    c.spoil();
    // These readers all answer true together, so the spoiled object is rejected while its
    // neighbours are being restored.
    for (auto r : {&ParamFileHooks::LoadDeviceTmp, &ParamFileHooks::LoadPeqTmp, &ParamFileHooks::LoadSmoothMagnTmp,
                   &ParamFileHooks::LoadIrCutParamTmp, &ParamFileHooks::LoadAeqFirTmp, &ParamFileHooks::LoadAeqIirTmp,
                   &ParamFileHooks::LoadParamTmp})
      FileHooks.*r = [] { return true; };
    CreateAeqParameters();
    EXPECT_TRUE(c.defaulted());
    // 7 is the staged count; the default would be 10.
    EXPECT_EQ(IirParams.FilterCount, 7);  // an untouched object is restored
    EXPECT_EQ(engine_.setParameters, 1);
    // The fallback is silent at start-up, whereas loading into the editor reports a misfit in a
    // box.
    EXPECT_TRUE(gui_.Boxes().empty());
  }
}

TEST_F(Startup, IirKindTurnsThePhaseCorrectionOffInTheEditorSetOnly) {
  // Mode 0, kind 1 and a boost of 20.
  StoredAeqMode = {0, 1, 20};
  FileHooks.LoadParamTmp = [] { return true; };
  CreateAeqParameters();
  EXPECT_FALSE(PhaseCorrParams.Enabled);
  EXPECT_TRUE(MagnCorrParams.Enabled);
  // The engine received its start-up copy, which does not follow the stored kind, so the phase
  // correction is still on there.
  EXPECT_TRUE(engine_.set->CorrPhase.Enabled);
}

TEST_F(Startup, AnErrorNamesItsStepAndStopsTheLaterSteps) {
  // Any standard exception would do; its text has to appear in the box next to the number of the
  // step, 20.
  StartHooks.FillCorrectionGrids = [] { throw std::out_of_range("index 12"); };
  bool later = false;
  // Records whether a step after the failing one still runs.
  StartHooks.PageSetupSecondHalf = [&] { later = true; };
  gui_.Expect(gui::Answer::Ok);
  CreateAeqParameters();
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_TRUE(gui_.Boxes()[0].text.contains("20")) << gui_.Boxes()[0].text.toStdString();
  EXPECT_TRUE(gui_.Boxes()[0].text.contains("index 12"));
  EXPECT_EQ(engine_.setParameters, 1);  // step 19 came before
  EXPECT_FALSE(later);
  // The flag must be released even when a step throws. Left set, it would make handlers such as
  // the taper up/down ignore the user.
  EXPECT_FALSE(lab::UpdatingControls);
}

}  // namespace
