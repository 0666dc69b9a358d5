#pragma once
// The sound-card choice boxes, their menu, the control-panel buttons and the four
// measurement buttons of the measure and LISTEN pages. Boxes 0-2 (measure page) and 3-5
// (LISTEN page) are driver, input and output over one shared choice; buttons 0 MEASURE,
// 1 microphone test, 2 VERIFY, 3 the verify-plot switch.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Cleared before the measurement dialog opens; the dialog sets it to -1 once it stored
// the measured (or verify) IR.
extern std::int16_t MeasureCompleted;

namespace lab::measure {

// What the handlers ask of the lab window and the dialogs; unset calls do nothing (the
// verify computation then answers false).
struct MeasurePageCalls {
  // Fills MenuAsio with `items`, ticks item `checked` (-1 none) and pops it up under box.
  std::function<void(std::int16_t box, const QStringList& items, std::int16_t checked)> PopUpAsioMenu;
  // eStatus and eEnabled of UCBtnAsio(button).
  std::function<void(std::int16_t button, std::int16_t status, const QString& caption)> ButtonStatus;
  std::function<void(std::int16_t button, bool enabled)> ButtonEnabled;
  // The modal dialogs; they return once closed.
  std::function<void()> ShowFrmMeasure;
  std::function<void()> ShowFrmTestMic;
  std::function<bool()> ComputeVerify;
  std::function<void()> PlotResize;
};
extern MeasurePageCalls MeasurePage;

void AsioComboClick(std::int16_t box);
void AsioMenuItemClick(std::int16_t item);
void ControlPanelClick(std::int16_t button);
void AsioButtonClick(std::int16_t button);

void ResetMeasurePageState();

}  // namespace lab::measure
