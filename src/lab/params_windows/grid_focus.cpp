/*
 * Ties the focus loss of seven tables to the editors' handlers, where the shared smoothing and
 * correction handlers take 0 for magnitude and 1 for phase.
 */
#include "lab/params_windows/grid_focus.h"

#include <functional>

#include "lab/files_windows/grid_tab.h"
#include "lab/params/bands.h"
#include "lab/params/editors.h"
#include "lab/shell_windows/frm_wiz_pellix.h"

namespace lab::params::windows {

void AttachGridFocus(FrmWizPellix& w) {
  const std::pair<const char*, std::function<void()>> grids[] = {
      {"GridTargetSeg", [] { OnSegLostFocus(); }},
      {"GridEQTarget", [] { OnTargetEqLostFocus(); }},
      {"GridEQpostTarget", [] { OnPostEqLostFocus(); }},
      {"GridSmoothMagn", [] { OnSmoothLostFocus(0); }},
      {"GridSmoothPhase", [] { OnSmoothLostFocus(1); }},
      {"GridAEQMagn", [] { OnCorrLostFocus(0); }},
      {"GridAEQPhase", [] { OnCorrLostFocus(1); }},
  };
  // A name that yields no GridTab is skipped; each connection copies its handler, so the local
  // array may go.
  for (const auto& [name, handler] : grids)
    if (auto* g = w.ControlAs<GridTab>(name)) QObject::connect(g, &GridTab::LostFocus, g, handler);
}

}  // namespace lab::params::windows
