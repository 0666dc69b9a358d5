/*
 * Turns clicks, fader moves and typed values into changed bytes of a slot's program record. The
 * usual path is: find the channel shown or named, leave if it is missing or on the wrong side,
 * clamp and store, mark a changed output preset, then call the block's Load or Show function and
 * its LinkLoad partner for linked channels. Those calls get a slot and a channel, unit or cell but
 * no value, so the record has to be written first. The Typed functions turn text or numbers into
 * positions, codes or delay parts and store nothing.
 */
#include "editor/channel_edits.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "blocks/common.h"
#include "blocks/dynamics.h"
#include "blocks/fir_blocks.h"
#include "blocks/image_writes.h"
#include "blocks/levels.h"
#include "blocks/limiters.h"
#include "blocks/routing.h"
#include "blocks/view.h"
#include "devices/device_slots.h"
#include "devices/state.h"
#include "editor/editor_parts.h"
#include "filters/channel_sum.h"
#include "link/image/device_header.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "tables/nearest.h"
#include "ui/common/locale.h"
#include "ui/controls/state.h"
#include "tables/name_tables.h"
#include "ui/language/state.h"

namespace editor {

using blocks::Ctl;
using blocks::IsInput;
using blocks::IsOutput;
using blocks::IsSlot;

namespace {

void MarkOut(std::int16_t slot, int ch) { blocks::MarkOutPresetChanged(slot, ch); }
// A 7-bit value under a kept bit 7.
std::uint8_t Keep7(std::uint8_t old, int value) { return std::uint8_t((old & 0x80) | (value & 0x7F)); }

}  // namespace

// --- record work ---------------------------------------------------------------------

void ToggleChannelPolarity(std::int16_t slot, std::int16_t channel) {
  if (!IsSlot(slot) && slot != 0) return;
  if (IsInput(channel)) {
    P(slot).InpPolarityMask() ^= std::uint8_t(1u << channel);
  } else if (IsOutput(channel)) {
    // Outputs 4..11 use bits 0..7 of their own mask: channel 9 flips bit 5, 0x20.
    P(slot).OutPolarityMask() ^= std::uint8_t(1u << (channel - 4));
    F(slot).OutPresetChanged[std::size_t(channel - 4)] = 1;
  }
}

// The gain is a two-byte word, high byte first: position 180 gives raw 600, stored as 2 and 88.
// The position is not limited here, so callers must keep it within 0..300.
void StoreChannelGain(std::int16_t slot, std::int16_t channel, int position) {
  if (slot < 0 || slot > 32) return;
  const int raw = position + 420;
  const auto hi = std::uint8_t((raw >> 8) & 0xFF), lo = std::uint8_t(raw & 0xFF);
  if (IsInput(channel)) {
    P(slot).InpGainHigh(channel) = hi;
    P(slot).InpGainLow(channel) = lo;
  } else if (IsOutput(channel)) {
    P(slot).OutGainHigh(channel - 4) = hi;
    P(slot).OutGainLow(channel - 4) = lo;
  }
}

// Undoes StoreChannelGain: bytes 2 and 88 make 600, less 420 is 180. A word below 420 reads as
// position 0, and so does a channel outside 0..11.
int ChannelGainPosition(std::int16_t slot, std::int16_t channel) {
  int raw = 0;
  if (IsInput(channel))
    raw = P(slot).InpGainHigh(channel) * 256 + P(slot).InpGainLow(channel);
  else if (IsOutput(channel))
    raw = P(slot).OutGainHigh(channel - 4) * 256 + P(slot).OutGainLow(channel - 4);
  else
    return 0;
  return std::clamp(raw - 420, 0, 300);
}

namespace {
// Channels of c's side that the device has.
std::pair<int, int> SideRange(std::int16_t slot, int c) {
  if (IsInput(c)) return {0, InputCountOf(slot)};
  return {4, 4 + OutputCountOf(slot)};
}
}  // namespace

// Starts with the change c asks for and lets each linked channel of the side shorten it. With c at
// 200, p = 280 and a linked channel at 250, d starts at 80, 250 + 80 passes 300, and d becomes 50,
// so c stops at 250. Positions read back lie within 0..300, so trimming can bring d down to 0 but
// cannot turn its sign.
int RelativeGainStep(std::int16_t slot, std::int16_t c, int p) {
  int d = std::clamp(p, 0, 300) - ChannelGainPosition(slot, c);
  const auto [first, end] = SideRange(slot, c);
  for (int ch = first; ch < end; ++ch) {
    if (ch == c || F(slot).LinkFlags[std::size_t(ch)] != 1) continue;
    const int g = ChannelGainPosition(slot, S16(ch));
    if (g + d > 300) d = 300 - g;
    if (g + d < 0) d = -g;
  }
  return d;
}

// --- typed values ----------------------------------------------------------------------

std::optional<double> TypedNumber(const QString& text) {
  try {
    return ui::LocaleTextToDouble(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The 30 dB between the limits in 0.1 dB steps make 300 steps, the span of the fader's 0..300.
int TypedGainPosition(double dB) { return NearestGainIndex(std::clamp(dB, -18.0, 12.0)); }

// Works in milliseconds: metres are capped first, then divided by 0.34 metres per millisecond. 5 m
// becomes 14.706 ms, so coarse is 14 and fine is 0.706 / 0.01041666, rounded to 68. Zero and NaN
// give 0 and 0, as a negative value does.
DelayParts TypedDelay(double v, bool input, bool metres) {
  const double metreCap = input ? 102.336 : 51.336;
  const double msCap = input ? 300.989 : 150.989;
  const int coarseMax = input ? 300 : 150;
  if (metres) v = std::min(v, metreCap) / 0.34;
  v = std::min(v, msCap);
  // A negative delay is none; the sign is never carried into the fine part.
  if (!(v > 0)) return {};
  const double whole = std::floor(v);
  DelayParts out;
  out.coarse = std::clamp(int(whole), 0, coarseMax);
  // Rounding can reach 96, a whole millisecond: 12.999 ms gives 95.9, which is held at 95 while
  // coarse stays 12.
  out.fine = std::clamp(int(std::nearbyint((v - whole) / 0.01041666)), 0, 95);
  return out;
}

std::optional<double> TypedRatio(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  const int colon = t.indexOf(QLatin1Char(':'));
  // A colon cuts off the rest, so "4:1" is read as 4.
  return TypedNumber(colon < 0 ? t : t.left(colon));
}

// --- link, mute, polarity, gain ------------------------------------------------------

void LinkClick(std::int16_t slot, int index) {
  if (!IsSlot(slot) || !blocks::IsChannel(index)) return;
  ProgramRecord& p = P(slot);
  const int side = IsInput(index) ? 0 : 1;
  std::uint8_t& mask = side == 0 ? p.InpLinkMask() : p.OutLinkMask();
  const int bit = side == 0 ? index : index - 4;
  const int b = 1 - blocks::BitOf(mask, bit);
  blocks::PutBit(mask, bit, b);
  // With the side's last link gone, gain linking has nothing to act on: the mode returns to 0 and
  // its button is disabled until a channel is linked again.
  if (mask == 0) {
    (side == 0 ? p.InpLinkGainMode() : p.OutLinkGainMode()) = 0;
    blocks::View().SetStatus(Ctl::UCBtnLinkGain, side, 0, blocks::Entry(OnOffTexts, 0));
    blocks::View().SetEnabled(Ctl::UCBtnLinkGain, side, false);
  } else {
    blocks::View().SetEnabled(Ctl::UCBtnLinkGain, side, true);
  }
  F(slot).LinkFlags[std::size_t(index)] = std::int16_t(b);
  blocks::View().SetStatus(Ctl::UCBtnLink, index, b, ChannelLetters[std::size_t(index)]);
  blocks::WriteImageRange(slot, prg::InpLinkMask.ImageOffset, 4);
}

void LinkGainClick(std::int16_t slot, int side) {
  if (!IsSlot(slot) || side < 0 || side > 1) return;
  std::uint8_t& m = side == 0 ? P(slot).InpLinkGainMode() : P(slot).OutLinkGainMode();
  m = std::uint8_t(m == 1 ? 0 : 1);
  blocks::View().SetStatus(Ctl::UCBtnLinkGain, side, m, blocks::Entry(OnOffTexts, m));
  // The output side's mode byte lies directly after the input side's, so side serves as the
  // offset.
  blocks::WriteImageRange(slot, prg::InpLinkGainMode.ImageOffset + side, 1);
}

void MuteClick(std::int16_t slot, int item) {
  if (!IsSlot(slot)) return;
  const int c = blocks::ResolveChannel(slot, S16(item), true);
  if (c < 0) return;
  ToggleChannelMute(slot, S16(c));
  blocks::LoadMute(slot, S16(item));
  if (IsOutput(c)) F(slot).OutPresetChanged[std::size_t(c - 4)] = 1;
  blocks::LinkLoadMute(slot, S16(item));
}

void PolarityClick(std::int16_t slot) {
  const int c = Shown(slot);
  if (c < 0) return;
  ToggleChannelPolarity(slot, S16(c));
  blocks::LoadPolarity(slot, S16(c));
  blocks::LinkLoadPolarity(slot, S16(c));
  RefreshChannelResponse(slot, S16(c));
}

// The absolute path: the channel takes the given position within 0..300, and LinkLoadGain deals
// with its linked partners. Marking the output preset is left to GainChanged.
void ApplyChannelGain(std::int16_t slot, int item, int position) {
  const int c = blocks::ResolveChannel(slot, S16(item), true);
  if (c < 0) return;
  StoreChannelGain(slot, S16(c), std::clamp(position, 0, 300));
  blocks::LoadGain(slot, S16(item));
  blocks::LinkLoadGain(slot, S16(item));
  if (item == 12) RefreshChannelResponse(slot, S16(c));
}

// Moves the linked channels of the side by one common step, so their differences stay the same:
// 200 and 250 with d = 50 become 250 and 300. Channel c moves only through its own link flag,
// which GainChanged has tested.
void CalcNewGains(std::int16_t slot, int item, int position) {
  const int c = blocks::ResolveChannel(slot, S16(item), true);
  if (c < 0) return;
  // Taken before the loop, because the stores change the positions it is derived from. It is
  // already cut to fit the linked channels, so the sums below need no clamp.
  const int d = RelativeGainStep(slot, S16(c), position);
  const auto [first, end] = SideRange(slot, c);
  for (int ch = first; ch < end; ++ch) {
    if (F(slot).LinkFlags[std::size_t(ch)] != 1) continue;
    const int g = ChannelGainPosition(slot, S16(ch)) + d;
    StoreChannelGain(slot, S16(ch), g);
    blocks::LoadGain(slot, S16(ch));
    // Every output the step moves is a changed preset, as on the absolute path.
    MarkOut(slot, ch);
    // The shown channel also appears as item 12, so that fader and the response need updating too.
    if (ch == SelectedPage[std::size_t(slot)]) {
      blocks::LoadGain(slot, 12);
      RefreshChannelResponse(slot, S16(ch));
    }
  }
}

void GainChanged(std::int16_t slot, int item, int position) {
  const int c = blocks::ResolveChannel(slot, S16(item), true);
  if (c < 0) return;
  // The relative path needs both the channel's link flag and its side's mode at 1.
  const std::uint8_t mode = IsInput(c) ? P(slot).InpLinkGainMode() : P(slot).OutLinkGainMode();
  if (F(slot).LinkFlags[std::size_t(c)] == 1 && mode == 1)
    CalcNewGains(slot, item, position);
  else
    ApplyChannelGain(slot, item, position);
  if (IsOutput(c)) F(slot).OutPresetChanged[std::size_t(c - 4)] = 1;
}

// --- dynamics ------------------------------------------------------------------------

void GateFader(std::int16_t slot, int index, int p) {
  const int ch = ShownInput(slot);
  if (ch < 0) return;
  ProgramRecord& r = P(slot);
  switch (index) {
    case 0: r.InpGateThreshold(ch) = std::uint8_t(std::clamp(p, 0, 6)); break;
    // Bit 7 of the release byte is the gate's bypass, which DynamicsBypassClick flips, so only the
    // low seven bits are replaced.
    case 1: r.InpGateRelease(ch) = Keep7(r.InpGateRelease(ch), std::clamp(p, 0, 28)); break;
    case 2: r.InpGateAttack(ch) = std::uint8_t(std::clamp(p, 0, 28)); break;
    default: return;
  }
  blocks::LoadNoiseGate(slot, S16(ch));
  blocks::LinkLoadNoiseGate(slot, S16(ch));
}

void LoudnessFader(std::int16_t slot, int index, int p) {
  const int ch = ShownInput(slot);
  if (ch < 0) return;
  ProgramRecord& r = P(slot);
  p = std::clamp(p, 0, 100);
  if (index == 0)
    r.InpLoudLowBoost(ch) = Keep7(r.InpLoudLowBoost(ch), p);
  else if (index == 1)
    r.InpLoudHighBoost(ch) = std::uint8_t(p);
  else
    return;
  blocks::LoadLoudnessFilter(slot, S16(ch));
  blocks::LinkLoadLoudnessFilter(slot, S16(ch));
}

// Serves both pages: index 0..5 edits the shown input, 6..11 the shown output, and index % 6 is
// the same control on either. Index 9 at p = 10 is the output release: 10 + 9 = 19, or 0x93 when
// bypass bit 7 is set.
void CompressorFader(std::int16_t slot, int index, int p) {
  if (index < 0 || index > 11) return;
  const int ch = index < 6 ? ShownInput(slot) : ShownOutput(slot);
  if (ch < 0) return;
  ProgramRecord& r = P(slot);
  const bool in = index < 6;
  const int o = ch - 4;
  auto field = [&](const ProgramFieldInfo& fi, const ProgramFieldInfo& fo) -> std::uint8_t& {
    return in ? r.At(fi, ch) : r.At(fo, o);
  };
  switch (index % 6) {
    case 0: field(prg::InpCmpThreshold, prg::OutCmpThreshold) = std::uint8_t(std::clamp(p, 0, 150) + 50); break;
    case 1: field(prg::InpCmpRatio, prg::OutCmpRatio) = std::uint8_t(std::clamp(p, 0, 30)); break;
    case 2: field(prg::InpCmpKnee, prg::OutCmpKnee) = std::uint8_t(std::clamp(p, 0, 100)); break;
    case 3: {
      std::uint8_t& b = field(prg::InpCmpRelease, prg::OutCmpRelease);
      b = Keep7(b, std::clamp(p, 0, 38) + 9);
      break;
    }
    case 4: field(prg::InpCmpAttack, prg::OutCmpAttack) = std::uint8_t(std::clamp(p, 0, 50)); break;
    case 5: field(prg::InpCmpLevel, prg::OutCmpLevel) = std::uint8_t(std::clamp(p, 0, 120)); break;
  }
  if (!in) MarkOut(slot, ch);
  blocks::ShowCmp(slot, S16(ch));
  blocks::LinkLoadCmp(slot, S16(ch));
}

void LimiterFader(std::int16_t slot, int index, int p) {
  const int ch = ShownOutput(slot);
  if (ch < 0) return;
  ProgramRecord& r = P(slot);
  const int o = ch - 4;
  switch (index) {
    case 0: r.OutLimThreshold(o) = std::uint8_t(std::clamp(p, 0, 150) + 50); break;
    // Positions 0..25 are stored as 9..34 below bypass bit 7, which the fader must not touch.
    case 1: r.OutLimRelease(o) = Keep7(r.OutLimRelease(o), std::clamp(p, 0, 25) + 9); break;
    case 2: r.OutLimAttack(o) = std::uint8_t(std::clamp(p, 0, 28)); break;
    default: return;
  }
  MarkOut(slot, ch);
  blocks::LoadLim(slot, S16(ch));
  blocks::LinkLoadLim(slot, S16(ch));
}

namespace {
bool PreventClip(std::int16_t slot) { return HeaderTable[std::size_t(slot)].HdrPreventClip() == 1; }
}  // namespace

// Takes the stored code, not a fader position. The PreventClip limit is not applied here:
// HardLimiterFader raises the code and TypedHardLimiterCode caps the value beforehand.
void HardLimiterCode(std::int16_t slot, int code) {
  const int ch = ShownOutput(slot);
  if (ch < 0) return;
  P(slot).OutHardLimThreshold(ch - 4) = std::uint8_t(std::clamp(code, 0, 60));
  MarkOut(slot, ch);
  blocks::LoadHLim(slot, S16(ch));
  blocks::LinkLoadHLim(slot, S16(ch));
}

void HardLimiterFader(std::int16_t slot, int p) {
  if (ShownOutput(slot) < 0) return;
  // Code and fader run in opposite directions: position 60 is code 0. With PreventClip on, codes
  // 0..3 are raised to 4, so positions 57..60 end at the same code as position 56.
  int code = 60 - std::clamp(p, 0, 60);
  if (PreventClip(slot) && code <= 3) code = 4;
  HardLimiterCode(slot, code);
}

std::optional<int> TypedGatePosition(int index, const QString& text) {
  const auto v = TypedNumber(text);
  if (!v) return std::nullopt;
  if (index == 0) return NearestGateThresholdIndex(std::clamp(*v, -80.0, -45.0));
  return NearestGateTimeIndex(*v);
}

std::optional<int> TypedLoudnessPosition(const QString& text) {
  const auto v = TypedNumber(text);
  if (!v) return std::nullopt;
  return NearestLoudnessIndex(std::clamp(*v, 0.0, 10.0));
}

std::optional<int> TypedCompressorPosition(int index, const QString& text) {
  // The ratio goes first because its text may hold a colon, which the plain number path below does
  // not cut off.
  if (index % 6 == 1) {
    const auto r = TypedRatio(text);
    if (!r) return std::nullopt;
    return NearestCompRatioIndex(*r);
  }
  const auto v = TypedNumber(text);
  if (!v) return std::nullopt;
  switch (index % 6) {
    case 0: return NearestThresholdIndex(std::clamp(*v, -10.0, 20.0), 150, -10);
    case 2: return int(std::nearbyint(std::clamp(*v, 0.0, 100.0)));
    case 3: return NearestCompReleaseIndex(*v);
    case 4: return NearestCompAttackIndex(*v);
    default: return NearestMakeupIndex(std::clamp(*v, 0.0, 12.0));
  }
}

std::optional<int> TypedLimiterPosition(int index, const QString& text) {
  const auto v = TypedNumber(text);
  if (!v) return std::nullopt;
  switch (index) {
    case 0: return NearestThresholdIndex(std::clamp(*v, -10.0, 20.0), 150, -10);
    case 1: return NearestLimReleaseIndex(*v);
    default: return NearestLimAttackIndex(*v);
  }
}

std::optional<int> TypedHardLimiterCode(std::int16_t slot, const QString& text) {
  const auto v = TypedNumber(text);
  if (!v || !IsSlot(slot)) return std::nullopt;
  const double top = PreventClip(slot) ? 18.0 : 20.0;
  // The index is taken from 60 because the stored code counts down from the top, as in
  // HardLimiterFader.
  return 60 - NearestHardLimitIndex(std::clamp(*v, -10.0, top));
}

// Each block keeps its bypass in bit 7 of one of its value bytes, so XOR with 0x80 flips the
// bypass and leaves the value alone: 0x13 becomes 0x93 and back.
void DynamicsBypassClick(std::int16_t slot, DynBypass which) {
  const bool input = which == DynBypass::Gate || which == DynBypass::Loudness || which == DynBypass::InpCompressor;
  const int ch = input ? ShownInput(slot) : ShownOutput(slot);
  if (ch < 0) return;
  ProgramRecord& r = P(slot);
  const int o = ch - 4;
  const auto c = S16(ch);
  switch (which) {
    case DynBypass::Gate:
      r.InpGateRelease(ch) ^= 0x80;
      blocks::LoadNoiseGate(slot, c);
      blocks::LinkLoadNoiseGate(slot, c);
      break;
    case DynBypass::Loudness:
      r.InpLoudLowBoost(ch) ^= 0x80;
      blocks::LoadLoudnessFilter(slot, c);
      blocks::LinkLoadLoudnessFilter(slot, c);
      break;
    case DynBypass::InpCompressor:
      r.InpCmpRelease(ch) ^= 0x80;
      blocks::ShowCmp(slot, c);
      blocks::LinkLoadCmp(slot, c);
      break;
    case DynBypass::OutCompressor:
      r.OutCmpRelease(o) ^= 0x80;
      MarkOut(slot, ch);
      blocks::ShowCmp(slot, c);
      blocks::LinkLoadCmp(slot, c);
      break;
    case DynBypass::Limiter:
      r.OutLimRelease(o) ^= 0x80;
      MarkOut(slot, ch);
      blocks::LoadLim(slot, c);
      blocks::LinkLoadLim(slot, c);
      break;
  }
}

void LoudnessSpeedClick(std::int16_t slot, int index) {
  const int ch = ShownInput(slot);
  if (ch < 0 || index < 0 || index > 2) return;
  static constexpr std::uint8_t kCodes[3] = {4, 2, 0};
  // Button 0 stores 4, button 1 stores 2 and button 2 stores 0, in both loudness bytes; the early
  // return compares only InpLoudTime.
  const std::uint8_t code = kCodes[index];
  ProgramRecord& r = P(slot);
  if (r.InpLoudTime(ch) == code) return;  // the lit button
  r.InpLoudTime(ch) = code;
  r.InpLoudParam(ch) = code;
  blocks::LoadLoudnessFilter(slot, S16(ch));
  blocks::LinkLoadLoudnessFilter(slot, S16(ch));
}

void AutoCmpClick(std::int16_t slot, int index) {
  const int ch = ShownInput(slot);
  if (ch < 0 || index < 0 || index > 2) return;
  P(slot).InpCmpFlags(ch) ^= std::uint8_t(1u << index);
  blocks::ShowCmpAutoMode(slot, S16(index), S16(ch));
  blocks::LinkLoadCmp(slot, S16(ch));
}

void HLimTimeItemSelected(std::int16_t slot, int item) {
  const int ch = ShownOutput(slot);
  if (ch < 0 || item < 0 || item > 2) return;
  // The list runs opposite to the stored code: item 0 is code 2, item 2 is code 0. The text table
  // is indexed by code, not item.
  const int code = 2 - item;
  std::uint8_t& t = P(slot).OutHardLimTime(ch - 4);
  if (t == code) return;
  t = std::uint8_t(code);
  MarkOut(slot, ch);
  blocks::View().SetStatus(Ctl::UCBtnHLim, 0, 0, blocks::Entry(HardLimitAttackTexts, code));
  blocks::LoadHLim(slot, S16(ch));
  blocks::LinkLoadHLim(slot, S16(ch));
}

// --- delay and routing ---------------------------------------------------------------

bool DelayUnitClick(std::int16_t slot, int index) {
  if (!IsSlot(slot) || index < 0 || index > 1) return false;
  std::int16_t& unit = F(slot).DelayUnitMetres;
  if (unit == index) return false;
  unit = std::int16_t(index);
  const int ch = Shown(slot);
  // The record is not touched: a delay stays stored as coarse and fine steps, and the unit only
  // affects its text.
  if (ch >= 0) blocks::ShowDlyText(slot, S16(ch));
  return true;
}

namespace {
// Rewrites coarse and fine together, so a click on one part passes the other back in unchanged. A
// coarse value of 300 becomes bytes 1 and 44. Callers limit the values.
void StoreDelay(std::int16_t slot, int ch, int coarse, int fine) {
  ProgramRecord& r = P(slot);
  const auto hi = std::uint8_t((coarse >> 8) & 0xFF), lo = std::uint8_t(coarse & 0xFF);
  if (IsInput(ch)) {
    r.InpDelayHigh(ch) = hi;
    r.InpDelayLow(ch) = lo;
    r.InpDelayFine(ch) = std::uint8_t(fine);
  } else {
    r.OutDelayHigh(ch - 4) = hi;
    r.OutDelayLow(ch - 4) = lo;
    r.OutDelayFine(ch - 4) = std::uint8_t(fine);
    MarkOut(slot, ch);
  }
}
int Coarse(std::int16_t slot, int ch) {
  const ProgramRecord& r = P(slot);
  return IsInput(ch) ? r.InpDelayHigh(ch) * 256 + r.InpDelayLow(ch)
                     : r.OutDelayHigh(ch - 4) * 256 + r.OutDelayLow(ch - 4);
}
int Fine(std::int16_t slot, int ch) {
  return IsInput(ch) ? P(slot).InpDelayFine(ch) : P(slot).OutDelayFine(ch - 4);
}
void SendDelay(std::int16_t slot, int ch) {
  blocks::LoadDly(slot, S16(ch));
  blocks::LinkLoadDly(slot, S16(ch));
}
}  // namespace

void DelayFineClick(std::int16_t slot, int value) {
  const int ch = Shown(slot);
  if (ch < 0) return;
  StoreDelay(slot, ch, Coarse(slot, ch), std::clamp(value, 0, 95));
  SendDelay(slot, ch);
}

void DelayCoarseClick(std::int16_t slot, int value) {
  const int ch = Shown(slot);
  if (ch < 0) return;
  StoreDelay(slot, ch, std::clamp(value, 0, IsInput(ch) ? 300 : 150), Fine(slot, ch));
  SendDelay(slot, ch);
}

void StoreTypedDelay(std::int16_t slot, double v) {
  const int ch = Shown(slot);
  if (ch < 0) return;
  const DelayParts d = TypedDelay(v, IsInput(ch), F(slot).DelayUnitMetres == 1);
  StoreDelay(slot, ch, d.coarse, d.fine);
  blocks::View().SetNumber(Ctl::UCUpDownDlyA, 0, d.coarse);
  blocks::View().SetNumber(Ctl::UCUpDownDlyF, 0, d.fine);
  SendDelay(slot, ch);
}

namespace {
// Cells count column by column. In the input matrix cell 13 is output 3 and input 1; in the mix
// matrix cell 42 is column 5 and row 2. A bad slot or cell gives a null pointer, which callers
// test before writing.
std::uint8_t* RoutByte(std::int16_t slot, int cell, bool mix) {
  if (!IsSlot(slot)) return nullptr;
  if (!mix) {
    if (cell < 0 || cell > 31) return nullptr;
    // Record byte 832 + input x 8 + output: the output is the field's channel.
    return &P(slot).InpRouting(cell / 4, cell % 4);
  }
  if (cell < 0 || cell > 63) return nullptr;
  return &P(slot).OutMix(cell / 8, cell % 8);
}
}  // namespace

void RoutOutClick(std::int16_t slot, int cell, int on) {
  std::uint8_t* b = RoutByte(slot, cell, false);
  if (!b) return;
  // Bit 7 is the cell's switch and the low bits its level, so switching off keeps the level.
  blocks::PutBit(*b, 7, on ? 1 : 0);
  blocks::LoadRoutOut(slot, S16(cell));
}

void RoutOutChanged(std::int16_t slot, int cell, int level) {
  std::uint8_t* b = RoutByte(slot, cell, false);
  if (!b) return;
  *b = Keep7(*b, std::clamp(level, 0, 30));
  blocks::LoadRoutOut(slot, S16(cell));
}

void RoutOutOutClick(std::int16_t slot, int cell, int on) {
  std::uint8_t* b = RoutByte(slot, cell, true);
  if (!b) return;
  blocks::PutBit(*b, 7, on ? 1 : 0);
  blocks::LoadRoutOutOut(slot, S16(cell));
  // The phase check runs only on switching on, for the channel of the cell's column: cell 42 gives
  // 42 / 8 + 4 = 9.
  if (on) blocks::WarnOutSumPhase(slot, S16(cell / 8 + 4));
}

void RoutOutOutChanged(std::int16_t slot, int cell, int level) {
  std::uint8_t* b = RoutByte(slot, cell, true);
  if (!b) return;
  *b = Keep7(*b, std::clamp(level, 0, 30));
  blocks::LoadRoutOutOut(slot, S16(cell));
}

// --- plug-in and A/B memories --------------------------------------------------------

void AppFirBypassClick(std::int16_t slot) {
  const int ch = ShownInput(slot);
  if (ch < 0) return;
  // Kind 0 has one bypass byte for the whole slot; kind 1 has a bit per unit, chosen by which unit
  // the shown input feeds. With other kinds, or an input that feeds neither unit, nothing flips,
  // yet response and latency are still refreshed.
  const int kind = P(slot).AppKind();
  if (kind == 0) {
    AppFirRecord& f = AppFirTable[std::size_t(slot)];
    f.Bypass = std::uint8_t(f.Bypass == 0 ? 1 : 0);
    blocks::LoadAppFirByp(slot);
  } else if (kind == 1) {
    AppImage& a = AppTable[std::size_t(slot)];
    const int u = a.PairInput[0] == ch ? 0 : a.PairInput[1] == ch ? 1 : -1;
    if (u >= 0) {
      a.PairBypass ^= std::uint8_t(1u << u);
      blocks::LoadAppFirPairByp(slot, S16(u));
      blocks::LinkLoadAppFirPairByp(slot, S16(u));
    }
  }
  RefreshChannelResponse(slot, S16(ch));
  blocks::View().ApplyLatencyLink(slot);
}

void AppDynEqBypassClick(std::int16_t slot) {
  const int ch = ShownInput(slot);
  if (ch < 0 || P(slot).AppKind() != 3) return;
  AppImage& a = AppTable[std::size_t(slot)];
  // An input that feeds neither unit has no unit to switch.
  const int u = a.DeqInput[0] == ch ? 0 : a.DeqInput[1] == ch ? 1 : -1;
  if (u < 0) return;
  a.DeqBypass ^= std::uint8_t(1u << u);
  blocks::LoadAppDynEqByp(slot, S16(u));
  blocks::LinkLoadAppDynEqByp(slot, S16(u));
}

// Buttons 0 and 1 belong to the input side, 2 and 3 to the output side: index 3 is memory 1 on an
// output page and -1 on an input page.
int EqMemoryOf(std::int16_t slot, int index) {
  const int ch = Shown(slot);
  if (ch < 0 || index < 0 || index > 3) return -1;
  if (index < 2) return IsInput(ch) ? index : -1;
  return IsOutput(ch) ? index - 2 : -1;
}

}  // namespace editor
