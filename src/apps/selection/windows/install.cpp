/*
 * Fills two editor hooks with functions that open the plug-in windows modally; the parent is
 * looked up at each call, not at start-up.
 */
#include "apps/selection/windows/install.h"

#include <QApplication>

#include "apps/firplugin/windows/form_external_app_fir.h"
#include "apps/selection/windows/frm_dsp_app.h"
#include "editor/editor_calls.h"

namespace apps {

void InstallPluginWindows() {
  editor::Calls.ShowDspApp = [] { FrmDSPApp::ShowModal(QApplication::activeWindow()); };
  editor::Calls.ShowExternalAppFir = [] { FormExternalAppFir::ShowModal(QApplication::activeWindow()); };
}

}  // namespace apps
