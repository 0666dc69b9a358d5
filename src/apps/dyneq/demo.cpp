/*
 * Supplies the demo's input level, either held at the slider value or swept from -40 to 20 in
 * steps of 1, where slider values 0 to 120 count half units.
 */
#include "apps/dyneq/demo.h"

#include <cmath>

#include "blocks/common.h"

namespace apps::dyneq {

DemoState DynEqDemo;

void ResetDemoOnLoad() {
  DynEqDemo.Mode = 0;
  DynEqDemo.Auto = 1;
  DynEqDemo.Value = 0;
  DynEqDemo.GainBarScale = 150;
}

void ToggleDemoMode() { DynEqDemo.Mode = 1 - DynEqDemo.Mode; }

void ToggleDemoAuto() {
  DynEqDemo.Auto = 1 - DynEqDemo.Auto;
  // Halves to even: slider 41 resumes at step 20, 43 at step 22.
  DynEqDemo.AutoStep = int(std::nearbyint(DynEqDemo.Value / 2.0));
}

void SetDemoValue(int value) { DynEqDemo.Value = value; }

double NextDemoLevel() {
  DemoState& d = DynEqDemo;
  if (d.Auto == 0) return d.Value / 2.0 - 40;
  d.Value = d.AutoStep * 2;
  // The step advances after use, so step 60 still yields 20 before the sweep restarts at -40.
  d.AutoStep = d.AutoStep >= 60 ? 0 : d.AutoStep + 1;
  return d.Value / 2.0 - 40;
}

QString DemoLevelText(double level) { return blocks::NumberText(level); }

}  // namespace apps::dyneq
