/*
 * Runs the session panel: it lists a session's .aeq files, shows the chosen one, tests it against
 * the channel, stores it there and switches the IIR and FIR sections. A listing or a row click
 * leads to ReadFileListen, then ShowListenAeqInfo, which ends in CheckAeqAgainstDevice, where the
 * command buttons are enabled or disabled. ListenSessionName and ListenAeqName say which ZOV is
 * shown, while CurrentSession is the session chosen in the menus; the two can differ. These names
 * and ListenLoaded have to be set before ShowListenAeqInfo(true), because the check reads them.
 */
#include "lab/files/listen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "lab/files/names.h"
#include "lab/files/save_name.h"
#include "lab/files/state_files.h"
#include "lab/params/channel_kind.h"
#include "lab/plots/trace_tables.h"
#include "lab/shell/bypass_bits.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/layout.h"
#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell/upload.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace lab::files {

// Upper is the last listed row, -1 when there is none. Rows then still holds one blank row, so
// Upper and not the size of Rows tells whether files are listed.
SessionFileList SessionFiles;
// Chooses between the short and the full panel in LayoutSessionPanel, so it has to be set before
// the final layout.
bool SessionHasFiles = false;
// True while a listing finishes the grid; GridAutoSize then leaves the panel alone, and the caller
// lays it out once its own state is up to date.
bool FillingSessionGrid = false;
// True while a ZOV that was read is the one shown. When false, CheckAeqAgainstDevice disables the
// commands that work on a ZOV.
bool ListenLoaded = false;
bool ListenUploaded = false;
bool BypassLink = false;
// Flipped by each check that finds the ZOV ready to store, so repeated checks alternate the STORE
// button between its two states.
bool StoreBlink = false;
// Which combo opened the shared session menu: 1 for the one on the panel, 0 for the one on the
// tool bar. SessionMenuItemClicked routes the choice by it.
std::int16_t SessionMenuOwner = 0;
// May be null. The entry points that need the controls test it first, and helpers such as
// ListSession and VerifyOff rely on that test.
ListenControls* Listen = nullptr;
ListenPageHooks ListenHooks;

namespace {

constexpr std::int32_t kNormalColour = 0xA0A0A0;
constexpr std::int32_t kMismatchColour = 0x8080FF;

// The index is also the command number in SessionCommand: 2 deletes the ZOV, 3 renames it, 4
// stores it and 5 edits it.
Ctl SessionBtn(int i) { return {"UCBtnSession", i}; }
Ctl AsioBtn(int i) { return {"UCBtnAsio", i}; }

// An index outside the list gives an empty name instead of failing, which covers the time when no
// session exists.
QString CurrentSessionName() { return SessionNames.value(CurrentSession); }

void Resize() {
  if (Listen) plotResize(Listen->Form());
}

bool AnySelected() {
  for (std::int16_t i = 0; i <= SessionFiles.Upper && std::size_t(i) < SessionFiles.Rows.size(); ++i)
    if (SessionFiles.Rows[std::size_t(i)].Selected) return true;
  return false;
}

// Lists a session's ZOV files into the rows and the grid; true when it holds any.
bool ListSession(const QString& session, const std::function<bool(const QString&)>& checkedOf, bool filling) {
  // n is the last index, not the count: three files give 2, and -1 means none. A session name that
  // is not valid is treated as an empty session, so no path is built from it.
  const std::int16_t n = IsValidName(session) ? ListFolderFiles(SessionsFolder() + session + QLatin1Char('/'),
                                                                QStringLiteral("*.aeq"))
                                              : std::int16_t(-1);
  SessionFiles.Upper = -1;
  ListenSelectedRow = -1;
  if (n < 0) {
    SessionFiles.Rows.assign(1, SessionFileRow{});
    Listen->GridRemoveAllRow();
  } else {
    SessionFiles.Rows.assign(std::size_t(n) + 1, SessionFileRow{});
    Listen->GridRemoveAllRow();
    for (std::int16_t i = 0; i <= n; ++i) {
      SessionFileRow& r = SessionFiles.Rows[std::size_t(i)];
      r = {SessionAeqNames.value(i), false, true, false};
      // checkedOf decides the check mark by name, which lets a repeated listing keep the user's
      // marks although the rows are built anew.
      r.Checked = checkedOf(r.Name);
      Listen->GridAddAllRowUsed(i, r.Name, r.Checked, true, false);
      ++SessionFiles.Upper;
    }
  }
  // GridFinishAdd can trigger the grid's auto-size; with filling true, GridAutoSize skips the
  // layout that would otherwise run before the caller has updated SessionHasFiles.
  FillingSessionGrid = filling;
  Listen->GridFinishAdd();
  FillingSessionGrid = false;
  return n >= 0;
}

bool NotChecked(const QString&) { return false; }

// False, with the not-online message, when the device is not connected.
bool DeviceOnline() {
  // A missing hook and a query without an answer both count as not connected.
  const std::optional<bool> online = Hooks.QueryDeviceOnline ? Hooks.QueryDeviceOnline() : std::optional<bool>(false);
  if (online.value_or(false)) return true;
  gui::MsgBox(GetLangText("StrMsgBox_0"), GetLangText("StrSTORE"), gui::Icon::Exclamation);
  return false;
}

bool Processing() { return Listen && Listen->Processing(); }

// Stores the ZOV shown into the channel; only an upload that went through is remembered.
void StoreShown(const QString& session) {
  // The upload takes its kind from ListenAeqInfo, the record of the ZOV last read, so the row to
  // be stored must be the one shown. Callers check for a running process and a connected device
  // first.
  const UploadOutcome out = UploadAeqToChannel(LabSlot, LabChannel, ListenAeqInfo.Kind);
  if (ListenSelectedRow >= 0 && ListenSelectedRow <= SessionFiles.Upper)
    ListenAeqName = SessionFiles.Rows[std::size_t(ListenSelectedRow)].Name;
  ListenLoaded = true;
  // UploadRefused overrides the outcome and is cleared here, so that one refusal does not spoil
  // the next store. In either case the ZOV remembered as stored stays the earlier one.
  if (UploadRefused || out != UploadOutcome::Done) {
    UploadRefused = false;
  } else {
    ListenUploaded = true;
    SetUploadedAeq(session, ListenAeqName);
  }
  // The layout shows the verify controls only for the stored ZOV, so it follows the change made by
  // SetUploadedAeq.
  LayoutSessionPanel();
}

void VerifyOff() {
  Listen->SetButtonEnabled(AsioBtn(2), false);
  Listen->SetButtonEnabled(AsioBtn(3), false);
  ShowVerifyPlots = 0;
  Listen->SetButtonStatus(AsioBtn(3), 0, GetLangText("StrMainBtn_5"));
}

void StoreOff() {
  Listen->SetButtonEnabled(SessionBtn(4), false);
  Listen->SetButtonStatus(SessionBtn(4), 0, GetLangText("StrSTORE"));
}

QString TwoDigits(std::int32_t v) { return v < 10 ? QStringLiteral("0%1").arg(v) : QString::number(v); }

BridgeAnswer SendBypass(std::uint8_t code, int value) {
  // The answer goes back to the caller, while LastBridgeResult[0] keeps just whether the device
  // took the switch.
  const BridgeAnswer answer = AskBridge(LabDeviceIndex, HandoverMarker, code, 0, std::int16_t(value));
  LastBridgeResult[0] = answer == BridgeAnswer::Taken;
  return answer;
}

QString SectionCaption(int index) { return index == 0 ? QStringLiteral("IIR") : QStringLiteral("FIR"); }

// The device did not get a switch: the lab's copy and the button keep the device's state.
// A switch Dravik refused is told apart: the device off line, or it did not confirm.
void BypassFailed(BridgeAnswer answer, int index) {
  const char* key = "StrBypassFailed";
  if (answer == BridgeAnswer::NotTaken) {
    // The query has to run before Connected is read, and the && keeps that order. A device counts
    // as online only when it answers and is marked connected; otherwise the message says it is off
    // line.
    const bool online = AskBridge(LabDeviceIndex, HandoverMarker, BridgeQueryOnline, 0, 0) == BridgeAnswer::Taken &&
                        LabDevice.Connected != 0;
    key = online ? "StrBypassNotTaken" : "StrBypassOffline";
  }
  gui::MsgBox(GetLangText(key).arg(SectionCaption(index)), QStringLiteral("Enable"), gui::Icon::Exclamation);
}

// Switches one section (IIR or FIR) to `bypassed`; false when the device did not take it.
bool SwitchSection(int index, BypassBit bit, int bypassed) {
  // The device is asked first, and the bit and the button change only after it has taken the
  // switch, so the display cannot run ahead of the device. The button shows the opposite of the
  // bit: bypassed 1 gives status 0.
  const BridgeAnswer answer = SendBypass(index == 0 ? BridgeSetPeqBypass : BridgeSetFirBypass, bypassed);
  if (answer != BridgeAnswer::Taken) {
    BypassFailed(answer, index);
    return false;
  }
  SetBypassBit(LabProgram, bit, bypassed);
  Listen->SetButtonStatus({"UCBtnByp", index}, std::int16_t(1 - bypassed), SectionCaption(index));
  return true;
}

}  // namespace

// ---------------------------------------------------------------- listing

void ResetListenCurves() {
  // Each curve becomes a single zero instead of an empty array, so there is still one value to
  // read when nothing is shown.
  for (ResultArray* a :
       {&ListenIrCutDb, &ListenIrCutTime, &ListenIrCutFreqLin, &ListenIrCutFreqLog, &ListenIrCutMagn, &ListenIrCutPhase,
        &ListenIrCutPhaseUnwrap, &ListenIrCutGroupDly, &ListenIrCutSmoothMagn, &ListenIrCutSmoothPhase,
        &ListenIrCutSmoothPhaseUnwrap, &ListenIrCutSmoothGroupDly, &ListenAeqFreqLin, &ListenAeqFreqLog,
        &ListenTargetMagn, &ListenPostEqMagn, &ListenTargetPostEqMagn, &ListenAeqLin, &ListenAeqDb, &ListenAeqTime,
        &ListenIrCutEqLin, &ListenIrCutEqDb, &ListenIrCutEqTime, &ListenAeqMagn, &ListenIrCutEqMagn,
        &ListenIrCutSmoothEqMagn, &ListenAeqPhase, &ListenIrCutEqPhase, &ListenIrCutSmoothEqPhase,
        &ListenAeqPhaseUnwrap, &ListenIrCutEqPhaseUnwrap, &ListenIrCutSmoothEqPhaseUnwrap, &ListenAeqGroupDly,
        &ListenIrCutEqGroupDly, &ListenIrCutSmoothEqGroupDly})
    a->assign(1, 0.0);
  hook::Need(StoredPlots.ClearVerifyTraces)();
  RegisterListenCurves();
  // The verify plots: three IR traces, six on every other view.
  static const int kVerify[5][2] = {{3, 0}, {6, 1}, {6, 2}, {6, 4}, {6, 3}};
  // Plots are switched off while their curves are added and switched on again at the end. The
  // Enabled and SetEnabled hooks may be missing here, in which case this step is skipped.
  for (int p = 0; p < 3; ++p)
    if (StoredPlots.Enabled && StoredPlots.Enabled(1, p) && StoredPlots.SetEnabled) StoredPlots.SetEnabled(1, p, false);
  // Each pair in kVerify is a curve count and a view number. That makes 3 + 6 + 6 + 6 + 6 = 27
  // curves for a plot and 81 for the three plots.
  for (int p = 0; p < 3; ++p)
    for (const auto& c : kVerify)
      for (int ix = 0; ix < c[0]; ++ix)
        hook::Need(StoredPlots.AddCurve)(1, p, ix, c[1]);
  for (int p = 0; p < 3; ++p) {
    hook::Need(StoredPlots.SetEnabled)(1, p, true);
    hook::Need(StoredPlots.ReInitUndo)(1, p);
  }
}

// Lists the current session afresh and shows its auto-saved ZOV if there is one. The check marks
// start cleared, unlike in ReInitfileListen, which keeps them.
void ListSessionAeqFiles() {
  if (!Listen) return;
  ShowVerifyPlots = 0;
  Listen->SetButtonStatus(AsioBtn(3), 0, GetLangText("StrMainBtn_5"));
  const QString session = CurrentSessionName();
  Listen->SetListenSessionCaption(session);
  // The ZOV last stored into the channel stays remembered across listings of this run:
  // the listing only names the auto-saved one when the computation was stored. Without an
  // auto-saved entry (its save failed) nothing counts as stored.
  if (!ListSession(session, NotChecked, true)) {
    // With no files left to refer to, the panel is blanked and the memory of a stored ZOV is
    // dropped, which also hides the verify controls in the layout below.
    ShowListenAeqInfo(false);
    SessionHasFiles = false;
    ResetListenCurves();
    SetUploadedAeq(QString(), QString());
  } else {
    SessionHasFiles = true;
    std::int16_t found = -1;
    for (std::int16_t i = 0; i <= SessionFiles.Upper; ++i) {
      SessionFileRow& r = SessionFiles.Rows[std::size_t(i)];
      // Only the first match is selected; once found is set, later rows fail the test and are
      // marked unselected.
      r.Selected = found < 0 && r.Name == QLatin1String(kAutoSavedName);
      if (r.Selected) {
        found = i;
        ListenSelectedRow = i;
        Listen->GridSettaItemFocus(i);
      }
    }
    if (found >= 0) {
      const QString name = SessionFiles.Rows[std::size_t(found)].Name;
      if (ReadFileListen(session, name)) {
        // Names and flags are set before ShowListenAeqInfo(true), whose check compares them with
        // the current session and the stored ZOV. Shown first, the buttons would be set for the
        // ZOV before this one.
        ListenSessionName = session;
        ListenAeqName = name;
        ListenLoaded = true;
        if (ComputedAeqUploaded) SetUploadedAeq(session, name);
        ListenUploaded = IsUploadedAeq(session, name);
        ShowListenAeqInfo(true);
      } else {
        ShowListenAeqInfo(false);
      }
    } else {
      SetUploadedAeq(QString(), QString());
    }
  }
  LayoutSessionPanel();
  Resize();
  // Reached without a selection when the session is empty or has no auto-saved ZOV. If that ZOV
  // was found but could not be read, its row stays selected.
  if (!AnySelected() && ListenSelectedRow < 0) {
    ShowListenAeqInfo(false);
    ResetListenCurves();
  }
}

// Lists the current session again after its files have changed, keeping the check marks but
// showing no ZOV. The user has to click a row to load one.
void ReInitfileListen() {
  if (!Listen) return;
  // The old rows are copied because ListSession overwrites them while it asks for the marks. With
  // Upper at -1 the range is empty, so the blank row is left out.
  const std::vector<SessionFileRow> old(SessionFiles.Rows.begin(),
                                        SessionFiles.Rows.begin() + std::max<std::int16_t>(SessionFiles.Upper + 1, 0));
  const bool has = ListSession(
      CurrentSessionName(),
      [&](const QString& name) {
        for (const SessionFileRow& r : old)
          if (r.Name == name) return r.Checked;
        return false;
      },
      true);
  ShowListenAeqInfo(false);
  SessionHasFiles = has;
  ResetListenCurves();
  LayoutSessionPanel();
  Resize();
}

// Handles a choice from the panel's combo. Choosing the session already shown keeps its rows and
// selected ZOV; another session is listed and starts with nothing selected.
void SessionMenuItemSelectListen(std::int16_t index) {
  if (!Listen || index < 0 || index > SessionLast || index >= SessionNames.size()) return;
  const QString name = SessionNames[index];
  Listen->SetListenSessionCaption(name);
  if (index != CurrentSession) {
    ListenSessionName = CurrentSessionName();
    ListenAeqName.clear();
    ListenLoaded = ListenUploaded = false;
    // Without the filling flag the grid's AutoSizeGrid lays the panel out at once.
    if (!ListSession(name, NotChecked, false)) {
      ShowListenAeqInfo(false);
      SessionHasFiles = false;
      ResetListenCurves();
    } else {
      SessionHasFiles = true;
    }
    Listen->SetToolbarSessionCaption(name);
  }
  LayoutSessionPanel();
  // Set only after the test above, which compares the new index with the old one to decide whether
  // to list again.
  CurrentSession = index;
  // Freshly listed rows are unselected, so a change of session ends here with the information and
  // curves blanked.
  if (!AnySelected()) {
    ShowListenAeqInfo(false);
    ResetListenCurves();
    Resize();
  }
}

void UCComboSessionClick() {
  if (!Listen || SessionLast < 0) return;
  Listen->CheckSessionItems(CurrentSession);
  SessionMenuOwner = 1;
  Listen->PopupSessionMenu(Ctl{"UCComboSession"});
}

// Called when the grid sizes itself. The panel below depends on the grid's height, so it is laid
// out again unless a listing is still under way.
void GridAutoSize() {
  if (!FillingSessionGrid) LayoutSessionPanel();
}

void GridCheckFile(std::int16_t item, bool fval) {
  if (item >= 0 && std::size_t(item) < SessionFiles.Rows.size()) SessionFiles.Rows[std::size_t(item)].Checked = fval;
}

void GridItemSelect(std::int16_t item) {
  if (!Listen || item < 0 || item > SessionFiles.Upper) return;
  const QString session = CurrentSessionName();
  const QString name = SessionFiles.Rows[std::size_t(item)].Name;
  // A second click on the ZOV shown does not read the file again. After a failed read ListenLoaded
  // is false, so clicking the same row tries once more.
  if (ListenLoaded && name == ListenAeqName && ListenSessionName == session) return;
  for (SessionFileRow& r : SessionFiles.Rows) r.Selected = false;
  SessionFiles.Rows[std::size_t(item)].Selected = true;
  ListenSelectedRow = item;
  // A file that cannot be read shows nothing: the facts, taps and bands of the ZOV shown
  // before would otherwise pass for this one.
  const bool read = ReadFileListen(session, name);
  ListenSessionName = session;
  ListenAeqName = name;
  if (read) {
    ListenLoaded = true;
    // Only a provisional value: the check behind ShowListenAeqInfo(true) sets it from the
    // remembered stored ZOV.
    ListenUploaded = false;
    ShowListenAeqInfo(true);
  } else {
    ShowListenAeqInfo(false);
    ResetListenCurves();
  }
  Resize();
}

// Places the controls from top to bottom, each one from the position and height of the control
// above it. The order of the lines therefore matters: moving a control before the one it hangs on
// would use an old position.
void LayoutSessionPanel() {
  if (!Listen) return;
  LabForm& f = Listen->Form();
  const auto bottom = [&](Ctl c) { return f.Get(c, Prop::Top) + f.Get(c, Prop::Height); };
  const auto sameRow = [&](Ctl a, Ctl b) { Put(f, b, Prop::Top, f.Get(a, Prop::Top)); };
  const auto centreOn = [&](Ctl label, Ctl on) {
    // Aligns the middles of two controls. With on at 480 and 300 high and a label 200 high, the
    // label goes to 480 + 150 - 100 = 530.
    Put(f, label, Prop::Top, f.Get(on, Prop::Top) + f.Get(on, Prop::Height) / 2 - f.Get(label, Prop::Height) / 2);
  };
  const Ctl combo{"UCComboSession"};
  Put(f, combo, Prop::Top, 480);
  centreOn({"Label5", 8}, combo);
  Put(f, SessionBtn(0), Prop::Top, bottom(combo) + 120);
  sameRow(SessionBtn(0), SessionBtn(1));
  // Ends up as the bottom of the lowest visible control plus a margin, and tells
  // SetupParamPanelListen how far the panel reaches.
  float panelBottom = 0;
  if (SessionHasFiles) {
    const Ctl grid{"GridTabSession"}, info{"FrameSessionParam", 2}, link{"ImageBypBtnLink"};
    Put(f, grid, Prop::Top, bottom(SessionBtn(0)) + 120);
    Put(f, SessionBtn(2), Prop::Top, bottom(grid) + 120);
    sameRow(SessionBtn(2), SessionBtn(3));
    Put(f, info, Prop::Top, bottom(SessionBtn(2)) + 90);
    Put(f, SessionBtn(4), Prop::Top, bottom(info) + 90);
    sameRow(SessionBtn(4), SessionBtn(5));
    Put(f, {"UCBtnByp", 0}, Prop::Top, bottom(SessionBtn(4)) + 150);
    sameRow({"UCBtnByp", 0}, {"UCBtnByp", 1});
    centreOn({"LabelInfosFix", 6}, {"UCBtnByp", 0});
    Put(f, link, Prop::Top, bottom({"UCBtnByp", 0}) + 60);
    Put(f, {"LabelInfosFix", 5}, Prop::Top, f.Get(link, Prop::Top));
    // The verify controls appear only while the ZOV shown is the one stored in the channel; they
    // make the panel longer, so its bottom is measured from them instead of from the link picture.
    const bool verify = IsUploadedAeq(ListenSessionName, ListenAeqName);
    for (Ctl c : {Ctl{"Label6", 19}, AsioBtn(2), AsioBtn(3)}) Show(f, c, verify);
    if (verify) {
      Put(f, {"Label6", 19}, Prop::Top, bottom({"UCBtnByp", 0}) + 360);
      Put(f, AsioBtn(2), Prop::Top, bottom({"Label6", 19}) + 120);
      sameRow(AsioBtn(2), AsioBtn(3));
      panelBottom = bottom(AsioBtn(2)) + 240;
    } else {
      panelBottom = bottom(link) + 240;
    }
  } else {
    panelBottom = bottom(SessionBtn(0)) + 120;
  }
  SetupParamPanelListen(f, 1, ParamPanelsListen[1].State, true, 0, 240, panelBottom, 0, PanelTitleTexts.value(3));
  LayoutParamPanelsListen(f);
}

// ---------------------------------------------------------------- information and check

void ShowListenAeqInfo(bool show) {
  // With show true, the fields are filled from ListenAeqInfo as the last read left it. With false,
  // the shown ZOV is forgotten, but ListenSessionName and the selected row are left for the
  // caller. Both ways end in the check, which brings the buttons into line.
  if (!Listen) return;
  if (show) {
    const ListenAeqInfoRecord& a = ListenAeqInfo;
    Listen->SetInfo(0, a.Kind == 0 ? QStringLiteral("FIR") : a.Kind == 1 ? QStringLiteral("IIR") : QStringLiteral("FIR + IIR"));
    const QString magn = GetLangText("StrMagnlc"), phase = GetLangText("StrPhaselc");
    const int m = a.MagnitudeCorrection, p = a.PhaseCorrection;
    if (m == 0 && p == 0) Listen->SetInfo(1, QStringLiteral("--"));
    if (m == 0 && p == 1) Listen->SetInfo(1, phase);
    if (m == 1 && p == 0) Listen->SetInfo(1, magn);
    if (m == 1 && p == 1) Listen->SetInfo(1, magn + QStringLiteral(" + ") + phase);
    Listen->SetInfo(2, a.FirTaps != 0 ? QString::number(a.FirTaps) : QStringLiteral("0"));
    Listen->SetInfo(3, a.IirFilters > 0 ? QString::number(a.IirFilters) : QStringLiteral("0"));
    // Day, month, hour and minute are padded to two digits, the year is not: hour 9 and minute 5
    // read 09:05.
    Listen->SetInfo(4, TwoDigits(a.Day) + QLatin1Char('/') + TwoDigits(a.Month) + QLatin1Char('/') +
                           QString::number(a.Year) + QLatin1Char(' ') + TwoDigits(a.Hour) + QLatin1Char(':') +
                           TwoDigits(a.Minute));
  } else {
    // Clearing ListenLoaded sends the check below into its first branch, which also turns off
    // STORE and the verify buttons.
    ListenAeqName.clear();
    ListenLoaded = ListenUploaded = false;
    for (int i = 0; i < 5; ++i) Listen->SetInfo(i, QStringLiteral("--"));
    for (int i = 2; i <= 5; ++i) Listen->SetButtonEnabled(SessionBtn(i), false);
  }
  CheckAeqAgainstDevice();
}

void CheckAeqAgainstDevice() {
  if (!Listen) return;
  // Sets a colour only when it differs, so repeated checks do not touch fields that are already
  // right.
  const auto colour = [](int i, std::int32_t c) {
    if (Listen->InfoColour(i) != c) Listen->SetInfoColour(i, c);
  };
  if (!ListenLoaded) {
    Listen->ShowMismatch(false);
    colour(2, kNormalColour);
    colour(3, kNormalColour);
    for (int i = 2; i <= 5; ++i) Listen->SetButtonEnabled(SessionBtn(i), false);
    StoreOff();
    VerifyOff();
    return;
  }
  const ListenAeqInfoRecord& a = ListenAeqInfo;
  // Uses the same numbers as Kind: 0 is FIR, 1 is IIR and 2 is both. A FIR ZOV fits a channel that
  // answers 0 or 2, while a ZOV of kind 2 needs exactly 2.
  const std::int32_t allowed = GetChannelAeqKind(LabSlot, LabChannel);
  const bool kindBad = (a.Kind == 0 && allowed == 1) || (a.Kind == 1 && allowed == 0) || (a.Kind == 2 && allowed != 2);
  bool mismatch = true;
  // The tests run in order of kind, taps and filters, and only the first that fails is coloured. A
  // value equal to the channel's limit still fits: with a limit of 10 filters, 10 pass and 11 do
  // not.
  if (kindBad) {
    colour(0, kMismatchColour);
  } else if (a.FirTaps > ChannelMaxFirTaps) {
    colour(2, kMismatchColour);
    colour(3, kNormalColour);
  } else if (a.IirFilters > ChannelMaxIirFilters) {
    colour(2, kNormalColour);
    colour(3, kMismatchColour);
  } else {
    mismatch = false;
    for (int i : {0, 2, 3}) colour(i, kNormalColour);
  }
  Listen->ShowMismatch(mismatch);
  // Deleting and renaming concern the file and not the channel, so they stay available even when
  // the ZOV does not fit. Editing and storing are refused below.
  Listen->SetButtonEnabled(SessionBtn(2), true);
  Listen->SetButtonEnabled(SessionBtn(3), true);
  if (mismatch) {
    Listen->SetButtonEnabled(SessionBtn(5), false);
    StoreOff();
    VerifyOff();
    return;
  }
  Listen->SetButtonEnabled(SessionBtn(5), true);
  ListenUploaded = IsUploadedAeq(ListenSessionName, ListenAeqName);
  // STORE is offered only for a ZOV of the current session that is not already in the channel.
  // Verify needs the stored ZOV, so the two are not enabled together.
  if (ListenSessionName != CurrentSessionName() || ListenUploaded) {
    StoreOff();
    if (ListenUploaded) {
      Listen->SetButtonEnabled(AsioBtn(2), true);
      // SHOW only while there is a verify to show.
      Listen->SetButtonEnabled(AsioBtn(3), VerifyAvailable);
    } else {
      VerifyOff();
    }
  } else {
    Listen->SetButtonEnabled(SessionBtn(4), true);
    StoreBlink = !StoreBlink;
    Listen->SetButtonStatus(SessionBtn(4), StoreBlink ? 1 : 0, GetLangText("StrSTORE"));
    VerifyOff();
  }
}

// ---------------------------------------------------------------- session commands

namespace {

// Deletes what the lab wrote in a session folder, then the folder when nothing else is
// left; the user's own files and folders stay. The names left behind (folders with "/").
QStringList DeleteLabSessionFiles(const QString& folder) {
  QDir dir(folder);
  QStringList kept;
  // Hidden and system entries are listed as well, so that they are reported as kept and the folder
  // is not taken for empty.
  for (const QFileInfo& e :
       dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    // A file has to pass on type, name and content before it is deleted. A link, a folder or a
    // foreign file that merely bears a fitting name is kept.
    const bool labs =
        e.isFile() && !e.isSymLink() && IsLabSessionFile(e.fileName()) && StartsAsAeqFile(e.filePath());
    // A lab file that could not be removed also counts as kept, so the folder stays and the user
    // is told its name.
    if (!labs || !dir.remove(e.fileName())) kept << e.fileName() + (e.isDir() ? QStringLiteral("/") : QString());
  }
  // rmdir removes only an empty folder. Its result is not needed here, as DeleteSession lists the
  // sessions again and sees whether this one is still there.
  if (kept.isEmpty()) dir.rmdir(folder);
  return kept;
}

// One name a line; a long list ends with how many more there are.
QString KeptList(const QStringList& kept) {
  constexpr qsizetype kShown = 15;
  // For example, 20 kept names give 15 lines and then +5, which keeps the message box to a usable
  // height.
  if (kept.size() <= kShown) return kept.join(QLatin1Char('\n'));
  return kept.first(kShown).join(QLatin1Char('\n')) + QStringLiteral("\n+%1").arg(kept.size() - kShown);
}

void DeleteSession() {
  if (SessionLast < 0) return;
  if (gui::MsgBox(GetLangText("StrMsgBox_2"), GetLangText("StrMainBtn_7"), gui::Icon::Question,
                  gui::Buttons::YesNoDefaultNo) !=
      gui::Answer::Yes)
    return;
  // The name is taken before ListSessions renews the list, since CurrentSession may then point at
  // another session.
  const QString session = CurrentSessionName();
  if (!IsValidName(session)) return;
  const QString folder = SessionsFolder() + session + QLatin1Char('/');
  const QStringList kept = DeleteLabSessionFiles(folder);
  SessionFiles.Rows.assign(1, SessionFileRow{});
  SessionFiles.Upper = -1;
  ListenSelectedRow = -1;
  Listen->GridRemoveAllRow();
  // SessionHasFiles still has its old value at this point, so the grid must not trigger a layout
  // yet.
  FillingSessionGrid = true;
  Listen->GridFinishAdd();
  FillingSessionGrid = false;
  SessionHasFiles = false;
  ShowListenAeqInfo(false);
  ResetListenCurves();
  ListSessions();
  // A folder that stayed is still a session: it stays the one shown, with what it holds,
  // and the box over it says why.
  if (const qsizetype at = SessionLast < 0 ? -1 : SessionNames.indexOf(session); at >= 0) {
    CurrentSession = std::int16_t(at);
    Listen->SetListenSessionCaption(session);
    Listen->SetToolbarSessionCaption(session);
    ReInitfileListen();
    // An empty list means the lab's files went but the folder itself could not be removed, which
    // is a failure; otherwise the names that were kept explain why the session remains.
    gui::MsgBox((kept.isEmpty() ? GetLangText("StrDeleteFailed") : GetLangText("StrSessionKept")) +
                    QStringLiteral("\n") + QDir::toNativeSeparators(folder) +
                    (kept.isEmpty() ? QString() : QStringLiteral("\n") + KeptList(kept)),
                GetLangText("StrMainBtn_7"), gui::Icon::Exclamation);
    return;
  }
  if (SessionLast < 0) {
    CurrentSession = 0;
    Listen->SetListenSessionCaption(GetLangText("StrAddSession"));
    hook::Need(SessionView.SetSessionMenu)(QStringList{QStringLiteral("---")});
  } else {
    // Any index other than 0 would do: it makes SessionMenuItemSelect(0) see a change of session,
    // so the first session's files are listed instead of being taken as already shown.
    CurrentSession = 255;
    SessionMenuItemSelect(0);
  }
  LayoutSessionPanel();
}

void WithStatus(int button, std::int16_t mode) {
  Listen->SetButtonStatus(SessionBtn(button), 1, GetLangText("StrMainBtn_8"));
  // DialogMode tells the shared save dialog what to do, so it is set before the dialog opens. The
  // button stays lit until ShowSaveDialog returns.
  DialogMode = mode;
  hook::Need(Hooks.ShowSaveDialog)();
  Listen->SetButtonStatus(SessionBtn(button), 0, GetLangText("StrMainBtn_8"));
}

void DeleteAeq() {
  if (!IsValidName(ListenSessionName) || !IsValidName(ListenAeqName)) return;
  const QString folder = SessionsFolder() + ListenSessionName + QLatin1Char('/');
  const QString file = ListenAeqName + QStringLiteral(".aeq");
  // Only the exact name on disk: a name that differs in letter case is not this ZOV.
  const QStringList hits = QDir(folder).entryList(QStringList{file}, QDir::Files | QDir::CaseSensitive);
  // entryList treats the name as a wildcard pattern, which could match another file or several, so
  // the single hit is compared with the full name as well.
  if (hits.size() != 1 || hits[0] != file) return;
  if (gui::MsgBox(GetLangText("StrDeletelc") + QLatin1Char(' ') + ListenAeqName + QStringLiteral(" ZOV. ") +
                      GetLangText("StrAreyuoSure"),
                  GetLangText("StrMainBtn_7"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes)
    return;
  if (!QFile::remove(folder + file)) {
    gui::MsgBox(GetLangText("StrDeleteFailed") + QStringLiteral("\n") + QDir::toNativeSeparators(folder + file),
                GetLangText("StrMainBtn_7"), gui::Icon::Exclamation);
    return;
  }
  // Comes after the last use of ListenAeqName, which this call clears.
  ShowListenAeqInfo(false);
  ReInitfileListen();
}

void Edit() {
  const QString text = GetLangText("StrEditlc") + QLatin1Char(' ') + ListenAeqName + QStringLiteral(" ZOV.\r\n") +
                       GetLangText("StrMsgBox_3") + QStringLiteral(",\r\n") + GetLangText("Strdoyouwanttocontinue");
  if (gui::MsgBox(text, GetLangText("StrEDIT"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) !=
      gui::Answer::Yes)
    return;
  // The ZOV is loaded into the editor before the wizard page opens, so the page finds its values
  // in place. The question above defaults to No.
  hook::Need(ListenHooks.LoadEdit)(LabSlot, LabChannel);
  hook::Need(ListenHooks.ShowWizardPage)(2);
}

}  // namespace

void SessionCommand(std::int16_t index) {
  if (!Listen) return;
  switch (index) {
    case 0:
      DeleteSession();
      break;
    case 1:
      if (SessionLast >= 0) WithStatus(1, kRenameSession);
      break;
    case 2:
      DeleteAeq();
      break;
    case 3:
      if (AnySelected()) WithStatus(3, kRenameAeq);
      break;
    case 4:
      // The test for a running process comes first, so the device is not queried and no message
      // appears while one is under way.
      if (Processing() || !DeviceOnline()) return;
      StoreShown(CurrentSessionName());
      break;
    case 5:
      Edit();
      break;
    default:
      break;
  }
}

void GridStoreFile(std::int16_t item) {
  if (!Listen || item < 0 || item > SessionFiles.Upper) return;
  if (!DeviceOnline()) return;
  const QString name = SessionFiles.Rows[std::size_t(item)].Name;
  for (SessionFileRow& r : SessionFiles.Rows) r.Selected = false;
  SessionFiles.Rows[std::size_t(item)].Selected = true;
  // The row's ZOV must be the one shown (its read may have failed).
  if (!ListenLoaded || ListenAeqName != name) return;
  // Runs the check again, so that the state of the STORE button read below is the verdict for the
  // channel as it is now.
  ShowListenAeqInfo(true);
  ListenSessionName = CurrentSessionName();
  ListenAeqName = name;
  ListenLoaded = true;
  ListenUploaded = false;
  // An enabled button means that the ZOV fits, belongs to the current session and is not already
  // stored. Otherwise the user is told that it cannot be stored.
  if (Listen->ButtonEnabled(SessionBtn(4))) {
    if (Processing()) return;
    StoreShown(ListenSessionName);
  } else {
    gui::MsgBox(GetLangText("StrMsgBox_1"), GetLangText("StrCantstorefLC"), gui::Icon::Exclamation);
  }
}

// ---------------------------------------------------------------- enable buttons

void BypassLinkClicked() {
  BypassLink = !BypassLink;
  if (Listen) Listen->ShowLinkPicture(BypassLink);
}

void BypassButtonClicked(std::int16_t index) {
  if (!Listen) return;
  // Cleared before the query, so that a lock left over from an earlier click is not taken for this
  // channel's answer.
  ChannelLocked = 0;
  const BridgeAnswer lock = AskBridge(LabDeviceIndex, HandoverMarker, BridgeQueryLock, 0, LabChannel);
  LastBridgeResult[0] = lock == BridgeAnswer::Taken;
  // An unanswered lock query changes nothing: the lock is unknown.
  if (lock != BridgeAnswer::Taken) {
    BypassFailed(lock, index);
    return;
  }
  if (ChannelLocked == 1) {
    gui::MsgBox(QStringLiteral("Locked"), QStringLiteral("Enable"), gui::Icon::Exclamation);
    return;
  }
  // The channel is copied once, so the range test and the bits below use the same number; only 0
  // to 11 are accepted.
  const std::int16_t ch = LabChannel;
  if (ch < 0 || ch > 11) return;
  const std::int32_t mode = ChannelEqMode(LabProgram, ch);
  // Only modes 2 and 3 have a FIR section. In other modes the FIR button does nothing and the link
  // has no second section to switch.
  const bool hasFir = mode == 2 || mode == 3;
  if (index == 1 && !hasFir) return;
  if (index != 0 && index != 1) return;
  const BypassBit peq = EqBypassBit(ch, mode), fir = FirBypassBit(ch);
  // Turns the bit of the clicked section over: 0 becomes 1 and 1 becomes 0.
  const int v = 1 - BypassBitOf(LabProgram, index == 0 ? peq : fir);
  if (!SwitchSection(index, index == 0 ? peq : fir, v)) return;
  // The linked section takes the same value v rather than its own opposite. With IIR at 0 and FIR
  // at 1, a click on IIR makes both 1. It is left alone when the first switch was not taken.
  if (BypassLink && hasFir) SwitchSection(1 - index, index == 0 ? fir : peq, v);
}

// ---------------------------------------------------------------- tool bar

void SessionComboClick() {
  if (!Listen || SessionLast < 0) return;
  Listen->CheckSessionItems(CurrentSession);
  SessionMenuOwner = 0;
  Listen->PopupSessionMenu(Ctl{"UCComboLabelSession"});
}

void SessionMenuItemClicked(std::int16_t index) {
  if (SessionMenuOwner == 1)
    SessionMenuItemSelectListen(index);
  else
    SessionMenuItemSelect(index);
}

// Handles a choice from the tool bar's combo. It lists the new session's files unchecked but reads
// none, so the ZOV shown before stays until a row is clicked, and the check refuses STORE for it
// because its session is no longer the current one.
void SessionMenuItemSelect(std::int16_t index) {
  if (!Listen || index < 0 || index > SessionLast || index >= SessionNames.size()) return;
  const QString name = SessionNames[index];
  Listen->SetToolbarSessionCaption(name);
  if (index != CurrentSession) {
    Listen->SetListenSessionCaption(name);
    const std::int16_t m = IsValidName(name) ? ListFolderFiles(SessionsFolder() + name + QLatin1Char('/'), QStringLiteral("*.aeq"))
                                             : std::int16_t(-1);
    if (m >= 0) {
      // The rows follow the grid, so a click on a row reads the file it shows.
      SessionFiles.Rows.assign(std::size_t(m) + 1, SessionFileRow{});
      SessionFiles.Upper = m;
      ListenSelectedRow = -1;
      Listen->GridRemoveAllRow();
      for (std::int16_t r = 0; r <= m; ++r) {
        SessionFiles.Rows[std::size_t(r)] = {SessionAeqNames.value(r), false, true, false};
        Listen->GridAddAllRowUsed(r, SessionAeqNames.value(r), false, true, false);
      }
      Listen->GridFinishAdd();
    }
  }
  CurrentSession = index;
}

void LoadAEQPrj() {
  if (!Listen) return;
  try {
    const QStringList names = ListSubFolders(ProjectFolder());
    // A missing project folder is reported as the single entry NO DIR, which is treated like an
    // empty list.
    if (names.isEmpty() || (names.size() == 1 && names[0] == QLatin1String("NO DIR"))) {
      gui::MsgBox(GetLangText("StrMsgBox_6"), GetLangText("StrMsgBox_7"), gui::Icon::Exclamation);
      return;
    }
    Listen->PopupProjectMenu(names, Ctl{"ImageBtn", 7});
  } catch (const std::exception& e) {
    gui::MsgBox(QString::fromLocal8Bit(e.what()), GetLangText("StrMsgBox_7"), gui::Icon::Exclamation);
  }
}

QString ProjectCaption(const QString& startTitle, const QString& name) {
  // An existing prefix is removed first so that it does not appear twice: both "ZOV: Lab" and
  // "Lab" with the project "Room" give "ZOV: Lab - Room".
  const QString prefix = QStringLiteral("ZOV: ");
  const QString t = startTitle.startsWith(prefix) ? startTitle.mid(prefix.size()) : startTitle;
  return prefix + t + QStringLiteral(" - ") + name;
}

void ProjectMenuItemClicked(const QString& name) {
  if (!IsValidName(name)) return;
  // A project's files bear the name of its folder, so Room leads to Room/Room.aeq and
  // Room/Room.clr.
  const QString base = ProjectFolder() + name + QLatin1Char('/') + name;
  if (LoadAEQFromPrj(LabSlot, LabChannel, base + QStringLiteral(".aeq"))) {
    hook::Need(ListenHooks.LoadEdit)(LabSlot, LabChannel);
    if (Listen) Listen->SetWindowCaption(ProjectCaption(LabTitleCaption(), name));
  }
  // The colours do not depend on the ZOV: they are applied even when the .aeq could not be loaded,
  // and left as they are when the .clr cannot be read.
  if (LoadTraceColors(base + QStringLiteral(".clr"))) lab::plots::ApplyTraceColors();
}

// Returns the listing, the flags and the shown ZOV to their starting values without touching the
// controls, the hooks or CurrentSession. The panel is not redrawn, so that is left to the caller.
void ResetListenState() {
  SessionFiles = SessionFileList{};
  SessionHasFiles = FillingSessionGrid = ListenLoaded = ListenUploaded = BypassLink = StoreBlink = false;
  SessionMenuOwner = 0;
  ListenAeqInfo = ListenAeqInfoRecord{};
  ListenSessionName.clear();
  ListenAeqName.clear();
  ListenSelectedRow = -1;
}

}  // namespace lab::files
