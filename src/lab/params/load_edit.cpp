// Loading a stored ZOV into the editor. Toggle settings are restored by writing their
// inverse and running the toggle's handler, which repaints and hands the object over.

#include "lab/params/load_edit.h"

#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/params/editors.h"
#include "lab/params/engine.h"
#include "lab/params/ir_sound.h"
#include "lab/params/number.h"
#include "lab/params/param_parts.h"
#include "lab/params/state.h"
#include "lab/params/stored_fit.h"
#include "lab/params/views.h"
#include "lab/plots/plot_model.h"
#include "lab/shell/upload.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace lab::params {

// The calls are filled in from outside. LoadEdit tests StoredIr and IrNameInUse before using them,
// and reaches the others through hook::Need.
LoadEditCalls LoadEditHooks;

namespace {



// Replaces the whole list rather than emptying rows one by one, so the last row, selection and
// flags of the earlier list go with it.
void ClearRows(GridRowList& l, std::int16_t maxRow) {
  l = MakeRowList(maxRow);
}

// Flags are stored as -1 or 0 while the grid takes bools, so each is compared with 0.
void SendGridRow(GridId id, std::int16_t i, const GridRow& r) {
  WithGrid(id, [&](EditGrid& g) {
    g.AddRow(i, r.Col1, r.Col2, r.Col3, r.RowAdded != 0, r.RowEnabled != 0, r.RowSelected != 0);
  });
}

// One smoothing group: arrays into the object, rows into the list and the grid.
void LoadSmoothing(const std::vector<double>& s0, const std::vector<double>& s1, const std::vector<double>& s2,
                   const GridRowList& stored, std::vector<double>& a0, std::vector<double>& a1,
                   std::vector<double>& a2, audio::AeqParamSmoothing& params, GridRowList& rows, GridId grid) {
  // The working arrays are copies, so later edits in the panel leave the stored ones as they were.
  // The params are fed from the copies.
  a0 = s0;
  a1 = s1;
  a2 = s2;
  params.SetBandStarts(a0);
  params.SetBandStops(a1);
  params.SetBandWidths(a2);
  ClearRows(rows, kSmoothMaxRow);
  const std::int16_t m = stored.LastRow;
  // LastRow is the index of the last row, so an empty list has a negative one. It is still shown
  // as one band from 0 to 24000 with the off text.
  if (m < 0) {
    rows.LastRow = 0;
    rows.Rows[0] = {QStringLiteral("0"), QStringLiteral("24000"), Lang("StrOFF"), -1, -1, -1};
  } else {
    rows.LastRow = m;
    // LastRow is inclusive: m = 2 copies rows 0, 1 and 2. The selected flag is written as 0, so no
    // stored selection comes back.
    for (std::int16_t i = 0; i <= m; ++i) {
      const GridRow& s = stored.Rows[std::size_t(i)];
      rows.Rows[std::size_t(i)] = {s.Col1, s.Col2, s.Col3, s.RowAdded, s.RowEnabled, 0};
    }
  }
  // Every row goes to the grid, so no row of an earlier list stays on show.
  for (std::int16_t i = 0; i <= kSmoothMaxRow; ++i) SendGridRow(grid, i, rows.Rows[std::size_t(i)]);
}

// The preset is looked up by name, so it is found even if its position in the list has moved. A
// name that is not in the list leaves the current preset alone.
void FindPreset(const QStringList& names, const QString& stored, void (*set)(std::int16_t)) {
  const qsizetype i = names.indexOf(stored);
  if (i >= 0) set(std::int16_t(i));
}

// Steps 11 and 16: the stored filters into the object, the list and the grid.
void LoadFilters(const GridRowList& storedRows, const std::array<PeqFilterRecord, 10>& stored,
                 std::array<audio::AeqParamPeq, 10>& filters, GridRowList& rows, GridId grid, void (*remove)()) {
  // Only LastRow is used from the stored rows. The texts are made anew from the filter records, so
  // the grid and the object show the same numbers.
  ClearRows(rows, kPeqMaxRow);
  const std::int16_t n = std::min<std::int16_t>(storedRows.LastRow, kPeqMaxRow);
  WithGrid(grid, [](EditGrid& g) { g.RemoveRow(true, 0); });
  // The index runs into arrays of 10 elements, so kPeqMaxRow must not exceed 9.
  for (std::int16_t i = 0; i <= kPeqMaxRow; ++i) {
    audio::AeqParamPeq& f = filters[std::size_t(i)];
    // Slots past the last stored filter are set to 0 gain so that no earlier filter stays in
    // effect. With n = 2 that is slot 3 and up; their frequency and Q keep their old values.
    if (i > n) {
      f.Gain = 0.0;
      f.Enabled = true;
      continue;
    }
    const PeqFilterRecord& r = stored[std::size_t(i)];
    // The type and the enabled state are fixed values here, not read from the record.
    f.FilterType = 0;
    f.Freq = r.FrequencyHz;
    f.Q = r.Q;
    f.Gain = r.GainDb;
    f.Enabled = true;
    rows.Rows[std::size_t(i)] = {NumText(f.Freq), NumText(f.Gain), NumText(f.Q), -1, -1, 0};
    rows.LastRow = i;
    SendGridRow(grid, i, rows.Rows[std::size_t(i)]);
  }
  // With nothing stored, n is negative: the loop has set each slot to 0 gain and sent no row, and
  // the group's own remove call finishes the job.
  if (n < 0) remove();
}

// Index 0 is the magnitude side and 1 the phase side. For a nonzero CorrActive, Enabled is written
// as false and the toggle turns it to true; the range switch works the same way.
void LoadCorrection(int index, const CorrectionRecord& r, audio::AeqParamCorrection& c) {
  c.Enabled = r.CorrActive == 0;
  ToggleCorrOption(std::int16_t(index));
  c.AutoRange = r.AutoRange == 0;
  ToggleAutoRange(std::int16_t(index));
  c.AutoBands = r.BandsOn != 0;
  // The limits are written after the range toggle has run, so the stored values stand whatever the
  // toggle did to them.
  c.MinFreq = r.MinFreqHz;
  c.MaxFreq = r.MaxFreqHz;
  // Both sides share one text array, two entries each: side 0 uses entries 0 and 1, side 1 uses 2
  // and 3.
  CorrPanel.TextFreqMinMax[std::size_t(2 * index)] = NumText(c.MinFreq);
  CorrPanel.TextFreqMinMax[std::size_t(2 * index + 1)] = NumText(c.MaxFreq);
  CorrPanel.AutoFreqStatus[std::size_t(index)] = c.AutoRange ? 1 : 0;
  c.Bands.resize(10);
  for (int i = 0; i < 10; ++i) {
    c.AddBand(i).Freq = r.Bands[std::size_t(i)].FrequencyHz;
    c.AddBand(i).Amount = r.Bands[std::size_t(i)].Amount;
    c.AddBand(i).Bandwidth = r.Bands[std::size_t(i)].Bandwidth;
  }
  // AutoBands held its stored value while the bands were filled. It is inverted only now, and the
  // handler runs last so that it works on the complete bands.
  c.AutoBands = !c.AutoBands;
  OnCorrAuto(index);
}

}  // namespace

// Only reads the stored state. LoadEdit calls it before its first write, so a refusal leaves the
// editor as it was. A value that a loader below uses as an index, count or number to convert
// belongs in these checks.
bool StoredStateFits() {
  const auto smoothFits = [](const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c,
                             const GridRowList& rows) {
    // MaxRow has to match exactly because LoadSmoothing fills a list made for kSmoothMaxRow and
    // walks all its rows.
    return ArraysFit(a, b, c, std::size_t(kSmoothMaxRow) + 1) && ListFits(rows) && rows.MaxRow == kSmoothMaxRow;
  };
  const GridRowList& seg = StoredTargetSegments;
  // An empty segment list passes whatever the arrays hold. Otherwise each array must reach the
  // last row: LastRow = 3 needs at least four values, since LoadTargetSegments copies that many
  // without a further check.
  const bool segFits = ListFits(seg) && (seg.LastRow < 0 || (StoredTargetSegStart.size() > std::size_t(seg.LastRow) &&
                                                             StoredTargetSegStop.size() > std::size_t(seg.LastRow) &&
                                                             StoredTargetSegSlope.size() > std::size_t(seg.LastRow)));
  bool segValues = true;
  // The loop runs only if the sizes fit, which keeps the indexes in range. Values beyond the last
  // row are not looked at, as they are not loaded either.
  for (std::int16_t i = 0; segFits && i <= seg.LastRow; ++i)
    segValues = segValues && Finite(StoredTargetSegStart[std::size_t(i)]) &&
                Finite(StoredTargetSegStop[std::size_t(i)]) && Finite(StoredTargetSegSlope[std::size_t(i)]);
  const AeqModeRecord& m = StoredAeqMode;
  const IrWindowRecord& w = StoredIrWindow;
  const FirOptionsRecord& f = StoredFirOptions;
  const IirOptionsRecord& iir = StoredIirOptions;
  // The mode must be 0 or 1 and the correction kind 0 to 2, as both are passed on to handlers as
  // they are. The taper must lie within 0 to 100 because it is rounded to an integer later.
  return smoothFits(StoredSmoothMagnStart, StoredSmoothMagnStop, StoredSmoothMagnValue, StoredSmoothMagnBands) &&
         smoothFits(StoredSmoothPhaseStart, StoredSmoothPhaseStop, StoredSmoothPhaseValue, StoredSmoothPhaseBands) &&
         segFits && segValues && ListFits(StoredTargetEqBands) && ListFits(StoredPostEqBands) &&
         FiltersFit(StoredTargetFilters) && FiltersFit(StoredPostFilters) &&
         CorrectionFits(StoredMagnCorr, StoredCorrMagnBands) && CorrectionFits(StoredPhaseCorr, StoredCorrPhaseBands) &&
         m.AeqMode >= 0 && m.AeqMode <= 1 && m.CorrectionKind >= 0 && m.CorrectionKind <= 2 &&
         Finite(m.MaxBoostDb) && Finite(StoredTarget.TargetLevelDb) && Finite(f.LatencyMs) &&
         Finite(w.CutStart0) && Finite(w.CutStop0) && Finite(w.CutStart1) && Finite(w.CutStop1) &&
         Finite(w.IrWinValueA0) && Finite(w.IrWinValueB0) && Finite(w.IrWinValueA1) && Finite(w.IrWinValueB1) &&
         Finite(w.TaperPercent) && w.TaperPercent >= 0 && w.TaperPercent <= 100 && Finite(w.IrWinValueC) && Finite(iir.MaxGainDb) && Finite(iir.MinGainDb);
}

namespace {

// The IR window's values (its switch is set last of all).
void LoadIrWindowValues() {
  audio::AeqParamIrWindow& w = IrWindowParams;
  const IrWindowRecord& sw = StoredIrWindow;
  // Rounding goes to the even neighbour on a half, so 2.5 becomes 2 and 3.5 becomes 4. The taper
  // percentage below is rounded alike.
  w.AutoTaper = std::int32_t(RoundEven(sw.IrWinValueC));
  w.AutoStopMode0 = sw.IrWinValueB0;
  w.AutoStartMode0 = sw.IrWinValueA0;
  w.CutStopMode0 = sw.CutStop0;
  w.CutStartMode0 = sw.CutStart0;
  w.AutoStopMode1 = sw.IrWinValueB1;
  w.AutoStartMode1 = sw.IrWinValueA1;
  w.CutStopMode1 = sw.CutStop1;
  w.CutStartMode1 = sw.CutStart1;
  w.IrCutWinTaper = std::int32_t(RoundEven(sw.TaperPercent));
  // This is the stored setting itself, not its inverse, so the steps in between see the right
  // value. LoadEdit inverts it just before the toggle.
  w.AutoWindow = sw.AutoWindow != 0;
}

// Both smoothing groups.
void LoadSmoothingGroups() {
  LoadSmoothing(StoredSmoothMagnStart, StoredSmoothMagnStop, StoredSmoothMagnValue, StoredSmoothMagnBands,
                SmoothMagnStart, SmoothMagnStop, SmoothMagnValue, SmoothMagnParams, SmoothMagnBands, GridId::SmoothMagn);
  LoadSmoothing(StoredSmoothPhaseStart, StoredSmoothPhaseStop, StoredSmoothPhaseValue, StoredSmoothPhaseBands,
                SmoothPhaseStart, SmoothPhaseStop, SmoothPhaseValue, SmoothPhaseParams, SmoothPhaseBands,
                GridId::SmoothPhase);
  // The smoothing changed as much as every other group: the engine hears it too.
  if (gAeq) {
    gAeq->SmoothMagnChanged(SmoothMagnParams);
    gAeq->SmoothPhaseChanged(SmoothPhaseParams);
  }
}

// The target's segments. Every row is rebuilt: rows above the stored ones would still be sent
// by SendTargetPoint.
void LoadTargetSegments() {
  ClearRows(TargetSegments, kTargetSegMaxRow);
  WithGrid(GridId::TargetSeg, [](EditGrid& g) {
    g.RemoveRow(true, 0);
    g.setSelection(-1);
  });
  const std::int16_t n = StoredTargetSegments.LastRow;
  if (n < 0) {
    // A start of -1 marks a segment without values. The arrays get one such entry so that they
    // match the single row shown.
    TargetSegStart = {-1.0};
    TargetSegStop = {0.0};
    TargetSegSlope = {0.0};
    TargetSegments.LastRow = 0;
    TargetSegments.Rows[0].RowAdded = -1;
    SendGridRow(GridId::TargetSeg, 0, TargetSegments.Rows[0]);
  } else {
    // Copies n + 1 values, so n = 2 takes three. Longer stored arrays are cut here and the three
    // arrays end up as long as the row list.
    TargetSegStart.assign(StoredTargetSegStart.begin(), StoredTargetSegStart.begin() + n + 1);
    TargetSegStop.assign(StoredTargetSegStop.begin(), StoredTargetSegStop.begin() + n + 1);
    TargetSegSlope.assign(StoredTargetSegSlope.begin(), StoredTargetSegSlope.begin() + n + 1);
    for (std::int16_t i = 0; i <= n; ++i) {
      const std::size_t k = std::size_t(i);
      TargetSegments.LastRow = i;
      GridRow& r = TargetSegments.Rows[k];
      // A negative start gives a blank row that is added but not enabled; a start of 0 is a real
      // one and is shown with its numbers.
      if (TargetSegStart[k] >= 0)
        r = {NumText(TargetSegStart[k]), NumText(TargetSegStop[k]), NumText(TargetSegSlope[k]), -1, -1, 0};
      else
        r = {QString(), QString(), QString(), -1, 0, 0};
      SendGridRow(GridId::TargetSeg, i, r);
    }
  }
  WithGrid(GridId::TargetSeg, [](EditGrid& g) { g.refreshGrid(); });
}

// The target: preset, segments, filters, level and kind.
void LoadTarget() {
  // The preset comes first, so the stored segments and filters replace whatever its setter puts in
  // place.
  FindPreset(TargetPresetNames, StoredTargetPresetName, SetFileTarget);
  LoadTargetSegments();
  LoadFilters(StoredTargetEqBands, StoredTargetFilters, TargetPeqFilters, TargetEqBands, GridId::EqTarget,
              LoadPEQRemove);
  TargetPresetIndex = StoredTargetPresetIndex;
  // Index 0 and 1 are kinds of their own, and each index from 2 up shares kind 2: index 5 gives 2.
  TargetBaseKind = std::int16_t(StoredTargetPresetIndex >= 2 ? 2 : StoredTargetPresetIndex);
  TargetParams.BaseKind = TargetBaseKind;
  TargetParams.TargetLevel = StoredTarget.TargetLevelDb;
  TargetParams.Enabled = true;
  TargetParams.SetSegStarts(TargetSegStart);
  TargetParams.SetSegStops(TargetSegStop);
  TargetParams.SetSegSlopes(TargetSegSlope);
  // The engine is told once, after the level, kind and segment arrays are all set.
  if (gAeq) gAeq->TargetChanged(TargetParams);
  // The level boxes show the loaded level, or the next arrow click would overwrite it.
  ShowStartTargetLevel();
  LayoutTargetPanel();
  ForPlots([](CalcPlotHandles& p) { p.SetShowCursor(true); });
  WithGrid(GridId::EqTarget, [](EditGrid& g) { g.refreshGrid(); });
  // Taken over after the preset and filters are loaded, so the flag ends as stored whatever those
  // calls did to it.
  TargetModified = StoredTargetModified;
  // The stored index may lie outside the present list of names, so it is checked before the
  // starred caption is built.
  if (TargetModified && TargetPresetIndex >= 0 && TargetPresetIndex < TargetPresetNames.size())
    Panel.TargetPresetCaption = TargetPresetNames[TargetPresetIndex] + QStringLiteral(" *");
}

// The post-EQ: preset and filters.
void LoadPostEq() {
  // Same order as in LoadTarget: preset, then filters, then the modified flag. The preset index is
  // not restored from a stored value here; an unknown name leaves it unchanged.
  FindPreset(PostTargetPresetNames, StoredPostPresetName, SetFileTargetPost);
  LoadFilters(StoredPostEqBands, StoredPostFilters, PostPeqFilters, PostEqBands, GridId::EqPostTarget,
              LoadPEQPostRemove);
  if (gAeq) gAeq->PostEqChanged(PostEqParams);
  LayoutPostPanel();
  ForPlots([](CalcPlotHandles& p) { p.SetShowCursorPost(true); });
  WithGrid(GridId::EqPostTarget, [](EditGrid& g) { g.refreshGrid(); });
  PostEqModified = StoredPostEqModified;
  if (PostEqModified && PostTargetPresetIndex >= 0 && PostTargetPresetIndex < PostTargetPresetNames.size())
    Panel.PostPresetCaption = PostTargetPresetNames[PostTargetPresetIndex] + QStringLiteral(" *");
  PanelChanged();
}

// The FIR's and the IIR's options, the boost, the kind, both corrections.
void LoadOptionsAndCorrections() {
  audio::AeqParamFir& f = FirParams;
  const FirOptionsRecord& sf = StoredFirOptions;
  f.FirFixedValue = 18000.0;
  // The count is taken as stored for now; HoldFirToChannel limits it to the channel afterwards.
  f.Taps = sf.Taps;
  f.Latency = sf.LatencyMs;
  f.MinimumPhase = sf.MinimumPhase != 0;
  f.LinearPhase = sf.LinearPhase != 0;
  f.AutoLatency = sf.AutoLatency != 0;
  f.MinimizeLatency = sf.MinimizeLatency != 0;
  f.MinimizeError = sf.MinimizeError != 0;
  IirParams.SampleRate = StoredIirOptions.SampleRate;
  IirParams.FilterCount = StoredIirOptions.FilterCount;
  IirParams.MaxGain = StoredIirOptions.MaxGainDb;
  IirParams.MinGain = StoredIirOptions.MinGainDb;

  AeqSettings.MaxBoost = StoredAeqMode.MaxBoostDb;
  lab::UpdatingControls = true;
  // The box holds whole numbers from 0 to 30: 12.5 is shown as 12 and 45 as 30. The engine gets
  // this number, while AeqSettings keeps the stored one.
  CorrPanel.UpDownBoost = std::int16_t(std::clamp(RoundEven(AeqSettings.MaxBoost), 0.0, 30.0));
  CorrPanel.TextBoost = QString::number(CorrPanel.UpDownBoost);
  lab::UpdatingControls = false;
  if (gAeq) gAeq->SetMaxBoost(CorrPanel.UpDownBoost);
  LabelSelCorr_Click(std::int16_t(StoredAeqMode.CorrectionKind));

  LoadCorrection(0, StoredMagnCorr, MagnCorrParams);
  LoadCorrection(1, StoredPhaseCorr, PhaseCorrParams);
}

// The taps are held to the channel as a typed count is; a manual latency follows.
void HoldFirToChannel() {
  audio::AeqParamFir& f = FirParams;
  const std::int32_t tapLimit = GetChannelFirLimit();
  // The upper bound is raised to at least 256 because std::clamp needs its bounds in order. With a
  // limit of 16384, 65536 taps become 16384; with a limit of 0 the result is 256.
  f.Taps = std::clamp(f.Taps, std::int32_t(256), std::max<std::int32_t>(256, tapLimit));
  // The greatest latency depends on the taps, so it is worked out after they are limited.
  MaxFirLatency = FirLatencyLimit(f.Taps);
  // Written as a negated comparison so that a latency that is not a number is replaced too.
  if (!(f.Latency <= MaxFirLatency)) f.Latency = RoundEven(MaxFirLatency, 2);
  CorrPanel.TextTaps = QString::number(f.Taps);
  CorrPanel.TextLatency = RoundedText(f.Latency, 2);
  f.AutoLatency = !f.AutoLatency;
  LabelAutoLatency_Click();
}

// The IIR's band count is held to the channel.
void HoldIirToChannel() {
  lab::UpdatingControls = true;
  // The limit is asked for with the IIR settings, so LoadOptionsAndCorrections has to run before
  // this.
  const std::int32_t iirLimit = GetChannelIirLimit(&IirParams);
  // At least one band remains: a count of 0 becomes 1, even if the channel's limit is 0.
  IirParams.FilterCount = std::clamp(IirParams.FilterCount, std::int32_t(1), std::max<std::int32_t>(1, iirLimit));
  CorrPanel.TextIirCount = QString::number(IirParams.FilterCount);
  CorrPanel.UpDownIirCount = std::int16_t(IirParams.FilterCount);
  ShowResetUnusedIir();
  lab::UpdatingControls = false;
  if (gAeq) gAeq->IirChanged(IirParams);
  LayoutCorrPanel();
}

}  // namespace

void LoadEdit(std::int16_t /*slot*/, std::int16_t /*channel*/) {
  QString irName;
  std::vector<double> irF, irM, irP;
  // The impulse response is only read into local vectors here; it reaches the editor after the
  // checks and the question are passed.
  const bool haveIr = LoadEditHooks.StoredIr && LoadEditHooks.StoredIr(irName, irF, irM, irP);
  // A staged state that does not fit would leave the editor half loaded.
  if (!StoredStateFits()) {
    gui::MsgBox(Lang("StrLoadEditRefused"), Lang("StrAEQ"), gui::Icon::Exclamation, gui::Buttons::Ok);
    return;
  }
  if (haveIr && !IrHoldsSound(irF, irM, irP)) {
    gui::MsgBox(RefusedIrText(irF), Lang("StrAEQ"), gui::Icon::Exclamation, gui::Buttons::Ok);
    return;
  }
  const QString inUse = LoadEditHooks.IrNameInUse ? LoadEditHooks.IrNameInUse() : QString();
  // A response with the name already in use is loaded without asking. Any answer but Yes ends the
  // load.
  if (haveIr && inUse != irName &&
      gui::MsgBox(Lang("StrMsgBox_19"), Lang("StrMsgBox_20"), gui::Icon::None, gui::Buttons::YesNoDefaultNo) !=
          gui::Answer::Yes)
    return;

  // The first write to the editor's state. Each way of refusing lies above this line and must stay
  // there.
  ResetUnusedFilters = StoredResetUnusedFilters;
  if (haveIr) {
    hook::Need(LoadEditHooks.SetIrNameInUse)(irName);
    hook::Need(LoadEditHooks.LoadIr)(irF, irM, irP);
    hook::Need(FileHooks.SaveIrTmp)(irName, irF, irM, irP);
  }
  // The mode is chosen before the groups are loaded, so their stored values have the last word
  // over anything its handler sets.
  hook::Need(LoadEditHooks.AEQModeItemSelected)(std::int16_t(StoredAeqMode.AeqMode));

  LoadIrWindowValues();
  LoadSmoothingGroups();
  LoadTarget();
  LoadPostEq();
  LoadOptionsAndCorrections();
  HoldFirToChannel();
  HoldIirToChannel();

  // A stored 0 is written as true and the toggle turns it to false.
  IrWindowParams.AutoWindow = StoredIrWindow.AutoWindow == 0;
  ToggleAutoIrCutWindow();
}

}  // namespace lab::params
