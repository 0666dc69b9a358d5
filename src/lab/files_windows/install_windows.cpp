#include "lab/files_windows/install_windows.h"

#include <cstring>

#include "lab/files_windows/frm_aeq_save_file.h"
#include "lab/files_windows/grid_tab_file.h"
#include "lab/shell/hooks.h"
#include "lab/shell_windows/lab_controls.h"

namespace lab::files::windows {

void InstallFileWindows() {
  auto previous = lab::windows::ControlFactory.MakeGrid;
  lab::windows::ControlFactory.MakeGrid = [previous](const char* name, QWidget* parent) -> QWidget* {
    if (std::strcmp(name, "GridTabSession") == 0) {
      auto* g = new GridTabFile(parent);
      g->InitGrid(0, true);
      return g;
    }
    if (previous) return previous(name, parent);
    return new lab::windows::GridPlaceholder(QString::fromLatin1(name), false, parent);
  };
  lab::Hooks.ShowSaveDialog = [] { FrmAEQSaveFile::ShowModal(nullptr); };
}

}  // namespace lab::files::windows
