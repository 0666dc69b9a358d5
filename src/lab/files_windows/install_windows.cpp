/*
 * Teaches the window's control factory to build the lab's tables by name and hooks up the
 * save-name dialog. Names it does not know go to the factory function set before, or to a
 * placeholder when there is none.
 */
#include "lab/files_windows/install_windows.h"

#include <cstring>

#include "lab/files_windows/frm_aeq_save_file.h"
#include "lab/files_windows/grid_tab.h"
#include "lab/files_windows/grid_tab_file.h"
#include "lab/shell/hooks.h"
#include "lab/shell_windows/lab_controls.h"

namespace lab::files::windows {

void InstallFileWindows() {
  // Copied before the entry is overwritten, so the new function can still call it.
  auto previous = lab::windows::ControlFactory.MakeGrid;
  lab::windows::ControlFactory.MakeGrid = [previous](const char* name, QWidget* parent) -> QWidget* {
    if (std::strcmp(name, "GridTabSession") == 0) {
      auto* g = new GridTabFile(parent);
      // Highest index 0 gives one empty row, with clicks enabled.
      g->InitGrid(0, true);
      return g;
    }
    // The eight three-column tables; each owner runs InitGrid at its start-up.
    static const char* const kTables[] = {"GridSmoothMagn", "GridSmoothPhase", "GridTargetSeg", "GridEQTarget",
                                          "GridAEQMagn",    "GridAEQPhase",    "GridIIRAeq",    "GridEQpostTarget"};
    for (const char* t : kTables)
      if (std::strcmp(name, t) == 0) {
        auto* g = new GridTab(parent);
        g->setObjectName(QString::fromLatin1(name));
        return g;
      }
    if (previous) return previous(name, parent);
    return new lab::windows::GridPlaceholder(QString::fromLatin1(name), false, parent);
  };
  lab::Hooks.ShowSaveDialog = [] { FrmAEQSaveFile::ShowModal(nullptr); };
}

}  // namespace lab::files::windows
