/*
 * Handles the sound-card boxes and measurement buttons shared by two pages. A click on a box
 * records it as the menu's owner, and the later menu click uses that to decide whether a driver,
 * input or output was picked. The measurement buttons need a complete choice, open a modal dialog
 * and read its outcome from MeasureCompleted. The window itself is reached only through the
 * MeasurePage hooks and AsioChoiceBoxes.
 */
#include "lab/measure/measure_page.h"

#include <exception>

#include "lab/measure/current_ir.h"
#include "lab/results/results.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"

std::int16_t MeasureCompleted = 0;

namespace lab::measure {

MeasurePageCalls MeasurePage;

namespace {

enum Kind { kDriver, kInput, kOutput };

void Status(std::int16_t button, std::int16_t status) {
  hook::Need(MeasurePage.ButtonStatus)(button, status, AsioButtonCaptions.value(button));
}

// Both boxes of a pair show the same text: the choice is one for both pages.
void CaptionPair(int box, const QString& text) {
  if (!AsioChoiceBoxes) return;
  AsioChoiceBoxes->SetCaption(box, text);
  AsioChoiceBoxes->SetCaption(box + 3, text);
}

// An input or output pick; the same channel again changes nothing.
void PickChannel(std::int16_t item, std::int16_t& choice, std::int16_t count, const QStringList& names, int box) {
  if (item == choice || item < 0 || item >= count) return;
  choice = item;
  CaptionPair(box, names.value(item));
}

// The warning of an incomplete choice; true when driver, input and output are chosen.
bool ChoiceComplete(std::int16_t titleIndex) {
  // A choice of -1 means nothing is picked, so all three must be 0 or higher.
  if (AsioDriverChoice >= 0 && AsioInputChoice >= 0 && AsioOutputChoice >= 0) return true;
  gui::MsgBox(AsioMessageTexts.value(0), AsioMessageTexts.value(titleIndex), gui::Icon::Exclamation, gui::Buttons::Ok);
  return false;
}

// The measurement dialog in `mode`; true when it stored its IR.
bool Measure(std::int16_t mode) {
  DialogMode = mode;
  // Cleared before the dialog opens, so a -1 left by an earlier run or microphone test cannot pass
  // for this one's success.
  MeasureCompleted = 0;
  hook::Need(MeasurePage.ShowFrmMeasure)();
  return MeasureCompleted == -1;
}

}  // namespace

void AsioComboClick(std::int16_t box) {
  if (box < 0 || box > 5) return;
  // Boxes 3 to 5 repeat 0 to 2: box 4 gives 1, an input box.
  const int kind = box % 3;
  const QStringList& names = kind == kDriver ? AsioDriverNames : kind == kInput ? AsioInputNames : AsioOutputNames;
  const std::int16_t count = kind == kDriver ? AsioDriverCount : kind == kInput ? AsioInputCount : AsioOutputCount;
  const std::int16_t chosen = kind == kDriver ? AsioDriverChoice : kind == kInput ? AsioInputChoice : AsioOutputChoice;
  if (count <= 0) return;
  // The menu click reports only the item, so the box has to be remembered here.
  PopupMenuOwner = box;
  // The list is cut to the valid count, and a choice outside it is passed as -1 so that no item is
  // ticked.
  hook::Need(MeasurePage.PopUpAsioMenu)(box, names.mid(0, count), chosen >= 0 && chosen < count ? chosen : std::int16_t(-1));
}

void AsioMenuItemClick(std::int16_t item) {
  switch (PopupMenuOwner) {
    case 1:
    case 4:
      PickChannel(item, AsioInputChoice, AsioInputCount, AsioInputNames, 1);
      break;
    case 2:
    case 5:
      PickChannel(item, AsioOutputChoice, AsioOutputCount, AsioOutputNames, 2);
      break;
    case 0:
    case 3:
      // Picking the current driver again returns early, which keeps the chosen input and output.
      if (item == AsioDriverChoice || item < 0 || item >= AsioDriverCount) return;
      AsioDriverChoice = item;
      // Channel numbers belong to the old driver, so both are dropped before the new lists are
      // loaded. ChoiceComplete then refuses a measurement until they are picked again.
      AsioInputChoice = -1;
      AsioOutputChoice = -1;
      LoadAsioInputs();
      LoadAsioOutputs();
      CaptionPair(0, AsioDriverNames.value(item));
      break;
    default:
      break;
  }
}

void ControlPanelClick(std::int16_t /*button*/) {
  if (AsioDriverCount == 0 || AsioDriverChoice < 0 || !AsioDrivers) return;
  // A driver that fails to open shows nothing, like one that says no.
  try {
    if (AsioDrivers->OpenDriver(AsioDriverChoice)) AsioDrivers->ShowControlPanel(AsioDriverChoice);
  } catch (const std::exception&) {
  }
}

void AsioButtonClick(std::int16_t button) {
  if (button < 0 || button > 3) return;
  // The button stays lit while its modal dialog is open; the call at the end puts it out again.
  Status(button, 1);
  switch (button) {
    case 0:
      if (ChoiceComplete(2) && Measure(0)) {
        ReloadIrTmp();
        hook::Need(IrView.ShowPageButtons)();
      }
      break;
    case 1:
      if (ChoiceComplete(1) && MeasurePage.ShowFrmTestMic) MeasurePage.ShowFrmTestMic();
      break;
    case 2:
      // The chain stops at the first failure, so the verify computation runs only on a newly
      // stored verify IR, and the plots are switched on only when it succeeded.
      if (ChoiceComplete(2) && Measure(1) && MeasurePage.ComputeVerify && MeasurePage.ComputeVerify()) {
        VerifyAvailable = true;
        hook::Need(MeasurePage.ButtonEnabled)(3, true);
        ShowVerifyPlots = 1;
        Status(3, ShowVerifyPlots);
        hook::Need(MeasurePage.PlotResize)();
      }
      break;
    case 3:
      if (!VerifyAvailable) break;
      // Flips between 0 and 1.
      ShowVerifyPlots = std::int16_t(1 - ShowVerifyPlots);
      Status(3, ShowVerifyPlots);
      hook::Need(MeasurePage.PlotResize)();
      // Leaves before the final reset, since this button's status shows whether the verify plots
      // are on.
      return;
  }
  Status(button, 0);
}

void ResetMeasurePageState() {
  MeasureCompleted = 0;
  // Replaces the whole table with unset calls, so none of the earlier window's functions is kept.
  MeasurePage = {};
}

}  // namespace lab::measure
