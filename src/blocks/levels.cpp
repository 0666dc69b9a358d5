/*
 * Handles mute, polarity and gain of the channels, all kept in the slot's program image. A Load
 * function reads the stored value, shows it and sends it, so callers change the image first.
 * LinkLoad copies the value to the linked partners and runs Load for each of them. AutoUpdate
 * compares the image with ReadBackProgram and does nothing further when they agree. Mute and
 * polarity share the bit helpers, while gain moves a high and a low byte together.
 */
#include "blocks/levels.h"

#include "blocks/common.h"
#include "blocks/state.h"
#include "devices/device_slots.h"
#include "devices/groups.h"
#include "filters/channel_sum.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

// The mask byte and bit of a channel in a two-sided bit block.
struct BitRef {
  // A reference into the program record, so PutBit through it changes the image itself; the record
  // must outlive the BitRef.
  std::uint8_t& byte;
  int bit;
};
BitRef MuteBit(ProgramRecord& p, int ch) {
  return ch < 4 ? BitRef{p.InpMuteMask(), ch} : BitRef{p.OutMuteMask(), ch - 4};
}
BitRef PolarityBit(ProgramRecord& p, int ch) {
  return ch < 4 ? BitRef{p.InpPolarityMask(), ch} : BitRef{p.OutPolarityMask(), ch - 4};
}
std::uint8_t& GainHigh(ProgramRecord& p, int ch) { return ch < 4 ? p.InpGainHigh(ch) : p.OutGainHigh(ch - 4); }
std::uint8_t& GainLow(ProgramRecord& p, int ch) { return ch < 4 ? p.InpGainLow(ch) : p.OutGainLow(ch - 4); }

// Copies the channel's bit to every linked channel of its side and loads each.
template <class Ref, class Load>
void LinkBit(std::int16_t slot, int ch, Ref ref, Load load) {
  ProgramRecord& p = Prg(slot);
  // The source bit is read once before the loop, and `ref` selects the mask, so the same code
  // serves mute and polarity.
  const int v = BitOf(ref(p, ch).byte, ref(p, ch).bit);
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    BitRef r = ref(p, i);
    // The bit must be in the image before `load` runs, because that function takes its value from
    // there.
    PutBit(r.byte, r.bit, v);
    load(slot, i);
    MarkOutPresetChanged(slot, i);
  }
}

// Takes the channel's bit over from ReadBackProgram; true when it differed.
template <class Ref>
bool TakeBit(std::int16_t slot, int ch, Ref ref) {
  BitRef mine = ref(Prg(slot), ch), theirs = ref(ReadBackProgram, ch);
  const int v = BitOf(theirs.byte, theirs.bit);
  // Reporting false without touching anything keeps an unchanged channel from marking its preset
  // as changed.
  if (BitOf(mine.byte, mine.bit) == v) return false;
  PutBit(mine.byte, mine.bit, v);
  MarkOutPresetChanged(slot, ch);
  return true;
}

}  // namespace

// --- mute ---

void LoadMute(std::int16_t slot, std::int16_t ch) {
  // The channel is resolved before use, and a negative result ends the call with nothing shown or
  // sent.
  const std::int16_t c = ResolveChannel(slot, ch, true);
  if (c < 0) return;
  BitRef r = MuteBit(Prg(slot), c);
  const int bit = BitOf(r.byte, r.bit);
  ShowMuteState(slot, c, std::int16_t(bit));
  Send(slot, CmdSetMute, SideOf(c), WithinSide(c), std::uint8_t(bit));
}

void ShowEditorMuteState(std::int16_t slot, std::int16_t ch, std::int16_t bit) {
  if (!SlotInUse(slot) || !IsChannel(ch)) return;
  // EditorOpen is -1 while the editor is open. The group refresh further down stands outside this
  // test, so it also runs with the editor closed.
  if (DeviceTable[std::size_t(slot)].EditorOpen == -1) {
    if (ch < 4) View().SetStatus(Ctl::UCBlockInp, ch, bit, QStringLiteral("M"));
    else View().SetStatus(Ctl::UCBlockOut, ch - 4, bit, QStringLiteral("M"));
    View().SetStatus(Ctl::UCBtnMute, ch, bit, MuteText);
    // Mute button 12 belongs to the page and follows whichever channel is shown, in addition to
    // that channel's own button.
    if (IsShown(slot, ch)) View().SetStatus(Ctl::UCBtnMute, 12, bit, MuteText);
  }
  // Only inputs are looked up as group members, and nothing is refreshed while GroupMuteRefreshing
  // is set.
  if (GroupMuteRefreshing == 0 && ch < 4 && RefreshGroupMute)
    for (int g = 0; g < kGroupCount; ++g)
      if (IsGroupMember(g, slot, ch)) RefreshGroupMute(g);
}

void LinkLoadMuteInputs(std::int16_t slot, std::int16_t input) {
  if (IsInput(input)) LinkBit(slot, input, MuteBit, LoadMute);
}
void LinkLoadMuteOutputs(std::int16_t slot, std::int16_t ch) {
  if (IsOutput(ch)) LinkBit(slot, ch, MuteBit, LoadMute);
}
void LinkLoadMute(std::int16_t slot, std::int16_t ch) {
  const std::int16_t c = ResolveChannel(slot, ch, true);
  if (c < 0) return;
  if (c < 4) LinkLoadMuteInputs(slot, c);
  else LinkLoadMuteOutputs(slot, c);
}

void AutoUpdateMute(std::int16_t slot, std::int16_t ch) {
  // The tile shows mutes while the editor is closed: InUse is enough.
  if (!SlotInUse(slot) || !IsChannel(ch)) return;
  if (!TakeBit(slot, ch, MuteBit)) return;
  BitRef r = MuteBit(Prg(slot), ch);
  // The new state is displayed but not sent from here, as it came from the device.
  ShowMuteState(slot, ch, std::int16_t(BitOf(r.byte, r.bit)));
}

// --- polarity ---

void LoadPolarity(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  BitRef r = PolarityBit(Prg(slot), ch);
  const int bit = BitOf(r.byte, r.bit);
  Send(slot, CmdSetPolarity, SideOf(ch), WithinSide(ch), std::uint8_t(bit));
  if (IsShown(slot, ch)) View().SetStatus(Ctl::UCBtnPolarity, 0, bit, GetLangText(QStringLiteral("StrINV")));
}

void LinkLoadPolarityInputs(std::int16_t slot, std::int16_t input) {
  if (IsSlot(slot) && IsInput(input)) LinkBit(slot, input, PolarityBit, LoadPolarity);
}
void LinkLoadPolarityOutputs(std::int16_t slot, std::int16_t ch) {
  if (IsSlot(slot) && IsOutput(ch)) LinkBit(slot, ch, PolarityBit, LoadPolarity);
}
void LinkLoadPolarity(std::int16_t slot, std::int16_t ch) {
  if (IsInput(ch)) LinkLoadPolarityInputs(slot, ch);
  else if (IsOutput(ch)) LinkLoadPolarityOutputs(slot, ch);
}

void AutoUpdatePolarity(std::int16_t slot, std::int16_t ch) {
  if (!EditorShowsSlot(slot) || !IsChannel(ch)) return;
  if (!TakeBit(slot, ch, PolarityBit)) return;
  if (IsShown(slot, ch)) {
    // For the channel on the page, LoadPolarity redraws the button and also sends the bit. For a
    // channel not shown, only the image and the preset mark change.
    LoadPolarity(slot, ch);
    RefreshChannelResponse(slot, ch);
  }
}

// --- gain ---

QString GainText(int word) { return NumberText((word - 420) / 10.0 - 18); }

QString GroupGainText(int word) {
  // Words below 420 count as -18 dB, so a word of 0 does not read as -60. A word of 630 gives +3
  // dB, and 600 gives exactly 0 and an empty caption.
  const double t = std::max(0, word - 420) / 10.0 - 18;
  if (t == 0) return {};
  return (t > 0 ? QStringLiteral("+") : QString()) + NumberText(t) + QStringLiteral("dB");
}

void LoadGain(std::int16_t slot, std::int16_t ch) {
  const std::int16_t c = ResolveChannel(slot, ch, true);
  if (c < 0) return;
  ProgramRecord& p = Prg(slot);
  const std::uint8_t hi = GainHigh(p, c), lo = GainLow(p, c);
  // A word from a device or file outside -18..+12 dB shows at the fader's end.
  const int v = Clamped(hi * 256 + lo - 420, 0, 300);
  const QString text = GainText(v + 420);
  // A call with 12 sets the page's fader as well as the resolved channel's own; a call with a
  // channel number leaves fader 12 alone.
  if (ch == 12) View().SetValue(Ctl::UCSliderGain, 12, v, text);
  View().SetValue(Ctl::UCSliderGain, c, v, text);
  Send(slot, CmdSetGain, SideOf(c), WithinSide(c), hi, lo);
}

void ShowGroupGain(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  // Group gain exists for inputs only, so an output page hides the page's caption instead of
  // leaving an input's text there.
  if (ch >= 4) {
    View().SetVisible(Ctl::LabelGainGroup, 12, false);
    return;
  }
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  const QString caption = GroupGainText(h.HdrGroupGainHigh(ch) * 256 + h.HdrGroupGainLow(ch));
  View().SetText(Ctl::LabelGainGroup, ch, caption);
  if (IsShown(slot, ch)) {
    View().SetVisible(Ctl::LabelGainGroup, 12, true);
    View().SetText(Ctl::LabelGainGroup, 12, caption);
  }
}

namespace {
void LinkGain(std::int16_t slot, int ch) {
  ProgramRecord& p = Prg(slot);
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    // Both bytes are copied before LoadGain, which reads them back from the image to show and send
    // them.
    GainHigh(p, i) = GainHigh(p, ch);
    GainLow(p, i) = GainLow(p, ch);
    LoadGain(slot, i);
    MarkOutPresetChanged(slot, i);
  }
}
}  // namespace

void LinkLoadGainInputs(std::int16_t slot, std::int16_t input) {
  if (IsSlot(slot) && IsInput(input)) LinkGain(slot, input);
}
void LinkLoadGainOutputs(std::int16_t slot, std::int16_t ch) {
  if (IsSlot(slot) && IsOutput(ch)) LinkGain(slot, ch);
}
void LinkLoadGain(std::int16_t slot, std::int16_t ch) {
  const std::int16_t c = ResolveChannel(slot, ch, true);
  if (c < 0) return;
  if (c < 4) LinkLoadGainInputs(slot, c);
  else LinkLoadGainOutputs(slot, c);
}

void AutoUpdateGain(std::int16_t slot, std::int16_t ch) {
  if (!EditorShowsSlot(slot) || !IsChannel(ch)) return;
  ProgramRecord& p = Prg(slot);
  // Both bytes must match to count as unchanged, since a small gain step may alter the low byte
  // alone.
  if (GainHigh(p, ch) == GainHigh(ReadBackProgram, ch) && GainLow(p, ch) == GainLow(ReadBackProgram, ch))
    return;
  GainHigh(p, ch) = GainHigh(ReadBackProgram, ch);
  GainLow(p, ch) = GainLow(ReadBackProgram, ch);
  MarkOutPresetChanged(slot, ch);
  LoadGain(slot, ch);
  if (IsShown(slot, ch)) {
    // The first call left fader 12 as it was, so the shown channel needs this second one; each of
    // the two calls also sends the gain.
    LoadGain(slot, 12);
    RefreshChannelResponse(slot, ch);
  }
}

}  // namespace blocks
