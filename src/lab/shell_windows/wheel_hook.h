#pragma once
// The lab window's wheel hook: an application event filter that hands every wheel message
// of the hooked window to its MouseWheel, and lets the message go on.

#include <cstdint>

class FrmWizPellix;

namespace lab::windows {

// Hooks `form` (after undoing any earlier hook, so activations never chain it twice).
void HookMouseWheel(FrmWizPellix* form);
// Undoes the hook; harmless when nothing is hooked.
void UnhookMouseWheel();
// Hooks installed now (0 or 1).
int WheelHookCount();

}  // namespace lab::windows
