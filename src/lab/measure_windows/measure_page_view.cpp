/*
 * Joins the measure page's logic to the controls of the lab window. Clicks travel from the
 * window's hooks to the page procedures, and the page answers through its own hooks, which look up
 * controls by name and index at each call. All of them share one window pointer, so
 * InstallMeasurePage must come first and UninstallMeasurePage before the window is destroyed.
 */
#include "lab/measure_windows/measure_page_view.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "lab/measure/current_ir.h"
#include "lab/measure/measure_page.h"
#include "lab/measure/verify.h"
#include "lab/params/load_edit.h"
#include "lab/shell/hooks.h"
#include "lab/shell/layout.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "ui/controls/uc_button.h"

namespace lab::measure::windows {

namespace {

// Not owned, and not cleared when the window dies; null outside install and uninstall, which is
// why each use tests it.
FrmWizPellix* g_w = nullptr;

void ShowIrName(const QString& name) {
  if (auto* l = g_w ? g_w->ControlAs<QLabel>("LabelImportExportIR") : nullptr) {
    if (l->text() != name) l->setText(name);
    l->setToolTip(name);
  }
}

// The menu holds exactly the names of the box's list; it opens under the box.
void PopUpAsioMenu(std::int16_t box, const QStringList& items, std::int16_t checked) {
  QMenu* m = g_w ? g_w->Menu("MenuAsio") : nullptr;
  QWidget* under = g_w ? g_w->Control("UCComboAsio", box) : nullptr;
  if (!m || !under) return;
  // Removes the entries of the previous opening together with their connections; without it the
  // lists would pile up.
  m->clear();
  for (int k = 0; k < items.size(); ++k) {
    QAction* a = m->addAction(items[k]);
    a->setCheckable(true);
    // A checked index outside the list, such as -1, leaves every entry unticked.
    a->setChecked(k == checked);
    QObject::connect(a, &QAction::triggered, m, [k] { AsioMenuItemClick(std::int16_t(k)); });
  }
  // popup returns at once; the choice arrives later through the triggered signal. The point is the
  // box's lower left corner in screen coordinates.
  m->popup(under->mapToGlobal(QPoint(0, under->height())));
}

UCButton* Button(std::int16_t i) { return g_w ? g_w->ControlAs<UCButton>("UCBtnAsio", i) : nullptr; }

}  // namespace

void InstallMeasurePage(FrmWizPellix& w) {
  g_w = &w;
  Hooks.AsioComboClicked = [](std::int16_t i) { AsioComboClick(i); };
  Hooks.AsioButtonClicked = [](std::int16_t i) { AsioButtonClick(i); };
  Hooks.ControlPanelClicked = [](std::int16_t i) { ControlPanelClick(i); };
  Hooks.IrFileClicked = [](std::int16_t i) { IrFileClick(i); };
  Hooks.LoadLastIr = [] { LoadLastIr(); };
  IrView.ShowIrName = ShowIrName;
  IrView.ShowPageButtons = [] {
    if (g_w) g_w->ShowPageButtons();
  };
  MeasurePage.PopUpAsioMenu = PopUpAsioMenu;
  MeasurePage.ButtonStatus = [](std::int16_t b, std::int16_t status, const QString& caption) {
    // A button that is not found is passed over silently.
    if (auto* x = Button(b)) x->eStatus(status, caption);
  };
  MeasurePage.ButtonEnabled = [](std::int16_t b, bool on) {
    if (auto* x = Button(b)) x->eEnabled(on);
  };
  MeasurePage.PlotResize = [] {
    if (g_w) plotResize(*g_w);
  };
  MeasurePage.ComputeVerify = [] { return ComputeVerify(); };
  // A stored ZOV loaded back for editing brings its IR's name along.
  params::LoadEditHooks.SetIrNameInUse = [](const QString& name) {
    CurrentIrName = name;
    ShowIrName(name);
  };
}

void UninstallMeasurePage() {
  Hooks.AsioComboClicked = nullptr;
  Hooks.AsioButtonClicked = nullptr;
  Hooks.ControlPanelClicked = nullptr;
  Hooks.IrFileClicked = nullptr;
  Hooks.LoadLastIr = nullptr;
  IrView = {};
  MeasurePage.PopUpAsioMenu = nullptr;
  MeasurePage.ButtonStatus = nullptr;
  MeasurePage.ButtonEnabled = nullptr;
  MeasurePage.PlotResize = nullptr;
  MeasurePage.ComputeVerify = nullptr;
  params::LoadEditHooks.SetIrNameInUse = nullptr;
  g_w = nullptr;
}

}  // namespace lab::measure::windows
