/*
 * Opens the two measurement dialogs and connects them to the rest of the lab through hooks. Each
 * dialog lives on the stack for the length of its exec call, so code outside reaches a running one
 * through Current(), which is null when none is open.
 */
#include "lab/measure_windows/install.h"

#include <QPointer>
#include <QWidget>

#include "lab/measure/asio_calls.h"
#include "lab/measure/current_ir.h"
#include "lab/measure/measure_dialog.h"
#include "lab/measure/measure_page.h"
#include "lab/measure_windows/frm_measure.h"
#include "lab/measure_windows/frm_test_mic.h"
#include "lab/shell/hooks.h"
#include "ui/common/hook.h"

namespace lab::measure::windows {

namespace {
// Becomes null by itself when the owner is destroyed, so the hooks below then pass a null parent
// instead of a dangling one.
QPointer<QWidget> Owner;
}  // namespace

bool ShowMeasureDialog(QWidget* owner) {
  FrmMeasure w(owner);
  w.exec();
  // Read after exec returns, when the dialog has ended; only -1 counts as success.
  return MeasureCompleted == -1;
}

void ShowTestMicDialog(QWidget* owner) {
  FrmTestMic w(owner);
  w.exec();
}

void InstallMeasureWindows(QWidget* owner) {
  Owner = owner;
  MeasurePage.ShowFrmMeasure = [] { ShowMeasureDialog(Owner.data()); };
  MeasurePage.ShowFrmTestMic = [] { ShowTestMicDialog(Owner.data()); };
  MeasureStore.SaveMyIr = [](const QString& name, const std::vector<double>& ir) { return SaveMyIr(name, ir); };
  MeasureStore.SaveMyIrVerify = [](const QString& name, const std::vector<double>& ir) {
    return SaveMyIrVerify(name, ir);
  };
  // The close box's path: the run stops and the device gets its processes back.
  lab::Hooks.EndMeasureRuns = [] {
    if (auto* m = FrmMeasure::Current()) m->close();
    if (auto* t = FrmTestMic::Current()) t->close();
  };
  MeasureStore.ShowCurrentIrName = [](const QString& name, const QString& caption) {
    // The name is kept for later use, while the caption is what the page displays.
    CurrentIrName = name;
    hook::Need(IrView.ShowIrName)(caption);
  };
}

void EndRunOnLinkLoss() {
  // The poll notices the lost link itself; here it comes at once.
  if (auto* m = FrmMeasure::Current()) m->PollTick();
  if (auto* t = FrmTestMic::Current()) t->PollTick();
}

void UninstallMeasureWindows() {
  MeasurePage.ShowFrmMeasure = nullptr;
  MeasurePage.ShowFrmTestMic = nullptr;
  MeasureStore = {};
  lab::Hooks.EndMeasureRuns = nullptr;
  Owner = nullptr;
}

}  // namespace lab::measure::windows
