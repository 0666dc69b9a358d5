#pragma once
// Recording stand-ins for the lab's hooks that the parts under test call while the parts
// that install them (other windows, the program's start-up) are not in the test. Only
// members still unset are taken, so a test's own fake and a real installer stay. One
// routine per library, so a test program links only what it uses.

#include "lab/files/listen_read.h"
#include "lab/files/names.h"
#include "lab/measure/current_ir.h"
#include "lab/measure/intake.h"
#include "lab/measure/measure_dialog.h"
#include "lab/measure/measure_page.h"
#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/params/editors.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/plots/trace_tables.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "support/hook_fake.h"

namespace lab_testing {

// What the lab window's load, page changes and close ask of the program's other parts.
// The session list is left out: the window lists the session folders itself without it.
inline void RecordWindowHooks() {
  auto& h = lab::Hooks;
  RECORD_HOOK(h, LoadAsioTmp);
  RECORD_HOOK(h, InitPlotTables);
  RECORD_HOOK(h, LoadTraceColors);
  RECORD_HOOK(h, LoadExtraTmp);
  RECORD_HOOK(h, LoadAsioDrivers);
  RECORD_HOOK(h, LoadInfoDevice);
  RECORD_HOOK(h, RefreshBypassButtons);
  RECORD_HOOK(h, ListSessionAeqFiles);
  RECORD_HOOK(h, LoadPlotTraceLayouts);
  RECORD_HOOK(h, SavePlotTraceLayouts);
  RECORD_HOOK(h, SetEngineMode);
  RECORD_HOOK(h, RefreshIrCutWindow);
  RECORD_HOOK(h, SaveAllTmp);
  RECORD_HOOK(h, EndMeasureRuns);
  RECORD_HOOK(h, CloseAudio);
  RECORD_HOOK(h, LayoutSessionPanel);
}

// The session list and the stored plots the file layer shows.
inline void RecordFileViews() {
  RECORD_HOOK(lab::files::SessionView, SetSessionMenu);
  RECORD_HOOK(lab::files::SessionView, SetSessionCaption);
  auto& p = lab::files::StoredPlots;
  RECORD_HOOK(p, ClearVerifyTraces);
  RECORD_HOOK(p, SetEnabled);
  RECORD_HOOK(p, AddCurve);
  RECORD_HOOK(p, ReInitUndo);
}

// The plots' redraw after a trace colour change.
inline void RecordRecolourHooks() {
  auto& r = lab::plots::RecolourHooks;
  RECORD_HOOK(r, RefreshCalcPlots);
  RECORD_HOOK(r, RefreshListenPlots);
  RECORD_HOOK(r, RefreshVerifyPlots);
}

// The parameter page's plots, grids and panels.
inline void RecordParamViews() {
  auto& c = lab::params::CorrPlots;
  RECORD_HOOK(c, Changed);
  RECORD_HOOK(c, SetFocusCorr);
  RECORD_HOOK(c, ShowCorrHandles);
  RECORD_HOOK(c, SetPlotEnabled);
  auto& b = lab::params::Bands;
  RECORD_HOOK(b, SetCursor);
  RECORD_HOOK(b, SetFocus);
  RECORD_HOOK(b, LostFocus);
  RECORD_HOOK(b, SetAutoButton);
  auto& s = lab::params::StartHooks;
  RECORD_HOOK(s, PageSetupFirstHalf);
  RECORD_HOOK(s, FillCorrectionGrids);
  RECORD_HOOK(s, ShowModeAndBoost);
  RECORD_HOOK(s, ShowCorrectionKind);
  RECORD_HOOK(s, ShowFirAndRanges);
  RECORD_HOOK(s, ShowIirOptions);
  RECORD_HOOK(s, PageSetupSecondHalf);
  RECORD_HOOK(::FileHooks, ListTargetFiles);
  RECORD_HOOK(::FileHooks, ListPostTargetFiles);
  RECORD_HOOK(lab::params::Views, PresetMenusChanged);
  RECORD_HOOK(lab::params::Views, PanelChanged);
}

// The measurement's busy picture, result plots and IR views.
inline void RecordMeasureViews() {
  RECORD_HOOK(lab::measure::Busy, SetTimerRunning);
  RECORD_HOOK(lab::measure::Busy, ShowPicture);
  RECORD_HOOK(lab::ResultPlots, ReInitUndo);
  RECORD_HOOK(lab::measure::MeasureStore, ShowCurrentIrName);
  RECORD_HOOK(lab::measure::IrView, ShowPageButtons);
  RECORD_HOOK(lab::measure::IrView, ShowIrName);
  RECORD_HOOK(lab::measure::MeasurePage, ButtonStatus);
}

}  // namespace lab_testing
