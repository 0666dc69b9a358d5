/*
 * Joins the parameter editors to the audio engine and to the controls of the computation page.
 * InstallParams fills the hooks that need no window, while AttachParamPanels connects one window's
 * boxes, menus, tables and plots, and DetachParamPanels drops the pointers to them. Most user
 * events pass through WrapPanel, which copies the boxes into the Panel record, runs the editor's
 * handler and shows the record again. Panel is thus the shared state between handlers and
 * controls, and the handlers need not know the widgets. Plots are reached through adapters held
 * here, which the editors see as plain pointers in Views.
 */
#include "lab/params_windows/install.h"

#include "lab/params_windows/corr_panel.h"
#include "lab/params_windows/device.h"
#include "lab/params_windows/grid_focus.h"
#include "lab/params_windows/start_layout_view.h"

#include <QAction>
#include <QMenu>
#include <memory>

#include "lab/files/row_lists.h"
#include "lab/files/save_name.h"
#include "lab/files/target_files.h"
#include "lab/params/capability.h"
#include "lab/params/editors.h"
#include "lab/params/engine.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/plots/trace_tables.h"
#include "lab/files_windows/grid_tab.h"
#include "lab/plots_windows/calc_handles.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/shell/hooks.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell_windows/lab_text_box.h"
#include "platform/audio/aeq_engine.h"
#include "ui/common/hook.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_combo_label.h"
#include "ui/controls/uc_up_down.h"

namespace lab::params::windows {

namespace {

// Owns the adapter that gAeq points to. Detaching a window leaves it in place, so the engine link
// does not depend on a window being attached.
std::unique_ptr<EngineAdapter> g_engine;
// Not owned. It is null until AttachParamPanels and again after DetachParamPanels, and the helpers
// below take null to mean that there are no controls.
FrmWizPellix* g_labWindow = nullptr;


template <typename T>
T* Ctl(const char* name, int index = -1) {
  // The result is null without a window as well as for a control that can't be had as T, so
  // callers test it before use. Index -1 stands for a control that is not part of an indexed
  // group.
  return g_labWindow ? g_labWindow->ControlAs<T>(name, index) : nullptr;
}

void SetPanelText(const char* name, int index, const QString& t) {
  // Equal text is not set again, because QLineEdit::setText moves the cursor to the end and drops
  // the selection and undo history, which would disturb a user still typing.
  if (auto* b = Ctl<QLineEdit>(name, index); b && b->text() != t) b->setText(t);
}

// The boxes as the user left them, into the panel record.
void ReadPanel() {
  // A box that isn't found leaves its field in the record unchanged instead of blanking it.
  if (auto* b = Ctl<QLineEdit>("TextIrCutWin", 0)) Panel.TextIrCutWin[0] = b->text();
  if (auto* b = Ctl<QLineEdit>("TextIrCutWin", 1)) Panel.TextIrCutWin[1] = b->text();
  if (auto* b = Ctl<QLineEdit>("TextTaper")) Panel.TextTaper = b->text();
  if (auto* b = Ctl<QLineEdit>("TextTargetLevel")) Panel.TextTargetLevel = b->text();
}

// Copies one way, from the record to the controls. Text typed but not yet taken by ReadPanel is
// overwritten here, so code that must keep it has to read first.
void ShowPanel() {
  if (!g_labWindow) return;
  if (auto* c = Ctl<UCComboLabel>("UCComboLabelChannel")) c->cCaption(Panel.ChannelCaption);
  if (auto* c = Ctl<UCComboLabel>("UCComboLabelIIRMax")) c->cCaption(Panel.IirMaxCaption);
  if (auto* c = Ctl<UCComboLabel>("UCComboLabelFIRMax")) c->cCaption(Panel.FirMaxCaption);
  SetPanelText("TextIrCutWin", 0, Panel.TextIrCutWin[0]);
  SetPanelText("TextIrCutWin", 1, Panel.TextIrCutWin[1]);
  if (auto* l = Ctl<QLabel>("LabelIrCutWin")) l->setText(Panel.LabelIrCutWin);
  SetPanelText("TextTaper", -1, Panel.TextTaper);
  if (auto* u = Ctl<UCUpDown>("UCUpDownTaper")) u->SetValues(Panel.UpDownTaper);
  // With an empty caption the button keeps its present status and text, since both are set by the
  // same call.
  if (auto* b = Ctl<UCButton>("UCLabelAutotIrCutWin"); b && !Panel.AutoWinCaption.isEmpty())
    b->eStatus(Panel.AutoWinStatus, Panel.AutoWinCaption);
  SetPanelText("TextTargetLevel", -1, Panel.TextTargetLevel);
  if (auto* u = Ctl<UCUpDown>("UCUpDownTargetLevel")) u->SetValues(Panel.UpDownTargetLevel);
  if (auto* c = Ctl<UCCombo>("UCLabelFileList")) c->cCaption(Panel.TargetPresetCaption);
  if (auto* c = Ctl<UCCombo>("UCLabelFileListPPeq")) c->cCaption(Panel.PostPresetCaption);
}

// Items 1.. of a preset menu follow the list; item 0 ("FLAT") is the window's own.
void RebuildMenu(const char* name, const QStringList& names, const std::function<void(std::int16_t)>& pick) {
  QMenu* m = g_labWindow ? g_labWindow->Menu(name) : nullptr;
  if (!m) return;
  // This is a copy of the action list, so removing actions from the menu in the loop does not
  // shift the indices being walked.
  const auto actions = m->actions();
  for (int i = 1; i < actions.size(); ++i) {
    m->removeAction(actions[i]);
    delete actions[i];
  }
  // Entry 0 of the list is skipped because the menu keeps its own first item. Three names
  // therefore add items 1 and 2, and the menu position, the list index and the number given to
  // pick all agree.
  for (int i = 1; i < names.size(); ++i) {
    QAction* a = m->addAction(names[i]);
    // Both pick and i are captured by value, since the action can be triggered long after this
    // call has returned.
    QObject::connect(a, &QAction::triggered, m, [pick, i] { pick(std::int16_t(i)); });
  }
  // Item 0 is included, because setChecked has no effect on an action that isn't checkable and
  // CheckMenu relies on it for the whole menu.
  for (QAction* a : m->actions()) a->setCheckable(true);
}

void CheckMenu(const char* name, std::int16_t index) {
  if (QMenu* m = g_labWindow ? g_labWindow->Menu(name) : nullptr) {
    const auto actions = m->actions();
    // Each item is set, not just the chosen one, so the former mark is cleared. An index that
    // matches no item leaves the menu without a mark.
    for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(i == index);
  }
}

// Every handler reads the boxes first and shows the record after.
template <typename F>
auto WrapPanel(F f) {
  // The closure owns a copy of f and accepts whatever arguments the signal or hook passes, so one
  // wrapper fits handlers of different shapes. The order matters: without the read, f would work
  // on old values and ShowPanel would then put those back over what the user typed.
  return [f](auto&&... a) {
    ReadPanel();
    f(std::forward<decltype(a)>(a)...);
    ShowPanel();
  };
}

// The handles a calculation plot shows for these editors: its handle set, whose events
// drive the editors' handlers with the plot's index.
class CalcPlotAdapter : public CalcPlotHandles {
 public:
  CalcPlotAdapter(lab::plots::windows::UCPlotCalcolate* p, int index) : p_(p) {
    auto set = std::make_unique<lab::plots::windows::CalcHandles>(p);
    // The bare pointer is taken before the move, as set is null afterwards. From then on the plot
    // holds the handle set and the adapter merely refers to it.
    h_ = set.get();
    p->SetHandles(std::move(set));
    h_->CorrCurLostFocus = [](int side, int i) {
      // The side picks the table in Bands.Grids, and an empty entry or one that isn't a GridTab is
      // passed over.
      if (auto* g = dynamic_cast<GridTab*>(Bands.Grids[std::size_t(side)])) g->setRemoveFocus(std::int16_t(i));
    };
    Connect(index);
  }
  void SetCursorSeg(std::int16_t s) override { h_->SetCursorSeg(s); }
  void HideCursorSeg() override { h_->HideCursorSeg(); }
  void SetShowCursor(bool on) override { p_->setUcShowCursor(on); }
  void SetShowCursorPost(bool on) override { p_->setUcShowCursorPost(on); }
  void SetFocusPEQ(std::int16_t f) override { h_->SetFocusPEQ(f); }
  void LostFocusPEQ() override { h_->LostFocusPEQ(); }
  void SetFocusPEQPost(std::int16_t f) override { h_->SetFocusPEQPost(f); }
  void LostFocusPEQPost() override { h_->LostFocusPEQPost(); }
  void SetShowCursorSmooth(bool on) override { p_->setUcShowCursorSmooth(on); }
  void SetFocusSmoothMagn(std::int16_t r) override { h_->SetFocusSmoothMagn(r); }
  void LostFocusSmoothMagn() override { h_->LostFocusSmoothMagn(); }
  void SetFocusSmoothPhase(std::int16_t r) override { h_->SetFocusSmoothPhase(r); }
  void LostFocusSmoothPhase() override { h_->LostFocusSmoothPhase(); }
  void AddCurve(std::int16_t ix, std::int16_t view) override {
    const auto& colours = lab::plots::CalcTraceColors(view);
    // An index outside the view's colour table still adds the curve, with colour 0. With a table
    // of 4 colours, ix 3 takes the last one, while ix 4 and ix -1 both get 0.
    p_->AddCurve(ix, view, ix >= 0 && std::size_t(ix) < colours.size() ? std::int32_t(colours[std::size_t(ix)]) : 0);
  }
  // Gives the Bands calls set in AttachParamPanels access to the correction-curve handles, which
  // the overrides above do not cover.
  lab::plots::windows::CalcHandles& Handles() { return *h_; }

 private:
  void Connect(int i) {
    using E = lab::plots::windows::CalcPlotEvents;
    E* e = &h_->Events;
    // The events object is both sender and context, so the connections end with it. The handlers
    // capture at most the plot index and never this adapter, so destroying the adapter leaves no
    // dangling pointer in them.
    auto on = [e](auto signal, auto f) { QObject::connect(e, signal, e, f); };
    on(&E::UpdateIrCutWindow, WrapPanel([i](float a, float b) { OnUpdateIrCutWindow(i, a, b); }));
    on(&E::SendPEQ, WrapPanel([i](std::int16_t n, double f, double g) { OnSendPEQ(i, n, f, g); }));
    on(&E::SendPEQSelected, WrapPanel([i](std::int16_t n) { OnSendPEQSelected(i, n); }));
    on(&E::SendFocusToTargetPEQ, WrapPanel([i](std::int16_t n) { OnSendFocusToTargetPEQ(i, n); }));
    on(&E::SendPEQPost, WrapPanel([i](std::int16_t n, double f, double g) { OnSendPEQPost(i, n, f, g); }));
    on(&E::SendPEQSelectedPost, WrapPanel([i](std::int16_t n) { OnSendPEQSelectedPost(i, n); }));
    on(&E::SendFocusToTargetPEQPost, WrapPanel([i](std::int16_t n) { OnSendFocusToTargetPEQPost(i, n); }));
    on(&E::CursorSegChanged, WrapPanel([i](std::int16_t s, const QString& a, const QString& b, const QString& c) {
         OnCursorSegChanged(i, s, a, b, c);
       }));
    on(&E::SendFocusToGridSeg, WrapPanel([i](std::int16_t s) { OnSendFocusToGridSeg(i, s); }));
    // Both smoothing events carry kind 0; the event itself tells magnitude from phase.
    on(&E::SendSmoothVal, WrapPanel([](std::int16_t, double a, double b) { OnSendSmoothVal(0, a, b); }));
    on(&E::SendSmoothPhaseVal, WrapPanel([](std::int16_t, double a, double b) { OnSendSmoothVal(1, a, b); }));
    on(&E::SendFocusToGridSmoothMagn, WrapPanel([](std::int16_t r) { OnSendFocusToGridSmooth(0, r); }));
    on(&E::SendFocusToGridSmoothPhase, WrapPanel([](std::int16_t r) { OnSendFocusToGridSmooth(1, r); }));
    // The correction events keep the plot index, unlike the smoothing ones, and add the side, 0
    // for magnitude and 1 for phase. The event's own first argument is dropped here, whereas the
    // handle events below pass it on as the handle number.
    on(&E::SendCorrMagnVal, WrapPanel([i](std::int16_t, double a, double b) { OnSendCorrVal(i, 0, a, b); }));
    on(&E::SendCorrPhaseVal, WrapPanel([i](std::int16_t, double a, double b) { OnSendCorrVal(i, 1, a, b); }));
    on(&E::SendAeqCorrCurSelected, WrapPanel([i](std::int16_t n) { OnCorrHandleSelected(i, 0, n); }));
    on(&E::SendAeqCorrCurPhaseSelected, WrapPanel([i](std::int16_t n) { OnCorrHandleSelected(i, 1, n); }));
    on(&E::SendAeqCorrCurVal, WrapPanel([i](std::int16_t n, double f, double p) { OnCorrHandleDragged(i, 0, n, f, p); }));
    on(&E::SendAeqCorrCurPhaseVal, WrapPanel([i](std::int16_t n, double f, double p) { OnCorrHandleDragged(i, 1, n, f, p); }));
  }

  // Not owned; the plot is a control of the window, so the adapter must not be called once that
  // window is gone.
  lab::plots::windows::UCPlotCalcolate* p_;
  lab::plots::windows::CalcHandles* h_ = nullptr;
};
// Owns the adapters, while Views.Plots holds bare pointers to the same objects. A slot is null
// when the window has no such plot, so users of this array test it first.
std::array<std::unique_ptr<CalcPlotAdapter>, 3> g_calcPlots;

// Needs g_labWindow to be set, as it is used here without a test. All five handlers go through
// WrapPanel, so an edit in a table also takes in the boxes and refreshes the panel.
void ConnectGrid(const char* name, GridId id, const std::function<void(std::int16_t, const QString&, const QString&, const QString&)>& changed,
                 const std::function<void(std::int16_t)>& select, const std::function<void()>& add,
                 const std::function<void()>& remove, const std::function<void()>& layout) {
  QWidget* w = g_labWindow->Control(name);
  auto* grid = dynamic_cast<GridTab*>(w);
  // Stored before the null test, so a table that is missing leaves null in Views instead of a
  // pointer from an earlier window.
  Views.Grids[std::size_t(id)] = grid;
  if (!grid) return;
  QObject::connect(grid, &GridTab::CurveChanged, grid, WrapPanel(changed));
  QObject::connect(grid, &GridTab::SendItemSelect, grid, WrapPanel(select));
  QObject::connect(grid, &GridTab::SendAddRow, grid, WrapPanel(add));
  QObject::connect(grid, &GridTab::SendRemoveRow, grid, WrapPanel(remove));
  QObject::connect(grid, &GridTab::AutoSizeGrid, grid, WrapPanel(layout));
}

}  // namespace

void InstallRowProcedures() {
  FileHooks.ClearRowSelection = lab::files::ClearRowSelection;
  FileHooks.AddTargetSegRow = lab::files::AddTargetSegRow;
  FileHooks.AddEqTargetRow = lab::files::AddEqTargetRow;
  FileHooks.AddEqPostTargetRow = lab::files::AddEqPostTargetRow;
  FileHooks.AddSmoothMagnRow = lab::files::AddSmoothMagnRow;
  FileHooks.AddSmoothPhaseRow = lab::files::AddSmoothPhaseRow;
  // The removal procedures are put behind lambdas that fix the argument list to row list, index
  // and table and discard any result.
  FileHooks.RemoveTargetSegRow = [](GridRowList& l, std::int16_t i, GridTable* t) { lab::files::RemoveTargetSegRow(l, i, t); };
  FileHooks.RemoveEqTargetRow = [](GridRowList& l, std::int16_t i, GridTable* t) { lab::files::RemoveEqTargetRow(l, i, t); };
  FileHooks.RemoveEqPostTargetRow = [](GridRowList& l, std::int16_t i, GridTable* t) {
    lab::files::RemoveEqPostTargetRow(l, i, t);
  };
  FileHooks.RemoveSmoothMagnRow = [](GridRowList& l, std::int16_t i, GridTable* t) { lab::files::RemoveSmoothMagnRow(l, i, t); };
  FileHooks.RemoveSmoothPhaseRow = [](GridRowList& l, std::int16_t i, GridTable* t) {
    lab::files::RemoveSmoothPhaseRow(l, i, t);
  };
}

// Sets up what does not depend on a window. Without an engine, gAeq and the SetEngineMode hook are
// left as they were, and the remaining hooks are still filled.
void InstallParams(audio::AeqEngine* engine) {
  if (engine) {
    g_engine = std::make_unique<EngineAdapter>(*engine);
    // Must follow the line above directly: on a repeated call the former adapter has just been
    // destroyed and gAeq would still point to it.
    gAeq = g_engine.get();
  }
  InstallRowProcedures();
  lab::files::TargetViews.LoadPEQRemove = LoadPEQRemove;
  lab::files::TargetViews.LoadPEQPostRemove = LoadPEQPostRemove;

  // Shows the record without reading the boxes first, so text left in them cannot get into the
  // record ahead of the creation step.
  lab::Hooks.CreateAeqParameters = [] {
    CreateAeqParameters();
    ShowPanel();
  };
  lab::Hooks.RefreshIrCutWindow = WrapPanel([] { RefreshIrCutWindow(); });
  lab::Hooks.LayoutTargetPanel = [] { LayoutTargetPanel(); };
  lab::Hooks.SetFileTarget = WrapPanel([](std::int16_t i) { SetFileTarget(i); });
  lab::Hooks.SetFileTargetPost = WrapPanel([](std::int16_t i) { SetFileTargetPost(i); });
  // The mode and kind are read from AeqSettings at each call, so callers see the current value and
  // not the one at installation.
  lab::Hooks.AeqMode = [] { return AeqSettings.AeqMode; };
  lab::Hooks.SetAeqMode = [](std::int32_t m) { AeqSettings.AeqMode = m; };
  lab::Hooks.CorrectionKind = [] { return AeqSettings.CorrectionKind; };
  // The engine pointer is kept in the hook, so the engine must stay alive for as long as the hook
  // can be called.
  if (engine) lab::Hooks.SetEngineMode = [engine](std::int32_t m) { engine->setAeqMode(m); };
  InstallCorrection(engine);
  InstallStartLayout();
}

void AttachParamPanels(FrmWizPellix& w) {
  // Comes first because Ctl, ShowPanel, RebuildMenu and ConnectGrid all find the window through
  // this pointer.
  g_labWindow = &w;
  Views.Form = &w;
  Views.PanelChanged = ShowPanel;
  Views.PresetMenusChanged = [] {
    // The hook is looked up when an item is picked, not when the menu is built. Picking item 2
    // thus calls SetFileTarget with 2, which reads the boxes, loads and shows the panel.
    RebuildMenu("FileListMenu", TargetPresetNames, [](std::int16_t i) { hook::Need(lab::Hooks.SetFileTarget)(i); });
    RebuildMenu("FileListMenuPost", PostTargetPresetNames,
                [](std::int16_t i) { hook::Need(lab::Hooks.SetFileTargetPost)(i); });
  };
  Views.ShowSaveDialog = [] { hook::Need(lab::Hooks.ShowSaveDialog)(); };
  // A preset saved from the dialog joins its menu and becomes the one shown.
  lab::files::SaveNameView.RebuildTargetMenu = Views.PresetMenusChanged;
  // Takes the value Views.PresetMenusChanged has now, so that member must be assigned before this
  // point.
  lab::files::SaveNameView.RebuildPostMenu = Views.PresetMenusChanged;
  // The caption goes through the record and not straight to the combo, as the next ShowPanel would
  // otherwise replace it with the old one.
  lab::files::SaveNameView.SetTargetCaption = [](const QString& name) {
    Panel.TargetPresetCaption = name;
    ShowPanel();
  };
  lab::files::SaveNameView.SetPostCaption = [](const QString& name) {
    Panel.PostPresetCaption = name;
    ShowPanel();
  };
  for (int i = 0; i < 3; ++i) {
    auto* p = dynamic_cast<lab::plots::windows::UCPlotCalcolate*>(w.Control("UCPlot1", i));
    // Building the adapter also puts a new handle set on the plot and connects its events, so this
    // runs once for each plot of the window.
    g_calcPlots[std::size_t(i)] = p ? std::make_unique<CalcPlotAdapter>(p, i) : nullptr;
    Views.Plots[std::size_t(i)] = g_calcPlots[std::size_t(i)].get();
  }
  lab::files::TargetViews.TargetSeg = dynamic_cast<GridTab*>(w.Control("GridTargetSeg"));
  lab::files::TargetViews.EqTarget = dynamic_cast<GridTab*>(w.Control("GridEQTarget"));
  lab::files::TargetViews.EqPostTarget = dynamic_cast<GridTab*>(w.Control("GridEQpostTarget"));

  // IR WINDOW.
  for (int i = 0; i < 2; ++i)
    if (auto* b = Ctl<lab::windows::LabTextBox>("TextIrCutWin", i))
      QObject::connect(b, &lab::windows::LabTextBox::Entered, b, WrapPanel([i] { OnIrCutWinEnter(i); }));
  if (auto* b = Ctl<lab::windows::LabTextBox>("TextTaper"))
    QObject::connect(b, &lab::windows::LabTextBox::Entered, b, WrapPanel([] { OnTaperEnter(); }));
  // Only the second argument of the click is used, as the handler serves this one control.
  if (auto* u = Ctl<UCUpDown>("UCUpDownTaper"))
    QObject::connect(u, &UCUpDown::UpDownClick, u, WrapPanel([](std::int16_t, std::int16_t v) { OnTaperUpDown(v); }));
  if (auto* b = Ctl<UCButton>("UCLabelAutotIrCutWin"))
    QObject::connect(b, &UCButton::Click, b, WrapPanel([] { ToggleAutoIrCutWindow(); }));

  // TARGET.
  if (auto* b = Ctl<lab::windows::LabTextBox>("TextTargetLevel"))
    QObject::connect(b, &lab::windows::LabTextBox::Entered, b, WrapPanel([] { OnTargetLevelEnter(); }));
  if (auto* u = Ctl<UCUpDown>("UCUpDownTargetLevel"))
    QObject::connect(u, &UCUpDown::UpDownClick, u, WrapPanel([](std::int16_t, std::int16_t v) { OnTargetLevelUpDown(v); }));
  if (auto* b = Ctl<UCButton>("UCLabelSaveTarget")) QObject::connect(b, &UCButton::Click, b, WrapPanel([] { SaveTargetClicked(); }));
  if (auto* b = Ctl<UCButton>("UCLabelSavePost")) QObject::connect(b, &UCButton::Click, b, WrapPanel([] { SavePostClicked(); }));
  // The mark is set each time the menu opens, so neither a change of the preset index nor a
  // rebuilt menu has to update it at once.
  if (QMenu* m = w.Menu("FileListMenu"))
    QObject::connect(m, &QMenu::aboutToShow, m, [] { CheckMenu("FileListMenu", TargetPresetIndex); });
  if (QMenu* m = w.Menu("FileListMenuPost"))
    QObject::connect(m, &QMenu::aboutToShow, m, [] { CheckMenu("FileListMenuPost", PostTargetPresetIndex); });

  // The segment and target EQ tables share LayoutTargetPanel, while the post-target table below
  // has a layout step of its own.
  ConnectGrid("GridTargetSeg", GridId::TargetSeg, OnSegCurveChanged, OnSegItemSelect, OnSegAddRow, OnSegRemoveRow,
              LayoutTargetPanel);
  ConnectGrid("GridEQTarget", GridId::EqTarget, OnTargetEqCurveChanged, OnTargetEqItemSelect, OnTargetEqAddRow,
              OnTargetEqRemoveRow, LayoutTargetPanel);
  ConnectGrid("GridEQpostTarget", GridId::EqPostTarget, OnPostEqCurveChanged, OnPostEqItemSelect, OnPostEqAddRow,
              OnPostEqRemoveRow, LayoutPostPanel);
  // The kind is captured by value, so each table's handlers keep their own 0 or 1 after the loop
  // ends.
  for (int kind = 0; kind < 2; ++kind)
    ConnectGrid(
        kind == 0 ? "GridSmoothMagn" : "GridSmoothPhase", kind == 0 ? GridId::SmoothMagn : GridId::SmoothPhase,
        [kind](std::int16_t i, const QString& a, const QString& b, const QString& c) { OnSmoothCurveChanged(kind, i, a, b, c); },
        [kind](std::int16_t i) { OnSmoothItemSelect(kind, i); }, [kind] { OnSmoothAddRow(kind); },
        [kind] { OnSmoothRemoveRow(kind); }, LayoutSmoothPanel);
  AttachCorrPanel(w);
  AttachStartLayout(w);
  AttachGridFocus(w);
  // The band editor's calls on the plots' correction-curve handles.
  Bands.SetCursor = [](int plot, int side, std::int16_t band, double f, double p) {
    // The slot is looked up at call time, so a missing plot or a detached window makes the call do
    // nothing. The plot number itself isn't checked and must be 0 to 2; side 0 means magnitude and
    // any other value phase.
    if (auto& a = g_calcPlots[std::size_t(plot)])
      side == 0 ? a->Handles().SetCursorAeqCorrCur(band, f, p) : a->Handles().SetCursorAeqCorrCurPhase(band, f, p);
  };
  Bands.SetFocus = [](int plot, int side, std::int16_t band) {
    if (auto& a = g_calcPlots[std::size_t(plot)])
      side == 0 ? a->Handles().SetFocusAeqCorrCur(band) : a->Handles().SetFocusAeqCorrCurPhase(band);
  };
  Bands.LostFocus = [](int plot, int side) {
    if (auto& a = g_calcPlots[std::size_t(plot)])
      side == 0 ? a->Handles().LostFocusAeqCorrCur() : a->Handles().LostFocusAeqCorrCurPhase();
  };
}

// Clears the pointers to the window's objects. The Panel record and the hooks from InstallParams
// stay, ready for another window.
void DetachParamPanels() {
  DetachStartLayout();
  DetachCorrPanel();
  g_labWindow = nullptr;
  // Views goes before g_calcPlots, so its bare plot pointers are gone by the time the adapters
  // they refer to are destroyed.
  Views = {};
  g_calcPlots = {};
  // Just the table pointers are reset; the two load procedures that InstallParams put into
  // TargetViews remain, since AttachParamPanels does not set them again.
  lab::files::TargetViews.TargetSeg = lab::files::TargetViews.EqTarget = lab::files::TargetViews.EqPostTarget = nullptr;
  lab::files::SaveNameView.RebuildTargetMenu = lab::files::SaveNameView.RebuildPostMenu = nullptr;
  lab::files::SaveNameView.SetTargetCaption = lab::files::SaveNameView.SetPostCaption = nullptr;
}

}  // namespace lab::params::windows
