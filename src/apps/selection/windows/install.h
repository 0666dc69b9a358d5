#pragma once
// Start-up: the plug-in selection window and the FIR plug-in window into the editor's
// DSP App button and plug-in FIR image.

namespace apps {
void InstallPluginWindows();
}
