/*
 * Keeps the channel FIR bypass, the FIR labels and the plug-in block of the input pages in step
 * with the program and plug-in images, which are the state everything here shares. The Load
 * functions read a bypass out of the image, show it and send it, so the new value has to be stored
 * before they are called. The LinkLoad functions then carry that stored bit to the linked
 * channels, or to the plug-in's other unit, and send it there. AutoUpdateFirByp works the other
 * way, from ReadBackProgram into the image, and sends nothing. The plug-in's AppKind decides which
 * controls and which bypass apply.
 */
#include "blocks/fir_blocks.h"

#include "blocks/common.h"
#include "blocks/state.h"
#include "blocks/tool_windows.h"
#include "devices/state.h"
#include "link/image/access.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "ui/common/numbers.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

// Buttons 0 and 2 both show an input's bypass and button 1 an output's, so an input change must
// set two buttons to keep them alike.
void ShowFirButtons(std::int16_t slot, int ch, int bit) {
  (void)slot;
  if (ch < 4) {
    ShowOnOff(Ctl::UCBtnFirByp, 0, bit);
    ShowOnOff(Ctl::UCBtnFirByp, 2, bit);
  } else {
    ShowOnOff(Ctl::UCBtnFirByp, 1, bit);
  }
}

// Inputs and outputs keep their bits in separate masks, each counted from 0: channel 2 reads bit 2
// of InpFirBypass, channel 6 reads bit 2 of OutFirBypass.
int FirBypassBit(const ProgramRecord& p, int ch) {
  return ch < 4 ? BitOf(p.InpFirBypass(), ch) : BitOf(p.OutFirBypass(), ch - 4);
}

// The high byte comes first in the pair: 1 and 224 give 256 + 224 = "480".
QString Word(std::uint8_t high, std::uint8_t low) { return QString::number(high * 256 + low); }

// Plug-in marks on the strips of the inputs that feed a unit. With the plug-in locked
// for the user and locked parameters hidden, no mark shows.
void ShowAppMarks(std::int16_t slot, int a, int b) {
  const bool hidden =
      IsAdminProgramOpen(slot) != 1 && IsFunctionLocked(slot, 10) == 1 && IsFunctionLocked(slot, 11) == 1;
  // All four inputs are set on each call, so the mark of an input that no longer feeds the plug-in
  // goes out. A single-input plug-in passes the same input twice.
  for (int i = 0; i < 4; ++i) View().ShowHideAppDsp(i, !hidden && (i == a || i == b));
}

void ShowAppTitle(const QString& toolTip, int title) {
  View().SetToolTip(Ctl::LabelAppsTitle, 1, toolTip);
  View().SetText(Ctl::LabelAppsTitle, 1, Entry(DspAppTitles, title));
}

// Both sets of controls are switched together, so a change between a FIR and a dynamic EQ plug-in
// leaves nothing of the former kind visible.
void ShowFirPluginControls(bool fir) {
  EditorView& v = View();
  v.SetVisible(Ctl::Label8, 0, fir);
  v.SetVisible(Ctl::Label8, 1, fir);
  v.SetVisible(Ctl::UCBtnAppFirByp, 0, fir);
  v.SetVisible(Ctl::ImageLoadAppFir, 0, fir);
  v.SetVisible(Ctl::UCBtnAppDynEqByp, 0, !fir);
  v.SetVisible(Ctl::UCBtnAppDynEqEdit, 0, !fir);
}

// Copies a unit's bypass bit to the other unit when both units' inputs are linked; the
// other unit and the bit it received, or -1.
int LinkUnitBit(std::int16_t slot, std::uint8_t& mask, int unit, int inputOfUnit, int inputOfOther) {
  if (unit < 0 || unit > 1) return -1;
  // Numbers above 3 are not inputs and are turned away before IsLinked sees them. Two units fed by
  // the same input do not count as a linked pair.
  if (inputOfUnit > 3 || !IsLinked(slot, inputOfUnit)) return -1;
  if (inputOfOther == inputOfUnit || inputOfOther > 3 || !IsLinked(slot, inputOfOther)) return -1;
  // With unit 0 bypassed and unit 1 not, the mask goes from binary 01 to 11; the return value 1 is
  // what the caller sends for unit 1.
  const int bit = BitOf(mask, unit);
  PutBit(mask, 1 - unit, bit);
  return bit;
}

}  // namespace

QString LatencyMsText(int samples, double msPerSample, bool bypassed) {
  // A bypassed filter adds no delay, so the sample count is ignored. Otherwise 480 samples at
  // 0.0208 ms make 9.984, shown as 9.98.
  if (bypassed) return QStringLiteral("0");
  return NumberText(ui::RoundHalfEven(samples * msPerSample, 2));
}

int ShownUnit(std::int16_t slot, int input0, int input1) {
  const int page = SelectedPage[std::size_t(slot)];
  if (input0 == page) return 0;
  if (input1 == page) return 1;
  // With neither input on the selected page, unit 0 stands in, so callers can use the result as an
  // index without a check.
  return 0;
}

void LinkLoadFirByp(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  ProgramRecord& p = Prg(slot);
  // The source bit is read once from the image and goes to the partners only; sending it for the
  // channel itself is left to the caller.
  const int bit = FirBypassBit(p, ch);
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    if (ch < 4) {
      PutBit(p.InpFirBypass(), i, bit);
      Send(slot, CmdSetFirBypass, 0, std::uint8_t(i), std::uint8_t(bit));
    } else {
      // Partners are channel numbers, while the mask and the command count outputs from 0, hence i
      // - 4: channel 9 becomes output 5 on side 1.
      PutBit(p.OutFirBypass(), i - 4, bit);
      Send(slot, CmdSetFirBypass, 1, std::uint8_t(i - 4), std::uint8_t(bit));
      MarkOutPresetChanged(slot, i);
    }
    SetEdited(slot, i);
  }
}

void AutoUpdateFirByp(std::int16_t slot, std::int16_t ch) {
  if (!EditorShowsSlot(slot) || !IsChannel(ch)) return;
  ProgramRecord& p = Prg(slot);
  const int bit = FirBypassBit(ReadBackProgram, ch);
  // An equal bit ends the take-over here, so a re-read that brings nothing new does not mark the
  // channel as edited.
  if (FirBypassBit(p, ch) == bit) return;
  if (ch < 4) PutBit(p.InpFirBypass(), ch, bit);
  else PutBit(p.OutFirBypass(), ch - 4, bit);
  MarkOutPresetChanged(slot, ch);
  SetEdited(slot, ch);
  if (IsShown(slot, ch)) ShowFirButtons(slot, ch, bit);
}

void ShowFirInfo(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  const ProgramRecord& p = Prg(slot);
  EditorView& v = View();
  const int bit = FirBypassBit(p, ch);
  ShowFirButtons(slot, ch, bit);
  if (ch >= 4) {
    const int o = ch - 4;
    v.SetText(Ctl::LabelInfoFir, 0, GetFirName(slot, ch));
    const int type = p.OutFirType(o);
    v.SetText(Ctl::LabelInfoFir, 1, Entry(FirTypeNames, type));
    const QString none = QStringLiteral("--");
    const QString hp = Word(p.OutFirHpFreq(o, 0), p.OutFirHpFreq(o, 1));
    const QString lp = Word(p.OutFirLpFreq(o, 0), p.OutFirLpFreq(o, 1));
    const QString taps = Word(p.OutFirTapsHigh(o), p.OutFirTapsLow(o));
    const QString window = Entry(FirWindowNames, p.OutFirWindow(o));
    // The image byte holds the attenuation less 21, so a stored 39 shows as 60.
    const QString attenuation = QString::number(p.OutFirAttenuation(o) + 21);
    // Type 0 shows the low-pass frequency, type 1 the high-pass and type 2 both. Type 4 keeps its
    // tap count but gets "--" for the frequencies, window and attenuation.
    if (type <= 2 || type == 4) {
      const bool designed = type != 4;
      v.SetText(Ctl::LabelInfoFir, 2, type == 1 || type == 2 ? hp : none);
      v.SetText(Ctl::LabelInfoFir, 3, type == 0 || type == 2 ? lp : none);
      v.SetText(Ctl::LabelInfoFir, 4, taps);
      v.SetText(Ctl::LabelInfoFir, 5, designed ? window : none);
      v.SetText(Ctl::LabelInfoFir, 6, designed ? attenuation : none);
    }
    // The latency is a two-byte sample count; both labels below take the same text, so they agree
    // when the bypass turns it to "0".
    const QString latency = LatencyMsText(p.OutFirLatencyHigh(o) * 256 + p.OutFirLatencyLow(o), 0.0208, bit == 1);
    v.SetText(Ctl::LabelInfoFir, 7, latency);
    v.SetText(Ctl::LabelLatencyFir, 1, QStringLiteral("Latency = ") + latency + QStringLiteral(" ms"));
    return;
  }
  ShowFirName(slot, ch);
  const QString taps = Word(p.InpFirTapsHigh(ch), p.InpFirTapsLow(ch));
  // Labels 2 and 5 repeat the tap count, and 1 and 4 the latency, so each pair has to be set
  // together.
  v.SetText(Ctl::LabelinpFIrInfoIn, 2, taps);
  v.SetText(Ctl::LabelinpFIrInfoIn, 5, taps);
  const QString latency = LatencyMsText(p.InpFirLatencyHigh(ch) * 256 + p.InpFirLatencyLow(ch), 0.0208, bit == 1);
  v.SetText(Ctl::LabelinpFIrInfoIn, 1, latency);
  v.SetText(Ctl::LabelinpFIrInfoIn, 4, latency);
}

// Draws only the two FIR kinds; with another kind the controls stay as they are, and
// ShowAppDynEqBlock serves the dynamic EQ.
void ShowAppBlock(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  EditorView& v = View();
  const std::uint8_t kind = Prg(slot).AppKind();
  if (kind == AppKindFir) {
    const AppFirRecord& r = AppFirTable[std::size_t(slot)];
    const int a = r.Bypass == 1 ? 1 : 0;
    ShowOnOff(Ctl::UCBtnAppFirByp, 0, a);
    // A plug-in sample counts 0.0104 ms, half the channel FIR's figure: 480 samples show as 4.99
    // ms here.
    v.SetText(Ctl::Label8, 1, LatencyMsText(AppFirLatency[std::size_t(slot)], 0.0104, a) + QStringLiteral(" ms"));
    ShowAppTitle(r.NameText, 0);
    ShowAppMarks(slot, r.Input, r.Input);
    ShowFirPluginControls(true);
  } else if (kind == AppKindFirPair) {
    const AppImage& img = AppTable[std::size_t(slot)];
    // The page shown picks the unit whose bypass, latency and name appear, while the marks further
    // down cover the inputs of both units.
    const int u = ShownUnit(slot, img.PairInput[0], img.PairInput[1]);
    const int b = BitOf(img.PairBypass, u);
    ShowOnOff(Ctl::UCBtnAppFirByp, 0, b);
    v.SetText(Ctl::Label8, 1,
              LatencyMsText(AppUnitLatency[std::size_t(u)][std::size_t(slot)], 0.0104, b) + QStringLiteral(" ms"));
    ShowAppTitle(AppFirPairData[std::size_t(slot)].NameText[std::size_t(u)], 0);
    ShowAppMarks(slot, img.PairInput[0], img.PairInput[1]);
    ShowFirPluginControls(true);
  }
}

void ShowAppDynEqBlock(std::int16_t slot) {
  if (!IsSlot(slot) || Prg(slot).AppKind() != AppKindDynEq) return;
  const AppImage& img = AppTable[std::size_t(slot)];
  const int u = ShownUnit(slot, img.DeqInput[0], img.DeqInput[1]);
  ShowOnOff(Ctl::UCBtnAppDynEqByp, 0, BitOf(img.DeqBypass, u));
  ShowAppTitle(QString(), 3);
  ShowFirPluginControls(false);
  ShowAppMarks(slot, img.DeqInput[0], img.DeqInput[1]);
}

void LoadAppFirByp(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  ShowAppBlock(slot);
  // The kind is tested after the redraw, so under a FIR pair the block is still refreshed but this
  // single-unit command is not sent.
  if (Prg(slot).AppKind() == AppKindFir) Send(slot, CmdSetFirBypass, SidePlugin, 0, AppFirTable[std::size_t(slot)].Bypass);
}

void LoadAppFirPairByp(std::int16_t slot, std::int16_t unit) {
  if (!IsSlot(slot) || unit < 0 || unit > 1) return;
  // The redraw follows the page shown and may present the other unit; the command below goes by
  // the unit passed in.
  ShowAppBlock(slot);
  if (Prg(slot).AppKind() == AppKindFirPair)
    Send(slot, CmdSetFirBypass, SidePlugin, std::uint8_t(unit),
         std::uint8_t(BitOf(AppTable[std::size_t(slot)].PairBypass, unit)));
}

void LinkLoadAppFirPairByp(std::int16_t slot, std::int16_t unit) {
  if (!IsSlot(slot) || Prg(slot).AppKind() != AppKindFirPair || unit < 0 || unit > 1) return;
  AppImage& img = AppTable[std::size_t(slot)];
  // The kind and unit tests above must come first, since unit and 1 - unit index the two-entry
  // input array here.
  const int bit = LinkUnitBit(slot, img.PairBypass, unit, img.PairInput[std::size_t(unit)],
                              img.PairInput[std::size_t(1 - unit)]);
  if (bit >= 0) Send(slot, CmdSetFirBypass, SidePlugin, std::uint8_t(1 - unit), std::uint8_t(bit));
}

// Returns 0 for a bad slot or unit, otherwise LastLinkResult as it stands after the send.
std::int16_t LoadAppDynEqByp(std::int16_t slot, std::int16_t unit) {
  if (!IsSlot(slot) || unit < 0 || unit > 1) return 0;
  const int b = BitOf(AppTable[std::size_t(slot)].DeqBypass, unit);
  ShowOnOff(Ctl::UCBtnAppDynEqByp, 0, b);
  // The editor is open on the slot whose bypass button was pressed.
  if (DynEqShows(slot) && ToolWindows.RefreshLoadDynEqByp)
    ToolWindows.RefreshLoadDynEqByp(slot, SelectedChannel[std::size_t(slot)], std::int16_t(b));
  Send(slot, CmdSetBypass, SideDynEqUnits, std::uint8_t(unit), std::uint8_t(b));
  return LastLinkResult;
}

void LinkLoadAppDynEqByp(std::int16_t slot, std::int16_t unit) {
  if (!IsSlot(slot) || Prg(slot).AppKind() != AppKindDynEq || unit < 0 || unit > 1) return;
  AppImage& img = AppTable[std::size_t(slot)];
  const int other = img.DeqInput[std::size_t(1 - unit)];
  const int bit = LinkUnitBit(slot, img.DeqBypass, unit, img.DeqInput[std::size_t(unit)], other);
  // A result of 0 or 1 also proves that the other unit's input is within 0..3, so it can serve as
  // a channel number in the refreshes below.
  if (bit < 0) return;
  Send(slot, CmdSetBypass, SideDynEqUnits, std::uint8_t(1 - unit), std::uint8_t(bit));
  if (IsShown(slot, std::int16_t(other))) ShowOnOff(Ctl::UCBtnAppDynEqByp, 0, bit);
  if (DynEqShows(slot) && ToolWindows.RefreshLoadDynEqByp)
    ToolWindows.RefreshLoadDynEqByp(slot, std::int16_t(other), std::int16_t(bit));
}

}  // namespace blocks
