/*
 * Stores a channel's EQ in memory A or B and brings it back. A recall copies the snapshot into the
 * program record and the FIR taps, then ApplyRecalledInpEq or ApplyRecalledOutEq shows the result,
 * sends it and carries it to the linked channels. Inputs go out value by value, with the EQ mode
 * first if it changed. An output whose crossover mode changed goes out as blocks instead, and
 * SuppressRecallSend is then set while the ordinary routines update the rest.
 * RecallXoverModeChanged carries that decision from RecallOutput to the apply step, so it must be
 * set before it.
 */
#include "blocks/eq_memory.h"

#include <exception>

#include "blocks/common.h"
#include "blocks/eq_blocks.h"
#include "blocks/eq_compare.h"
#include "blocks/fir_blocks.h"
#include "blocks/image_writes.h"
#include "blocks/xover.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/xover_response.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

// Unchecked index; the public routines call ValidMemory before coming here.
EqCompareRecord& Record(std::int16_t slot) { return EqCompareTable[std::size_t(slot)]; }
// Returns a reference, so the same helper tests and sets the flag. Channel 3, memory 1 is entry 7.
std::int16_t& StoredFlag(std::int16_t slot, int ch, int memory) {
  return Record(slot).Stored[std::size_t(ch * 2 + memory)];
}

bool TapsDiffer(std::int16_t slot, int a, int b) { return Fir(slot).Taps[std::size_t(a)] != Fir(slot).Taps[std::size_t(b)]; }

// Another linked channel of ch's side in the same mode holds other taps.
bool LinkedTapsDiffer(std::int16_t slot, int ch, const ProgramFieldInfo& mode) {
  // Lets a recall rewrite the FIR even if the channel's own taps stayed the same, because a
  // partner still has to be brought in line. Mode fields are stored per side, hence WithinSide,
  // while taps use the full channel number.
  const ProgramRecord& p = Prg(slot);
  for (std::int16_t i : LinkedPartners(slot, ch))
    if (p.At(mode, WithinSide(i)) == p.At(mode, WithinSide(ch)) && TapsDiffer(slot, ch, i)) return true;
  return false;
}

void ReportFirWriteFailure(const char* what) {
  gui::MsgBox(GetLangText(QStringLiteral("StrRecallFirFailed")) + QStringLiteral("\n") + QString::fromUtf8(what),
              GetLangText(QStringLiteral("StrEqMemory")), gui::Icon::Exclamation);
}

// Holds the recall's second send hold for a scope, cleared however the scope ends.
class RecallHold {
 public:
  void Set() {
    SuppressRecallSend = -1;
    held_ = true;
  }
  void Clear() {
    // Clears the flag only if this object set it, so a hold that was never set here leaves the
    // flag alone, and a second Clear does nothing.
    if (held_) SuppressRecallSend = 0;
    held_ = false;
  }
  // Also covers leaving the scope by an exception, which would otherwise leave the flag set.
  ~RecallHold() { Clear(); }

 private:
  bool held_ = false;
};

// ch is the index within the side: 0 to 3 for inputs, 0 to 7 for outputs.
void PutBand(ProgramRecord& p, int ch, int b, const PeqBandBytes& x, bool input) {
  if (input) {
    p.InpPeqType(ch, b) = x.Type, p.InpPeqFreqHigh(ch, b) = x.FreqHigh, p.InpPeqFreqLow(ch, b) = x.FreqLow;
    p.InpPeqQ(ch, b) = x.Q, p.InpPeqGain(ch, b) = x.Gain;
  } else {
    p.OutPeqType(ch, b) = x.Type, p.OutPeqFreqHigh(ch, b) = x.FreqHigh, p.OutPeqFreqLow(ch, b) = x.FreqLow;
    p.OutPeqQ(ch, b) = x.Q, p.OutPeqGain(ch, b) = x.Gain;
  }
}

void RecallInput(std::int16_t slot, std::int16_t ch, const InpEqSnapshot& s) {
  ProgramRecord& p = Prg(slot);
  // A new mode goes out ahead of the bands because the device resets an input when its mode
  // changes. The partners get the mode here too, since LinkLoadInpPeq skips partners in another
  // mode.
  if (p.InpEqMode(ch) != s.EqMode) {
    p.InpEqMode(ch) = s.EqMode;
    Send(slot, CmdSetEqMode, 0, std::uint8_t(ch), s.EqMode);
    ShowRecalledEqMode(slot, ch);
    LinkLoadRecalledEqMode(slot, ch);
  }
  p.InpEqMode(ch) = s.EqMode;
  // Mirrors the bit layout used by TakeInpSnapshot. A mode above 3 leaves both section bits as
  // they are.
  if (s.EqMode == 0 || s.EqMode == 2) {
    PutBit(p.InpEqBypass(), ch, s.Section0Bypass);
  } else if (s.EqMode == 1 || s.EqMode == 3) {
    PutBit(p.InpEqBypass(), ch + 4, s.Section0Bypass);
    PutBit(p.InpEqBypass(), ch, s.Section1Bypass);
  }
  for (int b = 0; b < 31; ++b) PutBand(p, ch, b, s.Bands[std::size_t(b)], true);
  PutBit(p.InpFirBypass(), ch, s.FirBypass);
  // The taps decide whether the FIR is restored at all.
  const bool firChanged = Fir(slot).Taps[std::size_t(ch)] != s.Taps;
  // The comparison has to be made before the taps are overwritten below; its result also tells the
  // apply step whether the FIR must be written to the device.
  if (firChanged) {
    p.InpFirTapsHigh(ch) = s.FirTapCountHigh, p.InpFirTapsLow(ch) = s.FirTapCountLow;
    p.InpFirLatencyHigh(ch) = s.FirLatencyHigh, p.InpFirLatencyLow(ch) = s.FirLatencyLow;
    PutBit(p.InpFirFlags(), ch, s.FirFlag);
    for (int i = 0; i < 16; ++i) p.InpFirName(ch, i) = s.FirName[std::size_t(i)];
    Fir(slot).Taps[std::size_t(ch)] = s.Taps;
  }
  ApplyRecalledInpEq(slot, ch, firChanged);
}

void RecallOutput(std::int16_t slot, std::int16_t ch, const OutEqSnapshot& s) {
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  // Must be worked out before the next line replaces the mode it compares with.
  RecallXoverModeChanged = p.OutXoverMode(o) != s.XoverMode ? -1 : 0;
  p.OutXoverMode(o) = s.XoverMode;
  PutBit(p.OutEqBypass(), o, s.EqBypass);
  for (int b = 0; b < 8; ++b) PutBand(p, o, b, s.Bands[std::size_t(b)], false);
  p.OutHpFreqHigh(o) = s.HpFreqHigh, p.OutHpFreqLow(o) = s.HpFreqLow;
  p.OutLpFreqHigh(o) = s.LpFreqHigh, p.OutLpFreqLow(o) = s.LpFreqLow;
  // The slopes return to the fields of the recalled mode, and those of the other modes keep their
  // values. Mode 2 has none to restore.
  switch (s.XoverMode) {
    case 0: p.OutHpSlope(o) = s.HpSlope, p.OutLpSlope(o) = s.LpSlope; break;
    case 1:
      p.OutHpSlopeXal(o) = s.HpSlope, p.OutLpSlopeXal(o) = s.LpSlope;
      PutBit(p.OutXalLowLatency(), o, s.LowLatency);
      break;
    case 3: p.OutHpSlopeMixed(o) = s.HpSlope, p.OutLpSlopeMixed(o) = s.LpSlope; break;
    default: break;
  }
  PutBit(p.OutFirBypass(), o, s.FirBypass);
  const bool firChanged = Fir(slot).Taps[std::size_t(ch)] != s.Taps;
  if (firChanged) {
    p.OutFirTapsHigh(o) = s.FirTapCountHigh, p.OutFirTapsLow(o) = s.FirTapCountLow;
    p.OutFirLatencyHigh(o) = s.FirLatencyHigh, p.OutFirLatencyLow(o) = s.FirLatencyLow;
    PutBit(p.OutFirFlags(), o, s.FirFlag);
    for (int i = 0; i < 16; ++i) p.OutFirName(o, i) = s.FirName[std::size_t(i)];
    Fir(slot).Taps[std::size_t(ch)] = s.Taps;
    // Same order of the seven bytes as in TakeOutSnapshot.
    p.OutFirType(o) = s.FirInfo[0];
    p.OutFirLpFreq(o, 0) = s.FirInfo[1], p.OutFirLpFreq(o, 1) = s.FirInfo[2];
    p.OutFirHpFreq(o, 0) = s.FirInfo[3], p.OutFirHpFreq(o, 1) = s.FirInfo[4];
    p.OutFirAttenuation(o) = s.FirInfo[5], p.OutFirWindow(o) = s.FirInfo[6];
  }
  ApplyRecalledOutEq(slot, ch, firChanged);
}

void SetActiveMemory(std::int16_t slot, std::int16_t ch, std::int16_t memory) {
  EqCompareRecord& r = Record(slot);
  r.Active[std::size_t(ch * 2 + memory)] = -1;
  // 1 - memory picks the other memory, so at most one of the pair is active: channel 5 with memory
  // 1 sets entry 11 and clears entry 10.
  r.Active[std::size_t(ch * 2 + 1 - memory)] = 0;
  const int first = ch < 4 ? 0 : 2;
  View().SetStatus(Ctl::UCBtnLoadEq, first, memory == 0 ? 1 : 0, QStringLiteral("A"));
  View().SetStatus(Ctl::UCBtnLoadEq, first + 1, memory == 1 ? 1 : 0, QStringLiteral("B"));
}

bool ValidMemory(std::int16_t slot, std::int16_t ch, std::int16_t memory) {
  // The slot test must stay in front, as Record indexes the table with it. HasMemories is false
  // before AllocEqMemories and after FreeEqMemories.
  return IsSlot(slot) && IsChannel(ch) && (memory == 0 || memory == 1) && Record(slot).HasMemories();
}

}  // namespace

void StoreEqMemory(std::int16_t slot, std::int16_t ch, std::int16_t memory) {
  if (!ValidMemory(slot, ch, memory)) return;
  EqCompareRecord& r = Record(slot);
  if (ch < 4) TakeInpSnapshot(slot, ch, (memory == 0 ? r.InpMemA : r.InpMemB)[std::size_t(ch)]);
  else TakeOutSnapshot(slot, ch, (memory == 0 ? r.OutMemA : r.OutMemB)[std::size_t(ch - 4)]);
  // Without this flag a recall ignores the memory and LoadEqMemoryClick reports it as empty.
  StoredFlag(slot, ch, memory) = -1;
}

void RecallEqMemory(std::int16_t slot, std::int16_t ch, std::int16_t memory) {
  if (!ValidMemory(slot, ch, memory) || StoredFlag(slot, ch, memory) == 0) return;
  EqCompareRecord& r = Record(slot);
  if (ch < 4) {
    // Works on a copy, so the values being applied do not depend on the table while the recall
    // runs.
    const InpEqSnapshot s = (memory == 0 ? r.InpMemA : r.InpMemB)[std::size_t(ch)];
    RecallInput(slot, ch, s);
  } else {
    const OutEqSnapshot s = (memory == 0 ? r.OutMemA : r.OutMemB)[std::size_t(ch - 4)];
    RecallOutput(slot, ch, s);
  }
}

// Returns a caption for the caller to show, or an empty string when the arguments are refused. The
// saved memory becomes the active one, since the channel now equals it.
QString SaveEqMemoryClick(std::int16_t slot, std::int16_t ch, std::int16_t memory) {
  if (!ValidMemory(slot, ch, memory)) return {};
  StoreEqMemory(slot, ch, memory);
  SetActiveMemory(slot, ch, memory);
  return QStringLiteral(" ") + GetLangText(QStringLiteral("StrSAVED")) + QStringLiteral(" ");
}

QString LoadEqMemoryClick(std::int16_t slot, std::int16_t ch, std::int16_t memory) {
  if (!ValidMemory(slot, ch, memory)) return {};
  // An empty memory changes neither the channel nor the buttons.
  if (StoredFlag(slot, ch, memory) == 0)
    return QStringLiteral(" ") + GetLangText(QStringLiteral("StrEMPTYSLOT")) + QStringLiteral(" ");
  RecallEqMemory(slot, ch, memory);
  SetActiveMemory(slot, ch, memory);
  return {};
}

// Does the display part of LoadEqMode without sending, as RecallInput has already sent the mode.
void ShowRecalledEqMode(std::int16_t slot, std::int16_t input) {
  if (!IsSlot(slot) || !IsInput(input)) return;
  const QString text = Entry(EqInputModeTexts, Prg(slot).InpEqMode(input));
  View().SetStatus(Ctl::UCComboEqMode, 0, 0, text);
  View().SetStatus(Ctl::UCComboEqMode, 1, 0, text);
  View().ArrangeEqPanel(slot, input);
}

// Unlike LinkLoadEqMode this writes no default bands to the partners: ApplyRecalledInpEq copies
// the recalled bands to them afterwards. A partner already in the mode gets no command.
void LinkLoadRecalledEqMode(std::int16_t slot, std::int16_t input) {
  if (!IsSlot(slot) || !IsInput(input)) return;
  ProgramRecord& p = Prg(slot);
  const std::uint8_t mode = p.InpEqMode(input);
  for (std::int16_t i : LinkedPartners(slot, input)) {
    if (p.InpEqMode(i) == mode) continue;
    p.InpEqMode(i) = mode;
    Send(slot, CmdSetEqMode, 0, std::uint8_t(i), mode);
  }
}

void ApplyRecalledInpEq(std::int16_t slot, std::int16_t ch, bool firChanged) {
  if (!IsSlot(slot) || !IsInput(ch)) return;
  const int mode = Prg(slot).InpEqMode(ch);
  // These are the larger counts of InpBandsInUse, taken here without asking for the model. A mode
  // above 3 loads no bands.
  const int bands = mode <= 1 ? 31 : mode <= 3 ? 17 : 0;
  for (int b = 0; b < bands; ++b) {
    LoadInpPeq(slot, ch, std::int16_t(b));
    LinkLoadInpPeq(slot, ch, std::int16_t(b));
    // Needed for the channel itself: LoadInpPeq does not calculate a response, and LinkLoadInpPeq
    // does so for the partners.
    CalcBandResponse(slot, ch, std::int16_t(b));
  }
  LoadInpEqByp(slot, ch, 0);
  LinkLoadInpEqByp(slot, ch, 0);
  if (mode % 2 == 1) {
    LoadInpEqByp(slot, ch, 1);
    LinkLoadInpEqByp(slot, ch, 1);
  }
  if (mode == 2 || mode == 3) {
    LoadFirByp(slot, ch);
    LinkLoadFirByp(slot, ch);
    // If neither the channel's taps changed nor a partner's differ, the bypass sent above is all
    // the FIR needs.
    if (firChanged || LinkedTapsDiffer(slot, ch, prg::InpEqMode)) {
      ShowFirName(slot, ch);
      // The partners are written only after the channel's own FIR went through without an
      // exception.
      if (WriteRecalledInpFir(slot, ch)) LinkRecalledInpFir(slot, ch);
    }
  }
  View().SetAllPosCursor(slot, ch);
  View().RefreshTrakes(slot, ch);
  RefreshChannelResponse(slot, ch);
  View().ApplyLatencyLink(slot);
  RefreshPlotCursors(slot, ch);
}

bool WriteRecalledInpFir(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsInput(ch)) return false;
  try {
    WriteInpFirName(slot, ch);
    WriteInpFirParams(slot);
    WriteInpFirExtra(slot);
    UpdateFirResponse(slot, ch);
    WriteFirTaps(slot, ch);
    // Sent last, so an exception in any write above skips it. The user then gets a message and the
    // caller false.
    Send(slot, CmdApplyBlock, 0, std::uint8_t(ch));
  } catch (const std::exception& e) {
    ReportFirWriteFailure(e.what());
    return false;
  }
  return true;
}

void LinkRecalledInpFir(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsInput(ch)) return;
  ProgramRecord& p = Prg(slot);
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    if (p.InpEqMode(i) != p.InpEqMode(ch)) continue;
    // For each partner a value is copied into the record or tap array before the routine that
    // writes it runs; swapping a pair would send the partner's old data.
    PutBit(p.InpFirBypass(), i, BitOf(p.InpFirBypass(), ch));
    Send(slot, CmdSetFirBypass, 0, std::uint8_t(i), std::uint8_t(BitOf(p.InpFirBypass(), i)));
    CopyFirName(slot, ch, i);
    WriteInpFirName(slot, i);
    CopyFirCountAndLatency(slot, ch, i);
    WriteInpFirParams(slot);
    WriteInpFirExtra(slot);
    CopyFirCurves(slot, ch, i);
    CopyFirTaps(slot, ch, i);
    WriteFirTaps(slot, i);
    Send(slot, CmdApplyBlock, 0, std::uint8_t(i));
  }
}

void ApplyRecalledOutEq(std::int16_t slot, std::int16_t ch, bool firChanged) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  const int o = ch - 4;
  const int mode = Prg(slot).OutXoverMode(o);
  View().SetStatus(Ctl::UCComboXoverMode, 0, 0, Entry(OutModeNames, mode));
  // Declared outside the condition so that the hold, once set, lasts beyond it until Clear or the
  // end of the function.
  RecallHold hold;
  if (RecallXoverModeChanged == -1) {
    // The output section and the taps have just gone as blocks: the routines below only
    // bring the images, the responses and the editor up to date.
    SendRecalledXoverMode(slot, ch);
    hold.Set();
  }
  // Mode 3 has 4 bands beside its FIR, modes 0 to 2 have 8, and a higher mode loads none.
  const int bands = mode <= 2 ? 8 : mode == 3 ? 4 : 0;
  for (int b = 0; b < bands; ++b) {
    LoadOutPeq(slot, ch, std::int16_t(b));
    LinkLoadOutPeq(slot, ch, std::int16_t(b));
    CalcBandResponse(slot, ch, std::int16_t(b));
  }
  LoadOutEqByp(slot, ch);
  LinkLoadOutEqByp(slot, ch);
  // Mode 2 has no high-pass or low-pass step, mode 3 has both these filters and the FIR below.
  if (mode == 0 || mode == 1 || mode == 3) {
    ApplyRecalledHpLp(slot, ch, 0);
    ApplyRecalledHpLp(slot, ch, 1);
  }
  if (mode == 2 || mode == 3) {
    LoadFirByp(slot, ch);
    LinkLoadFirByp(slot, ch);
    if (firChanged || LinkedTapsDiffer(slot, ch, prg::OutXoverMode)) {
      ShowFirName(slot, ch);
      if (WriteRecalledOutFir(slot, ch)) LinkRecalledOutFir(slot, ch);
    }
  }
  MarkOutPresetChanged(slot, ch);
  View().SetAllPosCursor(slot, ch);
  RefreshChannelResponse(slot, ch);
  // Ends the hold early; the two calls that follow run without it.
  hold.Clear();
  View().ApplyLatencyLink(slot);
  RefreshPlotCursors(slot, ch);
}

// Handles one of the two crossover filters, chosen by which as 0 or 1. In mode 1 which is not
// used, because the routines called there take no filter number.
void ApplyRecalledHpLp(std::int16_t slot, std::int16_t ch, std::int16_t which) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  const ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  switch (p.OutXoverMode(o)) {
    case 0:
    case 3:
      LoadHpLp(slot, ch, which);
      MarkOutPresetChanged(slot, ch);
      CalcXoverResponse(slot, ch, which);
      LinkLoadHpLp(slot, ch, which);
      break;
    case 1:
      hook::Need(devices::Hooks.LoadXalCrossover)(slot, ch);
      MarkOutPresetChanged(slot, ch);
      // Read after the hook has run and through a reference to the live record, so a latency the
      // hook stores there is the one shown. High 2 and low 10 give 522.
      View().SetText(Ctl::LabelLatency, 0, LatencyCaption(p.OutFirLatencyHigh(o) * 256 + p.OutFirLatencyLow(o)));
      LoadXalHpLp(slot, ch);
      LinkLoadXalHpLp(slot, ch);
      break;
    default: break;
  }
}

// Same scheme as WriteRecalledInpFir, with the filter description from WriteOutFirInfo added
// before the taps.
bool WriteRecalledOutFir(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return false;
  const int o = ch - 4;
  try {
    WriteOutFirName(slot, o);
    WriteOutFirParams(slot);
    WriteOutFirInfo(slot, ch);
    WriteOutFirExtraBlock(slot);
    UpdateFirResponse(slot, ch);
    WriteFirTaps(slot, ch);
    Send(slot, CmdApplyBlock, 1, std::uint8_t(o));
  } catch (const std::exception& e) {
    ReportFirWriteFailure(e.what());
    return false;
  }
  return true;
}

std::int16_t WriteOutFirInfo(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return 0;
  const int o = ch - 4;
  ProgramRecord& p = Prg(slot);
  if (p.OutXoverMode(o) == 3) p.OutFirType(o) = 4;  // external taps beside the IIR crossover
  WriteImageRange(slot, PrgOutFirModeOffset + o, 1);
  // Corner frequencies take two bytes per output, hence 2 * o: output index 3 starts 6 bytes after
  // the offset. The other fields take one byte each.
  WriteImageRange(slot, PrgOutFirLpFreqOffset + 2 * o, 2);
  WriteImageRange(slot, PrgOutFirHpFreqOffset + 2 * o, 2);
  WriteImageRange(slot, PrgOutFirAttenuationOffset + o, 1);
  WriteImageRange(slot, PrgOutFirWindowOffset + o, 1);
  // Holds what the link reported as of the last write, not a combined result of the five. Invalid
  // arguments return 0.
  return LastLinkResult;
}

void LinkRecalledOutFir(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  for (std::int16_t j : LinkedPartners(slot, ch)) {
    const int d = j - 4;
    // The exact mode must match here, which is stricter than the classes LinkLoadOutPeq compares.
    if (p.OutXoverMode(d) != p.OutXoverMode(o)) continue;
    CopyFirName(slot, ch, j);
    WriteOutFirName(slot, d);
    // The tap count must be in the record before WriteOutFirParams, just as the latency copied
    // further down comes before WriteOutFirExtraBlock.
    p.OutFirTapsHigh(d) = p.OutFirTapsHigh(o), p.OutFirTapsLow(d) = p.OutFirTapsLow(o);
    WriteOutFirParams(slot);
    // In mode 3 the type is fixed, so the partner keeps its own corners, attenuation and window.
    // In other modes the whole description is copied.
    if (p.OutXoverMode(o) == 3) p.OutFirType(d) = 4;
    else CopyOutFirInfo(slot, o, d);
    WriteOutFirInfo(slot, j);
    CopyFirCountAndLatency(slot, ch, j);
    WriteOutFirExtraBlock(slot);
    CopyFirCurves(slot, ch, j);
    CopyFirTaps(slot, ch, j);
    WriteFirTaps(slot, j);
    Send(slot, CmdApplyBlock, 1, std::uint8_t(d));
    MarkOutPresetChanged(slot, j);
  }
}

void SendRecalledXoverMode(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsOutput(ch)) return;
  const ProgramRecord& p = Prg(slot);
  const int o = ch - 4;
  View().ResetCursorBig();
  // Comes before the mode commands: it gives the partners the recalled mode, which the loop below
  // then reads from their own fields.
  CopyOutSetupToLinked(slot, ch);
  ShowXoverModePage(slot, ch, p.OutXoverMode(o));
  Send(slot, CmdSetEqMode, 1, std::uint8_t(o), p.OutXoverMode(o));
  for (std::int16_t i : LinkedPartners(slot, ch)) Send(slot, CmdSetEqMode, 1, std::uint8_t(i - 4), p.OutXoverMode(i - 4));
}

void CopyOutSetupToLinked(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot)) return;
  ProgramRecord& p = Prg(slot);
  if (IsOutput(ch)) {
    const int o = ch - 4;
    const int mode = p.OutXoverMode(o);
    // No mode is compared here: partners take over the mode itself together with everything that
    // depends on it.
    for (std::int16_t j : LinkedPartners(slot, ch)) {
      const int d = j - 4;
      p.OutXoverMode(d) = p.OutXoverMode(o);
      PutBit(p.OutEqBypass(), d, BitOf(p.OutEqBypass(), o));
      for (int b = 0; b < 8; ++b)
        PutBand(p, d, b, {p.OutPeqType(o, b), p.OutPeqFreqHigh(o, b), p.OutPeqFreqLow(o, b), p.OutPeqQ(o, b),
                          p.OutPeqGain(o, b)}, false);
      p.OutHpFreqHigh(d) = p.OutHpFreqHigh(o), p.OutHpFreqLow(d) = p.OutHpFreqLow(o);
      p.OutLpFreqHigh(d) = p.OutLpFreqHigh(o), p.OutLpFreqLow(d) = p.OutLpFreqLow(o);
      // Copies the slopes of the mode now in force, so a partner's slopes for the other modes
      // survive.
      switch (mode) {
        case 0: p.OutHpSlope(d) = p.OutHpSlope(o), p.OutLpSlope(d) = p.OutLpSlope(o); break;
        case 1:
          p.OutHpSlopeXal(d) = p.OutHpSlopeXal(o), p.OutLpSlopeXal(d) = p.OutLpSlopeXal(o);
          PutBit(p.OutXalLowLatency(), d, BitOf(p.OutXalLowLatency(), o));
          break;
        case 3: p.OutHpSlopeMixed(d) = p.OutHpSlopeMixed(o), p.OutLpSlopeMixed(d) = p.OutLpSlopeMixed(o); break;
        default: break;
      }
      PutBit(p.OutFirBypass(), d, BitOf(p.OutFirBypass(), o));
      CopyFirCountAndLatency(slot, ch, j);
      for (int i = 0; i < 16; ++i) p.OutFirName(d, i) = p.OutFirName(o, i);
      CopyFirTaps(slot, ch, j);
      CopyOutFirInfo(slot, o, d);
      // Taps go out per channel inside the loop, while the record fields wait for the single range
      // write after it.
      WriteFirTaps(slot, j);
    }
  }
  // Written once after all partners are updated, so one 620-byte range carries their changes along
  // with the channel's own. A channel that is not an output skips the copying but still gets this
  // write.
  WriteImageRange(slot, PrgOutEqBypassOffset, 620);
  if (IsOutput(ch)) WriteFirTaps(slot, ch);
}

}  // namespace blocks
