#pragma once
// The dynamic-EQ window's demo mode: a level from the slider, or swept -40..+20 dBu one
// step a meter tick, instead of the device's meters. Nothing is sent and nothing in the
// image changes.

#include <QString>
#include <cstdint>

namespace apps::dyneq {

struct DemoState {
  int Mode = 0;       // DynEqDemoMode: 1 demo on
  int Auto = 1;       // DynEqDemoAuto: 1 AUTO sweep on
  int Value = 0;      // DynEqDemoValue 0..120: slider; level = value / 2 - 40
  int AutoStep = 0;   // DemoAutoStep 0..60: next sweep step; level = step - 40
  float GainBarScale = 150;  // twips per dB of the band bars
};
extern DemoState DynEqDemo;

// The window's load: demo off, AUTO on, slider 0; the sweep step is kept.
void ResetDemoOnLoad();
// Demo button: toggles demo mode.
void ToggleDemoMode();
// AUTO button: toggles the sweep, which goes on from the slider's position.
void ToggleDemoAuto();
// The slider moved.
void SetDemoValue(int value);
// The demo level of this tick (advancing the sweep when AUTO is on), -40..+20 dBu.
double NextDemoLevel();

// A level as LabelRms shows it: a plain decimal number in the run's format.
QString DemoLevelText(double level);

}  // namespace apps::dyneq
