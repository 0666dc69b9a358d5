/*
 * Builds the lab's wording in the current language and puts it on the window's controls.
 * BuildLabTextTables looks entries up by key and keeps the results in global strings and lists,
 * where the position in a list carries the meaning; ApplyWindowTexts then copies them to captions
 * and tool tips. The tables hold finished strings, so after a change of language they stay in the
 * old one until BuildLabTextTables and then ApplyWindowTexts run again. Later builders reuse
 * entries of earlier ones, which fixes the order of the calls.
 */
#include "lab/shell/texts.h"

#include "lab/shell/form.h"
#include "platform/audio/audio_texts.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

// Entries of the lists are found by position, so inserting one shifts the later indexes used in
// ApplyWindowTexts and in the builders that reuse a list.
QStringList WelcomePageTexts;
QStringList CorrectionModeTexts;
QStringList WelcomeInfoTexts;
QStringList PanelTitleTexts;
QStringList IrButtonTexts;
QStringList AsioFrameTexts;
QStringList IrToolTipTexts;
QStringList AsioMessageTexts;
QStringList PageButtonTexts;
QStringList InfoFixTexts;
QStringList DeviceInfoTexts;
QStringList IrWindowTexts;
QStringList PlotViewCaptions;
QStringList TargetPanelTexts;
QStringList MagnCorrTexts;
QStringList FirOptionTexts;
QStringList IirOptionTexts;
QStringList PostEqPanelTexts;
QStringList MessageTexts;
QStringList SaveCaptionTexts;
QStringList SettingsTexts;
QStringList MeasureWindowTexts;
QStringList MicTestWindowTexts;
// From here to TxtNamelc each string is filled and cleared through kSingleTexts; one left out of
// that table would stay empty.
QString TxtMainBtn_2;
QString TxtMainBtn_3;
QString TxtENABLE;
QString TxtSAVE;
QString TxtMainBtn_5;
QString TxtMainBtn_6;
QString TxtMainBtn_7;
QString TxtMainBtn_8;
QString TxtSTORE;
QString TxtEDIT;
QString TxtMainBtn_9;
QString TxtEnableDisable;
QString TxtMAGNuc;
QString TxtMagnlc;
QString TxtPHASE;
QString TxtPhaselc;
QString TxtRemoveuc;
QString IrCutWinCaption;
QString TxtEditlc;
QString TxtDeletelc;
QString TxtAreyuoSure;
QString Txtdoyouwanttocontinue;
QString TxtFrequencylc;
QString TxtFREQuc;
QString TxtGAIN;
QString TxtSTART;
QString TxtSTOPuc;
QString TxtFilterlc;
QString TxtDEVICE;
QString TxtIRWINuc;
QString TxtSMOOTHuc;
QString TxtIMPORTIRuc;
QString TxtAddSession;
QString TxtNotAvailable;
QString TxtTargetLevel;
QString TxtNumberFilters;
QString TxtNamelc;
QString AsioChooseCaption;
QString FrequencyHzText;
QString EqFrequencyText;
QString EqGainText;
QString StartFrequencyText;
QString StopFrequencyText;
QString SlopeText;
QString SmoothingOctText;
QString BandwidthOctText;
QString CorrectionPercentText;
QString FilterFrequencyText;
QString FilterGainText;
QString AddCaption;
QString SettingsCaption;

// Picks between two wordings given in the source instead of looking up a key. Index 1 takes the
// Chinese text and every other value the English one. Both are decoded as UTF-8, so the literals
// have to reach the program in that encoding.
QString BilingualText(const char* english, const char* chinese) {
  return LanguageIndex == 1 ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

namespace {

// The sound devices' and the measurement's failures, in the lab's language.
void BuildAudioTexts() {
  // The messages are collected in one struct and handed over together; a field not assigned here
  // keeps its default. They do not follow a later change of language until this runs again.
  audio::AudioTexts t;
  t.alreadyRunning = GetLangText("StrAudioBusy");
  t.noDevice = GetLangText("StrAudioNoDevice");
  t.cannotOpen = GetLangText("StrAudioCannotOpen");
  t.noInput = GetLangText("StrAudioNoInput");
  t.noOutput = GetLangText("StrAudioNoOutput");
  t.rateOnly = GetLangText("StrAudioRateOnly");
  t.deviceRate = GetLangText("StrAudioDeviceRate");
  t.irLength = GetLangText("StrAudioIrLength");
  t.deviceLost = GetLangText("StrAudioLost");
  t.droppedBlock = GetLangText("StrAudioDropped");
  t.inputClipped = GetLangText("StrAudioClipped");
  t.stoppedDelivering = GetLangText("StrAudioStopped");
  t.sweepMissing = GetLangText("StrAudioSweepMissing");
  t.sweepUnreadable = GetLangText("StrAudioSweepUnreadable");
  t.sweepNotFloat = GetLangText("StrAudioSweepNotFloat");
  t.sweepCutShort = GetLangText("StrAudioSweepCutShort");
  t.noSuchChannel = GetLangText("StrAudioNoChannel");
  t.notAvailable = GetLangText("StrAudioNotAvailable");
  t.jackNotRunning = GetLangText("StrAudioJackNotRunning");
  t.jackNoPort = GetLangText("StrAudioJackNoPort");
  t.jackNotActivated = GetLangText("StrAudioJackNotActivated");
  t.jackNotConnected = GetLangText("StrAudioJackNotConnected");
  audio::SetTexts(t);
}


// The single words, each read under its key, in the order they were always read.
struct SingleText {
  // Points to the global itself, so that one table serves both for filling in BuildLabTextTables
  // and for clearing in ResetLabTexts.
  QString* text;
  const char* key;
};
// A new single word needs its global and a pair here. The key does not always follow from the
// name: IrCutWinCaption is read from StrIRCutWin.
const SingleText kSingleTexts[] = {
    {&TxtMainBtn_2, "StrMainBtn_2"}, {&TxtMainBtn_3, "StrMainBtn_3"}, {&TxtENABLE, "StrENABLE"},
    {&TxtSAVE, "StrSAVE"}, {&TxtMainBtn_5, "StrMainBtn_5"}, {&TxtMainBtn_6, "StrMainBtn_6"},
    {&TxtMainBtn_7, "StrMainBtn_7"}, {&TxtMainBtn_8, "StrMainBtn_8"}, {&TxtSTORE, "StrSTORE"},
    {&TxtEDIT, "StrEDIT"}, {&TxtMainBtn_9, "StrMainBtn_9"}, {&TxtEnableDisable, "StrEnableDisable"},
    {&TxtMAGNuc, "StrMAGNuc"}, {&TxtMagnlc, "StrMagnlc"}, {&TxtPHASE, "StrPHASE"}, {&TxtPhaselc, "StrPhaselc"},
    {&TxtRemoveuc, "StrRemoveuc"}, {&IrCutWinCaption, "StrIRCutWin"}, {&TxtEditlc, "StrEditlc"},
    {&TxtDeletelc, "StrDeletelc"}, {&TxtAreyuoSure, "StrAreyuoSure"},
    {&Txtdoyouwanttocontinue, "Strdoyouwanttocontinue"}, {&TxtFrequencylc, "StrFrequencylc"},
    {&TxtFREQuc, "StrFREQuc"}, {&TxtGAIN, "StrGAIN"}, {&TxtSTART, "StrSTART"}, {&TxtSTOPuc, "StrSTOPuc"},
    {&TxtFilterlc, "StrFilterlc"}, {&TxtDEVICE, "StrDEVICE"}, {&TxtIRWINuc, "StrIRWINuc"},
    {&TxtSMOOTHuc, "StrSMOOTHuc"}, {&TxtIMPORTIRuc, "StrIMPORTIRuc"}, {&TxtAddSession, "StrAddSession"},
    {&TxtNotAvailable, "StrNotAvailable"}, {&TxtTargetLevel, "StrTargetLevel"},
    {&TxtNumberFilters, "StrNumberFilters"}, {&TxtNamelc, "StrNamelc"},
};

// The welcome page: its pages, the correction modes and its captions.
void BuildWelcomeTexts() {
  // ApplyWindowTexts spreads these nine over several controls: 0 is the title, 1 and 2 go to
  // LabelPage0, 3 to 5 to LabelGeo and 6 to 8 to Label2.
  WelcomePageTexts = QStringList{
      GetLangText("StrInfoPage_0"),
      GetLangText("StrInfoPage_1"),
      GetLangText("StrInfoPage_2"),
      GetLangText("StrInfoPage_3"),
      GetLangText("StrInfoPage_4"),
      GetLangText("StrInfoPage_5"),
      GetLangText("StrInfoPage_6"),
      GetLangText("StrInfoPage_7"),
      GetLangText("StrInfoPage_8"),
  };
  CorrectionModeTexts = QStringList{
      GetLangText("strCorrectionMode_0"),
      GetLangText("strCorrectionMode_1"),
  };
  WelcomeInfoTexts = QStringList{
      GetLangText("StrInfoPageLbl_0"),
      GetLangText("StrInfoPageLbl_1"),
      GetLangText("StrInfoPageLbl_2"),
      GetLangText("StrInfoPageLbl_3"),
      GetLangText("StrInfoPageLbl_4"),
      GetLangText("StrInfoPageLbl_5"),
      GetLangText("StrInfoPageLbl_6"),
      GetLangText("StrInfoPageLbl_7"),
      GetLangText("StrInfoPageLbl_8"),
      GetLangText("StrInfoPageLbl_9"),
  };
}

// The measurement panels: titles, IR buttons, the sound device frame, tool tips, page buttons.
void BuildIrPanelTexts() {
  // Position and key number part after entry 5: 6 to 8 are SMOOTHING, TARGET and AEQ, and
  // StrIRTitleFrame_6 comes at 9. The list has to be filled before IrButtonTexts and
  // PageButtonTexts, which take entries 1 and 8 from it with an index that must exist.
  PanelTitleTexts = QStringList{
      GetLangText("StrIRTitleFrame_0"),
      GetLangText("StrIRTitleFrame_1"),
      GetLangText("StrIRTitleFrame_2"),
      GetLangText("StrIRTitleFrame_3"),
      GetLangText("StrIRTitleFrame_4"),
      GetLangText("StrIRTitleFrame_5"),
      GetLangText("StrSMOOTHING"),
      GetLangText("StrTARGET"),
      GetLangText("StrAEQ"),
      GetLangText("StrIRTitleFrame_6"),
  };
  IrButtonTexts = QStringList{
      GetLangText("StrIRBtn_0"),
      GetLangText("StrIRBtn_1"),
      PanelTitleTexts[1],
  };
  AsioFrameTexts = QStringList{
      GetLangText("StrAsioFrame_0"),
      GetLangText("StrAsioFrame_1"),
      GetLangText("StrAsioFrame_2"),
  };
  IrToolTipTexts = QStringList{
      GetLangText("StrIRToolTip_0"),
      GetLangText("StrIRToolTip_1"),
      GetLangText("StrIRToolTip_2"),
      GetLangText("StrIRToolTip_3"),
      GetLangText("StrIRToolTip_4"),
      GetLangText("StrIRToolTip_5"),
  };
  AsioMessageTexts = QStringList{
      GetLangText("StrMsgIRASIO_0"),
      GetLangText("StrMsgIRASIO_1"),
      GetLangText("StrMsgIRASIO_2"),
  };
  PageButtonTexts = QStringList{
      GetLangText("StrMainBtn_0"),
      QStringLiteral("IR"),
      PanelTitleTexts[8],
      GetLangText("StrMainBtn_1"),
  };
}

// The information rows, the IR window and the plot views.
void BuildInfoTexts() {
  // The rows do not follow the key numbers: StrLabelInfosFix_6 stands fourth, so keys 3 to 5 land
  // at positions 4 to 6. ApplyWindowTexts gives position i to LabelInfosFix i, so sorting the keys
  // here would put captions on the wrong rows.
  InfoFixTexts = QStringList{
      GetLangText("StrLabelInfosFix_0"),
      GetLangText("StrLabelInfosFix_1"),
      GetLangText("StrLabelInfosFix_2"),
      GetLangText("StrLabelInfosFix_6"),
      GetLangText("StrLabelInfosFix_3"),
      GetLangText("StrLabelInfosFix_4"),
      GetLangText("StrLabelInfosFix_5"),
  };
  DeviceInfoTexts = QStringList{
      GetLangText("StrLabelDevInfo_0"),
      QStringLiteral("IIR"),
      QStringLiteral("FIR"),
  };
  IrWindowTexts = QStringList{
      GetLangText("StrLabelIRWin_0"),
      GetLangText("StrLabelIRWin_1"),
      GetLangText("StrLabelIRWin_2"),
      GetLangText("StrLabelIRWin_3"),
      GetLangText("StrLabelIRWin_4"),
  };
  // Entry 2 copies TxtPHASE, so the single words have to be read before this builder runs;
  // otherwise the caption would be empty or left in the previous language.
  PlotViewCaptions = QStringList{
      GetLangText("StrUcMenu_0"),
      GetLangText("StrMAGNITUDE"),
      TxtPHASE,
      GetLangText("StrUcMenu_3"),
      GetLangText("StrUcMenu_4"),
      GetLangText("StrUcMenu_5"),
  };
}

// The target and correction panels: magnitude, FIR and IIR options, the post-EQ panel.
void BuildCorrectionTexts() {
  // The level entry already carries its unit, so ApplyWindowTexts sets it as it is. Entries 2 and
  // 3 are taken again for PostEqPanelTexts below.
  TargetPanelTexts = QStringList{
      GetLangText("StrLevellc") + QStringLiteral(" [dB]"),
      GetLangText("StrLabelTarget_0"),
      GetLangText("StrPRESET"),
      QStringLiteral("PEQ"),
  };
  // Kept without units: ApplyWindowTexts appends dB to entry 0 and Hz to entries 1 and 2, so a
  // unit added here would appear twice.
  MagnCorrTexts = QStringList{
      GetLangText("StrMaxBoostlc"),
      GetLangText("StrLabelMagnAEQ_0"),
      GetLangText("StrLabelMagnAEQ_1"),
      GetLangText("StrLabelMagnAEQ_2"),
  };
  // Taps and latency have keys of their own, which shifts the numbered ones: StrLabelFIRAEQ_0
  // stands at 1 and StrLabelFIRAEQ_2 at 4.
  FirOptionTexts = QStringList{
      GetLangText("StrTapslc"),
      GetLangText("StrLabelFIRAEQ_0"),
      GetLangText("StrLabelFIRAEQ_1"),
      GetLangText("StrLatencylc"),
      GetLangText("StrLabelFIRAEQ_2"),
      GetLangText("StrLabelFIRAEQ_3"),
      GetLangText("StrLabelFIRAEQ_4"),
  };
  IirOptionTexts = QStringList{
      GetLangText("StrLabelFIRAEQ_5"),
      GetLangText("StrLabelFIRAEQ_6"),
  };
  // Copies of the preset and PEQ wordings, so TargetPanelTexts has to be assigned earlier in this
  // function.
  PostEqPanelTexts = QStringList{
      TargetPanelTexts[2],
      TargetPanelTexts[3],
  };
}

// The message boxes and the save dialogs' captions.
void BuildMessageTexts() {
  // Two keys outside the StrMsgBox series sit at 1 and 20, so the offset between key and position
  // changes: StrMsgBox_1 is at 2, StrMsgBox_18 at 19 and StrMsgBox_19 at 21. Count positions, not
  // key numbers, when using an entry: MessageTexts[8] is StrMsgBox_7.
  MessageTexts = QStringList{
      GetLangText("StrMsgBox_0"),
      GetLangText("StrCantstorefLC"),
      GetLangText("StrMsgBox_1"),
      GetLangText("StrMsgBox_2"),
      GetLangText("StrMsgBox_3"),
      GetLangText("StrMsgBox_4"),
      GetLangText("StrMsgBox_5"),
      GetLangText("StrMsgBox_6"),
      GetLangText("StrMsgBox_7"),
      GetLangText("StrMsgBox_8"),
      GetLangText("StrMsgBox_9"),
      GetLangText("StrMsgBox_10"),
      GetLangText("StrMsgBox_11"),
      GetLangText("StrMsgBox_12"),
      GetLangText("StrMsgBox_13"),
      GetLangText("StrMsgBox_14"),
      GetLangText("StrMsgBox_15"),
      GetLangText("StrMsgBox_16"),
      GetLangText("StrMsgBox_17"),
      GetLangText("StrMsgBox_18"),
      GetLangText("StrWrongFileFormat"),
      GetLangText("StrMsgBox_19"),
      GetLangText("StrMsgBox_20"),
      GetLangText("StrMsgBox_21"),
      GetLangText("StrMsgBox_22"),
      GetLangText("StrMsgBox_23"),
      GetLangText("StrMsgBox_24"),
      GetLangText("StrMsgBox_25"),
      GetLangText("StrMsgBox_26"),
      GetLangText("StrMsgBox_27"),
      GetLangText("StrMsgBox_28"),
  };
  // MessageTexts[30] is the last entry of the list above, StrMsgBox_28, so that list has to be
  // filled first and must not get shorter. StrCaptionSave_11 and StrCaptionSave_12 stand at 11 and
  // 12, ahead of 8 to 10, which move to 13 to 15; the tool tip that uses entry 14 therefore shows
  // StrCaptionSave_9.
  SaveCaptionTexts = QStringList{
      GetLangText("StrCaptionSave_0"),
      GetLangText("StrCaptionSave_1"),
      GetLangText("StrCaptionSave_2"),
      GetLangText("StrCaptionSave_3"),
      GetLangText("StrCaptionSave_4"),
      TxtMainBtn_8,
      TxtSAVE,
      MessageTexts[30],
      GetLangText("StrCaptionSave_5"),
      GetLangText("StrCaptionSave_6"),
      GetLangText("StrCaptionSave_7"),
      GetLangText("StrCaptionSave_11"),
      GetLangText("StrCaptionSave_12"),
      GetLangText("StrCaptionSave_8"),
      GetLangText("StrCaptionSave_9"),
      GetLangText("StrCaptionSave_10"),
  };
}

// The settings, measurement and microphone test windows.
void BuildWindowTexts() {
  // The button words close, reset, apply and cancel stand at 5 to 8, so StrAeqSet_4 follows only
  // at 9.
  SettingsTexts = QStringList{
      GetLangText("StrAeqSet_0"),
      GetLangText("StrPLOT"),
      GetLangText("StrAeqSet_1"),
      GetLangText("StrAeqSet_2"),
      GetLangText("StrAeqSet_3"),
      GetLangText("StrCLOSE"),
      GetLangText("StrRESET"),
      GetLangText("StrAPPLY"),
      GetLangText("StrCANCEL"),
      GetLangText("StrAeqSet_4"),
      GetLangText("StrAeqSet_5"),
      GetLangText("StrAeqSet_6"),
      GetLangText("StrAeqSet_7"),
  };
  MeasureWindowTexts = QStringList{
      GetLangText("strMisWin_0"),
      GetLangText("strMisWin_1"),
      GetLangText("strMisWin_2"),
      GetLangText("strMisWin_3"),
      GetLangText("strMisWin_4"),
      GetLangText("strMisWin_5"),
      GetLangText("strMisWin_6"),
      GetLangText("strMisWin_7"),
      GetLangText("strMisWin_8"),
      GetLangText("strMisWin_9"),
  };
  // Entries 2 and 4 to 6 share their wording with the measurement window, its entries 2 and 7 to
  // 9, so that list has to be built first.
  MicTestWindowTexts = QStringList{
      GetLangText("strMicWin_0"),
      GetLangText("strMicWin_1"),
      MeasureWindowTexts[2],
      GetLangText("strMicWin_2"),
      MeasureWindowTexts[7],
      MeasureWindowTexts[8],
      MeasureWindowTexts[9],
      GetLangText("strMicWin_3"),
      GetLangText("strMicWin_4"),
      GetLangText("strMicWin_5"),
      GetLangText("strMicWin_6"),
  };
}

// Captions made of words and units.
void BuildUnitCaptions() {
  AsioChooseCaption = GetLangText("StrMainBtn_4") + QStringLiteral(" ...");
  // Built before the EQ, start, stop and filter frequency captions because they embed it: if the
  // word is Frequency, EqFrequencyText becomes EQ Frequency [Hz].
  FrequencyHzText = TxtFrequencylc + QStringLiteral(" [Hz]");
  EqFrequencyText = QStringLiteral("EQ ") + FrequencyHzText;
  EqGainText = QStringLiteral("EQ ") + GetLangText("StrGainlc") + QStringLiteral(" [dB]");
  // No space is added between the two parts here, so a gap between the words comes from the
  // language entry itself.
  StartFrequencyText = GetLangText("StrSTARTlc") + FrequencyHzText;
  StopFrequencyText = GetLangText("StrSTOPlc") + FrequencyHzText;
  SlopeText = GetLangText("StrSlopelc") + QStringLiteral(" [dB/Oct]");
  SmoothingOctText = GetLangText("StrSmoothinglc") + QStringLiteral(" [Oct]");
  BandwidthOctText = GetLangText("StrBandwidthlc") + QStringLiteral(" [Oct]");
  CorrectionPercentText = GetLangText("StrCorrectionlc") + QStringLiteral(" [%]");
  FilterFrequencyText = TxtFilterlc + QStringLiteral(" ") + FrequencyHzText;
  FilterGainText = TxtFilterlc + QStringLiteral(" ") + GetLangText("StrGainlc") + QStringLiteral(" [dB]");
  AddCaption = BilingualText("ADD", "添加");
  SettingsCaption = BilingualText("Settings", "设置");
}

}  // namespace

// Running it again replaces the former contents, since the lists are assigned anew and not
// appended to. It touches no control; the window shows the new wording after ApplyWindowTexts.
void BuildLabTextTables() {
  BuildAudioTexts();
  // Has to come before the list builders: the plot views take TxtPHASE, the save captions
  // TxtMainBtn_8 and TxtSAVE, and the unit captions TxtFrequencylc and TxtFilterlc.
  for (const SingleText& t : kSingleTexts) *t.text = GetLangText(t.key);
  BuildWelcomeTexts();
  BuildIrPanelTexts();
  BuildInfoTexts();
  BuildCorrectionTexts();
  BuildMessageTexts();
  BuildWindowTexts();
  BuildUnitCaptions();
}

// Empties the strings and lists and gives the audio code a default set of messages. Controls
// already captioned keep what they show, and LanguageIndex is not changed.
void ResetLabTexts() {
  audio::SetTexts({});
  WelcomePageTexts.clear();
  CorrectionModeTexts.clear();
  WelcomeInfoTexts.clear();
  PanelTitleTexts.clear();
  IrButtonTexts.clear();
  AsioFrameTexts.clear();
  IrToolTipTexts.clear();
  AsioMessageTexts.clear();
  PageButtonTexts.clear();
  InfoFixTexts.clear();
  DeviceInfoTexts.clear();
  IrWindowTexts.clear();
  PlotViewCaptions.clear();
  TargetPanelTexts.clear();
  MagnCorrTexts.clear();
  FirOptionTexts.clear();
  IirOptionTexts.clear();
  PostEqPanelTexts.clear();
  MessageTexts.clear();
  SaveCaptionTexts.clear();
  SettingsTexts.clear();
  MeasureWindowTexts.clear();
  MicTestWindowTexts.clear();
  for (const SingleText& t : kSingleTexts) t.text->clear();
  AsioChooseCaption.clear();
  FrequencyHzText.clear();
  EqFrequencyText.clear();
  EqGainText.clear();
  StartFrequencyText.clear();
  StopFrequencyText.clear();
  SlopeText.clear();
  SmoothingOctText.clear();
  BandwidthOctText.clear();
  CorrectionPercentText.clear();
  FilterFrequencyText.clear();
  FilterGainText.clear();
  AddCaption.clear();
  SettingsCaption.clear();
}

// Lists are read with value(), which gives an empty string for a missing index, so a call before
// the tables are built blanks captions instead of failing. The tables have to be built in the
// wanted language first.
void ApplyWindowTexts(lab::LabForm& form) {
  using lab::Ctl;
  auto cap = [&](const char* name, int index, const QString& t) { form.SetCaption(Ctl{name, index}, t); };
  auto tip = [&](const char* name, int index, const QString& t) { form.SetToolTip(Ctl{name, index}, t); };
  const QString dB = QStringLiteral(" [dB]"), hz = QStringLiteral(" [Hz]");

  cap("LabelTitle", -1, WelcomePageTexts.value(0));
  cap("LabelPage0", 0, WelcomePageTexts.value(1));
  cap("LabelPage0", 1, WelcomePageTexts.value(2));
  for (int i = 0; i < 3; ++i) cap("LabelGeo", i, WelcomePageTexts.value(3 + i));
  // Label2 is not numbered in the order of the texts: entry 6 goes to 2, entry 7 to 1 and entry 8
  // to 3.
  cap("Label2", 2, WelcomePageTexts.value(6));
  cap("Label2", 1, WelcomePageTexts.value(7));
  cap("Label2", 3, WelcomePageTexts.value(8));
  for (int i = 0; i < 10; ++i) cap("Label9", i, WelcomeInfoTexts.value(i));

  cap("Label4", -1, TxtMainBtn_2);
  tip("ImageBtn", 6, BilingualText("Save ZOV Project", "保存 ZOV 工程"));
  tip("ImageBtn", 7, MessageTexts.value(8));
  tip("ImageBtn", 4, SettingsCaption);
  tip("ImageBtn", 3, SaveCaptionTexts.value(14));
  tip("ImageBtn", 1, BilingualText("Save ZOV in session", "在会话中保存 ZOV"));
  tip("ImageBtn", 2, BilingualText("Upload ZOV", "上传 ZOV"));
  tip("ImagePlotView", 0, BilingualText("View 1 Plot", "看法 1 绘图"));
  tip("ImagePlotView", 1, BilingualText("View 2 Plot", "看法 2 绘图"));
  tip("ImagePlotView", 2, BilingualText("View 3 Plot", "看法 3 绘图"));

  cap("Label5", 7, AsioFrameTexts.value(0));
  cap("Label5", 10, AsioFrameTexts.value(1));
  cap("Label5", 5, AsioFrameTexts.value(2));
  tip("ImageBtnIr", 0, BilingualText("Import IR", "导入 IR"));
  tip("ImageBtnIr", 1, BilingualText("Export IR", "导出 IR"));

  cap("Label5", 6, DeviceInfoTexts.value(0));
  cap("Label5", 4, DeviceInfoTexts.value(1));
  cap("Label5", 9, DeviceInfoTexts.value(2));
  // Label5 indexes in the order of IrWindowTexts: entry 0 goes to 17 and entry 4 to 12. Index 13
  // is left out because it takes a sound device caption further down.
  const int irWin[] = {17, 16, 15, 14, 12};
  for (int i = 0; i < 5; ++i) cap("Label5", irWin[i], IrWindowTexts.value(i));
  cap("Label1", -1, TxtMAGNuc);
  cap("Label3", -1, TxtPHASE);
  cap("Label6", 1, TargetPanelTexts.value(0));
  cap("Label6", 14, TargetPanelTexts.value(2));
  cap("Label6", 12, TargetPanelTexts.value(1));
  cap("Label6", 13, TargetPanelTexts.value(3));
  cap("LabelOptionCorr", 0, TxtMAGNuc);
  cap("LabelOptionCorr", 1, TxtPHASE);
  cap("Label6", 6, MagnCorrTexts.value(0) + dB);
  cap("Label6", 4, MagnCorrTexts.value(1) + hz);
  cap("Label6", 5, MagnCorrTexts.value(2) + hz);
  cap("Label6", 7, MagnCorrTexts.value(3));
  // The same three wordings again for a second group of labels, which has no boost caption: 4, 5
  // and 7 above correspond to 11, 10 and 9 here.
  cap("Label6", 11, MagnCorrTexts.value(1) + hz);
  cap("Label6", 10, MagnCorrTexts.value(2) + hz);
  cap("Label6", 9, MagnCorrTexts.value(3));
  cap("Label6", 0, FirOptionTexts.value(0));
  cap("LabelCheckMinPhase", -1, FirOptionTexts.value(1));
  cap("LabelCheckLinearPhase", -1, FirOptionTexts.value(2));
  cap("Label6", 2, FirOptionTexts.value(3) + QStringLiteral(" [ms]"));
  cap("Label6", 3, FirOptionTexts.value(4));
  cap("LabelCheckMinLatency", -1, FirOptionTexts.value(5));
  cap("LabelCheckMinError", -1, FirOptionTexts.value(6));
  cap("Label6", 8, IirOptionTexts.value(0));
  cap("LabelOptionIIR", -1, IirOptionTexts.value(1));
  cap("Label6", 17, PostEqPanelTexts.value(0));
  cap("Label6", 18, PostEqPanelTexts.value(1));

  cap("Label5", 8, TxtMainBtn_2);
  cap("Label8", 3, TxtMainBtn_9);
  cap("LabelErr", -1, MessageTexts.value(2));
  // Seven is the length of InfoFixTexts; a longer list needs this bound raised too.
  for (int i = 0; i < 7; ++i) cap("LabelInfosFix", i, InfoFixTexts.value(i));
  // The sound device captions a second time: Label5 7, 10 and 5 above show the same texts as 13,
  // 18 and 11 here.
  cap("Label5", 13, AsioFrameTexts.value(0));
  cap("Label5", 18, AsioFrameTexts.value(1));
  cap("Label5", 11, AsioFrameTexts.value(2));
}
