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

using testing_support::HookLog;

// What the lab window's load, page changes and close ask of the program's other parts.
inline void RecordWindowHooks(HookLog& log) {
  auto& h = lab::Hooks;
  RECORD_HOOK(h, LoadAsioTmp, log);
  RECORD_HOOK(h, InitPlotTables, log);
  RECORD_HOOK(h, LoadTraceColors, log);
  RECORD_HOOK(h, ListSessions, log);
  RECORD_HOOK(h, LoadExtraTmp, log);
  RECORD_HOOK(h, LoadAsioDrivers, log);
  RECORD_HOOK(h, LoadInfoDevice, log);
  RECORD_HOOK(h, RefreshBypassButtons, log);
  RECORD_HOOK(h, ListSessionAeqFiles, log);
  RECORD_HOOK(h, LoadPlotTraceLayouts, log);
  RECORD_HOOK(h, SavePlotTraceLayouts, log);
  RECORD_HOOK(h, SetEngineMode, log);
  RECORD_HOOK(h, RefreshIrCutWindow, log);
  RECORD_HOOK(h, SaveAllTmp, log);
  RECORD_HOOK(h, EndMeasureRuns, log);
  RECORD_HOOK(h, CloseAudio, log);
  RECORD_HOOK(h, LayoutSessionPanel, log);
}

// The session list and the stored plots the file layer shows.
inline void RecordFileViews(HookLog& log) {
  RECORD_HOOK(lab::files::SessionView, SetSessionMenu, log);
  RECORD_HOOK(lab::files::SessionView, SetSessionCaption, log);
  auto& p = lab::files::StoredPlots;
  RECORD_HOOK(p, ClearVerifyTraces, log);
  RECORD_HOOK(p, SetEnabled, log);
  RECORD_HOOK(p, AddCurve, log);
  RECORD_HOOK(p, ReInitUndo, log);
}

// The plots' redraw after a trace colour change.
inline void RecordRecolourHooks(HookLog& log) {
  auto& r = lab::plots::RecolourHooks;
  RECORD_HOOK(r, RefreshCalcPlots, log);
  RECORD_HOOK(r, RefreshListenPlots, log);
  RECORD_HOOK(r, RefreshVerifyPlots, log);
}

// The parameter page's plots, grids and panels.
inline void RecordParamViews(HookLog& log) {
  auto& c = lab::params::CorrPlots;
  RECORD_HOOK(c, Changed, log);
  RECORD_HOOK(c, SetFocusCorr, log);
  RECORD_HOOK(c, ShowCorrHandles, log);
  RECORD_HOOK(c, SetPlotEnabled, log);
  auto& b = lab::params::Bands;
  RECORD_HOOK(b, SetCursor, log);
  RECORD_HOOK(b, SetFocus, log);
  RECORD_HOOK(b, LostFocus, log);
  RECORD_HOOK(b, SetAutoButton, log);
  auto& s = lab::params::StartHooks;
  RECORD_HOOK(s, PageSetupFirstHalf, log);
  RECORD_HOOK(s, FillCorrectionGrids, log);
  RECORD_HOOK(s, ShowModeAndBoost, log);
  RECORD_HOOK(s, ShowCorrectionKind, log);
  RECORD_HOOK(s, ShowFirAndRanges, log);
  RECORD_HOOK(s, ShowIirOptions, log);
  RECORD_HOOK(s, PageSetupSecondHalf, log);
  RECORD_HOOK(::FileHooks, ListTargetFiles, log);
  RECORD_HOOK(::FileHooks, ListPostTargetFiles, log);
  RECORD_HOOK(lab::params::Views, PresetMenusChanged, log);
  RECORD_HOOK(lab::params::Views, PanelChanged, log);
}

// The measurement's busy picture, result plots and IR views.
inline void RecordMeasureViews(HookLog& log) {
  RECORD_HOOK(lab::measure::Busy, SetTimerRunning, log);
  RECORD_HOOK(lab::measure::Busy, ShowPicture, log);
  RECORD_HOOK(lab::ResultPlots, ReInitUndo, log);
  RECORD_HOOK(lab::measure::MeasureStore, ShowCurrentIrName, log);
  RECORD_HOOK(lab::measure::IrView, ShowPageButtons, log);
  RECORD_HOOK(lab::measure::IrView, ShowIrName, log);
  RECORD_HOOK(lab::measure::MeasurePage, ButtonStatus, log);
}

}  // namespace lab_testing
