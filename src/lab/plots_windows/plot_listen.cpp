/*
 * Builds the LISTEN page's stored-curve plots and ties them into the lab through factory and hook
 * functions. InstallListenPlots wraps the control factory, so a listen plot comes out fully set up
 * and is then reachable by index in ListenPlots, whose QPointers turn null when a widget dies. The
 * hook lambdas look plots up there at call time, so they may be installed before any plot exists.
 * A change in the trace selector reaches the model and the picture at once, while the layout files
 * follow in the next event-loop turn through the shared save hook.
 */
#include "lab/plots_windows/plot_listen.h"

#include <QCoreApplication>
#include <QTimer>

#include "lab/files/listen_read.h"
#include "lab/plots/layout_files.h"
#include "lab/plots/listen_tables.h"
#include "lab/plots_windows/frm_aeq_settings.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"
#include "ui/common/hook.h"

namespace lab::plots::windows {

using namespace plotui;

int UCPlotListen::LayoutSaves = 0;

// LoadedTraceOrder can bind to Model.StoredTraceOrder because the base class, and Model with it,
// is built before this class's members.
UCPlotListen::UCPlotListen(QWidget* parent)
    : ListenPagePlot(ListenPlotVariant(), parent), LoadedTraceOrder(Model.StoredTraceOrder) {
  UCSelTraceListen1 = new UCSelTraceListen(Pic);
  AttachSelector(UCSelTraceListen1, UCSelTraceListen1->HandOver(), &ActivePlotIdx);
  ImageSelAudio = new QLabel(this);
  ImageSelAudio->setGeometry(Px(5820), Px(30), Px(330), Px(330));
  ImageSelAudio->setToolTip(QStringLiteral("Y Shift"));
}

void UCPlotListen::InitCurve(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) {
  // The upper indices are inclusive, so 2 means traces 0 to 2. They go in before the file is read,
  // so that the model handed to ReadLayoutOrder already carries them.
  Model.TraceUpper = {t, m, p, u, g};
  const bool stored = LoaPlotPosTracesListen(Model.ucPlotIdx);
  Model.InitCurve({t, m, p, u, g}, stored ? std::optional(LoadedTraceOrder) : std::nullopt);
}

bool UCPlotListen::LoaPlotPosTracesListen(int idx) {
  const auto read = ReadLayoutOrder(ListenTracePosFilePath(idx), Model, ListenDefaultOrder);
  // Without a readable file the previous LoadedTraceOrder stays untouched, and the caller must go
  // by the result.
  if (!read) return false;
  LoadedTraceOrder = *read;
  return true;
}

void UCPlotListen::AddCurve_Listen(std::int16_t ix, std::int16_t nTypePlot) {
  if (nTypePlot < 0 || nTypePlot > 4) return;
  // The view's colour table sets the limit for ix: with eight colours, indices 0 to 7 pass and the
  // rest are dropped without a message.
  const auto& colours = ListenTraceColors(nTypePlot);
  if (ix < 0 || ix >= std::int16_t(colours.size())) return;
  AddCurve(ix, nTypePlot, colours[std::size_t(ix)]);
}

void UCPlotListen::RefreshColorCurve() {
  Model.RefreshColors();
  SelectView();
}

void UCPlotListen::UpdateTraceOrder(std::int16_t tplotType, std::int16_t nTraceSel) {
  ListenPagePlot::UpdateTraceOrder(tplotType, nTraceSel);
  // Twelve small files: written after the picture is shown, once per burst of clicks.
  static bool pending = false;
  // The flag is one static for all listen plots, and the hook saves every plot's layouts, so
  // clicks on two plots in the same turn still cost one save.
  if (pending) return;
  pending = true;
  // The application is the timer's context, not this plot, so the save still runs when the plot is
  // deleted before the turn comes.
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    // Cleared before the hook runs, so a change made during the saving queues a new save.
    pending = false;
    ++LayoutSaves;
    hook::Need(lab::Hooks.SavePlotTraceLayouts)();
  });
}

bool UCPlotListen::SavePlotPosTraces(int idx) { return WriteLayoutFile(ListenTracePosFilePath(idx), Model, false); }
bool UCPlotListen::SavePlotTraces(int idx) { return WriteLayoutFile(ListenTraceShownFilePath(idx), Model, true); }

bool UCPlotListen::LoaPlotTraces(int idx) {
  const bool read = ReadLayoutShown(ListenTraceShownFilePath(idx), Model, ListenDefaultShown);
  if (Model.ucPlotType >= 0 && Model.ucPlotType <= 4) UCSelTraceListen1->setCheckbox(CurrentViewShown(Model));
  return read;
}

// Works on the model and the picture; no save is queued here, so the files keep the old layout
// until the next save.
void UCPlotListen::ReInitPosTrace(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) {
  Model.SetDefaultTraceOrder({t, m, p, u, g});
  SetListenDefaultShown(Model);
  SelectView();
}

// Only plot index 0 takes the flag; a call on another index changes nothing.
void UCPlotListen::FlagPlotCurve(bool enable) {
  if (Model.ucPlotIdx == 0) PlotCurveFlag = enable;
}

// ---- Factory and hooks --------------------------------------------------------------

std::array<QPointer<UCPlotListen>, 3> ListenPlots;

void InstallListenPlots() {
  // Copied before the slot is overwritten, so the new maker can pass on other families and indices
  // outside 0 to 2.
  auto previous = lab::windows::ControlFactory.MakePlot;
  lab::windows::ControlFactory.MakePlot = [previous](PlotFamily family, int index, QWidget* parent) -> QWidget* {
    if (family != PlotFamily::Listen || index < 0 || index > 2) {
      if (previous) return previous(family, index, parent);
      return new lab::windows::PlotPlaceholder(family, index, parent);
    }
    // A plot may be made before the tables are built; the empty first name tells so.
    if (ListenTraceNames[0].isEmpty()) InitPlotTables();
    // The parameter editor's set-up order: index, traces, view 3, InitPlot, then the view.
    auto* plot = new UCPlotListen(parent);
    // The index must be set before InitCurve, which derives the path of the positions file from
    // it.
    plot->setUcPlotIdx(std::int16_t(index));
    plot->InitCurve(2, 7, 4, 4, 4);
    plot->Model.ucPlotType = 3;
    plot->InitPlot(std::int16_t(index), 0, false);
    // The plot index doubles as the starting view: plot 1 opens on view 1.
    plot->setUcPlotType(std::int16_t(index));
    ListenPlots[std::size_t(index)] = plot;
    return plot;
  };

  // Family 0 of the LISTEN page's stored plots; the verify plots answer family 1.
  auto& sp = lab::files::StoredPlots;
  // Null stands for another family, a bad index or a plot that is gone; the hooks below then hand
  // the call to the previous handler.
  auto plotOf = [](int family, int i) -> UCPlotListen* {
    return family == 0 && i >= 0 && i <= 2 ? ListenPlots[std::size_t(i)].data() : nullptr;
  };
  // The capture copies the old hook before the assignment replaces it, so the chain does not call
  // itself.
  sp.Enabled = [plotOf, prev = sp.Enabled](int family, int i) {
    if (auto* p = plotOf(family, i)) return p->Model.ucPlotEnabled;
    return prev ? prev(family, i) : false;
  };
  sp.SetEnabled = [plotOf, prev = sp.SetEnabled](int family, int i, bool on) {
    if (auto* p = plotOf(family, i)) p->setUcPlotEnabled(on);
    else if (prev) prev(family, i, on);
  };
  sp.AddCurve = [plotOf, prev = sp.AddCurve](int family, int i, int ix, int view) {
    if (auto* p = plotOf(family, i)) p->AddCurve_Listen(std::int16_t(ix), std::int16_t(view));
    else if (prev) prev(family, i, ix, view);
  };
  sp.ReInitUndo = [plotOf, prev = sp.ReInitUndo](int family, int i) {
    if (auto* p = plotOf(family, i)) p->ReInitUndo();
    else if (prev) prev(family, i);
  };

  // The calculation plots' files first (installed before), then the listen plots'.
  auto prevSave = lab::Hooks.SavePlotTraceLayouts;
  lab::Hooks.SavePlotTraceLayouts = [prevSave] {
    if (prevSave) prevSave();
    // The shown flags of all plots are written first, then the positions.
    for (int i = 0; i < 3; ++i)
      if (ListenPlots[std::size_t(i)]) ListenPlots[std::size_t(i)]->SavePlotTraces(i);
    for (int i = 0; i < 3; ++i)
      if (ListenPlots[std::size_t(i)]) ListenPlots[std::size_t(i)]->SavePlotPosTraces(i);
  };
  auto prevLoad = lab::Hooks.LoadPlotTraceLayouts;
  lab::Hooks.LoadPlotTraceLayouts = [prevLoad] {
    if (prevLoad) prevLoad();
    for (int i = 0; i < 3; ++i)
      if (ListenPlots[std::size_t(i)]) ListenPlots[std::size_t(i)]->LoaPlotTraces(i);
  };
  RecolourHooks.RefreshListenPlots = [] {
    for (auto& p : ListenPlots)
      if (p) p->RefreshColorCurve();
  };
  ResetListenTraceLayouts = [] {
    for (auto& p : ListenPlots)
      if (p) p->ReInitPosTrace(2, 7, 4, 4, 4);
  };
  InstallSettingsWindow();
}

}  // namespace lab::plots::windows
