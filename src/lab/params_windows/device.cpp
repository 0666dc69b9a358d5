// The device reconciliation on the window's side and the correction editor's hooks.

#include "lab/params_windows/device.h"

#include "lab/files/aeq_file.h"
#include "lab/files/listen.h"
#include "lab/params/capability.h"
#include "lab/params/correction.h"
#include "lab/params/editors.h"
#include "lab/params/load_edit.h"
#include "lab/shell/bypass_bits.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "platform/audio/aeq_engine.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"

namespace lab::params::windows {

void RefreshBypassButtons() {
  using lab::files::Listen;
  // Channels 0 to 3 count as inputs and 4 to 11 as the rest; any other number, or a missing LISTEN
  // page, leaves the buttons as they are.
  const std::int16_t ch = LabChannel;
  if (ch < 0 || ch > 11 || !Listen) return;
  const auto m = std::uint8_t(lab::ChannelEqMode(LabProgram, ch));
  const bool input = ch < 4;
  LabForm& f = Listen->Form();
  const bool fir = m >= 2;
  Show(f, {"UCBtnByp", 1}, fir);
  Show(f, {"ImageBypBtnLink"}, fir);
  Show(f, {"LabelInfosFix", 5}, fir);
  // An input in mode 4 or above skips this step, so button 0 keeps its last state, while channels
  // 4 to 11 refresh it in every mode.
  if (!input || m <= 3) {
    // The stored bit means bypassed and the button means enabled, hence the inversion: bit 1 gives
    // status 0, bit 0 gives status 1.
    const std::int16_t bit = BypassBitOf(LabProgram, EqBypassBit(ch, m));
    Listen->SetButtonStatus({"UCBtnByp", 0}, std::int16_t(1 - bit), QStringLiteral("IIR"));
  }
  // Mode 4 and up still shows the FIR controls through m >= 2 but leaves their status and the link
  // picture untouched.
  if (m != 2 && m != 3) return;
  const std::int16_t firBit = BypassBitOf(LabProgram, FirBypassBit(ch));
  Listen->SetButtonStatus({"UCBtnByp", 1}, std::int16_t(1 - firBit), QStringLiteral("FIR"));
  Listen->ShowLinkPicture(lab::files::BypassLink);
}

void ApplyDeviceHandoff() {
  if (WizardPage != 2 && WizardPage != 3) return;
  // The notice is skipped only when the bypass alone changed; with both flags set, or neither, it
  // appears.
  if (!(ReloadBypassChanged && !ReloadModeChanged))
    gui::MsgBox(GetLangText(QStringLiteral("StrMsgBox_21")) + QStringLiteral("\r\n") +
                    GetLangText(QStringLiteral("StrMsgBox_22")),
                GetLangText(QStringLiteral("StrAEQ")), gui::Icon::Exclamation, gui::Buttons::Ok);
  ShowChannelCapability(LabChannel);
  LoadInfoDevice();
  RefreshBypassButtons();
}

void InstallCorrection(audio::AeqEngine* engine) {
  InstallCorrectionStartSteps();
  lab::Hooks.LoadInfoDevice = [] { LoadInfoDevice(); };
  lab::Hooks.RefreshBypassButtons = [] { RefreshBypassButtons(); };
  lab::Hooks.ApplyDeviceHandoff = [] { ApplyDeviceHandoff(); };
  LoadEditHooks.StoredIr = [](QString& name, std::vector<double>& fr, std::vector<double>& m, std::vector<double>& p) {
    const auto& ir = lab::files::LoadedIr;
    // A response that is empty or has unequal lengths returns false before any output is written,
    // so the caller's vectors stay intact.
    if (ir.Freq.empty() || ir.Freq.size() != ir.Magn.size() || ir.Freq.size() != ir.Phase.size()) return false;
    name = ir.Name, fr = ir.Freq, m = ir.Magn, p = ir.Phase;
    return true;
  };
  // The hook keeps the bare pointer, so the engine must outlive it.
  if (engine)
    LoadEditHooks.LoadIr = [engine](const std::vector<double>& fr, const std::vector<double>& m,
                                    const std::vector<double>& p) { engine->SetImpulseResponse(fr, m, p); };
  lab::files::ListenHooks.LoadEdit = [](std::int16_t slot, std::int16_t channel) { LoadEdit(slot, channel); };
}

}  // namespace lab::params::windows
