/*
 * Fills the editor's two calls that open the FIR windows, each with the active window as parent,
 * and the confirmation hook. While that hook is empty, StoreClick refuses outputs in mode 2.
 */
#include "fir/windows/install.h"

#include <QApplication>

#include "editor/editor_calls.h"
#include "editor/windows/frm_warning.h"
#include "fir/hooks.h"
#include "fir/windows/form_external_fir_phase.h"
#include "fir/windows/form_external_fir_phase_out.h"

namespace fir {

void InstallFirWindows() {
  editor::Calls.ShowFirInput = [] {
    fir_windows::FormExternalFIRPhase::ShowModal(QApplication::activeWindow());
  };
  editor::Calls.ShowFirOutput = [] {
    fir_windows::FormExternalFIRPhaseOut::ShowModal(QApplication::activeWindow());
  };
  Hooks.ConfirmStore = [] { return editor::AskExternalFirStore(); };
}

}  // namespace fir
