/*
 * Moves EQ and FIR bypass settings between a slot's program record, the editor view and the
 * device. A Load routine takes a value already in the record, shows it and sends it; a LinkLoad
 * routine copies the value to the linked channels, sends it for them and refreshes their
 * responses. An AutoUpdate routine goes the other way: it compares ReadBackProgram with the
 * record, takes over a difference, marks the channel edited and updates the controls if the
 * channel is shown. Channels run 0 to 3 for inputs and 4 to 11 for outputs, while the output
 * fields of the record are indexed by ch - 4.
 */
#include "blocks/eq_blocks.h"

#include "blocks/common.h"
#include "blocks/peq_strip.h"
#include "blocks/state.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "tables/value_tables.h"
#include "ui/common/numbers.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

// Indexes the table unchecked, so the caller must have validated the slot.
std::int16_t ModelOf(std::int16_t slot) { return DeviceTable[std::size_t(slot)].ModelType; }
// A negative type lands in the other group, together with 5 and above.
bool SmallModel(std::int16_t t) { return t >= 0 && t <= 4; }


// Both records may be the same one: the link routines use that to copy a band from one channel to
// another. Output callers pass 0 to 7 here, not the channel number.
void CopyBandFrom(ProgramRecord& to, const ProgramRecord& from, Fields f, int toCh, int fromCh, int band) {
  for (const ProgramFieldInfo* x : f) to.At(*x, toCh, band) = from.At(*x, fromCh, band);
}
bool SameBand(const ProgramRecord& a, const ProgramRecord& b, Fields f, int ch, int band) {
  for (const ProgramFieldInfo* x : f)
    if (a.At(*x, ch, band) != b.At(*x, ch, band)) return false;
  return true;
}

// Reads the values from the record, so a change must be stored there before this is called. The 0
// after the command selects the input side, the 1 in SendOutBand the output side.
void SendInpBand(std::int16_t slot, int ch, int b) {
  const ProgramRecord& p = Prg(slot);
  Send(slot, CmdSetPeqBand, 0, std::uint8_t(ch), std::uint8_t(b), p.InpPeqType(ch, b), p.InpPeqFreqHigh(ch, b),
       p.InpPeqFreqLow(ch, b), p.InpPeqQ(ch, b), p.InpPeqGain(ch, b));
}
void SendOutBand(std::int16_t slot, int o, int b) {
  const ProgramRecord& p = Prg(slot);
  Send(slot, CmdSetPeqBand, 1, std::uint8_t(o), std::uint8_t(b), p.OutPeqType(o, b), p.OutPeqFreqHigh(o, b),
       p.OutPeqFreqLow(o, b), p.OutPeqQ(o, b), p.OutPeqGain(o, b));
}

// On/off captions of an EQ or FIR bypass button.
void ShowBypass(Ctl c, int index, int bit) { ShowOnOff(c, index, bit); }

// Modes 0 to 2 match one another and mode 3 matches itself: (0, 2) is true, (2, 3) is false. Any
// other value matches nothing, so (4, 4) is false as well.
bool SameOutClass(int a, int b) {
  if (a >= 0 && a <= 2) return b >= 0 && b <= 2;
  if (a == 3) return b == 3;
  return false;
}

// Joins the two bytes and scales by 0.0208: high 1 and low 0 give 256, then 5.3248, rounded to
// 5.32. A bypassed FIR shows 0 whatever count is stored.
QString LatencyText(std::uint8_t high, std::uint8_t low, int bypassed) {
  if (bypassed) return QStringLiteral("0");
  return NumberText(ui::RoundHalfEven((high * 256 + low) * 0.0208, 2));
}

}  // namespace

// Modes 2 and 3 give up 14 bands on either group of models. Type 3 in mode 2 uses 13 bands, type 7
// in mode 1 uses 31.
int InpBandsInUse(std::int16_t modelType, int mode) {
  const bool withFir = mode == 2 || mode == 3;
  if (SmallModel(modelType)) return withFir ? 13 : 27;
  return withFir ? 17 : 31;
}
// Independent of the mode and equal to the larger count of InpBandsInUse, so bands that a new mode
// no longer uses are recalculated too.
int InpBandsComputed(std::int16_t modelType) { return SmallModel(modelType) ? 27 : 31; }

// Odd modes have two sections, and there section 0 moves up to bit ch + 4 while section 1 takes
// bit ch. For input 2, mode 3 gives bits 6 and 2; mode 2 gives bit 2 for section 0 and -1 for
// section 1.
int InpSectionBit(int mode, int ch, int section) {
  const bool two = (mode & 1) != 0;
  if (section == 0) return two ? ch + 4 : ch;
  if (section == 1) return two ? ch : -1;
  return -1;
}

// --- input EQ ---

void ResetInpEqBands(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsInput(ch)) return;
  ProgramRecord& p = Prg(slot);
  // Both possible section bits are set without looking at the mode, so neither layout keeps an old
  // bit.
  PutBit(p.InpEqBypass(), ch, 1);
  PutBit(p.InpEqBypass(), ch + 4, 1);
  const bool first = SmallModel(ModelOf(slot));
  const auto& hi = first ? InputEqFreqHi : InputEqFreqHi2;
  const auto& lo = first ? InputEqFreqLo : InputEqFreqLo2;
  const auto& q = first ? InputEqQCode : InputEqQCode2;
  // A mode byte from foreign data outside 0..3 takes the defaults of mode 0.
  const int mode = p.InpEqMode(ch) <= 3 ? p.InpEqMode(ch) : 0;
  // All 31 slots get defaults even where the model or mode uses fewer, so no old values remain
  // beyond the range in use.
  for (int b = 0; b < 31; ++b) {
    // The tables hold 31 entries per mode, one mode after another: mode 2, band 5 is entry 67. The
    // highest index is 3 * 31 + 30 = 123.
    const std::size_t k = std::size_t(mode * 31 + b);
    p.InpPeqType(ch, b) = 0;
    p.InpPeqFreqHigh(ch, b) = std::uint8_t(hi[k]);
    p.InpPeqFreqLow(ch, b) = std::uint8_t(lo[k]);
    p.InpPeqQ(ch, b) = std::uint8_t(q[k]);
    p.InpPeqGain(ch, b) = 30;
  }
  SetFlatFir(slot, ch);
}

// Writes to the mode controls without asking whether the channel is shown, so it suits the channel
// on screen. Bands and linked channels stay as they are; LinkLoadEqMode deals with the partners.
void LoadEqMode(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsInput(ch)) return;
  const std::uint8_t mode = Prg(slot).InpEqMode(ch);
  View().SetStatus(Ctl::UCComboEqMode, 0, 0, Entry(EqInputModeTexts, mode));
  View().SetStatus(Ctl::UCComboEqMode, 1, 0, Entry(EqInputModeTexts, mode));
  Send(slot, CmdSetEqMode, 0, std::uint8_t(ch), mode);
}

void LinkLoadEqMode(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsInput(ch)) return;
  ProgramRecord& p = Prg(slot);
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    // The mode has to be stored before ResetInpEqBands runs, because that routine picks its
    // defaults by the mode it finds in the record. The partner's own bands are lost to those
    // defaults.
    p.InpEqMode(i) = p.InpEqMode(ch);
    Send(slot, CmdSetEqMode, 0, std::uint8_t(i), p.InpEqMode(i));
    ResetInpEqBands(slot, i);
    for (int b = 0; b < InpBandsComputed(ModelOf(slot)); ++b) CalcBandResponse(slot, i, std::int16_t(b));
    RefreshChannelResponse(slot, i);
    View().ApplyLatencyLink(slot);
    SetEdited(slot, i);
  }
}

void AutoUpdateEqMode(std::int16_t slot, std::int16_t ch) {
  if (!EditorShowsSlot(slot) || !IsInput(ch)) return;
  ProgramRecord& p = Prg(slot);
  // With equal modes nothing is taken here; differences in section bits or bands alone are left to
  // AutoUpdateInpEqByp and AutoUpdateInpPeq.
  if (p.InpEqMode(ch) == ReadBackProgram.InpEqMode(ch)) return;
  p.InpEqMode(ch) = ReadBackProgram.InpEqMode(ch);
  SetEdited(slot, ch);
  // The device reset the input for its new mode: its section bits and the bands of the
  // mode are what it now runs.
  PutBit(p.InpEqBypass(), ch, BitOf(ReadBackProgram.InpEqBypass(), ch));
  PutBit(p.InpEqBypass(), ch + 4, BitOf(ReadBackProgram.InpEqBypass(), ch + 4));
  const int mode = p.InpEqMode(ch);
  const int taken = InpBandsInUse(ModelOf(slot), mode);
  for (int b = 0; b < taken; ++b) CopyBandFrom(p, ReadBackProgram, kInpBand, ch, ch, b);
  // More bands may be recalculated than were taken: type 2 in mode 3 takes 13 from the device but
  // computes 27, the other 14 from values the record already held.
  const int computed = InpBandsComputed(ModelOf(slot));
  const bool shown = IsShown(slot, ch);
  if (shown) {
    View().SetStatus(Ctl::UCComboEqMode, 0, 0, Entry(EqInputModeTexts, mode));
    View().SetStatus(Ctl::UCComboEqMode, 1, 0, Entry(EqInputModeTexts, mode));
    View().ArrangeEqPanel(slot, ch);
  }
  for (int b = 0; b < computed; ++b) {
    // LoadInpPeq fills the controls and also sends the band, hence the test for the shown channel.
    if (shown) LoadInpPeq(slot, ch, std::int16_t(b));
    CalcBandResponse(slot, ch, std::int16_t(b));
  }
  if (shown) {
    LoadInpEqByp(slot, ch, 0);
    if (mode & 1) LoadInpEqByp(slot, ch, 1);
    RefreshPlotCursors(slot, ch);
  }
  RefreshChannelResponse(slot, ch);
}

// The record must already hold the band. The response is not recalculated here, so callers do that
// themselves.
void LoadInpPeq(std::int16_t slot, std::int16_t ch, std::int16_t b) {
  if (!IsSlot(slot) || !IsInput(ch) || b < 0 || b > 30) return;
  ShowInpPeqBand(slot, ch, b);
  View().SetPosCursor(slot, b);
  SendInpBand(slot, ch, b);
}

void LinkLoadInpPeq(std::int16_t slot, std::int16_t ch, std::int16_t b) {
  if (!IsSlot(slot) || !IsInput(ch) || b < 0 || b > 30) return;
  ProgramRecord& p = Prg(slot);
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    // A partner in another EQ mode keeps its own band.
    if (p.InpEqMode(i) != p.InpEqMode(ch)) continue;
    // Copied first, since SendInpBand reads the partner's values back from the record.
    CopyBandFrom(p, p, kInpBand, i, ch, b);
    CalcBandResponse(slot, i, b);
    SendInpBand(slot, i, b);
    RefreshChannelResponse(slot, i);
    SetEdited(slot, i);
  }
}

void AutoUpdateInpPeq(std::int16_t slot, std::int16_t ch, std::int16_t b) {
  if (!EditorShowsSlot(slot) || !IsInput(ch) || b < 0 || b > 30) return;
  ProgramRecord& p = Prg(slot);
  // An unchanged band ends here, so repeated read-backs neither mark the channel edited nor cost a
  // recalculation.
  if (SameBand(p, ReadBackProgram, kInpBand, ch, b)) return;
  CopyBandFrom(p, ReadBackProgram, kInpBand, ch, ch, b);
  SetEdited(slot, ch);
  CalcBandResponse(slot, ch, b);
  if (IsShown(slot, ch)) LoadInpPeq(slot, ch, b);
  RefreshChannelResponse(slot, ch);
}

void LoadInpEqByp(std::int16_t slot, std::int16_t ch, std::int16_t section) {
  if (!IsSlot(slot) || !IsInput(ch)) return;
  const int bitNo = InpSectionBit(Prg(slot).InpEqMode(ch), ch, section);
  if (bitNo < 0) return;
  const int bit = BitOf(Prg(slot).InpEqBypass(), bitNo);
  // The device is given the mask bit, not the channel: section 0 of input 1 in an odd mode goes
  // out as bit 5.
  Send(slot, CmdSetBypass, 0, std::uint8_t(bitNo), std::uint8_t(bit));
  // Each section has two buttons, at section and section + 2, which must show the same state.
  ShowBypass(Ctl::UCBtnInpEqByp, section, bit);
  ShowBypass(Ctl::UCBtnInpEqByp, section + 2, bit);
}

void LinkLoadInpEqByp(std::int16_t slot, std::int16_t ch, std::int16_t section) {
  if (!IsSlot(slot) || !IsInput(ch)) return;
  ProgramRecord& p = Prg(slot);
  const int bitNo = InpSectionBit(p.InpEqMode(ch), ch, section);
  if (bitNo < 0) return;
  const int bit = BitOf(p.InpEqBypass(), bitNo);
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    if (p.InpEqMode(i) != p.InpEqMode(ch)) continue;
    // Swaps the channel part of the bit number and keeps the offset of 4, if any: bit 5 of input 1
    // becomes 5 - 1 + 3 = 7 for partner 3.
    const int target = bitNo - ch + i;  // bit i or i + 4
    PutBit(p.InpEqBypass(), target, bit);
    Send(slot, CmdSetBypass, 0, std::uint8_t(target), std::uint8_t(bit));
    RefreshChannelResponse(slot, i);
    SetEdited(slot, i);
  }
}

void AutoUpdateInpEqByp(std::int16_t slot, std::int16_t ch, std::int16_t section) {
  if (!EditorShowsSlot(slot) || !IsInput(ch)) return;
  ProgramRecord& p = Prg(slot);
  // The section is located by the mode in the record, so a mode changed on the device must be
  // taken over by AutoUpdateEqMode first. Otherwise the wrong bit could be compared.
  const int bitNo = InpSectionBit(p.InpEqMode(ch), ch, section);
  if (bitNo < 0) return;
  const int bit = BitOf(ReadBackProgram.InpEqBypass(), bitNo);
  if (BitOf(p.InpEqBypass(), bitNo) == bit) return;
  PutBit(p.InpEqBypass(), bitNo, bit);
  SetEdited(slot, ch);
  // Buttons are set directly instead of through LoadInpEqByp, which would send the bit back to the
  // device it came from.
  if (IsShown(slot, ch)) {
    ShowBypass(Ctl::UCBtnInpEqByp, section, bit);
    ShowBypass(Ctl::UCBtnInpEqByp, section + 2, bit);
  }
  RefreshChannelResponse(slot, ch);
}

// --- output PEQ ---

void LoadOutPeq(std::int16_t slot, std::int16_t ch, std::int16_t b) {
  if (!IsSlot(slot) || !IsOutput(ch) || b < 0 || b > 7) return;
  ShowOutPeqBand(slot, ch, b);
  // Output bands use cursors 31 to 38, after the 31 input bands.
  View().SetPosCursor(slot, std::int16_t(b + 31));
  SendOutBand(slot, ch - 4, b);
}

void LinkLoadOutPeq(std::int16_t slot, std::int16_t ch, std::int16_t b) {
  if (!IsSlot(slot) || !IsOutput(ch) || b < 0 || b > 7) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    // Compares classes, not exact modes: a partner in mode 0 follows an output in mode 2, but one
    // in mode 3 does not.
    if (!SameOutClass(p.OutXoverMode(o), p.OutXoverMode(i - 4))) continue;
    CopyBandFrom(p, p, kOutBand, i - 4, o, b);
    CalcBandResponse(slot, i, b);
    SendOutBand(slot, i - 4, b);
    RefreshChannelResponse(slot, i);
    MarkOutPresetChanged(slot, i);
    SetEdited(slot, i);
  }
}

void AutoUpdateOutPeq(std::int16_t slot, std::int16_t ch, std::int16_t b) {
  if (!EditorShowsSlot(slot) || !IsOutput(ch) || b < 0 || b > 7) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  // Compared and copied by the output index, whereas the marking, response and display calls below
  // take the channel number.
  if (SameBand(p, ReadBackProgram, kOutBand, o, b)) return;
  CopyBandFrom(p, ReadBackProgram, kOutBand, o, o, b);
  MarkOutPresetChanged(slot, ch);
  SetEdited(slot, ch);
  CalcBandResponse(slot, ch, b);
  if (IsShown(slot, ch)) LoadOutPeq(slot, ch, b);
  RefreshChannelResponse(slot, ch);
}

void LoadOutEqByp(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  const int o = ch - 4;
  const int bit = BitOf(Prg(slot).OutEqBypass(), o);
  Send(slot, CmdSetBypass, 1, std::uint8_t(o), std::uint8_t(bit));
  ShowBypass(Ctl::UCBtnOutEqByp, 0, bit);
}

// The mode plays no part here, unlike in LinkLoadOutPeq: an output has one bypass bit in any mode,
// so all partners follow.
void LinkLoadOutEqByp(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  ProgramRecord& p = Prg(slot);
  const int bit = BitOf(p.OutEqBypass(), ch - 4);
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    PutBit(p.OutEqBypass(), i - 4, bit);
    Send(slot, CmdSetBypass, 1, std::uint8_t(i - 4), std::uint8_t(bit));
    RefreshChannelResponse(slot, i);
    MarkOutPresetChanged(slot, i);
    SetEdited(slot, i);
  }
}

void AutoUpdateOutEqByp(std::int16_t slot, std::int16_t ch) {
  if (!EditorShowsSlot(slot) || !IsOutput(ch)) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  const int bit = BitOf(ReadBackProgram.OutEqBypass(), o);
  // Returns before any mark is set, so reading back an equal bit does not count as an edit.
  if (BitOf(p.OutEqBypass(), o) == bit) return;
  PutBit(p.OutEqBypass(), o, bit);
  MarkOutPresetChanged(slot, ch);
  SetEdited(slot, ch);
  if (IsShown(slot, ch)) ShowBypass(Ctl::UCBtnOutEqByp, 0, bit);
  RefreshChannelResponse(slot, ch);
}

// --- FIR bypass and plot handles ---

void LoadFirByp(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  const ProgramRecord& p = Prg(slot);
  EditorView& v = View();
  // Inputs show their state on two buttons and two latency labels, outputs on one button with
  // their own labels. The latency text depends on the bypass bit, so it is rebuilt with it.
  if (ch < 4) {
    const int bit = BitOf(p.InpFirBypass(), ch);
    ShowBypass(Ctl::UCBtnFirByp, 0, bit);
    ShowBypass(Ctl::UCBtnFirByp, 2, bit);
    Send(slot, CmdSetFirBypass, 0, std::uint8_t(ch), std::uint8_t(bit));
    const QString t = LatencyText(p.InpFirLatencyHigh(ch), p.InpFirLatencyLow(ch), bit);
    v.SetText(Ctl::LabelinpFIrInfoIn, 1, t);
    v.SetText(Ctl::LabelinpFIrInfoIn, 4, t);
  } else {
    const int o = ch - 4;
    const int bit = BitOf(p.OutFirBypass(), o);
    ShowBypass(Ctl::UCBtnFirByp, 1, bit);
    Send(slot, CmdSetFirBypass, 1, std::uint8_t(o), std::uint8_t(bit));
    const QString t = LatencyText(p.OutFirLatencyHigh(o), p.OutFirLatencyLow(o), bit);
    v.SetText(Ctl::LabelInfoFir, 7, t);
    v.SetText(Ctl::LabelLatencyFir, 1, QStringLiteral("Latency = ") + t + QStringLiteral(" ms"));
  }
  v.ApplyLatencyLink(slot);
}

void RefreshPlotCursors(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  // CursorFlags is indexed by the full channel number, without the ch - 4 used for output fields.
  View().SetLabelCursor(Fir(slot).CursorFlags[std::size_t(ch)]);
  RefreshAllPosCursor(slot, ch);
}

void RefreshAllPosCursor(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  View().SetAllPosCursor(slot, ch);
}

}  // namespace blocks
