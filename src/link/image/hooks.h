#pragma once
// Calls from the image layer up to subsystems above it. Each does nothing until the
// owner installs it at start-up; tests install recording fakes.

#include <QString>
#include <cstdint>
#include <functional>

namespace image {

struct ImageHooks {
  // Factory plug-in images of a new slot of model types 5..14 (plug-in layer).
  std::function<void(std::int16_t slot)> PluginDefaults;
  // Recompute the channel's FIR response curve from its taps (FIR tools).
  std::function<void(std::int16_t slot, std::int16_t ch)> FirResponse;
  // Set the channel's FIR response curves to 0 over the display grid (FIR tools).
  std::function<void(std::int16_t slot, std::int16_t ch)> ClearFirCurves;
  // Clear the channel's external-IR entry (flags, file name) and size its curves to the
  // display grid (response plot editor).
  std::function<void(std::int16_t slot, std::int16_t ch)> ClearExtIr;
  // Show a channel's FIR name in the editor's FIR information labels (editor).
  std::function<void(std::int16_t slot, std::int16_t ch, const QString& name)> ShowFirName;
};

// Cleared by ResetImageState().
extern ImageHooks Hooks;

}  // namespace image
