// The ZOV panel of the computation page wired to the correction editor: clicks, keys and
// arrows reach the handlers, the panel record is shown after each.

#include "lab/params_windows/corr_panel.h"

#include <QLineEdit>

#include "lab/files/row_lists.h"
#include "lab/files_windows/grid_tab.h"
#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/params/load_edit.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/shell/form.h"
#include "lab/shell/layout.h"
#include "lab/shell/state.h"
#include "lab/shell_windows/click_label.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell_windows/lab_pictures.h"
#include "lab/shell_windows/lab_text_box.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_up_down.h"
#include "ui/language/language.h"

namespace lab::params::windows {

namespace {

// Not owned. AttachCorrPanel sets it and DetachCorrPanel clears it; between those calls C finds
// controls, otherwise it returns null and the helpers below do nothing.
FrmWizPellix* g_w = nullptr;

template <typename T>
T* C(const char* name, int index = -1) {
  return g_w ? g_w->ControlAs<T>(name, index) : nullptr;
}

QColor Colour(Rgb c) { return QColor(c.r, c.g, c.b); }

void TextColour(QWidget* w, Rgb c) {
  if (!w) return;
  QPalette pal = w->palette();
  // Setting a palette causes a repaint, so an unchanged colour is left alone.
  if (pal.color(QPalette::WindowText) == Colour(c)) return;
  pal.setColor(QPalette::WindowText, Colour(c));
  w->setPalette(pal);
}

// The shapes paint from these two properties. The panel is shown again after every
// result: what did not change is left as it is, so nothing repaints for it.
void PaintShape(QWidget* w, const ShapeView& s) {
  if (!w) return;
  const QColor fill = Colour(s.Fill), border = Colour(s.Border);
  if (w->property("fillColour").value<QColor>() == fill && w->property("borderColour").value<QColor>() == border)
    return;
  w->setProperty("fillColour", fill);
  w->setProperty("borderColour", border);
  w->update();
}

void ShowCheck(const char* image, const char* label, int index, const CheckView& v) {
  if (auto* img = C<QLabel>(image, index)) {
    // The picture drawn last, as its tick and size.
    const QPoint look(v.Ticked ? 1 : 0, img->height());
    // A picture without a stored look reads as (0, 0), which matches no image that has a height,
    // so the first call draws it. A ticked box 18 high is kept as (1, 18), and a change of either
    // number draws it again.
    if (img->property("checkLook").toPoint() != look) {
      img->setPixmap(lab::windows::CheckPicture(v.Ticked, img->height()));
      img->setProperty("checkLook", look);
    }
    img->setEnabled(v.Enabled);
  }
  if (auto* l = C<QLabel>(label, index)) {
    TextColour(l, v.Caption);
    l->setEnabled(v.Enabled);
  }
}

void SetText(const char* name, int index, const QString& t) {
  // Setting the same text again would still move the cursor to the end and drop the selection, so
  // equal text is left alone.
  if (auto* b = C<QLineEdit>(name, index); b && b->text() != t) b->setText(t);
}

// Copies all boxes, not just the one that raised the event. Text typed elsewhere but not yet
// entered then survives the ShowCorrPanel that follows. A box that is not found leaves its field
// as it was.
void ReadBoxes() {
  auto read = [](const char* name, int index, QString& into) {
    if (auto* b = C<QLineEdit>(name, index)) into = b->text();
  };
  read("TextBoost", -1, CorrPanel.TextBoost);
  read("TextTaps", -1, CorrPanel.TextTaps);
  read("TextLatency", -1, CorrPanel.TextLatency);
  for (int i = 0; i < 4; ++i) read("TextFreqMinMax", i, CorrPanel.TextFreqMinMax[std::size_t(i)]);
  read("TextnFilterIIR", -1, CorrPanel.TextIirCount);
}

// Every handler runs between reading the boxes and showing the panel. Without the read, it would
// work on the old text, and the show would write that old text over what was typed. The signal's
// arguments are passed on unchanged, so a handler has to accept all of them, even those it does
// not use.
template <typename F>
auto Wrap(F f) {
  return [f](auto&&... a) {
    ReadBoxes();
    f(std::forward<decltype(a)>(a)...);
    ShowCorrPanel();
  };
}

template <typename F>
void OnClick(const char* name, int index, F f) {
  // The control is also the connection's context object, so the connection ends when the control
  // is destroyed.
  if (auto* l = C<lab::windows::ClickLabel>(name, index))
    QObject::connect(l, &lab::windows::ClickLabel::clicked, l, Wrap(f));
}

template <typename F>
void OnEnter(const char* name, int index, F f) {
  if (auto* b = C<lab::windows::LabTextBox>(name, index))
    QObject::connect(b, &lab::windows::LabTextBox::Entered, b, Wrap(f));
}

lab::plots::windows::UCPlotCalcolate* Plot(int i) { return C<lab::plots::windows::UCPlotCalcolate>("UCPlot1", i); }

// Set while the panel is being shown. The tables' AutoSizeGrid signal ends in ShowCorrPanel too,
// so a layout step that raised it would otherwise start the whole pass again from inside.
bool g_showing = false;

}  // namespace

void ShowCorrPanel() {
  if (!g_w || g_showing) return;
  g_showing = true;
  const CorrPanelView& v = CorrPanel;
  for (int i = 0; i < 3; ++i) PaintShape(g_w->Control("ShapeSelCorr", i), v.KindShapes[std::size_t(i)]);
  for (int i = 0; i < 2; ++i) ShowCheck("ImgOptionCorr", "LabelOptionCorr", i, v.OptionCorr[std::size_t(i)]);
  SetText("TextBoost", -1, v.TextBoost);
  if (auto* u = C<UCUpDown>("UCUpDownBoost")) u->SetValues(v.UpDownBoost);
  SetText("TextTaps", -1, v.TextTaps);
  SetText("TextLatency", -1, v.TextLatency);
  PaintShape(g_w->Control("ShapeAutoLatency"), v.AutoLatencyShape);
  ShowCheck("ImgCheckMinPhase", "LabelCheckMinPhase", -1, v.MinPhase);
  ShowCheck("ImgCheckLinearPhase", "LabelCheckLinearPhase", -1, v.LinearPhase);
  ShowCheck("ImgCheckMinLatency", "LabelCheckMinLatency", -1, v.MinLatency);
  ShowCheck("ImgCheckMinError", "LabelCheckMinError", -1, v.MinError);
  const QString show = GetLangText(QStringLiteral("StrMainBtn_5")), enable = GetLangText(QStringLiteral("StrENABLE"));
  for (int i = 0; i < 2; ++i) {
    if (auto* b = C<UCButton>("UCLabelShow", i)) b->eStatus(v.ShowStatus[std::size_t(i)], show);
    if (auto* b = C<UCButton>("UCLabelAutoFreq", i)) b->eStatus(v.AutoFreqStatus[std::size_t(i)], enable);
  }
  for (int i = 0; i < 4; ++i) SetText("TextFreqMinMax", i, v.TextFreqMinMax[std::size_t(i)]);
  SetText("TextnFilterIIR", -1, v.TextIirCount);
  if (auto* u = C<UCUpDown>("UCUpDownnFilterIIR")) u->SetValues(v.UpDownIirCount);
  ShowCheck("ImgOptionIIR", "LabelOptionIIR", -1, v.ResetUnused);

  // The frames stack in this order below the MAGN/PHASE options; a band frame ends with
  // its SHOW button right under its grid.
  LabForm& f = *g_w;
  const auto bottom = [&f](Ctl c) { return f.Get(c, Prop::Top) + f.Get(c, Prop::Height); };
  // y is the lowest edge used so far. If the options end at 2000, the first frame starts at 2100;
  // at 1500 high it ends at 3600 and y becomes 3700, so the next frame starts at 3800.
  float y = bottom({"LabelOptionCorr", 0});
  for (int side = 0; side < 2; ++side) {
    const Ctl frame{side == 0 ? "FrameMagn" : "FramePhase"}, show{"UCLabelShow", side},
        grid{side == 0 ? "GridAEQMagn" : "GridAEQPhase"};
    const bool on = side == 0 ? v.FrameMagn : v.FramePhase;
    Show(f, frame, on);
    // A hidden frame leaves y as it is, and the next one moves up into its place.
    if (!on) continue;
    Put(f, frame, Prop::Top, y + 100);
    // The button is placed before the frame's height is taken, since the height is the button's
    // bottom edge. Positions inside a frame count from the frame's own top.
    Put(f, show, Prop::Top, bottom(grid));
    Put(f, frame, Prop::Height, bottom(show) + (side == 1 ? 20 : 0));
    y = bottom(frame) + 100;
  }
  Show(f, {"FrameFir"}, v.FrameFir);
  if (v.FrameFir) {
    Put(f, {"FrameFir"}, Prop::Top, y + 100);
    y = bottom({"FrameFir"});
  }
  Show(f, {"ImgOptionIIR"}, v.IirOptionVisible);
  Show(f, {"LabelOptionIIR"}, v.IirOptionVisible);
  Show(f, {"FrameIir"}, v.FrameIir);
  if (v.FrameIir) {
    Put(f, {"FrameIir"}, Prop::Top, y + 100);
    // The result list moves up into the place of a hidden option; the frame ends above the
    // list's unused button row.
    Put(f, {"GridIIRAeq"}, Prop::Top, bottom(v.IirOptionVisible ? Ctl{"LabelOptionIIR"} : Ctl{"Label6", 8}) + 200);
    Put(f, {"FrameIir"}, Prop::Height, bottom({"GridIIRAeq"}) - 450);
    y = bottom({"FrameIir"});
  }
  // The panel opens to the last frame shown.
  const float height = y + 200;
  // The panels are laid out again only when this height has changed, as this function runs after
  // every handler. It comes last because the height depends on all the frames above.
  if (ParamPanels[4].OpenHeight != height) {
    SetupParamPanel(f, 4, ParamPanels[4].State, true, ParamPanelWidth, 240, height, 0, GetLangText(QStringLiteral("StrAEQ")));
    LayoutParamPanels(f);
  }
  g_showing = false;
}

// The window is stored first because every lookup below goes through it; with g_w still null no
// control would be found and nothing connected. Call it once for a window: each connect adds
// another connection, and a second call would run every handler twice. The last step shows the
// panel for the first time.
void AttachCorrPanel(FrmWizPellix& w) {
  g_w = &w;
  CorrPlots.Changed = ShowCorrPanel;
  // This hook and those after it look the plot up at each call instead of keeping a pointer, so a
  // plot that is not there is passed over. For `c`, 0 is magnitude and anything else is phase.
  CorrPlots.SetPlotEnabled = [](int p) {
    if (auto* pl = Plot(p)) pl->setUcPlotEnabled(true);
  };
  CorrPlots.SetFocusCorr = [](int p, int c) {
    if (auto* pl = Plot(p)) c == 0 ? pl->SetFocusCorrMagn() : pl->SetFocusCorrPhase();
  };
  CorrPlots.ShowCorrHandles = [](int p, int c) {
    if (auto* pl = Plot(p)) c == 0 ? pl->ShowCursorAeqCorrCur() : pl->ShowCursorAeqCorrCurPhase();
  };
  CorrPlots.ShowTargetCursor = [](int p, bool on) {
    if (auto* pl = Plot(p)) pl->setUcShowCursor(on);
  };
  CorrPlots.TargetAndPostCursorsShown = [](int p) {
    auto* pl = Plot(p);
    // A plot that cannot be found counts as not showing its cursors.
    return pl && pl->ucShowCursor && pl->ucShowCursorPost;
  };
  LoadEditHooks.IrNameInUse = [] {
    auto* l = C<QLabel>("LabelImportExportIR");
    return l ? l->text() : QString();
  };
  LoadEditHooks.SetIrNameInUse = [](const QString& name) {
    if (auto* l = C<QLabel>("LabelImportExportIR")) l->setText(name), l->setToolTip(name);
  };
  LoadEditHooks.AEQModeItemSelected = [](std::int16_t m) {
    if (g_w) g_w->AEQModeItemSelected(m);
  };

  // The index is captured by value, since the loop is long over when a click arrives.
  for (int i = 0; i < 3; ++i) OnClick("LabelSelCorr", i, [i] { LabelSelCorr_Click(std::int16_t(i)); });
  for (int i = 0; i < 2; ++i) {
    OnClick("ImgOptionCorr", i, [i] { ToggleCorrOption(std::int16_t(i)); });
    OnClick("LabelOptionCorr", i, [i] { ToggleCorrOption(std::int16_t(i)); });
    if (auto* b = C<UCButton>("UCLabelShow", i))
      QObject::connect(b, &UCButton::Click, b, Wrap([i] { OnCorrShowClick(std::int16_t(i)); }));
    if (auto* b = C<UCButton>("UCLabelAutoFreq", i))
      QObject::connect(b, &UCButton::Click, b, Wrap([i] { ToggleAutoRange(std::int16_t(i)); }));
  }
  for (int i = 0; i < 4; ++i) OnEnter("TextFreqMinMax", i, [i] { OnFreqEnter(std::int16_t(i)); });
  OnEnter("TextBoost", -1, [] { OnBoostEnter(); });
  OnEnter("TextTaps", -1, [] { OnTapsEnter(); });
  OnEnter("TextLatency", -1, [] { OnLatencyEnter(); });
  OnEnter("TextnFilterIIR", -1, [] { OnIirCountEnter(); });
  // The signal carries two numbers; only the second, the new value, is used.
  if (auto* u = C<UCUpDown>("UCUpDownBoost"))
    QObject::connect(u, &UCUpDown::UpDownClick, u, Wrap([](std::int16_t, std::int16_t v) { OnBoostUpDown(v); }));
  if (auto* u = C<UCUpDown>("UCUpDownnFilterIIR"))
    QObject::connect(u, &UCUpDown::UpDownClick, u, Wrap([](std::int16_t, std::int16_t v) { OnIirUpDown(v); }));
  OnClick("LabelAutoLatency", -1, [] { LabelAutoLatency_Click(); });
  // A check picture and its caption act alike; the handlers refuse what may not change.
  const std::pair<const char*, void (*)()> checks[] = {{"MinPhase", ToggleMinPhase},
                                                        {"LinearPhase", ToggleLinearPhase},
                                                        {"MinLatency", ToggleMinLatency},
                                                        {"MinError", ToggleMinError}};
  for (const auto& [name, f] : checks) {
    // Builds the control names from the short one, so MinPhase gives ImgCheckMinPhase and
    // LabelCheckMinPhase. The names are needed only during the lookup; the connection keeps just
    // the function.
    const QByteArray img = "ImgCheck" + QByteArray(name), label = "LabelCheck" + QByteArray(name);
    OnClick(img.constData(), -1, f);
    OnClick(label.constData(), -1, f);
  }
  OnClick("ImgOptionIIR", -1, [] { ToggleResetUnusedIir(); });
  OnClick("LabelOptionIIR", -1, [] { ToggleResetUnusedIir(); });
  for (int side = 0; side < 2; ++side) {
    auto* grid = dynamic_cast<GridTab*>(w.Control(side == 0 ? "GridAEQMagn" : "GridAEQPhase"));
    // Side 0 is magnitude and side 1 phase, as in all correction handlers here. The slot is filled
    // before any signal is connected, and stays null when the control is not a GridTab.
    Bands.Grids[std::size_t(side)] = grid;
    if (!grid) continue;
    QObject::connect(grid, &GridTab::CurveChanged, grid,
                     Wrap([side](std::int16_t i, const QString& a, const QString& b, const QString& c) {
                       OnCorrCurveChanged(side, i, a, b, c);
                     }));
    QObject::connect(grid, &GridTab::SendItemSelect, grid, Wrap([side](std::int16_t i) { OnCorrItemSelect(side, i); }));
    QObject::connect(grid, &GridTab::SendAddRow, grid, Wrap([side] { OnCorrAddRow(side); }));
    QObject::connect(grid, &GridTab::SendRemoveRow, grid, Wrap([side] { OnCorrRemoveRow(side); }));
    QObject::connect(grid, &GridTab::SendAutoCorr, grid, Wrap([side] { OnCorrAuto(side); }));
    // A table that changes its height moves everything below it, so the layout is redone.
    QObject::connect(grid, &GridTab::AutoSizeGrid, grid, Wrap([] { LayoutCorrPanel(); }));
  }
  Bands.IirGrid = dynamic_cast<GridTab*>(w.Control("GridIIRAeq"));
  if (auto* g = dynamic_cast<GridTab*>(Bands.IirGrid))
    QObject::connect(g, &GridTab::AutoSizeGrid, g, Wrap([] { LayoutCorrPanel(); }));
  // Bands holds the tables through a general interface, so the cast back to GridTab is needed to
  // reach the button. The button follows the AutoBands flag of its own side.
  Bands.SetAutoButton = [](int side) {
    if (auto* g = dynamic_cast<GridTab*>(Bands.Grids[std::size_t(side)]))
      g->BtnAutoCorr(side == 0 ? MagnCorrParams.AutoBands : PhaseCorrParams.AutoBands);
  };
  // Each side has its own removal function, so the side has to be told apart here.
  Bands.RemoveRow = [](int side, GridRowList& l, std::int16_t i, GridTable* t) {
    if (side == 0)
      lab::files::RemoveAeqMagnRow(l, i, t);
    else
      lab::files::RemoveAeqPhaseRow(l, i, t);
  };
  // The plots' range-line drags reach OnSendCorrVal once their handle set raises them.
  ShowCorrPanel();
}

void DetachCorrPanel() {
  // With no window, ShowCorrPanel returns at once and C finds nothing. The LoadEditHooks stay
  // installed, but they go through g_w as well: the name reads as empty and the setters do
  // nothing.
  g_w = nullptr;
  // Drops the table pointers and the callbacks together, so the editors no longer hold pointers
  // into the window's tables.
  Bands = {};
  CorrPlots = {};
}

}  // namespace lab::params::windows
