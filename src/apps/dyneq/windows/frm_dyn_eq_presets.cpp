// The preset buttons: save the shown unit's block, or load a unit into it and send it.

#include "apps/dyneq/bands.h"
#include "apps/dyneq/presets.h"
#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "plots/uc_plot_dyn_eq.h"
#include "ui/controls/state.h"

namespace apps::dyneq {

void FrmDynEq::ImageBtnPresetClick(int index) {
  plot_->ResetCursorBig();
  const std::int16_t s = DynEqDevice, u = ShownUnit;
  if (!IsDeqSlot(s)) return;
  if (index == 1) {
    SaveDEQChn(s, u);
    return;
  }
  if (index != 0 || !ReadDEQChn(s, u)) return;
  ShowDynEqUnit(s, u);
  LoadDynEqByp(s, u);
  LinkLoadDynEqByp(s, u);
  for (int b = 0; b < kBands; ++b) {
    LoadDynEqPar(s, b, u);
    LinkLoadDynEqPar(s, b, u);
  }
}

}  // namespace apps::dyneq
