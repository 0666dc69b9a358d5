/*
 * Turns the status bytes that devices send into tile colours, meter bars, LEDs and read-outs.
 * MeterTick first settles the lab lock, then takes the slots in use one at a time: PollSlot
 * fetches the reply into ReplyBuffer, copies it to StatusTable, acts on change notices and calls
 * the drawing routines, which read StatusTable alone. RtaTick and DynEqTick do the same for one
 * tool window each, but hand their bytes straight to a hook. ReplyBuffer is shared by these
 * exchanges, so a reply must be copied out before the next command is sent.
 */
#include "shell/meter.h"

#include "blocks/eq_compare.h"
#include "blocks/routing.h"
#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/lab_processes.h"
#include "devices/state.h"
#include "link/image/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "link/state.h"
#include "shell/hooks.h"
#include "shell/lab_spans.h"
#include "shell/shell_parts.h"
#include "shell/state.h"
#include "ui/common/hook.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/state.h"

#include <QLocale>
#include <cmath>

namespace shell {

std::array<std::uint8_t, kStatusBytes * kStatusSlots> StatusTable{};
std::int16_t LabClientConnected = 0;
MeterHooks MeterCalls;
MeterViewSet MeterViews;

namespace {

// Colours hold red in the low byte, then green, then blue: kOrange 0x0080FF is red 255, green 128,
// blue 0.
constexpr std::int32_t kGrey = 0xE0E0E0;
constexpr std::int32_t kGreen = 0x00FF00;
constexpr std::int32_t kLedOff = 0x404040;
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kYellow = 0x00FFFF;
constexpr std::int32_t kOrange = 0x0080FF;
constexpr std::int32_t kButtonOff = 0xC0C0C0;
constexpr int kPicOff = 0, kPicClip = 3, kPicLimit = 4;

// What the editor's status label was last given, per slot (the label has no read-back).
std::array<QString, 33> gEditorStatus;

// Flags in these tables are -1 for true, so the tests compare with -1 and not with 1.
bool InUseTrue(int slot) { return DeviceTable[std::size_t(slot)].InUse == -1; }
// The top bit is the clip or limit flag and the low seven bits are the level, so one byte carries
// both: 0xF8 is flag set with code 120.
bool Flag(std::uint8_t b) { return (b & 0x80) != 0; }
std::uint8_t S(int slot, int i) { return StatusByte(slot, i); }

// The reply data counts only when the exchange really happened with the slot still
// connected: a skipped send leaves the buffer of an earlier exchange.
bool ReplyCounts(int slot, std::int16_t result) {
  return result == 0 && LastExchangeReplied && Connected(slot);
}

void SetColour(MeterView& v, MeterCtl c, int i, std::int32_t colour) {
  if (v.Colour(c, i) != colour) v.SetColour(c, i, colour);
}
void SetPicture(MeterView& v, MeterCtl c, int i, int picture) {
  if (v.Picture(c, i) != picture) v.SetPicture(c, i, picture);
}
void ShowMeterControl(MeterView& v, MeterCtl c, int i, bool on) {
  if (v.Visible(c, i) != on) v.SetVisible(c, i, on);
}
// The level is raised by 0.2 dB before drawing, so code 120 is sent as 0.2 and code 0 as -59.8;
// the control does the clamping at the top.
void Meter(MeterView& v, int index, std::uint8_t b) {
  v.PrintMeter(MeterCtl::UCMeterLev, index, float(StatusLevel(b) + 0.2));
}

// Gain-reduction bar n from byte b. A code above 120 would be a gain; it is drawn as none.
void ReductionBar(MeterView& v, int n, std::uint8_t b) {
  // Code 108 is -6 dB and gives a bar of 6 / 30 x 1930 = 386 twips. Code 120 is 0 dB and hides the
  // bar. Codes of 60 and below all give the full 1930.
  double r = std::min(StatusLevel(b), 0.0);
  if (r != 0) {
    // The limit applies to r itself, so the read-out below also stops at -30.
    if (r <= -30) r = -30;
    const double height = std::nearbyint(-r / 30 * 1930);
    if (v.Top(MeterCtl::LabelCmpMeter, n) != 375) v.SetTop(MeterCtl::LabelCmpMeter, n, 375);
    if (v.Height(MeterCtl::LabelCmpMeter, n) != height) v.SetHeight(MeterCtl::LabelCmpMeter, n, height);
    ShowMeterControl(v, MeterCtl::LabelCmpMeter, n, true);
  } else {
    ShowMeterControl(v, MeterCtl::LabelCmpMeter, n, false);
  }
  // The read-out is written for a hidden bar too, as 0, and with the system's decimal separator.
  const QString text = QLocale::system().toString(r);
  if (v.Text(MeterCtl::LabelActivity, n) != text) v.SetText(MeterCtl::LabelActivity, n, text);
}

void SetEditorStatus(int slot) {
  const bool on = Connected(slot);
  const QString caption = OnlineTexts.value(on ? 1 : 0);
  // The cache stands in for reading the label. PollSlot empties it while the editor is closed, so
  // a reopened editor is given its status again.
  if (gEditorStatus[std::size_t(slot)] == caption) return;
  gEditorStatus[std::size_t(slot)] = caption;
  hook::Need(devices::Hooks.SetEditorStatus)(caption, on ? kGreen : kGrey);
}

void TileName(int slot) {
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  devices::TileView& v = devices::TileViews[std::size_t(slot)];
  const std::int32_t want = d.EditorOpen != 0 ? EditOpenColour : kGrey;
  if (v.NameColour == want) return;
  v.NameColour = want;
  hook::Need(devices::Hooks.TileChanged)(std::int16_t(slot));
}

// Bit 0x04 of byte 61 shows the tile's presence mark in fill style 5. Once the bit is clear the
// mark is hidden and set back to style 1, except while IdentifyHeld is -1, when it is left as it
// stands. TileChanged is called once for both properties, and only if one of them changed.
void ChangeHighlight(int slot) {
  devices::TileView& v = devices::TileViews[std::size_t(slot)];
  bool changed = false;
  if (S(slot, 61) & 0x04) {
    if (!v.PresenceShown) v.PresenceShown = changed = true;
    if (v.PresenceFillStyle != 5) v.PresenceFillStyle = 5, changed = true;
  } else if (IdentifyHeld != -1) {
    if (v.PresenceShown) v.PresenceShown = false, changed = true;
    if (v.PresenceFillStyle != 1) v.PresenceFillStyle = 1, changed = true;
  }
  if (changed) hook::Need(devices::Hooks.TileChanged)(std::int16_t(slot));
}

// Passes a changed output FIR on to its preset: bit 0x02 is set in the preset's first byte and the
// label is redrawn if that output's page is open. Output n is page n + 4. The flag is cleared
// last, so a change is handled once.
void OutputPresetMarks(int slot) {
  FirRecord& f = FirTable[std::size_t(slot)];
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  for (int n = 0; n < 8; ++n) {
    if (f.OutPresetChanged[std::size_t(n)] != 1) continue;
    p.OutPreset(n, 0) = std::uint8_t(p.OutPreset(n, 0) | 0x02);
    if (SelectedPage[std::size_t(slot)] == n + 4 && DeviceTable[std::size_t(slot)].EditorOpen == -1)
      RefreshOutPresetLabel(std::int16_t(slot), std::int16_t(n + 4));
    f.OutPresetChanged[std::size_t(n)] = 0;
  }
}

void EditorPart(int slot) {
  // Pages 0..3 are inputs, 4..11 outputs and 13 the level overview. Other pages, such as the
  // starting page 12, draw no channel meters, but the steps after this still run.
  const int page = SelectedPage[std::size_t(slot)];
  if (page >= 0 && page <= 3) PrintMeterInput(std::int16_t(slot), std::int16_t(page));
  else if (page >= 4 && page <= 11) PrintMeterOutput(std::int16_t(slot), std::int16_t(page));
  else if (page == 13) PrintMeterLevels(std::int16_t(slot));
  // The A/B memory buttons of the shown channel follow an edit.
  blocks::ReflectEqEdited(std::int16_t(slot));
  blocks::CheckOutSumPhase(std::int16_t(slot), 0);
  const int model = DeviceTable[std::size_t(slot)].ModelType;
  const int kind = ProgramTable[std::size_t(slot)].AppKind();
  // The generator has its own view, so its meter is drawn whether or not the editor's view is set.
  if (MeterView* v = MeterViews.Editor) {
    SetColour(*v, MeterCtl::LblBtn, 7, HeaderTable[std::size_t(slot)].HdrGenEnable() == 1 ? kOrange : kButtonOff);
    if (GeneratorOpen[std::size_t(slot)] != 0) PrintMeterTSG(std::int16_t(slot));
    if (kind == 2 && model >= 5)
      SetColour(*v, MeterCtl::LblBtn, 8, RtaOpen[std::size_t(slot)] != 0 ? kOrange : kButtonOff);
    if (kind == 3 && model >= 5) {
      // The button is written only when its status disagrees with DynEqOpen. A status other than 0
      // or 1 is left alone.
      const int status = v->Status(MeterCtl::UCBtnAppDynEqEdit, 0);
      if (DynEqOpen[std::size_t(slot)] == -1 && status == 0)
        v->SetStatus(MeterCtl::UCBtnAppDynEqEdit, 0, 1, QStringLiteral("EDIT"));
      else if (DynEqOpen[std::size_t(slot)] != -1 && status == 1)
        v->SetStatus(MeterCtl::UCBtnAppDynEqEdit, 0, 0, QStringLiteral("EDIT"));
    }
  } else if (GeneratorOpen[std::size_t(slot)] != 0) {
    PrintMeterTSG(std::int16_t(slot));
  }
  SetEditorStatus(slot);
}

// LabWindowsLocked remembers what was last asked for, so LockDeviceWindows is called on a change
// and not on each tick.
void LabLock() {
  if (LabClientConnected == -1 && LabWindowsLocked == 0) {
    LockDeviceWindows(true);
    LabWindowsLocked = -1;
  } else if (LabClientConnected != -1 && LabWindowsLocked == -1) {
    LockDeviceWindows(false);
    LabWindowsLocked = 0;
  }
  if (LabClientConnected != -1) return;
  // The lab counts as connected only while at least one client flag in 1..32 is 1. If none is, the
  // state is cleared and the windows are unlocked within this same call.
  for (int c = 1; c <= 32; ++c)
    if (ClientConnectedFlags[std::size_t(c)] == 1) return;
  LabClientConnected = 0;
  if (LabWindowsLocked == -1) {
    LockDeviceWindows(false);
    LabWindowsLocked = 0;
  }
}

void PollSlot(int slot) {
  DeviceRecord& d = DeviceTable[std::size_t(slot)];
  if (d.EditorOpen == 0) gEditorStatus[std::size_t(slot)].clear();
  TileName(slot);
  std::int16_t result = 0;
  bool replied = false;
  if (d.Connected == -1) {
    // The result goes to LastLinkResult even when the reply is not counted.
    result = SendDeviceCommand(std::int16_t(slot), CmdReadStatus);
    LastLinkResult = result;
    replied = ReplyCounts(slot, result);
  }
  // Tested anew instead of with an else: a connection lost during the exchange above is then shown
  // as no signal in this same tick.
  if (d.Connected == 0) {
    FillNoSignalStatus();
    replied = true;
  }
  // A skipped exchange keeps the slot's last status rather than an unrelated buffer.
  if (replied)
    for (int i = 0; i < kStatusBytes; ++i) StatusByte(slot, i) = ReplyBuffer[std::size_t(4 + i)];
  RefreshOnlineStatus(std::int16_t(slot));
  ChangeHighlight(slot);
  const std::uint8_t notice = S(slot, 61);
  // Without a counted reply, byte 61 is still the one from an earlier tick, and its notice would
  // start the re-read again. The flags, masks and AutoUpdateSlot are globals that the re-read
  // works from, so they are set before the hook runs.
  if (replied && (notice & 0x06)) {
    DeviceChangeFlags[0] = (notice & 0x02) ? 1 : 0;
    DeviceChangeFlags[1] = (notice & 0x04) ? 1 : 0;
    ChangedInputMask = S(slot, 62);
    ChangedOutputMask = S(slot, 63);
    AutoUpdateSlot = std::int16_t(slot);
    hook::Need(MeterCalls.RefreshAfterDeviceChange)();
  }
  // The device answers again: first the blocks the lab left switched off go back, then
  // the spans a lab request may have reached in part are read.
  if (replied) devices::RestoreLabProcesses(std::int16_t(slot));
  // The no-signal fill also sets replied, so reading the spans asks for a live connection as well.
  if (replied && d.Connected == -1 && LabSpansUnsure(std::int16_t(slot))) SettleLabSpans(std::int16_t(slot));
  const int inputs = InputCountOf(std::int16_t(slot));
  // Group windows are drawn for the slot even when its editor is closed.
  for (int i = 0; i < inputs; ++i) PrintMeterInputGroup(std::int16_t(slot), std::int16_t(i));
  OutputPresetMarks(slot);
  if (d.EditorOpen == -1) EditorPart(slot);
}

// The range test comes first because s indexes the tables after it, and 0 means that no window is
// open. The program must still be of the kind the window was made for.
bool PluginPollable(int s, const std::array<std::int16_t, 33>& open, int kind) {
  if (s < 1 || s > 32) return false;
  if (open[std::size_t(s)] == 0 || !InUseTrue(s)) return false;
  if (DeviceTable[std::size_t(s)].EditorOpen == 0) return false;
  return ProgramTable[std::size_t(s)].AppKind() == kind;
}

}  // namespace

// Half-dB steps from -60, with the flag bit masked off: 0 is -60 dB, 108 is -6 dB, 120 is 0 dB and
// 127 is 3.5 dB.
double StatusLevel(std::uint8_t b) { return (b & 0x7F) * 0.5 - 60; }

// Bytes 36..55 are gain reductions, where none is code 120; a 0 there would draw full bars. The
// bytes go where a reply's data would be, so PollSlot copies both the same way.
void FillNoSignalStatus() {
  for (int i = 0; i < kStatusBytes; ++i)
    ReplyBuffer[std::size_t(4 + i)] = (i >= 36 && i <= 55) ? 120 : 0;
}

// Four units of six bytes each, so unit 2 starts at data byte 12: first its input level, then five
// band gains.
void FillDynEqIdle() {
  for (int u = 0; u < 4; ++u) {
    ReplyBuffer[std::size_t(4 + 6 * u)] = 0;
    for (int k = 1; k <= 5; ++k) ReplyBuffer[std::size_t(4 + 6 * u + k)] = 108;
  }
}

// A pause or a running device task stops the whole tick, the lab lock included. Slot 0 is not
// polled.
void MeterTick() {
  if (PollingPaused == -1 || DeviceTaskBusy == -1) return;
  LabLock();
  for (int slot = 1; slot <= 32; ++slot)
    if (InUseTrue(slot)) PollSlot(slot);
}

void RtaTick() {
  const int s = RtaDevice;
  if (!PluginPollable(s, RtaOpen, 2)) return;
  // Stays all zero without a counted reply, and is still drawn, so the analyser falls to the
  // bottom instead of freezing.
  std::array<std::uint8_t, 62> bytes{};
  if (Connected(s)) {
    const std::int16_t r = SendDeviceCommand(std::int16_t(s), CmdReadRta);
    LastLinkResult = r;
    if (ReplyCounts(s, r)) std::copy_n(ReplyBuffer.begin() + 4, 62, bytes.begin());
  }
  hook::Need(MeterCalls.PrintMeterRTA)(bytes);
}

void DynEqTick() {
  const int s = DynEqDevice;
  if (!PluginPollable(s, DynEqOpen, 3)) return;
  bool counted = false;
  if (Connected(s)) {
    const std::int16_t r = SendDeviceCommand(std::int16_t(s), CmdReadDynEq);
    LastLinkResult = r;
    counted = ReplyCounts(s, r);
  }
  // Idle is not all zeros here, so the pattern is put into ReplyBuffer and copied out as a reply
  // would be.
  if (!counted) FillDynEqIdle();
  std::array<std::uint8_t, 24> bytes{};
  std::copy_n(ReplyBuffer.begin() + 4, 24, bytes.begin());
  hook::Need(MeterCalls.PrintDynEqMeters)(bytes);
}

// Input c has its levels in bytes c, c + 12 and c + 16 and its limiter in c + 36; input 2 reads 2,
// 14, 18 and 38. A clip flag in one of the three levels lights the LED.
void PrintMeterInput(std::int16_t slot, std::int16_t c) {
  MeterView* v = MeterViews.Editor;
  if (!v || slot < 1 || slot > 32 || c < 0 || c > 3) return;
  Meter(*v, 12, S(slot, c));
  Meter(*v, 13, S(slot, c + 12));
  Meter(*v, 14, S(slot, c + 16));
  const bool clip = Flag(S(slot, c)) || Flag(S(slot, c + 12)) || Flag(S(slot, c + 16));
  SetColour(*v, MeterCtl::ShapeLedClip, 0, clip ? kRed : kLedOff);
  const bool lim = Flag(S(slot, c + 36));
  SetColour(*v, MeterCtl::ShapeLedLim, 0, lim ? kYellow : kLedOff);
  SetPicture(*v, MeterCtl::ImageLedLim, 0, lim ? kPicLimit : kPicOff);
  ReductionBar(*v, 0, S(slot, c + 36));
}

void PrintMeterOutput(std::int16_t slot, std::int16_t p) {
  MeterView* v = MeterViews.Editor;
  // Page 6 is output 2: levels in bytes 22, 30 and 6, compressor in 42, limiter in 50, hard
  // limiter in bit 2 of byte 56.
  const int o = p - 4;
  if (!v || slot < 1 || slot > 32 || o < 0 || o > 7) return;
  Meter(*v, 12, S(slot, o + 20));
  Meter(*v, 13, S(slot, o + 28));
  Meter(*v, 14, S(slot, o + 4));
  const bool clip = Flag(S(slot, o + 20)) || Flag(S(slot, o + 28)) || Flag(S(slot, o + 4));
  SetColour(*v, MeterCtl::ShapeLedClip, 0, clip ? kRed : kLedOff);
  const bool comp = Flag(S(slot, o + 40));
  SetPicture(*v, MeterCtl::ImageLedLim, 1, comp ? kPicLimit : kPicOff);
  ReductionBar(*v, 1, S(slot, o + 40));
  const bool lim = Flag(S(slot, o + 48));
  SetPicture(*v, MeterCtl::ImageLedLim, 2, lim ? kPicLimit : kPicOff);
  ReductionBar(*v, 2, S(slot, o + 48));
  const bool hard = (S(slot, 56) >> o) & 1;
  const int hardPic = hard ? kPicLimit : kPicOff;
  // The slider's LED is not read back; it follows picture 3, so the two must be written together.
  if (v->Picture(MeterCtl::ImageLedLim, 3) != hardPic) {
    v->SetPicture(MeterCtl::ImageLedLim, 3, hardPic);
    v->SetPicture(MeterCtl::UCSliderHLim, 0, hardPic);
  }
  // One LED serves the compressor, the limiter and the hard limiter.
  SetColour(*v, MeterCtl::ShapeLedLim, 0, (comp || lim || hard) ? kYellow : kLedOff);
}

void PrintMeterLevels(std::int16_t slot) {
  MeterView* v = MeterViews.Editor;
  if (!v || slot < 1 || slot > 32) return;
  // Outputs are drawn from index 4 on, also when the device has fewer than four inputs.
  const int n = InputCountOf(slot), m = OutputCountOf(slot);
  for (int i = 0; i < n; ++i) {
    Meter(*v, i, S(slot, i));
    const bool clip = Flag(S(slot, i)) || Flag(S(slot, i + 12)) || Flag(S(slot, i + 16));
    SetPicture(*v, MeterCtl::ImageLedClip, i, clip ? kPicClip : kPicOff);
    SetPicture(*v, MeterCtl::ImageLedLimCmp, i, Flag(S(slot, i + 36)) ? kPicLimit : kPicOff);
  }
  for (int o = 0; o < m; ++o) {
    Meter(*v, o + 4, S(slot, o + 4));
    const bool clip = Flag(S(slot, o + 20)) || Flag(S(slot, o + 4)) || Flag(S(slot, o + 28));
    SetPicture(*v, MeterCtl::ImageLedClip, o + 4, clip ? kPicClip : kPicOff);
    const bool lim = Flag(S(slot, o + 40)) || Flag(S(slot, o + 48)) || ((S(slot, 56) >> o) & 1);
    SetPicture(*v, MeterCtl::ImageLedLimCmp, o + 4, lim ? kPicLimit : kPicOff);
  }
}

void PrintMeterTSG(std::int16_t slot) {
  MeterView* v = MeterViews.Generator;
  // The view belongs to GeneratorDevice; without this test another slot's poll would draw its
  // level there.
  if (!v || slot != GeneratorDevice || slot < 1 || slot > 32) return;
  Meter(*v, 0, S(slot, 57));
  SetColour(*v, MeterCtl::ShapeLedClip, 0, Flag(S(slot, 57)) ? kRed : kLedOff);
}

// Bar width in twips for a level in dB. The pieces meet at their ends: -35 gives 105, -20 gives
// 240, -5 gives 375 and -2 gives 420. For example, -12 gives 8 x 9 + 240 = 312. From 0 dB up the
// bar is full at 465, a step up from 442.5 at -0.5.
double GroupBarWidth(double h) {
  if (h <= -50) return 0;
  if (h < -35) return (h + 50) * 7;
  if (h < -20) return (h + 35) * 9 + 105;
  if (h < -5) return (h + 20) * 9 + 240;
  if (h < -2) return (h + 5) * 15 + 375;
  if (h < 0) return (h + 2) * 15 + 420;
  return 465;
}

void PrintMeterInputGroup(std::int16_t slot, std::int16_t i) {
  if (slot < 1 || slot > 32 || i < 0 || i > 3) return;
  // Membership and the group controls share this index: slot 1, input 0 is 4.
  const int k = slot * 4 + i;
  int group = -1;
  for (int g = 0; g < kGroupCount && group < 0; ++g)
    if (GroupTable[std::size_t(g)].InUse == -1 && GroupTable[std::size_t(g)].Membership[std::size_t(k)] == -1)
      group = g;
  // A channel in no group is not drawn. If several groups hold it, the lowest-numbered one shows
  // it.
  if (group < 0) return;
  MeterView* v = hook::Need(MeterViews.Group)(group);
  if (!v) return;
  int pic = kPicOff;
  // One LED shows both states, and clip wins over limit.
  if (Flag(S(slot, i)) || Flag(S(slot, i + 12)) || Flag(S(slot, i + 16))) pic = kPicClip;
  else if (Flag(S(slot, i + 36))) pic = kPicLimit;
  SetPicture(*v, MeterCtl::ImageLed, k, pic);
  const double h = StatusLevel(S(slot, i + 16));
  // Code 20 is exactly -50 dB and hides the bar; code 21 gives a width of 3.5.
  if (h > -50) {
    const double w = GroupBarWidth(h);
    if (v->Width(MeterCtl::ImageVuMeter, k) != w) v->SetWidth(MeterCtl::ImageVuMeter, k, w);
    ShowMeterControl(*v, MeterCtl::ImageVuMeter, k, true);
  } else {
    ShowMeterControl(*v, MeterCtl::ImageVuMeter, k, false);
  }
}

void InstallMeterPoll() {
  Hooks.MeterTick = MeterTick;
  MeterCalls.RefreshAfterDeviceChange = ::RefreshAfterDeviceChange;
}

// MeterCalls is emptied, so InstallMeterPoll must run again before a change notice can be passed
// on. The views are only forgotten, not deleted.
void ResetMeterState() {
  StatusTable.fill(0);
  LabClientConnected = 0;
  DeviceChangeFlags = {0, 0};
  ChangedInputMask = ChangedOutputMask = AutoUpdateSlot = 0;
  RtaDevice = DynEqDevice = GeneratorDevice = 0;
  MeterCalls = MeterHooks{};
  MeterViews = MeterViewSet{};
  for (QString& s : gEditorStatus) s.clear();
}

}  // namespace shell
