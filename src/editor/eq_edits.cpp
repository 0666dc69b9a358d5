/*
 * Turns mode picks, button clicks, typed values and plot drags into changes of the slot's program
 * record, then carries each change on to the block loads, the linked channels and the response
 * curves. Most edits start from the channel shown in the slot, write the record bytes first and
 * only then call a run such as ApplyInpPeqBand or LoadHPLP, which reads those bytes back. Inputs
 * and outputs keep separate bytes, and an output channel is turned into its record index by
 * subtracting 4. The typed-value helpers only convert; a separate setter stores the result.
 */
#include "editor/eq_edits.h"

#include <algorithm>
#include <cmath>

#include "blocks/common.h"
#include "blocks/eq_blocks.h"
#include "blocks/fir_blocks.h"
#include "blocks/peq_strip.h"
#include "blocks/routing.h"
#include "blocks/state.h"
#include "blocks/view.h"
#include "blocks/xover.h"
#include "devices/state.h"
#include "editor/channel_edits.h"
#include "editor/editor_parts.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/xover_response.h"
#include "fir/xal.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "link/transport/commands.h"
#include "link/transport/transport.h"
#include "link/state.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "tables/nearest.h"
#include "ui/common/numbers.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor {

using blocks::Ctl;
using blocks::IsInput;
using blocks::IsOutput;
using blocks::IsSlot;

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }
std::int16_t ModelOf(std::int16_t slot) { return DeviceTable[std::size_t(slot)].ModelType; }

// The box defaults to No and only an explicit Yes returns true, so any other answer leaves the
// settings untouched.
bool Ask(const char* textKey, const char* titleKey) {
  return gui::MsgBox(GetLangText(S(textKey)), GetLangText(S(titleKey)), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) ==
         gui::Answer::Yes;
}

void ResetCursorBig() { blocks::View().ResetCursorBig(); }

// The five bytes of one band of the shown channel's side.
struct BandBytes {
  // Pointers straight into the program record, so a write through them is the edit itself. The
  // frequency is split as hi * 256 + lo. The gain byte holds a code in its low seven bits, where
  // 30 is 0 dB, and the bypass flag in bit 0x80.
  std::uint8_t *type, *hi, *lo, *q, *gain;
};
// Checks nothing itself: callers must have validated slot, channel and band, for instance through
// BandShown, because a channel that is not an input is taken as an output and indexed with ch - 4.
BandBytes BandOf(std::int16_t slot, int ch, int band) {
  ProgramRecord& r = P(slot);
  if (IsInput(ch))
    return {&r.InpPeqType(ch, band), &r.InpPeqFreqHigh(ch, band), &r.InpPeqFreqLow(ch, band), &r.InpPeqQ(ch, band),
            &r.InpPeqGain(ch, band)};
  const int o = ch - 4;
  return {&r.OutPeqType(o, band), &r.OutPeqFreqHigh(o, band), &r.OutPeqFreqLow(o, band), &r.OutPeqQ(o, band),
          &r.OutPeqGain(o, band)};
}

void ApplyBand(std::int16_t slot, int ch, int band) {
  if (IsInput(ch))
    ApplyInpPeqBand(slot, S16(ch), S16(band));
  else
    ApplyOutPeqBand(slot, S16(ch), S16(band));
}

}  // namespace

// --- EQ mode and EQ buttons ------------------------------------------------------------

void EqModeSelectedItem(std::int16_t slot, int index) {
  const int ch = ShownInput(slot);
  if (ch < 0 || index < 0 || index > 3) return;
  ProgramRecord& r = P(slot);
  // Picking the mode already in force ends here, before the question, so the bands are not reset
  // for nothing.
  if (r.InpEqMode(ch) == index) return;
  const QString text = GetLangText(S("StrAllEQfilterswillbereset")) + S(",\r\n") + GetLangText(S("Strdoyouwanttocontinue"));
  if (gui::MsgBox(text, GetLangText(S("StrCHANGEEQMODE")), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) !=
      gui::Answer::Yes)
    return;
  ResetCursorBig();
  const auto c = S16(ch);
  r.InpEqMode(ch) = std::uint8_t(index);
  blocks::View().SetStatus(Ctl::UCComboEqMode, 0, 0, blocks::Entry(EqInputModeTexts, index));
  blocks::View().SetStatus(Ctl::UCComboEqMode, 1, 0, blocks::Entry(EqInputModeTexts, index));
  blocks::ResetInpEqBands(slot, c);
  ShowFirName(slot, c);
  blocks::View().ArrangeEqPanel(slot, c);
  blocks::LoadEqMode(slot, c);
  // The mode command alone goes out: the device resets the bands itself.
  const std::int16_t held = SuppressSend;
  // From here the loads run with sending held back, while LoadEqMode above ran before the hold.
  // Moving that call below this line would hold back the one command the device needs.
  SuppressSend = -1;
  const int n = blocks::InpBandsComputed(ModelOf(slot));
  for (int b = 0; b < n; ++b) {
    blocks::LoadInpPeq(slot, c, S16(b));
    CalcBandResponse(slot, c, S16(b));
  }
  blocks::LoadInpEqByp(slot, c, 0);
  // Only the odd modes 1 and 3 have a second (TARGET) section, so only they load a second bypass
  // state.
  if (index % 2 == 1) blocks::LoadInpEqByp(slot, c, 1);
  blocks::RefreshPlotCursors(slot, c);
  blocks::LoadFirByp(slot, c);
  // Puts back the value found on entry instead of zero, so a hold already set by a caller stays in
  // force.
  SuppressSend = held;
  blocks::View().RefreshTrakes(slot, c);
  RefreshChannelResponse(slot, c);
  blocks::LinkLoadEqMode(slot, c);
  blocks::View().ApplyLatencyLink(slot);
  blocks::RefreshPlotCursors(slot, c);
  blocks::SetEdited(slot, ch);
}

// Expects the record to hold the new band bytes already; nothing is passed in but the position.
// The band's own curve is recalculated before the channel response is refreshed.
void ApplyInpPeqBand(std::int16_t slot, std::int16_t input, std::int16_t band) {
  if (!IsSlot(slot) || !IsInput(input) || band < 0 || band > 30) return;
  ResetCursorBig();
  blocks::LoadInpPeq(slot, input, band);
  blocks::LinkLoadInpPeq(slot, input, band);
  CalcBandResponse(slot, input, band);
  RefreshChannelResponse(slot, input);
  blocks::SetEdited(slot, input);
}

// Follows the input run but accepts only bands 0..7, and also marks the output preset as changed
// before the load.
void ApplyOutPeqBand(std::int16_t slot, std::int16_t ch, std::int16_t band) {
  if (!IsSlot(slot) || !IsOutput(ch) || band < 0 || band > 7) return;
  ResetCursorBig();
  blocks::MarkOutPresetChanged(slot, ch);
  blocks::LoadOutPeq(slot, ch, band);
  blocks::LinkLoadOutPeq(slot, ch, band);
  CalcBandResponse(slot, ch, band);
  RefreshChannelResponse(slot, ch);
  blocks::SetEdited(slot, ch);
}

// Both results carry gain code 30; 158 is 128 + 30, the same gain with the bypass bit set. A
// bypassed bell at 173 (128 + 45) therefore becomes 30, which also ends its bypass, while type 9
// ends at 158 whatever it held.
std::uint8_t FlatGainByte(int type, std::uint8_t old) {
  if (type >= 0 && type <= 6) return 30;
  if (type >= 7 && type <= 17) return 158;
  return old;
}

// Handles one band and leaves the channel response and the edited mark to the caller, so that a
// flat over many bands does those once, after its loop.
void resetFilter(std::int16_t slot, std::int16_t input, std::int16_t band) {
  if (!IsSlot(slot) || !IsInput(input) || band < 0 || band > 30) return;
  BandBytes b = BandOf(slot, input, band);
  *b.gain = FlatGainByte(*b.type, *b.gain);
  blocks::LoadInpPeq(slot, input, band);
  blocks::LinkLoadInpPeq(slot, input, band);
  CalcBandResponse(slot, input, band);
}

// Output counterpart of resetFilter, again without the channel refresh, which OutEqFlatClick does
// after its loop.
void resetOutFilter(std::int16_t slot, std::int16_t ch, std::int16_t band) {
  if (!IsSlot(slot) || !IsOutput(ch) || band < 0 || band > 7) return;
  BandBytes b = BandOf(slot, ch, band);
  *b.gain = FlatGainByte(*b.type, *b.gain);
  blocks::LoadOutPeq(slot, ch, band);
  blocks::MarkOutPresetChanged(slot, ch);
  blocks::LinkLoadOutPeq(slot, ch, band);
  CalcBandResponse(slot, ch, band);
}

// In the odd modes bands 0..6 belong to TARGET and the PEQ section starts at band 7. In the even
// modes PEQ takes the bands from 0 and TARGET is empty. Mode 1 thus gives 7..n-1 for section 0 and
// 0..6 for section 1, and a mode outside 0..3 gives an empty list.
std::vector<int> InpSectionBands(std::int16_t modelType, int mode, int section) {
  std::vector<int> out;
  if (mode < 0 || mode > 3) return out;
  const bool target = mode % 2 == 1;
  if (section == 1 && !target) return out;
  const int n = blocks::InpBandsInUse(modelType, mode);
  const int first = section == 1 ? 0 : (target ? 7 : 0);
  const int end = section == 1 ? 7 : n;
  for (int b = first; b < end; ++b) out.push_back(b);
  return out;
}

bool InpEqFlatClick(std::int16_t slot, int index, const std::function<void(int)>& status) {
  const int ch = ShownInput(slot);
  if (ch < 0 || index < 0 || index > 1) return false;
  ResetCursorBig();
  const int mode = P(slot).InpEqMode(ch);
  const std::vector<int> bands = InpSectionBands(ModelOf(slot), mode, index);
  // An empty section, such as TARGET in mode 0, skips the question and the reset, yet the run
  // still refreshes, marks the slot edited and returns true.
  if (!bands.empty()) {
    if (!Ask("StrAreyuoSure", index == 0 ? "StrPEQFLAT" : "StrTARGETFLAT")) return false;
    if (status) status(1);
    for (int b : bands) resetFilter(slot, S16(ch), S16(b));
  }
  RefreshChannelResponse(slot, S16(ch));
  if (status) status(0);
  blocks::SetEdited(slot, ch);
  return true;
}

bool OutEqFlatClick(std::int16_t slot, const std::function<void(int)>& status) {
  const int ch = ShownOutput(slot);
  if (ch < 0) return false;
  ResetCursorBig();
  if (!Ask("StrAreyuoSure", "StrEQUALIZERFLAT")) return false;
  if (status) status(1);
  // In output mode 3 only bands 0..3 are flattened; the other modes flatten all eight.
  const int n = P(slot).OutXoverMode(ch - 4) == 3 ? 4 : 8;
  for (int b = 0; b < n; ++b) resetOutFilter(slot, S16(ch), S16(b));
  RefreshChannelResponse(slot, S16(ch));
  if (status) status(0);
  blocks::SetEdited(slot, ch);
  return true;
}

void InpEqBypClick(std::int16_t slot, int index) {
  const int ch = ShownInput(slot);
  if (ch < 0 || index < 0 || index > 3) return;
  ResetCursorBig();
  // Four buttons map onto two sections: 0 and 2 act on PEQ, 1 and 3 on TARGET.
  const int section = index % 2;
  const int bit = blocks::InpSectionBit(P(slot).InpEqMode(ch), ch, section);
  // A negative bit means there is nothing to toggle for this section. The record then stays as it
  // is, but the load and refresh below still run.
  if (bit >= 0) {
    std::uint8_t& m = P(slot).InpEqBypass();
    blocks::PutBit(m, bit, 1 - blocks::BitOf(m, bit));
  }
  blocks::LoadInpEqByp(slot, S16(ch), S16(section));
  blocks::LinkLoadInpEqByp(slot, S16(ch), S16(section));
  RefreshChannelResponse(slot, S16(ch));
  blocks::View().SetAllPosCursor(slot, S16(ch));
  blocks::SetEdited(slot, ch);
}

void OutEqBypClick(std::int16_t slot) {
  const int ch = ShownOutput(slot);
  if (ch < 0) return;
  ResetCursorBig();
  std::uint8_t& m = P(slot).OutEqBypass();
  // One byte holds the bypass bits of the outputs, so only this channel's bit may be flipped:
  // channel 6 uses bit 2.
  blocks::PutBit(m, ch - 4, 1 - blocks::BitOf(m, ch - 4));
  blocks::LoadOutEqByp(slot, S16(ch));
  blocks::MarkOutPresetChanged(slot, ch);
  blocks::LinkLoadOutEqByp(slot, S16(ch));
  RefreshChannelResponse(slot, S16(ch));
  blocks::View().SetAllPosCursor(slot, S16(ch));
  blocks::SetEdited(slot, ch);
}

namespace {

// A band moved on the plot: to the device and the linked channels, marked, redrawn.
void SendPlotBand(std::int16_t slot, int ch, int band) {
  // The caller has already written the band's bytes. Unlike ApplyBand, this run does not reset the
  // big cursor.
  const auto c = S16(ch), bb = S16(band);
  if (IsInput(ch)) {
    blocks::LoadInpPeq(slot, c, bb);
    blocks::SetEdited(slot, ch);
    blocks::LinkLoadInpPeq(slot, c, bb);
  } else {
    blocks::LoadOutPeq(slot, c, bb);
    blocks::SetEdited(slot, ch);
    blocks::LinkLoadOutPeq(slot, c, bb);
  }
  CalcBandResponse(slot, c, bb);
  RefreshChannelResponse(slot, c);
}

}  // namespace

void ReceivePEQFromPlot(std::int16_t slot, int index, int freq, int gain) {
  const int ch = Shown(slot);
  // A handle of the other side's bands (an output handle while an input is shown) is none
  // of this channel's.
  const int band = index < 31 ? index : index - 31;
  // The handle number fixes the side: 0..30 are input bands, 31..38 output bands. Handle 33 gives
  // output band 2 and passes only while an output is shown.
  if (ch < 0 || index < 0 || index > 38 || !BandShown(slot, index < 31 ? 0 : 1, band)) return;
  BandBytes b = BandOf(slot, ch, band);
  // Limited to what two bytes can hold, then split: 1000 Hz becomes hi 3 and lo 232. The gain
  // replaces only the low seven bits, so dragging a bypassed band keeps it bypassed.
  const int hz = std::clamp(freq, 0, 0xFFFF);
  *b.hi = std::uint8_t(hz >> 8);
  *b.lo = std::uint8_t(hz & 0xFF);
  *b.gain = std::uint8_t((*b.gain & 0x80) | (gain & 0x7F));
  SendPlotBand(slot, ch, band);
}

void ReceivePEQFromPlotQ(std::int16_t slot, int index, int q) {
  const int ch = Shown(slot);
  const int band = index < 31 ? index : index - 31;
  // Uses the same handle numbering as ReceivePEQFromPlot. The Q code is limited to 0..100 before
  // it is stored.
  if (ch < 0 || index < 0 || index > 38 || !BandShown(slot, index < 31 ? 0 : 1, band)) return;
  *BandOf(slot, ch, band).q = std::uint8_t(std::clamp(q, 0, 100));
  SendPlotBand(slot, ch, band);
}

// --- FIR -------------------------------------------------------------------------------

void FirBypassClick(std::int16_t slot, int index) {
  const int ch = Shown(slot);
  if (ch < 0) return;
  // The input buttons on an input page, the output button on an output page.
  if ((index == 0 || index == 2) && IsInput(ch)) {
    std::uint8_t& m = P(slot).InpFirBypass();
    blocks::PutBit(m, ch, 1 - blocks::BitOf(m, ch));
  } else if (index == 1 && IsOutput(ch)) {
    std::uint8_t& m = P(slot).OutFirBypass();
    blocks::PutBit(m, ch - 4, 1 - blocks::BitOf(m, ch - 4));
    blocks::MarkOutPresetChanged(slot, ch);
  } else {
    return;
  }
  // Reached only after a bit was flipped, since a button of the other side has returned above. The
  // latency link is applied after the channel has been loaded and linked.
  blocks::LoadFirByp(slot, S16(ch));
  blocks::LinkLoadFirByp(slot, S16(ch));
  RefreshChannelResponse(slot, S16(ch));
  blocks::View().ApplyLatencyLink(slot);
  blocks::SetEdited(slot, ch);
}

int FirIirModeOf(std::int16_t slot, int ch) {
  // An invalid slot or an input channel gives 0, the same answer as an output in any mode other
  // than 3.
  if (!IsSlot(slot) || !IsOutput(ch)) return 0;
  return P(slot).OutXoverMode(ch - 4) == 3 ? 1 : 0;
}

// --- crossover and output mode ---------------------------------------------------------

std::vector<int> SlopeCodesOffered(std::int16_t modelType, int mode) {
  // Mode 0 offers codes 0..12, and model types from 5 up add 15..22, making 21 entries; 13 and 14
  // are not offered. HpLpItemSelected checks picks against this same list, so a code added here
  // becomes selectable as well.
  std::vector<int> out;
  switch (mode) {
    case 0:
      for (int c = 0; c <= 12; ++c) out.push_back(c);
      if (modelType >= 5)
        for (int c = 15; c <= 22; ++c) out.push_back(c);
      break;
    case 1: out = {0, 7, 12, 15}; break;
    case 3:
      for (int c = 0; c <= 8; ++c) out.push_back(c);
      break;
    default: break;
  }
  return out;
}

// Keeps the two sides in the same family, 1..12 or 15..22, by pulling the other side along. Code
// 18 against 5 moves the other to 18, and 5 against 18 moves it to 5. A 0 on either side pairs
// with anything, so 18 against 0 leaves 0.
int NxfPair(int c, int other) {
  if (c >= 15 && c <= 22 && other >= 1 && other <= 12) return c;
  if (c >= 1 && c <= 12 && other > 12) return c;
  return other;
}

// The mode selects which pair of slope bytes is meant, so a pointer obtained before a mode change
// must not be used after it. Callers have to test for null.
std::uint8_t* SlopeByte(std::int16_t slot, int ch, int side) {
  if (!IsSlot(slot) || !IsOutput(ch) || side < 0 || side > 1) return nullptr;
  ProgramRecord& r = P(slot);
  const int o = ch - 4;
  switch (r.OutXoverMode(o)) {
    case 0: return side == 0 ? &r.OutHpSlope(o) : &r.OutLpSlope(o);
    case 1: return side == 0 ? &r.OutHpSlopeXal(o) : &r.OutLpSlopeXal(o);
    case 3: return side == 0 ? &r.OutHpSlopeMixed(o) : &r.OutLpSlopeMixed(o);
    default: return nullptr;
  }
}

void HpLpItemSelected(std::int16_t slot, int kind, int code) {
  if (kind != 5 && kind != 6) return;
  const int ch = ShownOutput(slot);
  if (ch < 0) return;
  // Kind 5 becomes side 0 (high-pass) and kind 6 side 1 (low-pass).
  const int side = kind - 5;
  const int mode = P(slot).OutXoverMode(ch - 4);
  std::uint8_t* mine = SlopeByte(slot, ch, side);
  std::uint8_t* other = SlopeByte(slot, ch, 1 - side);
  if (!mine || !other) return;
  // Only a code the list showed.
  const std::vector<int> offered = SlopeCodesOffered(ModelOf(slot), mode);
  if (std::find(offered.begin(), offered.end(), code) == offered.end()) return;
  if (*mine == code) return;
  *mine = std::uint8_t(code);
  const auto c = S16(ch);
  // Mode 0 loads one side at a time, so the picked side goes first and the paired one follows only
  // if NxfPair changed it.
  if (mode == 0) {
    LoadHPLP(slot, c, S16(side));
    const int paired = NxfPair(code, *other);
    // The paired side goes to the device and the linked outputs as well: the device would
    // otherwise keep a slope the editor no longer shows.
    if (paired != *other) {
      *other = std::uint8_t(paired);
      LoadHPLP(slot, c, S16(1 - side));
    }
  } else if (mode == 1) {
    *other = std::uint8_t(NxfPair(code, *other));
    // One call is enough even if both slope bytes changed, because in mode 1 LoadHPLP loads the
    // crossover of the whole channel, not of one side.
    LoadHPLP(slot, c, S16(side));
  } else {
    LoadHPLP(slot, c, S16(side));
  }
  blocks::WarnOutSumPhase(slot, c);
}

// A high-pass is held to 10..20000 Hz and a low-pass to 20..40000 Hz, or to 20..20000 Hz in mode
// 1. A low-pass typed as 50000 in mode 0 gives 40000, and 1000.5 rounds to the even 1000.
int TypedXoverFrequency(int mode, int side, double hz) {
  if (side == 0) {
    hz = std::clamp(hz, 10.0, 20000.0);
  } else {
    // Every mode keeps the low-pass within what the two frequency bytes carry sensibly.
    hz = std::min(hz, mode == 1 ? 20000.0 : 40000.0);
    hz = std::max(hz, 20.0);
  }
  return int(ui::RoundHalfEven(hz));
}

void StoreXoverFrequency(std::int16_t slot, int side, int hz) {
  const int ch = ShownOutput(slot);
  if (ch < 0 || side < 0 || side > 1) return;
  ProgramRecord& r = P(slot);
  const int o = ch - 4;
  // No limit is applied here; bits above the sixteenth are dropped, so hz should already have gone
  // through TypedXoverFrequency. 40000 is stored as hi 156 and lo 64.
  const auto hi = std::uint8_t((hz >> 8) & 0xFF), lo = std::uint8_t(hz & 0xFF);
  if (side == 0) {
    r.OutHpFreqHigh(o) = hi;
    r.OutHpFreqLow(o) = lo;
  } else {
    r.OutLpFreqHigh(o) = hi;
    r.OutLpFreqLow(o) = lo;
  }
  LoadHPLP(slot, S16(ch), S16(side));
}

void XalLatencyClick(std::int16_t slot) {
  const int ch = ShownOutput(slot);
  if (ch < 0) return;
  std::uint8_t& m = P(slot).OutXalLowLatency();
  blocks::PutBit(m, ch - 4, 1 - blocks::BitOf(m, ch - 4));
  // Side 0 stands for the whole channel in mode 1, where LoadHPLP uses the side only for its range
  // check.
  LoadHPLP(slot, S16(ch), 0);
}

void LoadHPLP(std::int16_t slot, std::int16_t ch, std::int16_t side) {
  if (!IsSlot(slot) || !IsOutput(ch) || side < 0 || side > 1) return;
  ProgramRecord& r = P(slot);
  const int o = ch - 4;
  // The mode decides the route: 0 and 3 handle just the given side, 1 handles both sides together,
  // and any other mode returns without load, link or edited mark.
  const int mode = r.OutXoverMode(o);
  if (mode == 0 || mode == 3) {
    ResetCursorBig();
    blocks::LoadHpLp(slot, ch, side);
    blocks::MarkOutPresetChanged(slot, ch);
    CalcXoverResponse(slot, ch, side);
    blocks::LinkLoadHpLp(slot, ch, side);
  } else if (mode == 1) {
    ResetCursorBig();
    LoadXalCrossover(slot, ch);
    blocks::MarkOutPresetChanged(slot, ch);
    // Read from the record's latency bytes only after LoadXalCrossover has run. High 1 and low 44
    // make 300.
    blocks::View().SetText(Ctl::LabelLatency, 0,
                           blocks::LatencyCaption(r.OutFirLatencyHigh(o) * 256 + r.OutFirLatencyLow(o)));
    blocks::LoadXalHpLp(slot, ch);
    blocks::LinkLoadXalHpLp(slot, ch);
  } else {
    return;
  }
  RefreshChannelResponse(slot, ch);
  blocks::View().ApplyLatencyLink(slot);
  blocks::SetEdited(slot, ch);
}

namespace {
// Mode 2 has no slope bytes and counts as set in every case. The other modes count as set once
// either slope code is non-zero.
bool XoverSet(std::int16_t slot, int ch) {
  const int mode = P(slot).OutXoverMode(ch - 4);
  if (mode == 2) return true;
  const std::uint8_t* hp = SlopeByte(slot, ch, 0);
  const std::uint8_t* lp = SlopeByte(slot, ch, 1);
  return hp && lp && (*hp != 0 || *lp != 0);
}
}  // namespace

bool OutXoverInUse(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return false;
  if (XoverSet(slot, ch)) return true;
  // An output whose link flag is not 1 answers for itself alone. Otherwise every other flagged
  // output counts too: with 5 and 7 linked, a slope on 7 makes this true for 5.
  if (F(slot).LinkFlags[std::size_t(ch)] != 1) return false;
  for (int k = 4; k < 12; ++k)
    if (k != ch && F(slot).LinkFlags[std::size_t(k)] == 1 && XoverSet(slot, k)) return true;
  return false;
}

void OutXoverModeItemSelected(std::int16_t slot, int mode, const std::function<bool()>& ask) {
  const int ch = ShownOutput(slot);
  if (ch < 0 || mode < 0 || mode > 3) return;
  const int o = ch - 4;
  if (P(slot).OutXoverMode(o) == mode) return;
  // The question comes up only if warnings are on and a crossover would be lost. An empty `ask`
  // then counts as No, so a caller without a question cannot change the mode of such an output.
  if (WarningDontAsk == 0 && OutXoverInUse(slot, S16(ch)) && !(ask && ask())) return;
  ResetCursorBig();
  const auto c = S16(ch);
  blocks::ApplyXoverMode(slot, c, S16(mode));
  blocks::MarkOutPresetChanged(slot, ch);
  blocks::View().ApplyLatencyLink(slot);
  // The command carries the zero-based output number, so channel 6 goes out as 2.
  LastLinkResult = SendDeviceCommand(slot, CmdSetEqMode, 1, std::uint8_t(o), std::uint8_t(mode));
  blocks::LinkLoadXoverMode(slot, c);
  blocks::RefreshPlotCursors(slot, c);
  blocks::WarnOutSumPhase(slot, c);
  blocks::SetEdited(slot, ch);
}

// --- PEQ band editors ------------------------------------------------------------------

bool BandShown(std::int16_t slot, int side, int band) {
  // Gate for the band editors below: they call it before BandOf, which does no checks. A side
  // other than 0 or 1 gives false.
  const int ch = Shown(slot);
  if (side == 0) return IsInput(ch) && band >= 0 && band <= 30;
  return side == 1 && IsOutput(ch) && band >= 0 && band <= 7;
}

std::array<bool, 17> PeqTypeItems(std::int16_t slot, int side, int band) {
  std::array<bool, 17> shown{};
  if (!BandShown(slot, side, band)) return shown;
  bool all = true;
  if (side == 0) {
    const int mode = P(slot).InpEqMode(Shown(slot));
    // Only the TARGET bands 0..6 of the odd input modes get the short list; output bands always
    // get the full one.
    all = mode == 0 || mode == 2 || ((mode == 1 || mode == 3) && band >= 7);
  }
  // The full list is 0..16 without 13. The short list is every third type up to 12: 0, 3, 6, 9 and
  // 12.
  for (int i = 0; i < 17; ++i) shown[std::size_t(i)] = i != 13 && (all || i % 3 == 0) && i <= (all ? 16 : 12);
  return shown;
}

// Returns -1 for a band that is not shown, which cannot be mistaken for a stored type byte.
int PeqType(std::int16_t slot, int side, int band) {
  if (!BandShown(slot, side, band)) return -1;
  return *BandOf(slot, Shown(slot), band).type;
}

void PeqTypeSelected(std::int16_t slot, int side, int band, int type) {
  // The range test has to come first, as it protects the array index. A band that is not shown has
  // an all-false list and is refused here too.
  if (type < 0 || type > 16 || !PeqTypeItems(slot, side, band)[std::size_t(type)]) return;
  const int ch = Shown(slot);
  BandBytes b = BandOf(slot, ch, band);
  // Picking the same type again must stop here, or it would wipe the band's gain. A real change
  // sets the code to 30 and keeps the bypass bit: 173 becomes 158.
  if (*b.type == type) return;
  *b.type = std::uint8_t(type);
  *b.gain = std::uint8_t(30 + (*b.gain & 0x80));
  if (side == 0)
    blocks::ShowInpPeqType(slot, S16(ch), S16(band));
  else
    blocks::ShowOutPeqType(slot, S16(ch), S16(band));
  ApplyBand(slot, ch, band);
}

void PeqBypassClick(std::int16_t slot, int side, int band) {
  if (!BandShown(slot, side, band)) return;
  // Flipping only bit 0x80 keeps the gain code for later: 45 becomes 173, and the next click
  // brings 45 back.
  const int ch = Shown(slot);
  *BandOf(slot, ch, band).gain ^= 0x80;
  if (side == 0)
    blocks::ShowInpPeqByp(slot, S16(ch), S16(band));
  else
    blocks::ShowOutPeqByp(slot, S16(ch), S16(band));
  ApplyBand(slot, ch, band);
}

// The travel is divided into 60 steps with the highest gain at the top: PeqHandleTop gives code
// 60, the middle 30 (0 dB) and PeqHandleBottom 0.
int HandleTopToCode(double top) {
  const double lo = PeqHandleTop, hi = PeqHandleBottom;
  top = std::clamp(top, lo, hi);
  // The handle stands on a step's exact top, which the division may give back a hair
  // below the step: without the margin a move by nothing would change the gain.
  const int value = std::min(int(std::floor((top - lo) / (hi - lo) * 60.0 + 1e-6)) + 1, 61);  // 1..61
  return 61 - value;
}

void SetPeqGainCode(std::int16_t slot, int side, int band, int code) {
  if (!BandShown(slot, side, band)) return;
  const int ch = Shown(slot);
  std::uint8_t& g = *BandOf(slot, ch, band).gain;
  // Limits the code and keeps the bypass bit: 72 on a bypassed band is stored as 188, which is 128
  // + 60.
  g = std::uint8_t((g & 0x80) | std::clamp(code, 0, 60));
  // The hidden slider carries the gain for the keys: value = Max - code.
  const Ctl slider = side == 0 ? Ctl::Slider2 : Ctl::SliderOut2;
  blocks::View().SetValue(slider, band, blocks::View().SliderMax(slider, band) - (g & 0x7F), QString());
  if (side == 0)
    blocks::ShowInpPeqGain(slot, S16(ch), S16(band));
  else
    blocks::ShowOutPeqGain(slot, S16(ch), S16(band));
  ApplyBand(slot, ch, band);
}

void PeqSliderFocus(std::int16_t slot, int side, int band, bool got) {
  if (band < 0 || band > (side == 0 ? 30 : 7)) return;
  // The flag follows the focus also when the page has moved to another channel meanwhile.
  std::int16_t& flag = side == 0 ? InpPeqSliderFocus[std::size_t(band)] : OutPeqSliderFocus[std::size_t(band)];
  flag = got ? -1 : 0;
  if (!BandShown(slot, side, band)) return;
  const Ctl handle = side == 0 ? Ctl::ImgEQGain : Ctl::ImgEQOutGain;
  int picture = blocks::kHandleGainFocused;
  if (!got) {
    // On losing focus the picture depends on whether the band's type has a gain at all.
    const int hasGain = blocks::PeqTypeHasGain(PeqType(slot, side, band));
    if (hasGain < 0) return;  // a type outside the list keeps its picture
    picture = hasGain == 1 ? blocks::kHandleGain : blocks::kHandleNoGain;
  }
  if (blocks::View().Picture(handle, band) != picture) blocks::View().SetPicture(handle, band, picture);
}

std::optional<int> TypedPeqGainCode(const QString& text) {
  const auto v = TypedNumber(text);
  if (!v) return std::nullopt;
  // Limits to -15..15 dB before the table search, so 20 is treated as 15. Text that is no number
  // returns nothing, which lets the caller tell a refusal from 0 dB.
  return NearestPeqGainIndex(std::clamp(*v, -15.0, 15.0));
}

std::optional<int> TypedPeqFrequency(const QString& text) {
  const auto v = TypedNumber(text);
  if (!v) return std::nullopt;
  // Drops the fraction instead of rounding as the crossover does: 1000.9 gives 1000. Entries below
  // 20 become 20.
  return int(std::floor(std::clamp(*v, 20.0, 20000.0)));
}

namespace {
// Chooses the scale NearestPeqQIndex searches, so the same typed Q can give different codes for
// different band types.
std::int16_t QSelector(int type) {
  if (type == 0) return 0;
  if (type == 13 || type == 14) return 2;
  if (type == 15 || type == 16) return 3;
  return 1;
}
}  // namespace

std::int16_t PeqQTextToIndex(int type, const QString& text) {
  const auto v = TypedNumber(text);
  // Text that is no number is looked up as 0.0; unlike the gain and frequency conversions, there
  // is no refusal result.
  return NearestPeqQIndex(v ? *v : 0.0, QSelector(type));
}

std::int16_t PeqBwTextToIndex(int type, const QString& text) {
  const auto v = TypedNumber(text);
  // The bandwidth is converted to Q first, so both entry fields end in the same lookup and store
  // the same kind of code.
  return NearestPeqQIndex(OctavesToQ(v ? *v : 0.0), QSelector(type));
}

void SetPeqFrequency(std::int16_t slot, int side, int band, int hz) {
  if (!BandShown(slot, side, band)) return;
  const int ch = Shown(slot);
  BandBytes b = BandOf(slot, ch, band);
  // Narrower than the plot drag, which admits any 16-bit value. The upper limit 20000 is stored as
  // hi 78 and lo 32.
  hz = std::clamp(hz, 20, 20000);
  *b.hi = std::uint8_t(hz >> 8);
  *b.lo = std::uint8_t(hz & 0xFF);
  if (side == 0)
    blocks::ShowInpPeqFreq(slot, S16(ch), S16(band));
  else
    blocks::ShowOutPeqFreq(slot, S16(ch), S16(band));
  ApplyBand(slot, ch, band);
}

// Takes a code on the 0..100 scale, not a Q value; typed text has to pass through PeqQTextToIndex
// or PeqBwTextToIndex first.
void SetPeqQ(std::int16_t slot, int side, int band, int code) {
  if (!BandShown(slot, side, band)) return;
  const int ch = Shown(slot);
  *BandOf(slot, ch, band).q = std::uint8_t(std::clamp(code, 0, 100));
  if (side == 0)
    blocks::ShowInpPeqQ(slot, S16(ch), S16(band));
  else
    blocks::ShowOutPeqQ(slot, S16(ch), S16(band));
  ApplyBand(slot, ch, band);
}

bool PeqQStep(std::int16_t slot, int side, int band, bool up) {
  if (!BandShown(slot, side, band)) return false;
  const int q = *BandOf(slot, Shown(slot), band).q;
  // A stored 180 cannot step up, and stepping down takes it to 100, not 179. From 50 the steps
  // lead to 51 or 49.
  if (up ? q >= 100 : q == 0) return false;
  // A code beyond the scale (from the device) steps down onto it.
  SetPeqQ(slot, side, band, up ? q + 1 : std::min(q - 1, 100));
  return true;
}

// Only displays: nothing is written, sent or marked, so the refused text is simply replaced by the
// record's values.
void ShowPeqBand(std::int16_t slot, int side, int band) {
  if (!BandShown(slot, side, band)) return;
  const int ch = Shown(slot);
  if (side == 0)
    blocks::ShowInpPeqBand(slot, S16(ch), S16(band));
  else
    blocks::ShowOutPeqBand(slot, S16(ch), S16(band));
}

}  // namespace editor
