/*
 * Keeps the table of A/B memories with their flags and copies a channel's EQ state from the
 * program record into a snapshot. A slot must go through AllocEqMemories before its memories can
 * be used, and FreeEqMemories puts it back to empty. MarkEqEdited records a change at once, while
 * ReflectEqEdited later unlights the buttons for the channel on screen. The two snapshot routines
 * read the record and the FIR taps and leave both unchanged.
 */
#include "blocks/eq_compare.h"

#include "blocks/common.h"
#include "devices/state.h"

std::array<blocks::EqCompareRecord, 33> EqCompareTable;

namespace blocks {

// Set by RecallOutput and read by ApplyRecalledOutEq, which takes the block-wise path when it is
// -1.
std::int16_t RecallXoverModeChanged = 0;

void InitEqCompareTable() {
  for (std::size_t s = 0; s < EqCompareTable.size(); ++s) {
    // Replacing the whole record also drops its vectors, so HasMemories is false until
    // AllocEqMemories has run.
    EqCompareTable[s] = EqCompareRecord{};
    EqCompareTable[s].SlotNumber = std::int16_t(s);
  }
}

void AllocEqMemories(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  EqCompareRecord& r = EqCompareTable[std::size_t(slot)];
  r.InpMemA.assign(4, InpEqSnapshot{});
  r.InpMemB.assign(4, InpEqSnapshot{});
  r.OutMemA.assign(8, OutEqSnapshot{});
  r.OutMemB.assign(8, OutEqSnapshot{});
  // A slot re-shown after a project load or a tile removal gets fresh arrays; flags of
  // memories stored before would otherwise make a recall apply zeros.
  r.Stored.fill(0);
  r.Active.fill(0);
}

void FreeEqMemories(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  EqCompareRecord& r = EqCompareTable[std::size_t(slot)];
  r.Edited.fill(0);
  r.Stored.fill(0);
  r.Active.fill(0);
  // With the vectors empty HasMemories turns false, and storing or recalling is refused.
  r.InpMemA = {};
  r.InpMemB = {};
  r.OutMemA = {};
  r.OutMemB = {};
}

void MarkEqEdited(std::int16_t slot, std::int16_t channel) {
  if (!IsSlot(slot) || !IsChannel(channel)) return;
  EqCompareRecord& r = EqCompareTable[std::size_t(slot)];
  // Channel 5, for example, owns entries 10 (A) and 11 (B).
  r.Active[std::size_t(channel * 2)] = 0;
  r.Active[std::size_t(channel * 2 + 1)] = 0;
  r.Edited[std::size_t(channel)] = -1;
}

void ReflectEqEdited(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  const std::int16_t ch = SelectedPage[std::size_t(slot)];
  if (!IsChannel(ch)) return;
  EqCompareRecord& r = EqCompareTable[std::size_t(slot)];
  // A mark on a channel that is not shown stays set until its page is selected.
  if (r.Edited[std::size_t(ch)] != -1) return;
  std::int16_t& a = r.Active[std::size_t(ch * 2)];
  std::int16_t& b = r.Active[std::size_t(ch * 2 + 1)];
  if (a != 0) a = 0;
  else if (b != 0) b = 0;
  // Inputs use LOAD buttons 0 and 1, outputs 2 and 3.
  const int first = ch < 4 ? 0 : 2;
  View().SetStatus(Ctl::UCBtnLoadEq, first, 0, QStringLiteral("A"));
  View().SetStatus(Ctl::UCBtnLoadEq, first + 1, 0, QStringLiteral("B"));
  r.Edited[std::size_t(ch)] = 0;
}

void TakeInpSnapshot(std::int16_t slot, std::int16_t ch, InpEqSnapshot& s) {
  if (!IsSlot(slot) || !IsInput(ch)) return;
  const ProgramRecord& p = Prg(slot);
  s.EqMode = p.InpEqMode(ch);
  const bool twoSections = (s.EqMode & 1) != 0;
  // Follows the bit layout of InpSectionBit: input 1 in mode 3 reads section 0 from bit 5 and
  // section 1 from bit 1.
  s.Section0Bypass = std::uint8_t(BitOf(p.InpEqBypass(), twoSections ? ch + 4 : ch));
  if (twoSections) s.Section1Bypass = std::uint8_t(BitOf(p.InpEqBypass(), ch));
  for (int b = 0; b < 31; ++b)
    s.Bands[std::size_t(b)] = {p.InpPeqType(ch, b), p.InpPeqFreqHigh(ch, b), p.InpPeqFreqLow(ch, b),
                               p.InpPeqQ(ch, b), p.InpPeqGain(ch, b)};
  s.FirBypass = std::uint8_t(BitOf(p.InpFirBypass(), ch));
  s.FirTapCountHigh = p.InpFirTapsHigh(ch);
  s.FirTapCountLow = p.InpFirTapsLow(ch);
  for (int i = 0; i < 16; ++i) s.FirName[std::size_t(i)] = p.InpFirName(ch, i);
  s.FirLatencyHigh = p.InpFirLatencyHigh(ch);
  s.FirLatencyLow = p.InpFirLatencyLow(ch);
  s.FirFlag = std::uint8_t(BitOf(p.InpFirFlags(), ch));
  // Taps are indexed by the full channel number and copied by value, so later edits do not reach
  // the snapshot.
  s.Taps = Fir(slot).Taps[std::size_t(ch)];
}

void TakeOutSnapshot(std::int16_t slot, std::int16_t ch, OutEqSnapshot& s) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  const ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  s.XoverMode = p.OutXoverMode(o);
  s.EqBypass = std::uint8_t(BitOf(p.OutEqBypass(), o));
  for (int b = 0; b < 8; ++b)
    s.Bands[std::size_t(b)] = {p.OutPeqType(o, b), p.OutPeqFreqHigh(o, b), p.OutPeqFreqLow(o, b),
                               p.OutPeqQ(o, b), p.OutPeqGain(o, b)};
  s.FirBypass = std::uint8_t(BitOf(p.OutFirBypass(), o));
  s.FirTapCountHigh = p.OutFirTapsHigh(o);
  s.FirTapCountLow = p.OutFirTapsLow(o);
  for (int i = 0; i < 16; ++i) s.FirName[std::size_t(i)] = p.OutFirName(o, i);
  s.FirLatencyHigh = p.OutFirLatencyHigh(o);
  s.FirLatencyLow = p.OutFirLatencyLow(o);
  s.FirFlag = std::uint8_t(BitOf(p.OutFirFlags(), o));
  s.Taps = Fir(slot).Taps[std::size_t(ch)];
  s.FirInfo = {p.OutFirType(o),    p.OutFirLpFreq(o, 0),     p.OutFirLpFreq(o, 1), p.OutFirHpFreq(o, 0),
               p.OutFirHpFreq(o, 1), p.OutFirAttenuation(o), p.OutFirWindow(o)};
  // One pair of slope fields in the snapshot stands for three pairs in the record, and XoverMode
  // tells which. RecallOutput has the matching switch, so the two must change together.
  switch (s.XoverMode) {
    case 0: s.HpSlope = p.OutHpSlope(o); s.LpSlope = p.OutLpSlope(o); break;
    case 1: s.HpSlope = p.OutHpSlopeXal(o); s.LpSlope = p.OutLpSlopeXal(o); break;
    case 3: s.HpSlope = p.OutHpSlopeMixed(o); s.LpSlope = p.OutLpSlopeMixed(o); break;
    default: break;
  }
  s.HpFreqHigh = p.OutHpFreqHigh(o);
  s.HpFreqLow = p.OutHpFreqLow(o);
  s.LpFreqHigh = p.OutLpFreqHigh(o);
  s.LpFreqLow = p.OutLpFreqLow(o);
  // The low-latency bit is read in mode 1 alone, the same mode in which a recall writes it.
  if (s.XoverMode == 1) s.LowLatency = std::uint8_t(BitOf(p.OutXalLowLatency(), o));
}

}  // namespace blocks
