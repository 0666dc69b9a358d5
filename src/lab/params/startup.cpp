// The editor's start-up: both parameter sets built, the editor set restored from the
// state files (a reader answers through FileHooks), the start-up set handed to the engine
// once, then the editors fill their controls.

#include <cmath>
#include <stdexcept>

#include "lab/params/capability.h"
#include "lab/params/editors.h"
#include "lab/params/stored_fit.h"
#include "lab/params/engine.h"
#include "lab/params/number.h"
#include "lab/params/state.h"
#include "lab/plots/plot_model.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_state.h"
#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace lab::params {

// Run reaches these steps through hook::Need: the first page half at step 2, the control fills at
// step 20 and the second page half at step 21.
StartSteps StartHooks;
// Set by steps 6 and 7, and true only when the reader answered true and every check on the staging
// values passed. ResetParamsState clears both.
bool TargetStateRestored = false, PostStateRestored = false;

namespace {

// A copy of the set built for the engine, written at step 19 only. It is a separate object from
// AeqSettings, so edits made there do not show up here.
audio::AeqParamSet g_startup;

// An empty std::function tests false, so a reader that is not installed counts as a failed read.
// Calling it without the test would throw std::bad_function_call.
bool Read(const std::function<bool()>& reader) { return reader && reader(); }

// The record keeps Enabled as a 16-bit boolean with -1 for true, hence the comparison with zero.
// Values are copied unchecked; callers run FiltersFit over the whole array first.
void Filter(audio::AeqParamPeq& p, const PeqFilterRecord& r) {
  p.Enabled = r.Enabled != 0;
  p.FilterType = r.FilterType;
  p.Freq = r.FrequencyHz;
  p.Gain = r.GainDb;
  p.Q = r.Q;
}

// Steps 8 and 9: one smoothing pair.
void RestoreSmoothing(const std::function<bool()>& reader, const std::vector<double>& s0, const std::vector<double>& s1,
                      const std::vector<double>& s2, GridRowList& storedRows, std::vector<double>& a0,
                      std::vector<double>& a1, std::vector<double>& a2, audio::AeqParamSmoothing& startup,
                      audio::AeqParamSmoothing& editor) {
  // The reader has to come first: s0, s1, s2 and storedRows refer to the staging globals it fills,
  // and the checks must see the new values. The limit passed for the arrays is 31 entries, for
  // rows 0 to 30.
  if (Read(reader) && ArraysFit(s0, s1, s2, std::size_t(kSmoothMaxRow) + 1) && ListFits(storedRows)) {
    a0 = s0;
    a1 = s1;
    a2 = s2;
  } else {
    // The fallback is a single band from 0 to 24000 with width 0, the same as ResetModel gives.
    // LastRow -1 marks the staging list as having no rows in use, even if a rejected read put some
    // there.
    a0 = {0.0};
    a1 = {24000.0};
    a2 = {0.0};
    storedRows.LastRow = -1;
  }
  // Both sets take the arrays just chosen, so the engine and the editor start with equal
  // smoothing.
  for (audio::AeqParamSmoothing* s : {&startup, &editor}) {
    s->SetBandStarts(a0);
    s->SetBandStops(a1);
    s->SetBandWidths(a2);
  }
}

// Steps 13 and 14.
void RestoreCorrection(const std::function<bool()>& reader, const CorrectionRecord& stored, GridRowList& storedRows,
                       audio::AeqParamCorrection& startup, audio::AeqParamCorrection& editor) {
  // One record feeds both sets, and a failed check on either the record or its rows rejects the
  // two together.
  if (Read(reader) && CorrectionFits(stored, storedRows)) {
    Correction(startup, stored);
    Correction(editor, stored);
  } else {
    // A default record goes through the same conversion as a stored one: correction active,
    // automatic range, bands off, 300 to 8000 Hz.
    Correction(startup, CorrectionRecord{});
    Correction(editor, CorrectionRecord{});
    storedRows.LastRow = -1;
  }
}

// Step 3: no results, one neutral tap and band, one flat target segment.
void ClearResults() {
  // The arrays below keep one element each instead of becoming empty. The segment values last only
  // until step 10, where SetTargets replaces them.
  ZeroResultArrays();
  AeqFirTaps.assign(1, 0.0);
  AeqIirFreq.assign(1, 0);
  AeqIirGainCode.assign(1, 0);
  AeqIirQCode.assign(1, 0);
  TargetSegStart = {0.0};
  TargetSegStop = {0.0};
  TargetSegSlope = {0.0};
}

// Step 5: the plots' view as stored, or the device's model with all plots.
void RestoreView() {
  // A plot count index outside 0..2 discards the stored model type too, so the view is taken whole
  // or not at all. PageSetupSecondHalf later passes this index to LoadnPlot.
  if (!Read(FileHooks.LoadDeviceTmp) || ViewState.PlotCountIndex < 0 || ViewState.PlotCountIndex > 2) {
    ViewState.ModelType = std::int16_t(LabDevice.ModelType);
    ViewState.PlotCountIndex = 2;
  }
  ViewState.ShowCorrHandles = {0, 0};
}

using TenFilters = std::array<audio::AeqParamPeq, 10>;

// Step 6: the target's filters as stored, or the octave bands (on in the start-up set);
// true when the stored target was taken.
bool RestoreTargetFilters(TenFilters& startTarget, TenFilters& editTarget) {
  // All or nothing: one bad filter, list, level, kind or segment array drops the whole stored
  // target. The read stands first because the later terms test what it staged. Segment arrays are
  // checked against 40 entries, for rows 0 to 39.
  const bool targetRestored = TargetStateRestored = Read(FileHooks.LoadPeqTmp) && FiltersFit(StoredTargetFilters) &&
                              ListFits(StoredTargetSegments) && ListFits(StoredTargetEqBands) &&
                              Finite(StoredTarget.TargetLevelDb) && StoredTarget.TargetKind >= 0 &&
                              StoredTarget.TargetKind <= 2 &&
                              ArraysFit(StoredTargetSegStart, StoredTargetSegStop, StoredTargetSegSlope,
                                        std::size_t(kTargetSegMaxRow) + 1);
  for (std::size_t i = 0; i < 10; ++i) {
    if (targetRestored) {
      Filter(startTarget[i], StoredTargetFilters[i]);
      Filter(editTarget[i], StoredTargetFilters[i]);
    } else {
      // Without a stored target both sets get the same octave frequencies with gain 0 and Q 0.5.
      // Only the Enabled flag differs: off in the editor's set, on in the start-up set.
      editTarget[i] = {false, 0, OctaveBandFreqs[i], 0.0, 0.5};
      startTarget[i] = editTarget[i];
      startTarget[i].Enabled = true;
    }
  }
  // A read can succeed and still fail the checks, so both staging lists are marked empty here to
  // match the default filters.
  if (!targetRestored) {
    StoredTargetSegments.LastRow = -1;
    StoredTargetEqBands.LastRow = -1;
  }
  return targetRestored;
}

// Step 7: the post-EQ's filters as stored, or their first places.
void RestorePostFilters(TenFilters& startPost, TenFilters& editPost) {
  // Independent of step 6: the target can fall back to defaults while the post-EQ is restored, and
  // the other way round.
  const bool postRestored = PostStateRestored = Read(FileHooks.LoadPostPeqTmp) && FiltersFit(StoredPostFilters) && ListFits(StoredPostEqBands);
  for (std::size_t i = 0; i < 10; ++i) {
    if (postRestored) {
      Filter(startPost[i], StoredPostFilters[i]);
      Filter(editPost[i], StoredPostFilters[i]);
    } else {
      // Here the two sets differ in frequency as well as in Enabled. The editor gets the octave
      // bands, switched off; the start-up set gets 100, 300, 500 and so on up to 1900 Hz for i =
      // 9, switched on with gain 0.
      editPost[i] = {false, 0, OctaveBandFreqs[i], 0.0, 0.5};
      startPost[i] = {true, 0, 100.0 + 200.0 * double(i), 0.0, 0.5};
    }
  }
  if (!postRestored) StoredPostEqBands.LastRow = -1;
}

// Step 10: both sets' targets: level, kind, segments and each set's own filters.
void SetTargets(bool targetRestored, audio::AeqParamSet& startup, audio::AeqParamSet& editor,
                const TenFilters& startTarget, const TenFilters& editTarget) {
  // Uses the verdict of step 6 instead of reading again, so filters and segments come from the
  // same source. The entry -1, 0, 0 stands for a target without segments.
  if (targetRestored) {
    TargetSegStart = StoredTargetSegStart;
    TargetSegStop = StoredTargetSegStop;
    TargetSegSlope = StoredTargetSegSlope;
  } else {
    TargetSegStart = {-1.0};
    TargetSegStop = {0.0};
    TargetSegSlope = {0.0};
  }
  for (audio::AeqParamTarget* t : {&startup.Target, &editor.Target}) {
    t->Enabled = true;
    t->TargetLevel = targetRestored ? StoredTarget.TargetLevelDb : 0.0;
    t->BaseKind = targetRestored ? StoredTarget.TargetKind : 0;
    t->SetSegStarts(TargetSegStart);
    t->SetSegStops(TargetSegStop);
    t->SetSegSlopes(TargetSegSlope);
    // The address tells which set is being filled. The filters cannot be shared, because the
    // defaults of step 6 enable them in the start-up set only.
    const auto& own = t == &startup.Target ? startTarget : editTarget;
    for (int i = 0; i < 10; ++i) t->AddPeq(i) = own[std::size_t(i)];
  }
}

// Step 12: the IR window as stored, or the defaults.
void RestoreIrWindow(audio::AeqParamSet& startup, audio::AeqParamSet& editor) {
  const IrWindowRecord& w = StoredIrWindow;
  // The taper is limited to 0..100 before it is rounded, which also keeps the cast to a 32-bit
  // integer in range. One non-finite cut value rejects the whole window.
  const bool windowRestored = Read(FileHooks.LoadIrCutParamTmp) && Finite(w.CutStart0) && Finite(w.CutStop0) &&
                              Finite(w.CutStart1) && Finite(w.CutStop1) && Finite(w.TaperPercent) &&
                              w.TaperPercent >= 0 && w.TaperPercent <= 100;
  for (audio::AeqParamIrWindow* p : {&startup.IrWindow, &editor.IrWindow}) {
    if (windowRestored) {
      p->AutoWindow = w.AutoWindow != 0;
      p->CutStartMode0 = w.CutStart0;
      p->CutStopMode0 = w.CutStop0;
      p->CutStartMode1 = w.CutStart1;
      p->CutStopMode1 = w.CutStop1;
      p->IrCutWinTaper = std::int32_t(RoundEven(w.TaperPercent));
    } else {
      // The defaults are read from a fresh object and written out even here, because the editor's
      // set began as a copy of AeqSettings and may hold other values.
      const audio::AeqParamIrWindow d;
      p->AutoWindow = d.AutoWindow;
      p->CutStartMode0 = d.CutStartMode0;
      p->CutStopMode0 = d.CutStopMode0;
      p->CutStartMode1 = d.CutStartMode1;
      p->CutStopMode1 = d.CutStopMode1;
      p->IrCutWinTaper = d.IrCutWinTaper;
    }
  }
  // The LISTEN window is reset whether or not a stored window was taken.
  ListenIrWindowParams = audio::AeqParamIrWindow{};
}

// Step 15: the FIR's options as stored, or the defaults.
void RestoreFirOptions(audio::AeqParamSet& startup, audio::AeqParamSet& editor) {
  const FirOptionsRecord& f = StoredFirOptions;
  // Taps may be 256 to 512 inclusive; a count outside that, or a latency that is not finite, drops
  // the stored flags as well.
  const bool firRestored = Read(FileHooks.LoadAeqFirTmp) && f.Taps >= 256 && f.Taps <= 512 && Finite(f.LatencyMs);
  for (audio::AeqParamFir* p : {&startup.Fir, &editor.Fir}) {
    *p = audio::AeqParamFir{};
    // Set on both paths, since the stored record has no field for it and the line above has just
    // reset the object.
    p->FirFixedValue = 18000.0;
    if (firRestored) {
      p->Taps = f.Taps;
      p->Latency = f.LatencyMs;
      p->MinimumPhase = f.MinimumPhase != 0;
      p->LinearPhase = f.LinearPhase != 0;
      p->AutoLatency = f.AutoLatency != 0;
      p->MinimizeLatency = f.MinimizeLatency != 0;
      p->MinimizeError = f.MinimizeError != 0;
    }
  }
}

// Step 16: the IIR's options as stored, or the defaults.
void RestoreIirOptions(audio::AeqParamSet& startup, audio::AeqParamSet& editor) {
  const IirOptionsRecord& ii = StoredIirOptions;
  // At least one filter and at most kMaxIirBands are accepted, together with a positive sample
  // rate and finite gain limits.
  const bool iirRestored = Read(FileHooks.LoadAeqIirTmp) && ii.SampleRate > 0 && ii.FilterCount >= 1 &&
                           ii.FilterCount <= audio::kMaxIirBands && Finite(ii.MaxGainDb) && Finite(ii.MinGainDb);
  // Cleared only when the options fall back to defaults; after a successful restore the value is
  // left as it stands.
  if (!iirRestored) ResetUnusedFilters = 0;
  for (audio::AeqParamIir* p : {&startup.Iir, &editor.Iir}) {
    *p = audio::AeqParamIir{};
    if (iirRestored) {
      p->SampleRate = ii.SampleRate;
      p->FilterCount = ii.FilterCount;
      p->MaxGain = ii.MaxGainDb;
      p->MinGain = ii.MinGainDb;
    }
  }
}

// Step 17: the mode, the correction's kind and the boost limit as stored, or the defaults.
void RestoreModeAndBoost(audio::AeqParamSet& startup, audio::AeqParamSet& editor) {
  const AeqModeRecord& m = StoredAeqMode;
  // The three settings stand or fall together: a stored mode of 2, for example, also brings back
  // correction kind 0 and a boost limit of 20.
  const bool settingsRestored = Read(FileHooks.LoadParamTmp) && m.AeqMode >= 0 && m.AeqMode <= 1 &&
                                m.CorrectionKind >= 0 && m.CorrectionKind <= 2 && Finite(m.MaxBoostDb);
  for (audio::AeqParamSet* s : {&startup, &editor}) {
    s->AeqMode = settingsRestored ? m.AeqMode : 0;
    s->CorrectionKind = settingsRestored ? m.CorrectionKind : 0;
    s->MaxBoost = settingsRestored ? m.MaxBoostDb : 20.0;
  }
}

// Step 20: the editors' controls from the editor's set.
void FillEditors() {
  // Must run after step 18, because the editor's names such as PhaseCorrParams refer into
  // AeqSettings and would otherwise show the old set.
  FillTargetEditor();
  FillPostEditor();
  FillSmoothingEditors();
  hook::Need(StartHooks.FillCorrectionGrids)();
  // The flag is raised only around the call that needs it. If the call throws, the line that
  // lowers it is skipped, and CreateAeqParameters lowers it instead.
  lab::UpdatingControls = true;
  hook::Need(StartHooks.ShowModeAndBoost)();
  lab::UpdatingControls = false;
  // IIR alone has no phase correction: the editor's set follows, the engine's copy keeps
  // what was stored.
  if (AeqSettings.CorrectionKind == 1 && PhaseCorrParams.Enabled) {
    PhaseCorrParams.Enabled = false;
    MagnCorrParams.Enabled = true;
  }
  hook::Need(StartHooks.ShowCorrectionKind)();
  ShowStartIrWindow();
  ShowStartTargetLevel();
  // The current filter goes back to the first one before its panel is laid out; the post-EQ does
  // the same below.
  CurrentTargetPeq = 0;
  LayoutTargetPanel();
  CurrentPostPeq = 0;
  LayoutPostPanel();
  hook::Need(StartHooks.ShowFirAndRanges)();
  lab::UpdatingControls = true;
  hook::Need(StartHooks.ShowIirOptions)();
  lab::UpdatingControls = false;
}

// The steps in order; `step` names the one under way for the failure message.
void Run(int& step) {
  // Each number is set before its work begins, so after an exception the caller's variable names
  // the step that failed. Number 1 is the caller's starting value.
  step = 2;
  hook::Need(StartHooks.PageSetupFirstHalf)();
  step = 3;
  ClearResults();

  step = 4;
  ShowChannelCapability(LabChannel);

  step = 5;
  RestoreView();

  audio::AeqParamSet startup;
  // The editor's set starts from AeqSettings so that members no step writes keep their values,
  // while the start-up set begins from defaults. Working on a copy leaves AeqSettings untouched if
  // a step before 18 throws.
  audio::AeqParamSet editor = AeqSettings;

  step = 6;
  TenFilters startTarget{}, editTarget{};
  const bool targetRestored = RestoreTargetFilters(startTarget, editTarget);

  step = 7;
  TenFilters startPost{}, editPost{};
  RestorePostFilters(startPost, editPost);

  step = 8;
  RestoreSmoothing(FileHooks.LoadSmoothMagnTmp, StoredSmoothMagnStart, StoredSmoothMagnStop, StoredSmoothMagnValue,
                   StoredSmoothMagnBands, SmoothMagnStart, SmoothMagnStop, SmoothMagnValue, startup.SmoothMagn,
                   editor.SmoothMagn);
  // The LISTEN page's smoothing starts at its defaults and takes nothing from the stored arrays;
  // step 9 treats the phase in the same way.
  ListenSmoothMagnParams = audio::AeqParamSmoothing{};
  step = 9;
  RestoreSmoothing(FileHooks.LoadSmoothPhaseTmp, StoredSmoothPhaseStart, StoredSmoothPhaseStop, StoredSmoothPhaseValue,
                   StoredSmoothPhaseBands, SmoothPhaseStart, SmoothPhaseStop, SmoothPhaseValue, startup.SmoothPhase,
                   editor.SmoothPhase);
  ListenSmoothPhaseParams = audio::AeqParamSmoothing{};

  step = 10;
  SetTargets(targetRestored, startup, editor, startTarget, editTarget);

  step = 11;
  for (int i = 0; i < 10; ++i) {
    startup.PostEq.AddPeq(i) = startPost[std::size_t(i)];
    editor.PostEq.AddPeq(i) = editPost[std::size_t(i)];
  }

  step = 12;
  RestoreIrWindow(startup, editor);

  step = 13;
  RestoreCorrection(FileHooks.LoadMagnCorrTmp, StoredMagnCorr, StoredCorrMagnBands, startup.CorrMagn, editor.CorrMagn);
  step = 14;
  RestoreCorrection(FileHooks.LoadPhaseCorrTmp, StoredPhaseCorr, StoredCorrPhaseBands, startup.CorrPhase,
                    editor.CorrPhase);

  step = 15;
  RestoreFirOptions(startup, editor);
  step = 16;
  RestoreIirOptions(startup, editor);
  step = 17;
  RestoreModeAndBoost(startup, editor);

  step = 18;
  // Each set holds its own children; the editor's globals are references into AeqSettings.
  AeqSettings = editor;

  step = 19;
  // Kept before the engine is called, so StartupSet has the set even when there is no engine. The
  // engine gets this set and not AeqSettings: without stored filters, its bands are enabled while
  // the editor's are off.
  g_startup = startup;
  if (gAeq) gAeq->SetParameters(startup);

  step = 20;
  FillEditors();

  step = 21;
  hook::Need(StartHooks.PageSetupSecondHalf)();
}

}  // namespace

// Returns a reference to the kept copy, which holds only defaults until step 19 has run.
const audio::AeqParamSet& StartupSet() { return g_startup; }

// No exception from the steps leaves this function: a failure ends in a message box, and what
// earlier steps wrote to the globals stays.
void CreateAeqParameters() {
  int step = 1;
  QString what;
  try {
    Run(step);
    return;
  } catch (const std::exception& e) {
    // The text is copied because the exception object is gone once the handler ends. An exception
    // of another type leaves it empty, and the message then gives the step alone.
    what = QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  // Lowers the flag in case step 20 threw between raising and lowering it.
  lab::UpdatingControls = false;
  QString text = GetLangText(QStringLiteral("StrParamStartFailed"));
  if (text.isEmpty()) text = QStringLiteral("The ZOV parameters could not be set up: step %1.");
  text = text.arg(step);
  // Appended after the step number is filled in, so a percent sign in the exception's text is not
  // taken for a placeholder. A failure in RestoreIrWindow reads as step 12, with the reason on the
  // next line.
  if (!what.isEmpty()) text += QLatin1Char('\n') + what;
  gui::MsgBox(text, QString(), gui::Icon::Exclamation, gui::Buttons::Ok);
}

}  // namespace lab::params
