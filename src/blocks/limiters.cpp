/*
 * Shows, sends, links and takes over the limiter, hard limiter and delay bytes kept in a slot's
 * program record. Each Load routine puts stored bytes on the editor controls and then sends them.
 * Each LinkLoad routine gives LinkFieldsAndSend a field list and the matching send helper, while
 * each AutoUpdate routine goes on only when TakeFields returns true, and reloads the controls only
 * if the channel is in view. Output fields count from 0, so output channel 4 is index 0.
 */
#include "blocks/limiters.h"

#include <cmath>

#include "blocks/common.h"
#include "blocks/dynamics.h"
#include "blocks/state.h"
#include "link/transport/commands.h"
#include "tables/value_tables.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

// Linking and take-over share these lists, so a field added to one is both copied to linked
// channels and taken over from the device.
constexpr const ProgramFieldInfo* kLim[] = {&prg::OutLimRelease, &prg::OutLimThreshold, &prg::OutLimAttack};
constexpr const ProgramFieldInfo* kHLim[] = {&prg::OutHardLimTime, &prg::OutHardLimThreshold};
constexpr const ProgramFieldInfo* kInpDly[] = {&prg::InpDelayLow, &prg::InpDelayHigh, &prg::InpDelayFine};
constexpr const ProgramFieldInfo* kOutDly[] = {&prg::OutDelayLow, &prg::OutDelayHigh, &prg::OutDelayFine};

// Sends the stored bytes unclamped; the release byte still carries the bypass flag in bit 7.
void SendLim(std::int16_t slot, int ch) {
  const ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  Send(slot, CmdSetLimiter, std::uint8_t(o), p.OutLimAttack(o), p.OutLimRelease(o), p.OutLimThreshold(o));
}

void SendHLim(std::int16_t slot, int ch) {
  const ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  Send(slot, CmdSetHardLimiter, std::uint8_t(o), HLimThresholdSent(slot, p.OutHardLimThreshold(o)),
       p.OutHardLimTime(o));
}

// The members refer to the record itself, so assigning to them changes the image, which
// AutoUpdateDly relies on. Delay must list them in this order: high, low, fine.
struct DelayBytes {
  std::uint8_t& high;
  std::uint8_t& low;
  std::uint8_t& fine;
};
DelayBytes Delay(ProgramRecord& p, int ch) {
  if (ch < 4) return {p.InpDelayHigh(ch), p.InpDelayLow(ch), p.InpDelayFine(ch)};
  return {p.OutDelayHigh(ch - 4), p.OutDelayLow(ch - 4), p.OutDelayFine(ch - 4)};
}

void SendDly(std::int16_t slot, int ch) {
  DelayBytes d = Delay(Prg(slot), ch);
  Send(slot, CmdSetDelay, SideOf(ch), WithinSide(ch), d.high, d.low, d.fine);
}

}  // namespace

// --- limiter ---

void LoadLim(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  const ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  ShowOnOff(Ctl::UCBtnLimByp, 0, BitOf(p.OutLimRelease(o), 7));
  // Clamping affects only the display; SendLim reads the record again. The slider starts at 0 for
  // byte 50, so byte 200 is position 150, while the text gets the unshifted value.
  const int t = Clamped(p.OutLimThreshold(o), 50, 200);
  View().SetValue(Ctl::UCSliderLim, 0, t - 50, ThresholdText(t));
  // Bit 7 is masked off before the index is used. Byte 0x8A is bypass on with index 10, shown at
  // position 1.
  const int r = Clamped(p.OutLimRelease(o) & 0x7F, 9, 34);
  View().SetValue(Ctl::UCSliderLim, 1, r - 9, NumberText(LimReleaseTimes[std::size_t(r)]));
  const int a = Clamped(p.OutLimAttack(o), 0, int(LimAttackTimes.size()) - 1);
  View().SetValue(Ctl::UCSliderLim, 2, a, NumberText(LimAttackTimes[std::size_t(a)]));
  SendLim(slot, ch);
}

void LinkLoadLim(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  LinkFieldsAndSend(slot, ch, kLim, SendLim);
}

void AutoUpdateLim(std::int16_t slot, std::int16_t ch) {
  if (!EditorShowsSlot(slot) || !IsOutput(ch)) return;
  const int o = ch - 4;
  if (!TakeFields(slot, kLim, o)) return;
  MarkOutPresetChanged(slot, ch);
  std::uint8_t& release = Prg(slot).OutLimRelease(o);
  // Runs before LoadLim so that the capped index is what gets shown and sent, and runs even when
  // the channel is out of view. Byte 0xFF becomes 0xA2: index 34 with bypass kept.
  if ((release & 0x7F) > 34) release = std::uint8_t(34 + (release & 0x80));
  if (IsShown(slot, ch)) LoadLim(slot, ch);
}

// --- hard limiter ---

std::uint8_t HLimThresholdSent(std::int16_t slot, std::uint8_t stored) {
  const bool preventClip = IsSlot(slot) && HeaderTable[std::size_t(slot)].HdrPreventClip() == 1;
  // A lower byte means a higher threshold, so bytes 0..3 are raised to 4 and the rest pass
  // unchanged: 60 - 3 = 57 exceeds 56, 60 - 4 = 56 does not.
  return preventClip && 60 - int(stored) > 56 ? std::uint8_t(4) : stored;
}

void LoadHLim(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  const ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  View().SetStatus(Ctl::UCBtnHLim, 0, 0, Entry(HardLimitAttackTexts, p.OutHardLimTime(o)));
  // The fader runs opposite to the byte: byte 4 gives position 56 and the text value 56 / 2 - 10 =
  // 18.
  const int v = Clamped(60 - HLimThresholdSent(slot, p.OutHardLimThreshold(o)), 0, 60);
  View().SetValue(Ctl::UCSliderHLim, 0, v, NumberText(v / 2.0 - 10));
  SendHLim(slot, ch);
}

void LinkLoadHLim(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  // The copies obey prevent-output-clip as the edited output does.
  LinkFieldsAndSend(slot, ch, kHLim, SendHLim);
}

void AutoUpdateHLim(std::int16_t slot, std::int16_t ch) {
  if (!EditorShowsSlot(slot) || !IsOutput(ch)) return;
  if (!TakeFields(slot, kHLim, ch - 4)) return;
  MarkOutPresetChanged(slot, ch);
  if (IsShown(slot, ch)) LoadHLim(slot, ch);
}

// --- delay ---

QString DelayText(int coarse, int fine, bool metres) {
  // Single precision as the device's own display works it out.
  const float x = float(coarse + 0.01041666 * fine);
  // Works in thousandths of the shown unit so that floor cuts after three decimals. Coarse 10 with
  // fine 48 gives x = 10.5, hence 10500 and 10.5 ms, or 3570 and 3.57 m.
  const float p = float(metres ? 340 : 1000) * x;
  return NumberText(0.001 * std::floor(p));
}

void ShowDlyText(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  DelayBytes d = Delay(Prg(slot), ch);
  View().SetText(Ctl::TextDly, 0, DelayText(d.high * 256 + d.low, d.fine, Fir(slot).DelayUnitMetres == 1));
}

void LoadDly(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  DelayBytes d = Delay(Prg(slot), ch);
  // A value the up/down boxes refuse ends the routine before anything is sent.
  if (!View().SetNumber(Ctl::UCUpDownDlyA, 0, d.high * 256 + d.low)) return;
  if (!View().SetNumber(Ctl::UCUpDownDlyF, 0, d.fine)) return;
  ShowDlyText(slot, ch);
  SendDly(slot, ch);
}

void LinkLoadDly(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  LinkFieldsAndSend(slot, ch, ch < 4 ? Fields(kInpDly) : Fields(kOutDly), SendDly);
}

void AutoUpdateDly(std::int16_t slot, std::int16_t ch) {
  if (!EditorShowsSlot(slot) || !IsChannel(ch)) return;
  const bool in = ch < 4;
  if (!TakeFields(slot, in ? Fields(kInpDly) : Fields(kOutDly), in ? ch : ch - 4)) return;
  MarkOutPresetChanged(slot, ch);
  if (!IsShown(slot, ch)) return;
  DelayBytes d = Delay(Prg(slot), ch);
  // Comes after the IsShown test, so an output out of view keeps the delay it took over. The
  // references write the cap into the image before LoadDly shows and sends it; 256 (high 1, low 0)
  // becomes high 0, low 150, and the fine byte stays.
  if (!in && d.high * 256 + d.low > 150) {
    d.high = 0;
    d.low = 150;
  }
  LoadDly(slot, ch);
}

}  // namespace blocks
