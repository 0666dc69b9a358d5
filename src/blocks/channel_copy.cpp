/*
 * Copies chosen groups of settings from one channel to another of the same side within a slot's
 * program. CopyChannelSettings picks the side; CopyInputs and CopyOutputs then go group by group,
 * changing the record first and sending the values from the target's fields. The EQ group goes
 * through the public EQ functions, which also recompute responses and carry the FIR data. An open
 * target is muted on the device meanwhile, and at the end the page in view is refilled with
 * sending suppressed.
 */
#include "blocks/channel_copy.h"

#include "blocks/common.h"
#include "blocks/dynamics.h"
#include "blocks/eq_blocks.h"
#include "blocks/eq_compare.h"
#include "blocks/image_writes.h"
#include "blocks/limiters.h"
#include "blocks/refresh.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/xover_response.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"

namespace blocks {

namespace {

using F = const ProgramFieldInfo*;

constexpr F kInpGain[] = {&prg::InpGainHigh, &prg::InpGainLow};
constexpr F kInpDelay[] = {&prg::InpDelayHigh, &prg::InpDelayLow, &prg::InpDelayFine};
constexpr F kInpGate[] = {&prg::InpGateThreshold, &prg::InpGateRelease, &prg::InpGateAttack};
constexpr F kInpLoudness[] = {&prg::InpLoudLowBoost, &prg::InpLoudHighBoost, &prg::InpLoudTime, &prg::InpLoudParam};
constexpr F kInpCmp[] = {&prg::InpCmpThreshold, &prg::InpCmpRatio, &prg::InpCmpKnee, &prg::InpCmpRelease,
                         &prg::InpCmpAttack,    &prg::InpCmpLevel, &prg::InpCmpFlags};
constexpr F kInpAlign[] = {&prg::InpAlignHigh, &prg::InpAlignLow};

constexpr F kOutGain[] = {&prg::OutGainHigh, &prg::OutGainLow};
constexpr F kOutDelay[] = {&prg::OutDelayHigh, &prg::OutDelayLow, &prg::OutDelayFine};
constexpr F kOutCmp[] = {&prg::OutCmpThreshold, &prg::OutCmpRatio, &prg::OutCmpKnee, &prg::OutCmpRelease,
                         &prg::OutCmpAttack,    &prg::OutCmpLevel, &prg::OutCmpFlags};
constexpr F kOutLim[] = {&prg::OutLimThreshold, &prg::OutLimRelease, &prg::OutLimAttack};
constexpr F kOutHLim[] = {&prg::OutHardLimThreshold, &prg::OutHardLimTime};
constexpr F kOutAlign[] = {&prg::OutAlignHigh, &prg::OutAlignLow};
constexpr F kOutFilters[] = {&prg::OutHpFreqHigh, &prg::OutHpFreqLow, &prg::OutHpSlope,
                             &prg::OutLpFreqHigh, &prg::OutLpFreqLow, &prg::OutLpSlope};
constexpr F kOutSlopes[] = {&prg::OutHpSlopeMixed, &prg::OutLpSlopeMixed, &prg::OutHpSlopeXal, &prg::OutLpSlopeXal};

void CopyBit(std::uint8_t& mask, int from, int to) { PutBit(mask, to, BitOf(mask, from)); }

void CopyBandWithin(ProgramRecord& p, Fields band, int from, int to, int b) {
  for (F f : band) p.At(*f, to, b) = p.At(*f, from, b);
}

void CopyInputs(std::int16_t slot, int s, int t, const CopyGroups& g) {
  ProgramRecord& p = Prg(slot);
  const auto u = std::uint8_t(t);
  // A set bit means muted. An open target is muted on the device during the copy, but its bit in
  // the record stays clear, because the function's last line reads it to decide on the unmute.
  if (BitOf(p.InpMuteMask(), t) == 0) Send(slot, CmdSetMute, 0, u, 1);
  // Group numbers differ by side: 4 is the gate here but the EQ for outputs, 5 is loudness here
  // but the compressor there, and 7 is the compressor here but the hard limiter there.
  if (g[0] == 1) {
    CopyFields(p, kInpGain, s, t);
    Send(slot, CmdSetGain, 0, u, p.InpGainHigh(t), p.InpGainLow(t));
  }
  if (g[2] == 1) {
    CopyBit(p.InpPolarityMask(), s, t);
    Send(slot, CmdSetPolarity, 0, u, std::uint8_t(BitOf(p.InpPolarityMask(), t)));
  }
  if (g[3] == 1) {
    CopyFields(p, kInpDelay, s, t);
    Send(slot, CmdSetDelay, 0, u, p.InpDelayHigh(t), p.InpDelayLow(t), p.InpDelayFine(t));
  }
  if (g[4] == 1) {
    CopyFields(p, kInpGate, s, t);
    Send(slot, CmdSetNoiseGate, u, p.InpGateAttack(t), p.InpGateRelease(t), p.InpGateThreshold(t));
  }
  if (g[5] == 1) {
    CopyFields(p, kInpLoudness, s, t);
    Send(slot, CmdSetLoudness, u, p.InpLoudLowBoost(t), p.InpLoudHighBoost(t), p.InpLoudParam(t), p.InpLoudTime(t));
  }
  if (g[7] == 1) {
    CopyFields(p, kInpCmp, s, t);
    LoadCmpPar(slot, std::int16_t(t));
  }
  if (g[6] == 1) {
    // The mode goes first: CopyInputEqSettings reads the target's mode to decide how many bands,
    // which bypass bits and whether FIR data are copied.
    if (p.InpEqMode(s) != p.InpEqMode(t)) {
      p.InpEqMode(t) = p.InpEqMode(s);
      Send(slot, CmdSetEqMode, 0, u, p.InpEqMode(t));
    }
    CopyInputEqSettings(slot, std::int16_t(s), std::int16_t(t));
    MarkEqEdited(slot, std::int16_t(t));
    CopyFields(p, kInpAlign, s, t);
    Send(slot, CmdSetDelay, 3, u, p.InpAlignHigh(t), p.InpAlignLow(t));
  }
  // Must stay after the other groups. Open target, muted source: the bit becomes 1, no unmute is
  // sent and the device stays muted. Muted target, open source: the bit becomes 0 and the next
  // line opens it.
  if (g[1] == 1) CopyBit(p.InpMuteMask(), s, t);
  if (BitOf(p.InpMuteMask(), t) == 0) Send(slot, CmdSetMute, 0, u, 0);
}

void CopyOutputs(std::int16_t slot, int s, int t, const CopyGroups& g) {
  ProgramRecord& p = Prg(slot);
  // Output channel numbers start at 4, while the record fields and commands used here count
  // outputs from 0: target 6 is ot 2. LoadCmpPar, MarkEqEdited and the EQ copy take the full
  // number t.
  const int os = s - 4, ot = t - 4;
  const auto u = std::uint8_t(ot);
  const auto ran = [&] { MarkOutPresetChanged(slot, t); };
  if (BitOf(p.OutMuteMask(), ot) == 0) Send(slot, CmdSetMute, 1, u, 1);
  if (g[0] == 1) {
    CopyFields(p, kOutGain, os, ot);
    Send(slot, CmdSetGain, 1, u, p.OutGainHigh(ot), p.OutGainLow(ot));
    ran();
  }
  if (g[2] == 1) {
    CopyBit(p.OutPolarityMask(), os, ot);
    Send(slot, CmdSetPolarity, 1, u, std::uint8_t(BitOf(p.OutPolarityMask(), ot)));
    ran();
  }
  if (g[3] == 1) {
    CopyFields(p, kOutDelay, os, ot);
    Send(slot, CmdSetDelay, 1, u, p.OutDelayHigh(ot), p.OutDelayLow(ot), p.OutDelayFine(ot));
    ran();
  }
  if (g[5] == 1) {
    CopyFields(p, kOutCmp, os, ot);
    LoadCmpPar(slot, std::int16_t(t));
    ran();
  }
  if (g[6] == 1) {
    CopyFields(p, kOutLim, os, ot);
    Send(slot, CmdSetLimiter, u, p.OutLimAttack(ot), p.OutLimRelease(ot), p.OutLimThreshold(ot));
    ran();
  }
  if (g[7] == 1) {
    CopyFields(p, kOutHLim, os, ot);
    // The same output-clip limit as every other hard-limiter send.
    Send(slot, CmdSetHardLimiter, u, HLimThresholdSent(slot, p.OutHardLimThreshold(ot)), p.OutHardLimTime(ot));
    ran();
  }
  if (g[4] == 1) {
    CopyOutputEqSettings(slot, std::int16_t(s), std::int16_t(t));
    MarkEqEdited(slot, std::int16_t(t));
    CopyFields(p, kOutAlign, os, ot);
    Send(slot, CmdSetDelay, 4, u, p.OutAlignHigh(ot), p.OutAlignLow(ot));
    ran();
  }
  if (g[1] == 1) {
    CopyBit(p.OutMuteMask(), os, ot);
    ran();
  }
  if (BitOf(p.OutMuteMask(), ot) == 0) Send(slot, CmdSetMute, 1, u, 0);
}

// The page in view refilled from the image, nothing sent.
void RefreshAfterCopy(std::int16_t slot, std::int16_t target) {
  // The old value is kept and put back instead of a fixed one, so a caller that already suppresses
  // sending stays suppressed.
  const std::int16_t held = SuppressSend;
  SuppressSend = -1;
  const std::int16_t page = SelectedPage[std::size_t(slot)];
  // A channel's page carries the channel's number, so the second case is the target's own page;
  // any other page is left as it is.
  if (page == 13) {
    RefreshEditDevice(slot);
  } else if (page == target) {
    View().RefreshChannelControls(slot);
    RefreshChannelResponse(slot, SelectedChannel[std::size_t(slot)]);
  }
  SuppressSend = held;
}

}  // namespace

// The channel checks happen here, and CopyInputs and CopyOutputs rely on them. An input paired
// with an output copies nothing, yet the refresh still runs.
void CopyChannelSettings(std::int16_t slot, std::int16_t source, std::int16_t target, const CopyGroups& groups) {
  if (!IsSlot(slot)) return;
  if (IsInput(source) && IsInput(target)) CopyInputs(slot, source, target, groups);
  else if (IsOutput(source) && IsOutput(target)) CopyOutputs(slot, source, target, groups);
  RefreshAfterCopy(slot, target);
}

// Goes by the target's mode, not the source's, so a caller who wants the source's mode must store
// it in the target first, as CopyInputs does.
void CopyInputEqSettings(std::int16_t slot, std::int16_t s, std::int16_t t) {
  if (!IsSlot(slot) || !IsInput(s) || !IsInput(t)) return;
  ProgramRecord& p = Prg(slot);
  const auto u = std::uint8_t(t);
  const int mode = p.InpEqMode(t);
  const int bands = InpBandsInUse(DeviceTable[std::size_t(slot)].ModelType, mode);
  for (int b = 0; b < bands; ++b) {
    CopyBandWithin(p, kInpBand, s, t, b);
    // Gets only slot, channel and band, so the new values have to be in the record before it runs.
    CalcBandResponse(slot, t, std::int16_t(b));
    Send(slot, CmdSetPeqBand, 0, u, std::uint8_t(b), p.InpPeqType(t, b), p.InpPeqFreqHigh(t, b),
         p.InpPeqFreqLow(t, b), p.InpPeqQ(t, b), p.InpPeqGain(t, b));
  }
  CopyBit(p.InpEqBypass(), s, t);
  Send(slot, CmdSetBypass, 0, u, std::uint8_t(BitOf(p.InpEqBypass(), t)));
  // These modes have a second bypass bit per input, four places up: for t = 2 it is bit 6, and the
  // command is addressed to 6 as well.
  if (mode == 1 || mode == 3) {
    CopyBit(p.InpEqBypass(), s + 4, t + 4);
    Send(slot, CmdSetBypass, 0, std::uint8_t(t + 4), std::uint8_t(BitOf(p.InpEqBypass(), t + 4)));
  }
  // Modes 2 and 3 go on to the FIR part; the record is filled completely before
  // CopyInputFirSettings sends it.
  if (mode != 2 && mode != 3) return;
  CopyBit(p.InpFirBypass(), s, t);
  CopyFirName(slot, s, t);
  ShowFirName(slot, t);
  CopyFirCountAndLatency(slot, s, t);
  CopyFirCurves(slot, s, t);
  CopyFirTaps(slot, s, t);
  CopyInputFirSettings(slot, t);
}

// Takes no source: it sends the target's FIR data as they already stand, so the copying must be
// done before. The apply command follows the name, parameter and tap writes, and the bypass state
// goes last.
void CopyInputFirSettings(std::int16_t slot, std::int16_t t) {
  if (!IsSlot(slot) || !IsInput(t)) return;
  WriteInpFirName(slot, t);
  WriteInpFirParams(slot);
  WriteInpFirExtra(slot);
  WriteFirTaps(slot, t);
  Send(slot, CmdApplyBlock, 0, std::uint8_t(t));
  Send(slot, CmdSetFirBypass, 0, std::uint8_t(t), std::uint8_t(BitOf(Prg(slot).InpFirBypass(), t)));
}

void CopyOutputEqSettings(std::int16_t slot, std::int16_t s, std::int16_t t) {
  if (!IsSlot(slot) || !IsOutput(s) || !IsOutput(t)) return;
  ProgramRecord& p = Prg(slot);
  const int os = s - 4, ot = t - 4;
  const auto u = std::uint8_t(ot);
  CopyBit(p.OutEqBypass(), os, ot);
  Send(slot, CmdSetBypass, 1, u, std::uint8_t(BitOf(p.OutEqBypass(), ot)));
  for (int b = 0; b < 8; ++b) {
    CopyBandWithin(p, kOutBand, os, ot, b);
    CalcBandResponse(slot, t, std::int16_t(b));
    Send(slot, CmdSetPeqBand, 1, u, std::uint8_t(b), p.OutPeqType(ot, b), p.OutPeqFreqHigh(ot, b),
         p.OutPeqFreqLow(ot, b), p.OutPeqQ(ot, b), p.OutPeqGain(ot, b));
  }
  // From here to the last range write, fields are copied first and then the range or block that
  // holds them is written; a write moved ahead of its copies would carry the old values.
  CopyFields(p, kOutFilters, os, ot);
  WriteImageRange(slot, PrgOutXoverOffset, 48);
  CopyFields(p, kOutSlopes, os, ot);
  CopyBit(p.OutXalLowLatency(), os, ot);
  CopyBit(p.OutFirBypass(), os, ot);
  WriteImageRange(slot, PrgOutMixedSlopeOffset, 34);
  CopyFirName(slot, s, t);
  WriteOutFirName(slot, ot);
  p.OutFirTapsHigh(ot) = p.OutFirTapsHigh(os);
  p.OutFirTapsLow(ot) = p.OutFirTapsLow(os);
  WriteOutFirParams(slot);
  p.OutFirType(ot) = p.OutFirType(os);
  WriteImageRange(slot, PrgOutFirModeOffset, 8);
  CopyOutFirInfo(slot, os, ot);
  WriteImageRange(slot, PrgOutFirLpFreqOffset, 48);

  const int mode = p.OutXoverMode(os);
  // Compared before the target's mode is overwritten, since the sends below depend on whether it
  // changed.
  const bool modeChanged = p.OutXoverMode(ot) != mode;
  if (modeChanged) p.OutXoverMode(ot) = std::uint8_t(mode);
  if (mode < 0 || mode > 3) return;
  if (mode == 2 || mode == 3) {
    p.OutFirLatencyHigh(ot) = p.OutFirLatencyHigh(os);
    p.OutFirLatencyLow(ot) = p.OutFirLatencyLow(os);
    CopyBit(p.OutFirFlags(), os, ot);
    WriteOutFirExtraBlock(slot);
    CopyFirCurves(slot, s, t);
    CopyFirTaps(slot, s, t);
    WriteFirTaps(slot, t);
  }
  if (mode == 0 || mode == 3) {
    CalcXoverResponse(slot, t, 0);
    CalcXoverResponse(slot, t, 1);
  }
  if (mode == 1 && devices::Hooks.LoadXalCrossover) devices::Hooks.LoadXalCrossover(slot, t);
  // On a change the mode command is the last send. Target 0, source 3: CmdSetEqMode goes out and
  // the function returns. Both at 3: the two crossover halves, the apply and the FIR bypass are
  // sent instead.
  if (modeChanged) {
    Send(slot, CmdSetEqMode, 1, u, std::uint8_t(mode));
    return;
  }
  if (mode == 0 || mode == 3) {
    // Modes 0 and 3 have separate slope fields, so the one sent must match the mode.
    Send(slot, CmdSetXover, u, 0, p.OutHpFreqHigh(ot), p.OutHpFreqLow(ot),
         mode == 0 ? p.OutHpSlope(ot) : p.OutHpSlopeMixed(ot));
    Send(slot, CmdSetXover, u, 1, p.OutLpFreqHigh(ot), p.OutLpFreqLow(ot),
         mode == 0 ? p.OutLpSlope(ot) : p.OutLpSlopeMixed(ot));
  }
  if (mode != 0) Send(slot, CmdApplyBlock, 1, u);
  if (mode == 2 || mode == 3) Send(slot, CmdSetFirBypass, 1, u, std::uint8_t(BitOf(p.OutFirBypass(), ot)));
}

}  // namespace blocks
