// The editor window's texts in the current language.
#include "editor/editor_texts.h"
#include "editor/windows/editor_widgets.h"
#include "editor/windows/window_parts.h"
#include "editor/windows/frm_edit_device.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "tables/name_tables.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_block_output.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_button_page.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor {

namespace {

// Sets the window's captions and tool tips by control name, one member a group of them.
struct WindowTexts {
  // The struct lives for one refreshLanguageFrm call, so holding the form by reference is enough.
  FrmEditDevice& form;
  // The device whose connection state and delay unit the texts show. The plug-in title goes by
  // CurrentDevice instead.
  std::int16_t slot;

  // Takes finished text, while caps and tips take keys and translate them through T. A control
  // that is missing is skipped without notice, so a wrong name or index shows up only as an
  // unchanged caption.
  void cap(const char* name, int index, const QString& text) {
    if (auto* l = form.ControlAs<QLabel>(S(name), index)) l->setText(text);
  }
  void tip(const char* name, int index, const QString& text) {
    if (QWidget* w = form.Control(S(name), index)) w->setToolTip(text);
  }
  // A pair is a control index and a text key: {14, "StrFactorylc"} puts the translation of that
  // key on control 14.
  void caps(const char* name, std::initializer_list<std::pair<int, const char*>> list) {
    for (const auto& [i, key] : list) cap(name, i, T(key));
  }
  void tips(const char* name, std::initializer_list<std::pair<int, const char*>> list) {
    for (const auto& [i, key] : list) tip(name, i, T(key));
  }

  void CommandBar();
  void PagesAndStrips();
  void LevelsAndChannelButtons();
  void InputStrip();
  void DynamicsAndCrossover();
  void PluginAndPresets();
};

// 1. Command bar and page titles.
void WindowTexts::CommandBar() {
  // The numbers are control indices, not positions on the bar. An icon in ImageBtn and its caption
  // in LblBtn share an index, so a change to one usually calls for the other.
  tips("ImageBtnPreset", {{0, "StrLoadlc"}, {1, "strSavelc"}});
  caps("LblBtn", {{0, "StrLoadlc"}, {1, "strSavelc"}, {2, "StrStorelc"}, {3, "StrRecalllc"}, {14, "StrFactorylc"},
                  {16, "StrCopylc"}, {13, "StrSettingsLC"}});
  cap("LabelDspApp", 0, T("StrPLUGINlc"));
  caps("LblBtn", {{12, "StrFWUpdatelc"}, {4, "StrGUI"}, {15, "StrPanellc"}});
  cap("LblButtonIdentify", 0, T("StrIdentifylc"));
  caps("LblBtn", {{18, "StrBackuplc"}, {17, "StrRestorelc"}, {6, "StrVersionlc"}});
  caps("LblNameTab", {{17, "StrRoutlc"}, {16, "StrLevellc"}, {2, "StrInputslc"}, {3, "StrOutputslc"}});
  tips("ImageBtn", {{0, "StrLoadProgramlc"}, {1, "strSaveProgramlc"}, {2, "StrStoreProgram"}, {3, "StrRecallProgram"},
                    {14, "StrRecallFactoryProgramlc"}, {16, "StrCopylc"}, {13, "StrSettingsLC"}});
  tip("ImageDspApp", 0, T("StrPLUGINlc"));
  // The tips of 5, 4 and 15 are those of the inactive state. RefreshIconStates puts in the right
  // ones and also writes caption 5, so it has to run after this, as InitGUI does.
  tips("ImageBtn", {{12, "StrFirmwareUpdate"}, {5, "StrAdminLogin"}, {4, "StrLockGUI"}, {15, "StrLockPanel"}});
  tip("LblButtonIdentify", 0, T("StrDeviceIdentifylc"));
  tips("ImageBtn", {{18, "StrDeviceBackuplc"}, {17, "StrDeviceRestorelc"}, {6, "StrAbout"}, {7, "StrSignalGeneratorlc"}});
  cap("LblBtn", 7, T("StrSgnGenlc"));
  // RTA is the same in every language and bypasses the translation.
  tip("ImageBtn", 8, S("RTA"));
  cap("LblBtn", 8, S("RTA"));
}

// 2-5. Page buttons, the online label, link and routing titles, block strips.
void WindowTexts::PagesAndStrips() {
  // 2. Page buttons.
  FillLanguagePageTips();
  // PageTipTexts must have been filled just before, or the buttons would keep the tips of the
  // former language. They are set up alike, without regard to the page in use; InitGUI calls
  // SetPageTab later to mark it.
  for (int i = 0; i < 14; ++i)
    if (auto* p = form.ControlAs<UCButtonPage>(S("UCBtnPage"), i))
      p->Initialize(ChannelLetters[std::size_t(i)], 8, PageTipTexts[std::size_t(i)], 0, 0x000000, 0xC0C0C0, true, 375, 345);

  // 3. Online label.
  cap("LabelStatusEdit", 0, OnlineTexts.value(DeviceTable[std::size_t(slot)].Connected != 0 ? 1 : 0));

  // 4. Link and routing titles.
  cap("LabelInLink", 0, T("StrINPLINK"));
  cap("LabelOutLink", 0, T("StrOUTLINK"));
  cap("Label10", 13, T("StrROUTINGINPUTCHTOOUTPUTCH"));
  cap("Label10", 47, T("StrROUTINGOUTPUTCHTOOUTPUT"));
  for (int i = 0; i < 8; ++i) {
    // The output labels sit at different offsets in their groups and count from 1 for the user: i
    // = 2 writes Label200 6 and LabelOutOut 10, both with number 3.
    cap("Label200", 4 + i, T("StrOUT") + QString::number(i + 1));
    cap("LabelOutOut", 8 + i, T("StrOUT") + QString::number(i + 1));
  }

  // 5. Block strips.
  for (int i = 0; i < 4; ++i)
    if (auto* s = form.ControlAs<UCBlockInput>(S("UCBlockInp"), i)) s->RefreshCaptions();
  for (int i = 0; i < 8; ++i)
    if (auto* s = form.ControlAs<UCBlockOutput>(S("UCBlockOut"), i)) s->RefreshCaptions();
}

// 6-8. Levels page, channel-page buttons, EQ titles and delay labels.
void WindowTexts::LevelsAndChannelButtons() {
  // 6. Levels page.
  cap("Label6", 0, T("StrKeeplinkedCHsleveloffset"));
  cap("Label6", 1, T("StrKeeplinkedCHsleveloffset"));
  // Runs to 12 inclusive, so one more label than the twelve channels of the meter titles below.
  for (int i = 0; i <= 12; ++i) {
    cap("LabelGain", i, T("StrGAIN"));
    cap("LabelLevel", i, T("StrLevellc"));
  }
  // Channels 0 to 3 are inputs, metered before the gain; 4 to 11 are outputs, metered after the
  // processing.
  for (int i = 0; i < 12; ++i) cap("LabelMterTitle", i, T(i < 4 ? "StrBeforeGainlc" : "StrAfterProcesslc"));

  // 7. Channel-page buttons.
  if (auto* b = form.ControlAs<UCButton>(S("UCButtonAEQ")))
    b->Initialize(T("StrAEQ"), 8, T("StrOpenAutoEQ"), 0, kBack, 0x000000, true, 285, 855);
  // 0 marks the ms button and 1 the metre button as pressed. As both are worked out from the same
  // value, they can't be pressed together.
  const std::int16_t unit = FirTable[std::size_t(slot)].DelayUnitMetres;
  if (auto* b = form.ControlAs<UCButton>(S("UCBtnDelayUnit"), 0))
    b->Initialize(S("ms"), 8, T("StrTimems"), unit == 0 ? 1 : 0, kBack, 0x000000, true, 285, 405);
  if (auto* b = form.ControlAs<UCButton>(S("UCBtnDelayUnit"), 1))
    b->Initialize(S("m"), 8, T("StrDistancem"), unit == 1 ? 1 : 0, kBack, 0x000000, true, 285, 405);
  if (auto* b = form.ControlAs<UCButton>(S("UCBtnFirEdit"))) b->eStatus(0, T("StrEDIT"));

  // 8. EQ titles and delay labels.
  cap("LabelEqTitle", 0, S("PEQ"));
  caps("LabelEqTitle", {{1, "StrTARGET"}, {2, "StrEQUALIZER"}, {3, "StrMODE"}});
  cap("Label10", 10, T("StrDELAY"));
  cap("Label2", 8, T("StrAdjlc"));
  cap("Label3", 8, T("StrFinelc"));
  // The two buttons take entries 0 and 1 of the same table, and both are put in state 0.
  if (auto* b = form.ControlAs<UCButton>(S("UCBtnOpenInpEQ"), 0)) b->eStatus(0, OpenCloseTexts.value(0));
  if (auto* b = form.ControlAs<UCButton>(S("UCBtnOpenInpEQ"), 1)) b->eStatus(0, OpenCloseTexts.value(1));
}

// 9-10. Gate, loudness filter, EQ and FIR file images.
void WindowTexts::InputStrip() {
  // 9. Gate and loudness filter.
  cap("Label10", 3, T("StrGATE"));
  // LabelCmpPar is one group shared by the gate, loudness filter, compressors and limiters, and
  // Label10 is shared in the same way by the block titles. An index may be used once across these
  // methods, or a later caption overwrites an earlier one.
  caps("LabelCmpPar", {{13, "StrThresholdlc"}, {20, "StrReleaselc1"}, {22, "StrAttacklc1"}});
  cap("Label10", 0, T("StrLOUDNESSFILTER"));
  caps("LabelCmpPar", {{4, "StrMaxBoostlc"}, {0, "StrMaxBoostlc"}, {2, "StrLOW"}, {3, "StrHIGH"}});
  caps("Label10", {{4, "StrEQUALIZER"}, {2, "StrMODE"}, {12, "StrTARGET"}});

  // 10. EQ and FIR file images.
  tips("ImageLoadEQ", {{1, "StrLoadTargetlc"}, {0, "StrLoadPEQ"}, {3, "StrLoadTargetlc"}, {2, "StrLoadPEQ"}});
  tips("ImageSaveEQ", {{0, "StrSavePEQlc"}, {1, "StrSaveTargetlc"}});
  tips("ImageLoadInpFirext", {{1, "StrLoadexternalFIRlc"}, {0, "StrLoadexternalFIRlc"}});
  tips("ImageSaveFirFix", {{0, "StrSaveFIRlc"}, {1, "StrSaveFIRlc"}});
  caps("LabelinpFIrInfoFix", {{5, "StrNamelc"}, {0, "StrNamelc"}});
  // The unit is added after translation, so the language tables hold the bare word.
  cap("LabelinpFIrInfoFix", 4, T("StrLatencylc") + S(" [ms]"));
  cap("LabelinpFIrInfoFix", 1, T("StrLatencylc") + S(" [ms]"));
  caps("LabelinpFIrInfoFix", {{3, "StrTapslc"}, {2, "StrTapslc"}});
}

// 11-12. Compressors, limiters, crossover and FIR.
void WindowTexts::DynamicsAndCrossover() {
  // 11. Compressors and limiters.
  caps("Label10", {{16, "StrEQUALIZER"}, {1, "StrRMSCOMPRESSOR"}});
  caps("LabelCmpPar", {{10, "StrThresholdlc"}, {6, "StrRatiolc"}, {8, "StrKneelc"}, {12, "StrReleaselc1"},
                       {16, "StrAttacklc1"}, {18, "StrMakeuplc"}});
  cap("Label10", 7, T("StrRMSCOMPRESSOR"));
  // The second compressor has the same six parameters as the first one above, on labels of its
  // own.
  caps("LabelCmpPar", {{33, "StrThresholdlc"}, {37, "StrRatiolc"}, {35, "StrKneelc"}, {31, "StrReleaselc1"},
                       {29, "StrAttacklc1"}, {27, "StrMakeuplc"}});
  cap("Label10", 8, T("StrPEAKLIMITER"));
  caps("LabelCmpPar", {{42, "StrThresholdlc"}, {38, "StrReleaselc1"}, {40, "StrAttacklc1"}});
  cap("Label10", 15, T("StrHARDLIM"));
  // The hard limiter has a threshold label alone; there is no attack or release to name.
  cap("LabelCmpPar", 44, T("StrThresholdlc"));
  caps("Label10", {{5, "StrPOLARITY"}, {17, "StrOUTMODE"}});

  // 12. Crossover and FIR.
  caps("Label10", {{19, "StrHIGHPASSFILTER"}, {6, "StrLOWPASSFILTER"}});
  cap("Label1", 37, T("StrFrequencylc") + S(" [Hz]"));
  cap("Label1", 3, T("StrFrequencylc") + S(" [Hz]"));
  caps("Label1", {{38, "StrSlopeTypelc"}, {4, "StrSlopeTypelc"}});
  caps("Label13", {{23, "StrTypelc"}, {24, "StrTapslc"}});
  cap("Label13", 25, T("StrLatencylc") + S(" [ms]"));
  cap("Label13", 26, T("StrFreqHlc") + S(" [Hz]"));
  cap("Label13", 27, T("StrFreqLlc") + S(" [Hz]"));
  caps("Label13", {{28, "StrWinlc"}, {29, "StrAttlc"}, {30, "StrNamelc"}});
}

// 13-15. AUTO EQ and plug-in, flat buttons, preset and A/B titles.
void WindowTexts::PluginAndPresets() {
  // 13. AUTO EQ and plug-in.
  cap("Label10", 22, T("StrAUTOEQ"));
  cap("LabelAppsTitle", 0, T("StrPLUGIN"));
  // Reads CurrentDevice and not slot, so the two must agree when this runs; InitGUI sets
  // CurrentDevice before it asks for the texts. AppKind 3 takes title 3, any other kind title 0.
  cap("LabelAppsTitle", 1, DspAppTitles.value(ProgramTable[std::size_t(CurrentDevice)].AppKind() == 3 ? 3 : 0));
  tip("ImageLoadAppFir", 0, T("StrLoadexternalFIRlc"));
  cap("Label8", 0, T("StrLATENCY"));

  // 14. Flat buttons.
  for (int i = 0; i < 2; ++i)
    if (auto* b = form.ControlAs<UCButton>(S("UCBtnInpEqFlat"), i)) b->eStatus(0, T("StrFLAT"));
  if (auto* b = form.ControlAs<UCButton>(S("UCBtnOutEqFlat"))) b->eStatus(0, T("StrFLAT"));

  // 15. Preset and A/B titles.
  caps("Label10", {{23, "StrCHANNEL"}, {24, "StrPRESET"}});
  // Compare, load and save appear twice: on labels 4, 5, 6 and, in reverse order, on 9, 8, 7.
  caps("LabelEqTitle", {{4, "StrCOMPARE"}, {5, "StrLOAD"}, {6, "StrSAVE"}, {9, "StrCOMPARE"}, {8, "StrLOAD"}, {7, "StrSAVE"}});
}

}  // namespace

// Rewrites the texts of the window that already exists, without touching values or layout. The
// buttons it sets up again come out in their basic state, so the selected page and the icon states
// must be applied afterwards, as InitGUI does.
void FrmEditDevice::refreshLanguageFrm(std::int16_t slot) {
  // Slot 0 is let through here, unlike in InitGUI, so the texts can be set with no device chosen;
  // the limits keep the table accesses in range.
  if (slot < 0 || slot > 32) return;
  WindowTexts t{*this, slot};
  t.CommandBar();
  t.PagesAndStrips();
  t.LevelsAndChannelButtons();
  t.InputStrip();
  t.DynamicsAndCrossover();
  t.PluginAndPresets();

  // 16. The over-long FIR file warning, by the language rule of the tables.
  lang::SetFirTapLimitText();
}

}  // namespace editor
