/*
 * Fills the editor's ShowViewAll call, looking up the active window at each call, then runs the
 * generator and RTA installers.
 */
#include "tools/windows/install.h"

#include <QApplication>

#include "editor/editor_calls.h"
#include "tools/windows/frm_view_all.h"
#include "tools/windows/frm_noise_generator.h"
#include "tools/windows/frm_rta.h"

namespace tools {

void InstallToolWindows() {
  editor::Calls.ShowViewAll = [] { FrmViewAll::ShowModal(QApplication::activeWindow()); };
  InstallGeneratorWindow();
  InstallRtaWindow();
}

}  // namespace tools
