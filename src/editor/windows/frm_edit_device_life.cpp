// The editor window's life: load, InitGUI, close, pages, the latency row, the plot's
// call-backs, the EQ file and DSP App icons, and the hooks the window fills.
#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>

#include "blocks/peq_strip.h"
#include "blocks/view.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "editor/editor_calls.h"
#include "editor/editor_rules.h"
#include "editor/eq_edits.h"
#include "editor/hooks.h"
#include "editor/state.h"
#include "editor/windows/editor_widgets.h"
#include "editor/windows/window_parts.h"
#include "editor/windows/frm_edit_device.h"
#include "editor/windows/frm_plot_edit.h"
#include "filters/channel_sum.h"
#include "link/image/hooks.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "link/state.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "tables/name_tables.h"
#include "tables/value_tables.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_block_output.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_button_page.h"
#include "ui/controls/uc_latency_link.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"
#include "devices/device_slots.h"

namespace editor {

namespace {

// The one editor window, or null. QPointer clears itself when the widget dies, and closeEvent
// clears it sooner, because the deletion comes later than the close and ShowWindow must not bring
// a closing window back.
QPointer<FrmEditDevice> gWindow;
// Slots run from 1 to 32 and index the device tables directly, without subtracting 1; 0 and 33 are
// refused.
bool IsSlot(std::int16_t s) { return s >= 1 && s <= 32; }
constexpr std::int32_t kSelected = 0x1CA0FA, kOffFill = 0x646464, kOffBorder = 0x836352;

void CloseToolWindows(std::int16_t slot) {
  hook::Need(devices::Hooks.CloseToolWindowsOf)(slot);
}

// The tile of the slot shows the closed editor icon (created first when missing).
void ShowClosedEditIcon(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  // The tile is created before its view is changed, and only for a slot in use and with the hook
  // filled.
  if (DeviceTable[std::size_t(slot)].InUse != 0 && devices::Hooks.ShowTile) devices::Hooks.ShowTile(slot);
  auto& v = devices::TileViews[std::size_t(slot)];
  // The view is filled in first, so that TileChanged finds the new values.
  v.EditIcon = false;
  v.NameColour = 0xE0E0E0;
  hook::Need(devices::Hooks.TileChanged)(slot);
}

// The floated plot comes back in front with its editor.
void RaiseFloatingPlot() {
  // isWindow() is false for a plot docked in the editor's frame, so a docked plot is left alone
  // even when PlotFloating is not 0.
  QWidget* plot = PlotFloating != 0 && PlotWindow.Window ? PlotWindow.Window() : nullptr;
  if (plot && plot->isWindow() && plot->isVisible()) plot->raise();
}

}  // namespace

// Null when no editor is loaded and also from the moment closeEvent has let go of it, so callers
// must test the result.
FrmEditDevice* FrmEditDevice::Current() { return gWindow.data(); }

// Load runs for a new window only. An editor that is already there is shown and raised but keeps
// its device; moving it to another slot takes InitGUI.
FrmEditDevice* FrmEditDevice::ShowWindow() {
  if (!gWindow) {
    // The pointer is set before Load, so that code reached from Load finds this window through
    // Current().
    gWindow = new FrmEditDevice(gui::ProgramWindow());
    gWindow->Load();
  }
  gWindow->show();
  gWindow->raise();
  RaiseFloatingPlot();
  return gWindow.data();
}

// The work is done in closeEvent, which close() calls directly; the object itself is deleted later
// by the event loop.
void FrmEditDevice::Unload() {
  if (!gWindow) return;
  gWindow->close();
}

// Owned by the main window: a click on it does not bury the editor.
FrmEditDevice::FrmEditDevice(QWidget* parent) : QWidget(parent, gui::OwnedWindowFlags()) {
  // An accepted close schedules the deletion, so nobody has to delete the window and no pointer to
  // it may be kept past the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(S("FrmEditDevice"));
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ColorFromBgr(0x101010));
  setPalette(p);
  setAutoFillBackground(true);
  // The controls must exist before WireEvents looks them up by name: a control that is not found
  // is skipped silently and its clicks would go nowhere.
  CreateControls();
  WireEvents();
}

// Covers a deletion that did not pass through closeEvent, such as that of the parent. The view and
// the form are taken out only while they are still this object, since a newer window may have
// installed itself before this one is deleted. The casts give the address of the base part, which
// can differ from that of the whole object.
FrmEditDevice::~FrmEditDevice() {
  if (&blocks::View() == static_cast<blocks::EditorView*>(this)) blocks::InstallEditorView(nullptr);
  if (&Form() == static_cast<EditorForm*>(this)) InstallEditorForm(nullptr);
}

// Runs once for a window, from ShowWindow, and takes its device from EditorTargetSlot, which the
// opener must have set before. With a slot outside 1 to 32 the window is still built and sized,
// but InitGUI returns without filling it.
void FrmEditDevice::Load() {
  CurrentDevice = EditorTargetSlot;
  // The mask keeps the low 31 bits, so the number stored in the record is not negative: 0x80001234
  // becomes 0x1234. It is thus not always the full window handle.
  if (IsSlot(CurrentDevice)) DeviceTable[std::size_t(CurrentDevice)].EditorWindow = std::int32_t(winId() & 0x7FFFFFFF);
  // The view and the form go in before the controls are set up and InitGUI runs, so that code
  // working through View() and Form() reaches this window from the start.
  blocks::InstallEditorView(this);
  InstallEditorForm(this);
  InitEditorControls();
  CreateFocusBoxes();
  if (QWidget* logo = Control(S("Image3"))) logo->hide();
  InitGUI(EditorTargetSlot);
  for (int i = 0; i < 12; ++i) {
    if (auto* led = ControlAs<EdImage>(S("ImageLedClip"), i)) led->SetPicture(0);
    if (auto* led = ControlAs<EdImage>(S("ImageLedLimCmp"), i)) led->SetPicture(0);
  }
  for (int i = 0; i < 4; ++i)
    if (auto* led = ControlAs<EdImage>(S("ImageLedLim"), i)) led->SetPicture(0);
  // The window is as wide as Shape3 and has a fixed height; both are kept in twips and divided
  // down to pixels for resize.
  const Entry* bar = Find(S("Shape3"), 0);
  resize(int(bar->width / ui::kTwipsPerPixel), 10620 / ui::kTwipsPerPixel);
}

void FrmEditDevice::ShowPluginMarks(std::int16_t slot) {
  for (int i = 0; i < 4; ++i) ShowHideAppDsp(i, PluginBlockShown(slot, i));
}

// LatencyShown holds 0 for the inputs and another value for the outputs. The row gets as many
// fields as that side has channels before AlignOutputLatency runs. The slot is not checked here,
// so the caller has to do it.
void FrmEditDevice::ShowLatencyRow(std::int16_t slot) {
  ShowLatencySelection(LatencyShown[std::size_t(slot)]);
  if (auto* row = ControlAs<UCLatencyLink>(S("UCLatencyShow")))
    row->Inizialize(LatencyShown[std::size_t(slot)] == 0 ? InputCountOf(slot) : OutputCountOf(slot));
  hook::Need(Layout.AlignOutputLatency)(slot);
}

// Must run after refreshLanguageFrm, which writes fixed tool tips on icons 4, 5 and 15; here they
// are replaced by the ones that fit the present state. The label of icon 5 gets its text here and
// not there.
void FrmEditDevice::RefreshIconStates(std::int16_t slot) {
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  // An icon and its label share one index, so a single number reaches both.
  auto icon = [this](int i, bool active, const QString& tipKey) {
    if (auto* l = ControlAs<EdLabel>(S("LblBtn"), i)) l->SetForeColour(active ? kActive : kIdle);
    if (QWidget* img = Control(S("ImageBtn"), i)) img->setToolTip(GetLangText(tipKey));
  };
  icon(15, h.HdrPanelLock() == 1, h.HdrPanelLock() == 1 ? S("StrunLockPanel") : S("StrLockPanel"));
  // Any value but 0 counts as admin mode, while the two locks count only when they are exactly 1.
  const bool admin = FirTable[std::size_t(slot)].AdminMode != 0;
  icon(5, admin, admin ? S("StrAdminLogout") : S("StrLoginasAdmin"));
  if (auto* l = ControlAs<EdLabel>(S("LblBtn"), 5))
    l->setText(GetLangText(admin ? S("StrLogoutlc") : S("StrLoginlc")));
  icon(4, h.HdrGuiLock() == 1, h.HdrGuiLock() == 1 ? S("StrUnLockGUI") : S("StrLockGUI"));
}

// Points the window at a slot and fills it from the records; it serves the first load as well as a
// later change of device. The order matters: CurrentDevice comes first because the language pass
// reads it, the strips and texts come before the refresh of the values, and the page, icon states
// and locks come after it.
void FrmEditDevice::InitGUI(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  // 1.
  CurrentDevice = slot;
  DeviceRecord& d = DeviceTable[std::size_t(slot)];
  d.EditorWindow = std::int32_t(winId() & 0x7FFFFFFF);
  // The lab's lock finds the editor of a slot by the slot.
  RegisterDeviceWindow(this, DeviceWindowKind::Editor, slot);
  // 2. Input strips by the model's layout kind, their plug-in marks.
  const std::int16_t kind = StripLayoutKind(d.ModelType);
  for (int i = 0; i < 4; ++i)
    if (auto* s = ControlAs<UCBlockInput>(S("UCBlockInp"), i))
      s->Initialize(S("M"), 0, TraceColours[std::size_t(i)], S("CH-") + ChannelLetters[std::size_t(i)], kind);
  // Follows the strips' Initialize, so that the marks are set on strips already laid out for this
  // model.
  ShowPluginMarks(slot);
  // 3. EQ-mode texts of the model family.
  const auto keys = EqModeTextKeys(d.ModelType);
  while (EqInputModeTexts.size() < 4) EqInputModeTexts.append(QString());
  // The list was grown to four entries just above, because an assignment by index needs the entry
  // to exist; later calls overwrite the same four.
  for (int i = 0; i < 4; ++i) EqInputModeTexts[i] = GetLangText(keys[std::size_t(i)]);
  // 4-8.
  ShowLatencyRow(slot);
  hook::Need(Layout.ArrangeEditorLayout)(slot);
  refreshLanguageFrm(slot);
  // These four captions are not among the ones refreshLanguageFrm writes, so a new language
  // reaches them through InitGUI.
  if (auto* l = ControlAs<QLabel>(S("LabelOutLatency"), 0)) l->setText(GetLangText(S("StrLATENCY")));
  if (auto* l = ControlAs<QLabel>(S("LabelOutLatency"), 1)) l->setText(GetLangText(S("StrLINK")));
  if (auto* l = ControlAs<QLabel>(S("LabelLatencySel"), 0)) l->setText(GetLangText(S("StrINP")));
  if (auto* l = ControlAs<QLabel>(S("LabelLatencySel"), 1)) l->setText(GetLangText(S("StrOUT")));
  // The row is set again, now that the layout and the texts are in place.
  ShowLatencyRow(slot);
  // 9. Every control from the records, nothing sent.
  SuppressSend = -1;
  // EditorOpen is -1 while the editor shows the slot and 0 after its close. It is set before the
  // refresh, so code called from there already sees the editor as open.
  d.EditorOpen = -1;
  hook::Need(Calls.RefreshEditDevice)(slot);
  // Sending comes back as a plain 0 and not as the value found before, so a caller that suppresses
  // sending itself must set it again after InitGUI. SetPageTab does the same.
  SuppressSend = 0;
  // 10.
  SetPageTab(slot, SelectedPage[std::size_t(slot)]);
  // 11-14.
  RefreshIconStates(slot);
  // The icon and its label have to be switched together, as they are separate controls.
  const bool rta = RtaIconShown(slot);
  if (QWidget* w = Control(S("ImageBtn"), 8)) w->setVisible(rta);
  if (QWidget* w = Control(S("LblBtn"), 8)) w->setVisible(rta);
  // 15-16.
  hook::Need(Layout.ApplyEditorLocks)(slot);
  setWindowTitle(RebuildEditorCaption(slot));
}

// Settles the slot's records, then the plot, then the global pointers, and accepts. The slot is
// EditorCloseSlot[0] when EditorCloseSlot[1] is -1, otherwise CurrentDevice; this lets a caller
// name the slot to be closed even if the current device is another one.
void FrmEditDevice::closeEvent(QCloseEvent* e) {
  // The close is never refused.
  const std::int16_t slot = EditorCloseSlot[1] == -1 ? EditorCloseSlot[0] : CurrentDevice;
  if (IsSlot(slot)) {
    DeviceRecord& d = DeviceTable[std::size_t(slot)];
    // The slot is marked closed before its tool windows go, so code that runs during their close
    // does not take the editor for open.
    d.EditorOpen = 0;
    CloseToolWindows(slot);
    // 255 takes the place of the window number that Load and InitGUI stored.
    d.EditorWindow = 255;
    ShowClosedEditIcon(slot);
  }
  // The flag is up only around the plot's own close and goes back to 0 even when there is no plot.
  PlotUnloadAllowed = -1;
  if (QWidget* plot = FrmPlotEdit::Exists() && PlotWindow.Window ? PlotWindow.Window() : nullptr) {
    // A docked plot is a child of the editor's frame. It is detached, closed and deleted here, so
    // that it is gone when this function returns and does not wait for the editor's later
    // deletion.
    plot->setParent(nullptr);
    plot->close();
    delete plot;
  }
  PlotUnloadAllowed = 0;
  // The same test as in the destructor; done here as well, so that nothing reaches the closed
  // window through the view or the form while its deletion is pending.
  if (&blocks::View() == static_cast<blocks::EditorView*>(this)) blocks::InstallEditorView(nullptr);
  if (&Form() == static_cast<EditorForm*>(this)) InstallEditorForm(nullptr);
  // Unloaded from here on: an opener that comes before the deletion loads a new window.
  if (gWindow == this) gWindow = nullptr;
  e->accept();
}

// --- pages ------------------------------------------------------------------------------

void FrmEditDevice::SetPageTab(std::int16_t slot, std::int16_t page) {
  // Pages 0 to 11 are channels (0 to 3 inputs, 4 to 11 outputs), 12 is routing and 13 levels. The
  // page frames lie on top of one another, and raising one of them is what turns the page.
  if (!IsSlot(slot)) return;
  // Stored before the range is checked: a page outside 0 to 13 is remembered and leaves every
  // button unselected, but no frame is raised.
  SelectedPage[std::size_t(slot)] = page;
  for (int i = 0; i < 14; ++i)
    if (auto* b = ControlAs<UCButtonPage>(S("UCBtnPage"), i)) b->eStatus(i == page ? 1 : 0, ChannelLetters[std::size_t(i)]);
  if (page >= 0 && page <= 11) {
    ResetCursorBig();
    // SelectedChannel changes on channel pages only. On pages 12 and 13 it keeps the last channel,
    // which the plot and the EQ file icons go on using.
    SelectedChannel[std::size_t(slot)] = page;
    SelectedPage[std::size_t(slot)] = page;
    // The controls are about to be loaded with the channel's values; without this, their changes
    // could go out to the device as if the user had made them.
    SuppressSend = -1;
    hook::Need(Layout.RefreshChannelControls)(slot);
    SuppressSend = 0;
    RefreshChannelResponse(slot, SelectedChannel[std::size_t(slot)]);
    SetPageChannel(slot, SelectedChannel[std::size_t(slot)]);
    // The twelve channel pages share frame 0, which is why its controls had to be refilled above.
    if (QWidget* f = Control(S("FramePage"), 0)) f->raise();
  } else if (page == 12) {
    SelectedPage[std::size_t(slot)] = 12;
    hook::Need(Layout.ApplyRoutingPageLocks)(slot);
    ShowPluginMarks(slot);
    // Applied once more after the plug-in marks, so that the locks have the last word on this
    // page.
    hook::Need(Layout.ApplyRoutingPageLocks)(slot);
    if (QWidget* f = Control(S("FramePage"), 2)) f->raise();
  } else if (page == 13) {
    SelectedPage[std::size_t(slot)] = 13;
    hook::Need(Layout.ApplyLevelsPageLocks)(slot);
    // The numbers cross over: page 13 is frame 1 and page 12 is frame 2.
    if (QWidget* f = Control(S("FramePage"), 1)) f->raise();
  } else {
    return;
  }
  // A floating plot has a title bar of its own, which must follow the channel. After channel page
  // 5, page 13 still titles it with the letter of channel 5. A channel outside 0 to 13 falls back
  // to the first letter.
  if (PlotFloating == 2) {
    if (QWidget* plot = PlotWindow.Window ? PlotWindow.Window() : nullptr) {
      const std::int16_t ch = SelectedChannel[std::size_t(slot)];
      plot->setWindowTitle(DeviceTable[std::size_t(slot)].DeviceName + S(" - ") + EditCaptionPrefix[std::size_t(slot)] +
                           S(" - CH-") + ChannelLetters[std::size_t(ch >= 0 && ch < 14 ? ch : 0)]);
    }
  }
}

void FrmEditDevice::SetPageChannel(std::int16_t slot, std::int16_t ch) {
  // Decides which of the three FramePageInOut frames is seen: 0 the compact input strip, 1 the
  // opened input EQ, 2 the output. One of them is visible when the function returns.
  if (ch > 11 || ch < 0 || !IsSlot(slot)) return;
  auto view = [this](int i, bool v) {
    if (QWidget* f = Control(S("FramePageInOut"), i)) f->setVisible(v);
  };
  // The dynamics read-outs of the other channel kind go: an input has its compressor's
  // (0), an output its compressor's and limiter's (1, 2). The meter poll then shows the
  // bars of this kind while they reduce.
  const bool output = ch >= 4;
  for (int i = 0; i < 3; ++i) {
    // For input 2, output is false: i = 0 gives true and i = 1 and 2 give false. For channel 6,
    // output is true and the results are reversed.
    const bool mine = (i == 0) != output;
    // Only the other kind's read-out is touched; showing this kind's is left to the meter poll.
    if (!mine) Show(S("LabelCmpMeter"), i, false);
    Show(S("LabelActivity"), i, mine);
    Show(S("ImageLedLim"), i, mine);
  }
  if (output) {
    view(0, false);
    view(1, false);
    view(2, true);
    return;
  }
  view(2, false);
  // A locked input EQ forces the compact strip but leaves InpEqPageOpen as it is, so the channel's
  // choice holds again once the lock is gone.
  if (InputEqLocked(slot)) {
    view(1, false);
    view(0, true);
    return;
  }
  // The opened state is kept per slot and input, so two inputs can differ.
  const bool open = FirTable[std::size_t(slot)].InpEqPageOpen[std::size_t(ch)] == 1;
  view(1, open);
  view(0, !open);
}

void FrmEditDevice::UCBtnPageClick(int index) {
  // A click on the page already shown does nothing, which saves a full refill of the controls.
  if (index == SelectedPage[std::size_t(CurrentDevice)]) return;
  SetPageTab(CurrentDevice, std::int16_t(index));
  if (QWidget* f = Control(S("TextFocus"), index)) f->setFocus();
}

// Output strips count from 0 while their pages start at 4: strip 2 opens page 6. The clicked item
// plays no part.
void FrmEditDevice::UCBlockOutLabelClick(int index, int) {
  SetPageTab(CurrentDevice, std::int16_t(index + 4));
  if (QWidget* f = Control(S("TextFocus"), index + 4)) f->setFocus();
}

// Opens the input's page, except that item 7 with AppKind 3 opens the dynamic EQ window instead.
// Models outside 5 to 14 ignore the click altogether.
void FrmEditDevice::UCBlockInpLabelClick(int index, int item) {
  const std::int16_t s = CurrentDevice;
  const std::int16_t model = DeviceTable[std::size_t(s)].ModelType;
  if (model < 5 || model > 14) return;
  if (ProgramTable[std::size_t(s)].AppKind() == 3 && item == 7) {
    // One dynamic EQ window serves all devices. The result is 0 when no device has it open,
    // otherwise the slot that does, and the three branches open it, give it another input, or move
    // it to this device.
    const std::int16_t d = FindDynEqDevice();
    if (d == 0) {
      CloseRtaWindow();
      // The device and input are set before the window is shown or initialised, so that it starts
      // on the right channel.
      DynEqDevice = s;
      DynEqInput = std::int16_t(index);
      hook::Need(Calls.ShowDynEq)();
      DynEqOpen[std::size_t(DynEqDevice)] = -1;
    } else if (d == s) {
      DynEqDevice = s;
      DynEqInput = std::int16_t(index);
      hook::Need(Calls.InitFormDynEQ)(s);
    } else {
      // The old device's mark is cleared before the new one is set, so that two slots are never
      // marked open together.
      DynEqOpen[std::size_t(d)] = 0;
      DynEqDevice = s;
      DynEqInput = std::int16_t(index);
      hook::Need(Calls.InitFormDynEQ)(s);
      DynEqOpen[std::size_t(s)] = -1;
    }
    // Reached from all three branches, as the window may be lying behind the editor. The return
    // keeps the editor's page as it was.
    hook::Need(Calls.RaiseDynEq)();
    return;
  }
  SetPageTab(s, std::int16_t(index));
  if (QWidget* f = Control(S("TextFocus"), index)) f->setFocus();
}

// --- latency row ------------------------------------------------------------------------

void FrmEditDevice::ShowLatencySelection(std::int16_t which) {
  // The selected shape takes one colour for both arguments, the other one two different colours. A
  // value other than 0 or 1 leaves both unselected.
  for (int i = 0; i < 2; ++i)
    if (auto* s = ControlAs<EdShape>(S("ShapeLatencySel"), i))
      s->SetColours(i == which ? kSelected : kOffBorder, i == which ? kSelected : kOffFill);
}

void FrmEditDevice::LabelLatencySelClick(int index) {
  const std::int16_t s = CurrentDevice;
  // A second click on the side already shown changes nothing.
  if (!IsSlot(s) || LatencyShown[std::size_t(s)] == index) return;
  LatencyShown[std::size_t(s)] = std::int16_t(index);
  ShowLatencySelection(std::int16_t(index));
  auto* row = ControlAs<UCLatencyLink>(S("UCLatencyShow"));
  if (row) row->Inizialize(index == 0 ? InputCountOf(s) : OutputCountOf(s));
  hook::Need(Layout.AlignOutputLatency)(s);
  Entry* e = Find(S("UCLatencyShow"), 0);
  const Entry* strip = Find(S("FrameParam"), 28);
  if (e && strip && row) {
    // Sets the row flush with the right edge of its strip, in twips: a strip of 6000 and a row of
    // 2400 give a left of 3600. The width has to be read after Inizialize, since the two sides can
    // have different numbers of fields. Place then moves the control to the changed entry.
    e->left = strip->width - row->WidthTwips();
    e->width = row->WidthTwips();
    Place(*e);
  }
}

// Switches one channel in or out of the latency link and sends the result. The masks have one bit
// for a channel, with bit 0 for the first.
void FrmEditDevice::UCLatencyShowLatencyClick(int index) {
  const std::int16_t s = CurrentDevice;
  if (!IsSlot(s)) return;
  const bool inputs = LatencyShown[std::size_t(s)] == 0;
  // A field beyond the side's channels stands for no channel.
  if (index < 0 || index >= (inputs ? InputCountOf(s) : OutputCountOf(s))) return;
  ProgramRecord& p = ProgramTable[std::size_t(s)];
  std::uint8_t& bits = inputs ? p.InpLatencyLinkMask() : p.OutLatencyLinkMask();
  // bits is a reference into the program record, so the toggle is stored at once. With mask 5 a
  // click on channel 1 gives 5 ^ 2 = 7, and a second click gives 5 again.
  bits = std::uint8_t(bits ^ (1u << index));
  hook::Need(Layout.AlignOutputLatency)(s);
  // Both masks are sent though only one has changed: the write covers two bytes, inputs first.
  // They are read after AlignOutputLatency has run.
  PayloadBuffer[0] = p.InpLatencyLinkMask();
  PayloadBuffer[1] = p.OutLatencyLinkMask();
  constexpr std::uint32_t kAddress = 192 + PrgLatencyLinkOffset;
  // The address goes out as three bytes, highest first: 0x000234 becomes 0x00, 0x02, 0x34. The
  // last argument matches the two bytes put into the buffer.
  LastLinkResult = SendDeviceCommand(s, CmdBlockWrite, std::uint8_t(kAddress >> 16), std::uint8_t(kAddress >> 8),
                                     std::uint8_t(kAddress), 0, 2);
}

// --- the plot's call-backs, EQ files, DSP App -------------------------------------------

void FrmEditDevice::PlotClickTrakes(std::int16_t index) {
  const std::int16_t s = CurrentDevice;
  if (!IsSlot(s)) return;
  const std::int16_t c = SelectedChannel[std::size_t(s)];
  // Only an input page has a trace list.
  if (c < 0 || c > 3 || index < 0 || index >= kTraces) return;
  std::int16_t& shown = TraceShown[std::size_t(s)][std::size_t(c)][std::size_t(index)];
  // Flips between 0 and 1. The flag is kept per slot, input and trace, so it survives a change of
  // page; list, cursors and response are then redrawn from it.
  shown = std::int16_t(1 - shown);
  RefreshTrakes(s, c);
  SetAllPosCursor(s, c);
  RefreshChannelResponse(s, c);
}

void FrmEditDevice::PlotClickView() {
  // ModalBusy is -1 while the hook call runs and 0 once it returns. The EQ file, DSP App and
  // password calls keep the same bracket.
  ModalBusy = -1;
  hook::Need(Calls.ShowViewAll)();
  ModalBusy = 0;
  // Drawn after the call, so that the plot follows whatever was chosen there.
  RefreshChannelResponse(CurrentDevice, SelectedChannel[std::size_t(CurrentDevice)]);
}

void FrmEditDevice::ImageSaveEQClick(int index) {
  ModalBusy = -1;
  // Icon 0 saves the PEQ and icon 1 the target curve, as their tool tips say; the remainder passes
  // that choice on.
  hook::Need(Calls.SaveEqFile)(CurrentDevice, SelectedChannel[std::size_t(CurrentDevice)], std::int16_t(index % 2));
  ModalBusy = 0;
}

void FrmEditDevice::ImageLoadEQClick(int index) {
  ModalBusy = -1;
  // There are four load icons, two for each kind: 0 and 2 load a PEQ, 1 and 3 a target. Icon 3
  // gives 3 % 2 = 1, the target.
  hook::Need(Calls.LoadEqFile)(CurrentDevice, SelectedChannel[std::size_t(CurrentDevice)], std::int16_t(index % 2));
  ModalBusy = 0;
}

void FrmEditDevice::ImageDspAppClick() {
  // Comes before the permission test, so the cursor is reset even when the DSP App may not be
  // opened.
  ResetCursorBig();
  if (!DspAppAllowed(CurrentDevice)) return;
  ModalBusy = -1;
  hook::Need(Calls.ShowDspApp)();
  ModalBusy = 0;
  // Runs after the call has returned, so the link is worked out on the values the DSP App has
  // left.
  ApplyLatencyLink(CurrentDevice);
}

// --- events -----------------------------------------------------------------------------

void FrmEditDevice::WireEvents() {
  // The lambdas take i by value, since the loop variable is gone when a click arrives. With this
  // as context, Qt drops the connections when the window is destroyed. Controls that do not exist
  // are passed over.
  for (int i = 0; i < 14; ++i)
    if (auto* b = ControlAs<UCButtonPage>(S("UCBtnPage"), i))
      connect(b, &UCButtonPage::Click, this, [this, i] { UCBtnPageClick(i); });
  for (int i = 0; i < 8; ++i)
    if (auto* b = ControlAs<UCBlockOutput>(S("UCBlockOut"), i))
      connect(b, &UCBlockOutput::LabelClick, this, [this, i](std::int16_t item) { UCBlockOutLabelClick(i, item); });
  for (int i = 0; i < 4; ++i)
    if (auto* b = ControlAs<UCBlockInput>(S("UCBlockInp"), i))
      connect(b, &UCBlockInput::LabelClick, this, [this, i](std::int16_t item) { UCBlockInpLabelClick(i, item); });
  // The nineteen command icons share one handler and are told apart by index.
  for (int i = 0; i <= 18; ++i)
    if (auto* img = ControlAs<EdImage>(S("ImageBtn"), i))
      connect(img, &EdImage::Clicked, this, [this, i] { ImageBtnClick(i); });
  for (int i = 0; i < 2; ++i) {
    if (auto* img = ControlAs<EdImage>(S("ImageBtnPreset"), i))
      connect(img, &EdImage::Clicked, this, [this, i] { ImageBtnPresetClick(i); });
    if (auto* img = ControlAs<EdImage>(S("ImageSaveEQ"), i))
      connect(img, &EdImage::Clicked, this, [this, i] { ImageSaveEQClick(i); });
    if (auto* l = ControlAs<EdLabel>(S("LabelLatencySel"), i))
      connect(l, &EdLabel::Clicked, this, [this, i] { LabelLatencySelClick(i); });
  }
  for (int i = 0; i < 4; ++i)
    if (auto* img = ControlAs<EdImage>(S("ImageLoadEQ"), i))
      connect(img, &EdImage::Clicked, this, [this, i] { ImageLoadEQClick(i); });
  if (auto* img = ControlAs<EdImage>(S("ImageButtonIdentify"))) {
    // Identify follows the button being held, so press and release are connected separately and
    // not as one click.
    connect(img, &EdImage::Pressed, this, [this] { ImageButtonIdentifyMouseDown(); });
    connect(img, &EdImage::Released, this, [this] { ImageButtonIdentifyMouseUp(); });
  }
  if (auto* img = ControlAs<EdImage>(S("ImageDspApp")))
    connect(img, &EdImage::Clicked, this, [this] { ImageDspAppClick(); });
  if (auto* b = ControlAs<UCButton>(S("UCButtonAEQ")))
    connect(b, &UCButton::Click, this, [this] { UCButtonAEQClick(); });
  if (auto* row = ControlAs<UCLatencyLink>(S("UCLatencyShow")))
    connect(row, &UCLatencyLink::LatencyClick, this, [this](std::int16_t k) { UCLatencyShowLatencyClick(k); });
  WireBlockHandlers();
}

// --- the hooks the window fills ---------------------------------------------------------

namespace {

// The device layer's view of the editor: showing, closing, captions, status and the plot.
void InstallEditorDeviceHooks() {
  // EditorTargetSlot must be set before this is called, as a new window loads itself from it. The
  // focus goes to box 14, which lies past the boxes 0 to 13 that belong to pages.
  devices::Hooks.ShowEditor = [] {
    FrmEditDevice* w = FrmEditDevice::ShowWindow();
    if (QWidget* f = w->Control(S("TextFocus"), 14)) f->setFocus();
  };
  devices::Hooks.CloseEditor = [] { FrmEditDevice::Unload(); };
  // The caption as the device, link and program captions now stand (a program load or a
  // store sets ProgramCaption itself).
  devices::Hooks.AutoUpdate.RefreshEditorCaption = [](std::int16_t slot) {
    FrmEditDevice* w = FrmEditDevice::Current();
    // Captions of other devices are ignored, because the title bar belongs to the device being
    // shown.
    if (!w || slot != CurrentDevice || !IsSlot(slot)) return;
    w->setWindowTitle(DeviceTable[std::size_t(slot)].DeviceName + S(" - ") + EditCaptionPrefix[std::size_t(slot)] +
                      ProgramCaption[std::size_t(slot)]);
  };
  devices::Hooks.RaiseEditor = [] {
    if (FrmEditDevice* w = FrmEditDevice::Current()) {
      w->show();
      w->raise();
      w->activateWindow();
      // Comes after the editor was raised and activated, otherwise a floating plot would end up
      // behind it.
      RaiseFloatingPlot();
    }
  };
  // Moves an open editor to another slot; without a window nothing happens, and a later Load fills
  // it from EditorTargetSlot.
  devices::Hooks.InitGUI = [](std::int16_t slot) {
    if (FrmEditDevice* w = FrmEditDevice::Current()) {
      w->InitGUI(slot);
      if (QWidget* f = w->Control(S("TextFocus"), 14)) f->setFocus();
    }
  };
  devices::Hooks.SetEditorStatus = [](const QString& caption, std::int32_t colour) {
    if (FrmEditDevice* w = FrmEditDevice::Current())
      if (auto* l = w->ControlAs<EdLabel>(S("LabelStatusEdit"))) {
        l->setText(caption);
        l->SetForeColour(colour);
      }
  };
  devices::Hooks.SetOutPresetLabel = [](const QString& caption, const QString& tip, bool mark, int visible) {
    FrmEditDevice* w = FrmEditDevice::Current();
    if (!w) return;
    if (auto* l = w->ControlAs<EdLabel>(S("LabelNameOutChn"))) {
      l->setText(caption);
      l->setToolTip(tip);
      // A negative value leaves the visibility alone, 0 hides the label and a positive value shows
      // it.
      if (visible >= 0) l->setVisible(visible != 0);
    }
    if (QWidget* m = w->Control(S("Label9"))) m->setVisible(mark);
  };
  devices::Hooks.OutPresetLabelWidth = [] {
    FrmEditDevice* w = FrmEditDevice::Current();
    // The room for the preset name, in twips, is the distance between the left edges of the two
    // labels: 3000 - 1200 = 1800. Without a window it is 0.
    return w ? int(w->TwipsLeft(S("Label9")) - w->TwipsLeft(S("LabelNameOutChn"))) : 0;
  };
  devices::Hooks.DockPlotIfFloating = [] {
    if (PlotFloating == 2 && PlotWindow.Expander) PlotWindow.Expander();
  };
  devices::Hooks.ShowPlotInEditor = [] {
    FrmEditDevice* w = FrmEditDevice::Current();
    QWidget* plot = PlotWindow.Window ? PlotWindow.Window() : nullptr;
    // A plot that is already visible, docked or floating, stays where it is.
    if (!w || !plot || plot->isVisible()) return;
    QWidget* frame = w->Control(S("FrameParPlot"));
    DockPlotWindow(plot, frame);
    // Set after docking, because the position counts from the new parent: 0, 0 is the frame's own
    // corner.
    plot->setGeometry(0, 0, frame->width(), frame->height());
    plot->show();
  };
  devices::Hooks.ShowProgramPassword = [] {
    ModalBusy = -1;
    hook::Need(Calls.ShowPwdProgram)();
    ModalBusy = 0;
  };
}

// The page tabs, the lab's client, the plot's clicks and handles, the FIR names.
void InstallEditorPlotHooks() {
  // These hooks look the window up when they are called and hold no pointer to it, so they can
  // stay installed while editors come and go.
  EditorWindow.SetPageTab = [](std::int16_t slot, std::int16_t page) {
    if (FrmEditDevice* w = FrmEditDevice::Current()) w->SetPageTab(slot, page);
  };
  EditorWindow.LabClientConnected = [](std::int16_t slot) {
    if (FrmEditDevice* w = FrmEditDevice::Current()) w->LabClientConnected(slot);
  };
  EditorWindow.LabClientDisconnected = [](std::int16_t slot) {
    if (FrmEditDevice* w = FrmEditDevice::Current()) w->LabClientDisconnected(slot);
  };
  Hooks.PlotClickTrakes = [](std::int16_t i) {
    if (FrmEditDevice* w = FrmEditDevice::Current()) w->PlotClickTrakes(i);
  };
  Hooks.PlotClickView = [] {
    if (FrmEditDevice* w = FrmEditDevice::Current()) w->PlotClickView();
  };
  Hooks.FrameParPlot = []() -> QWidget* {
    FrmEditDevice* w = FrmEditDevice::Current();
    return w ? w->Control(S("FrameParPlot")) : nullptr;
  };
  // The plot's handles edit the bands of the device the editor shows.
  Hooks.ReceivePEQFromPlot = [](std::int16_t index, std::int16_t fr, std::int16_t gn) {
    ReceivePEQFromPlot(CurrentDevice, index, fr, gn);
  };
  Hooks.ReceivePEQFromPlotQ = [](std::int16_t index, std::int16_t q) { ReceivePEQFromPlotQ(CurrentDevice, index, q); };
  Hooks.SetInpPeqHighlight = blocks::SetInpPeqHighlight;
  Hooks.SetOutPeqHighlight = blocks::SetOutPeqHighlight;
  image::Hooks.ShowFirName = [](std::int16_t slot, std::int16_t ch, const QString& name) {
    FrmEditDevice* w = FrmEditDevice::Current();
    // The name is shown only if it belongs to the device and channel on screen; other names are
    // dropped here.
    if (!w || slot != CurrentDevice || ch != SelectedChannel[std::size_t(slot)]) return;
    // An input's name stands in its FIR panel (0) and in its compact strip (3).
    const bool input = ch < 4;
    // The step of 3 visits labels 0 and 3 for an input; for an output the limit is 0, so it visits
    // label 0 alone.
    for (int i = 0; i <= (input ? 3 : 0); i += 3)
      if (auto* l = w->ControlAs<QLabel>(input ? S("LabelinpFIrInfoIn") : S("LabelInfoFir"), i)) l->setText(name);
  };
}

}  // namespace

void InstallEditorWindowHooks() {
  InstallEditorDeviceHooks();
  InstallEditorPlotHooks();
}

// Undoes InstallEditorWindowHooks. A hook added to either install function needs its line here
// too, or it stays filled after the reset.
void ResetEditorWindowHooks() {
  if (FrmEditDevice* w = FrmEditDevice::Current()) {
    // With both values 0, closeEvent takes CurrentDevice as the slot. The window is closed before
    // the hooks are emptied, so code that runs during the close can still call them.
    EditorCloseSlot = {0, 0};
    w->close();
  }
  devices::Hooks.ShowEditor = nullptr;
  devices::Hooks.CloseEditor = nullptr;
  devices::Hooks.AutoUpdate.RefreshEditorCaption = nullptr;
  devices::Hooks.RaiseEditor = nullptr;
  devices::Hooks.InitGUI = nullptr;
  devices::Hooks.SetEditorStatus = nullptr;
  devices::Hooks.SetOutPresetLabel = nullptr;
  devices::Hooks.OutPresetLabelWidth = nullptr;
  devices::Hooks.DockPlotIfFloating = nullptr;
  devices::Hooks.ShowPlotInEditor = nullptr;
  devices::Hooks.ShowProgramPassword = nullptr;
  // This table is emptied as a whole, while the others are cleared member by member, because they
  // also hold hooks that are not filled here.
  EditorWindow = {};
  Hooks.PlotClickTrakes = nullptr;
  Hooks.PlotClickView = nullptr;
  Hooks.FrameParPlot = nullptr;
  Hooks.SetInpPeqHighlight = nullptr;
  Hooks.SetOutPeqHighlight = nullptr;
  Hooks.ReceivePEQFromPlot = nullptr;
  Hooks.ReceivePEQFromPlotQ = nullptr;
  image::Hooks.ShowFirName = nullptr;
}

}  // namespace editor
