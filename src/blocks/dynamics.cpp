/*
 * Carries noise gate, loudness filter and compressor settings between the program image, the
 * editor controls and the device. The image is the source for drawing and sending: values are
 * clamped for display, but the stored bytes go out unchanged. Link routines copy a channel's bytes
 * to its partners and send them without drawing. AutoUpdate routines work the other way, taking
 * read-back bytes into the image and redrawing only when the channel's page is shown. A redraw
 * ends in a send as well.
 */
#include "blocks/dynamics.h"

#include "blocks/common.h"
#include "blocks/state.h"
#include "link/transport/commands.h"
#include "link/transport/state.h"
#include "tables/value_tables.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

// These lists decide what linking copies and what AutoUpdate compares. A byte that is sent but
// absent from its list would neither reach linked channels nor be noticed when the device changes
// it.
constexpr const ProgramFieldInfo* kGate[] = {&prg::InpGateThreshold, &prg::InpGateRelease,
                                                           &prg::InpGateAttack};
constexpr const ProgramFieldInfo* kLoud[] = {&prg::InpLoudLowBoost, &prg::InpLoudHighBoost,
                                                           &prg::InpLoudTime, &prg::InpLoudParam};
constexpr const ProgramFieldInfo* kInpCmpSent[] = {
    &prg::InpCmpFlags, &prg::InpCmpThreshold, &prg::InpCmpRatio, &prg::InpCmpKnee,
    &prg::InpCmpRelease, &prg::InpCmpAttack, &prg::InpCmpLevel};
// Outputs have no flags field here; LoadCmpPar sends 0 in that position.
constexpr const ProgramFieldInfo* kOutCmpSent[] = {
    &prg::OutCmpThreshold, &prg::OutCmpRatio, &prg::OutCmpKnee,
    &prg::OutCmpRelease, &prg::OutCmpAttack, &prg::OutCmpLevel};

void SendGate(std::int16_t slot, int n) {
  const ProgramRecord& p = Prg(slot);
  // The release byte goes out whole, with the bypass bit still in bit 7.
  Send(slot, CmdSetNoiseGate, std::uint8_t(n), p.InpGateAttack(n), p.InpGateRelease(n), p.InpGateThreshold(n));
}

void SendLoudness(std::int16_t slot, int n) {
  const ProgramRecord& p = Prg(slot);
  Send(slot, CmdSetLoudness, std::uint8_t(n), p.InpLoudLowBoost(n), p.InpLoudHighBoost(n), p.InpLoudParam(n),
       p.InpLoudTime(n));
}

}  // namespace

// One step is 0.2 dBu: byte 50 gives -10, 100 gives 0 and 200 gives 20.
QString ThresholdText(int byte) { return NumberText((byte - 50) / 5.0 - 10); }

// --- noise gate ---

void LoadNoiseGate(std::int16_t slot, std::int16_t input) {
  if (!IsSlot(slot) || !IsInput(input)) return;
  const ProgramRecord& p = Prg(slot);
  const int n = input;
  // Release shares its byte with the bypass flag: 0x85 means bypassed with time index 5. Hence the
  // mask 0x7F before the table lookup below.
  ShowOnOff(Ctl::UCBtnNGByp, 0, BitOf(p.InpGateRelease(n), 7));
  const int t = Clamped(p.InpGateThreshold(n), 0, int(GateThresholds.size()) - 1);
  View().SetValue(Ctl::UCSliderNG, 0, t, NumberText(GateThresholds[std::size_t(t)]));
  const int r = Clamped(p.InpGateRelease(n) & 0x7F, 0, int(GateTimes.size()) - 1);
  View().SetValue(Ctl::UCSliderNG, 1, r, GateTimes[std::size_t(r)]);
  const int a = Clamped(p.InpGateAttack(n), 0, int(GateTimes.size()) - 1);
  View().SetValue(Ctl::UCSliderNG, 2, a, GateTimes[std::size_t(a)]);
  SendGate(slot, n);
}

void LinkLoadNoiseGate(std::int16_t slot, std::int16_t input) {
  if (!IsSlot(slot) || !IsInput(input)) return;
  LinkFieldsAndSend(slot, input, kGate, SendGate);
}

void AutoUpdateNoiseGate(std::int16_t slot, std::int16_t input) {
  if (!EditorShowsSlot(slot) || !IsInput(input)) return;
  // TakeFields stands first so that the image is updated even when another page is shown; only the
  // redraw depends on IsShown.
  if (TakeFields(slot, kGate, input) && IsShown(slot, input)) LoadNoiseGate(slot, input);
}

// --- loudness filter ---

void LoadLoudnessFilter(std::int16_t slot, std::int16_t input) {
  if (!IsSlot(slot) || !IsInput(input)) return;
  const ProgramRecord& p = Prg(slot);
  const int n = input;
  ShowOnOff(Ctl::UCBtnLFByp, 0, BitOf(p.InpLoudLowBoost(n), 7));
  const std::uint8_t speed = p.InpLoudTime(n);
  const int k = speed == 2 ? 1 : speed == 0 ? 2 : 0;  // 4 slow, 2 mid, 0 fast; others slow
  for (int j = 0; j < 3; ++j) View().SetStatus(Ctl::UCBtnAtkRel, j, j == k ? 1 : 0, Entry(SpeedTexts, j));
  // Bit 7 is the bypass flag and the rest counts tenths: 0xA3 shows as bypassed with a boost of
  // 3.5.
  const int l = Clamped(p.InpLoudLowBoost(n) & 0x7F, 0, 100);
  View().SetValue(Ctl::UCSliderLF, 0, l, NumberText(l * 0.1));
  const int h = Clamped(p.InpLoudHighBoost(n), 0, 100);
  View().SetValue(Ctl::UCSliderLF, 1, h, NumberText(h * 0.1));
  SendLoudness(slot, n);
}

void LinkLoadLoudnessFilter(std::int16_t slot, std::int16_t input) {
  if (!IsSlot(slot) || !IsInput(input)) return;
  LinkFieldsAndSend(slot, input, kLoud, SendLoudness);
}

void AutoUpdateLoudnessFilter(std::int16_t slot, std::int16_t input) {
  if (!EditorShowsSlot(slot) || !IsInput(input)) return;
  if (TakeFields(slot, kLoud, input) && IsShown(slot, input)) LoadLoudnessFilter(slot, input);
}

// --- compressor ---

void LoadCmpPar(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  const ProgramRecord& p = Prg(slot);
  // PayloadBuffer is shared, so it must be filled completely right before Send, which gets no
  // payload arguments here. Bytes 0 and 1 address the side and the channel within it.
  auto& b = PayloadBuffer;
  if (ch < 4) {
    const int n = ch;
    b[0] = 0; b[1] = std::uint8_t(n);
    b[2] = p.InpCmpAttack(n); b[3] = p.InpCmpRelease(n); b[4] = p.InpCmpThreshold(n);
    b[5] = p.InpCmpRatio(n); b[6] = p.InpCmpKnee(n); b[7] = p.InpCmpLevel(n); b[8] = p.InpCmpFlags(n);
  } else {
    const int o = ch - 4;
    b[0] = 1; b[1] = std::uint8_t(o);
    b[2] = p.OutCmpAttack(o); b[3] = p.OutCmpRelease(o); b[4] = p.OutCmpThreshold(o);
    b[5] = p.OutCmpRatio(o); b[6] = p.OutCmpKnee(o); b[7] = p.OutCmpLevel(o); b[8] = 0;
  }
  Send(slot, CmdSetCompressor);
}

void ShowCmp(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  const ProgramRecord& p = Prg(slot);
  const bool in = ch < 4;
  // Both sides use one slider array: inputs take 0 to 5, outputs 6 to 11, in the same order.
  const int k = in ? ch : ch - 4, base = in ? 0 : 6;
  const int A = in ? p.InpCmpThreshold(k) : p.OutCmpThreshold(k);
  const int B = in ? p.InpCmpAttack(k) : p.OutCmpAttack(k);
  const int C = in ? p.InpCmpRelease(k) : p.OutCmpRelease(k);
  const int D = in ? p.InpCmpRatio(k) : p.OutCmpRatio(k);
  const int E = in ? p.InpCmpKnee(k) : p.OutCmpKnee(k);
  const int F = in ? p.InpCmpLevel(k) : p.OutCmpLevel(k);
  ShowOnOff(Ctl::UCBtnCmpByp, in ? 0 : 1, BitOf(std::uint8_t(C), 7));
  // The slider starts at 0 where the byte starts at 50, so byte 125 puts it at 75 with the text 5.
  const int a = Clamped(A, 50, 200);
  View().SetValue(Ctl::UCSliderCMP, base + 0, a - 50, ThresholdText(a));
  const int d = Clamped(D, 0, 30);
  // The stored code is two below the ratio: 0 reads 2:1 and 30 reads 32:1.
  View().SetValue(Ctl::UCSliderCMP, base + 1, d, NumberText(d + 2) + QStringLiteral(":1"));
  const int e = Clamped(E, 0, 100);
  View().SetValue(Ctl::UCSliderCMP, base + 2, e, NumberText(e));
  // Entries below 9 are not offered, so position 0 stands for index 9. A byte of 0x8C is bypassed
  // with index 12, at position 3.
  const int r = Clamped(C & 0x7F, 9, int(CompReleaseTimes.size()) - 1);
  View().SetValue(Ctl::UCSliderCMP, base + 3, r - 9, NumberText(CompReleaseTimes[std::size_t(r)]));
  const int b = Clamped(B, 0, int(CompAttackTimes.size()) - 1);
  View().SetValue(Ctl::UCSliderCMP, base + 4, b, NumberText(CompAttackTimes[std::size_t(b)]));
  const int f = Clamped(F, 0, 120);
  View().SetValue(Ctl::UCSliderCMP, base + 5, f, NumberText(f / 10.0));
  LoadCmpPar(slot, ch);
}

// Flag bit 0 switches the automatic mode, bit 1 its knee and bit 2 its makeup. The bits must
// already be in the image, because this only displays and sends them.
void ShowCmpAutoMode(std::int16_t slot, std::int16_t button, std::int16_t input) {
  if (!IsSlot(slot) || !IsInput(input)) return;
  const std::uint8_t flags = Prg(slot).InpCmpFlags(input);
  const int f0 = BitOf(flags, 0), f1 = BitOf(flags, 1), f2 = BitOf(flags, 2);
  EditorView& v = View();
  auto knee = [&](int f) {
    v.SetStatus(Ctl::UCBtnAutoCmp, 1, f, Entry(AutoCmpTexts, 1));
    // An automatic knee disables the manual knee slider of the input compressor.
    v.SetEnabled(Ctl::UCSliderCMP, 2, f == 0);
  };
  // The makeup slider stays usable; its label changes to the maximum makeup text when the bit is
  // set.
  auto makeup = [&](int f) {
    v.SetStatus(Ctl::UCBtnAutoCmp, 2, f, Entry(AutoCmpTexts, 2));
    v.SetText(Ctl::LabelCmpPar, 18,
              GetLangText(f == 0 ? QStringLiteral("StrMakeuplc") : QStringLiteral("StrMaxMakeuplc")));
  };
  switch (button) {
    case 1: knee(f1); break;
    case 2: makeup(f2); break;
    case 0:
      // The main button also governs the other two: with flags 6 both are hidden and drawn as off,
      // the knee slider is enabled, and the byte sent is still 6.
      v.SetVisible(Ctl::UCBtnAutoCmp, 1, f0 == 1);
      v.SetVisible(Ctl::UCBtnAutoCmp, 2, f0 == 1);
      // Without the automatic compressor both sub-modes show off; their bits stay.
      knee(f0 == 1 ? f1 : 0);
      makeup(f0 == 1 ? f2 : 0);
      v.SetStatus(Ctl::UCBtnAutoCmp, 0, f0, Entry(AutoCmpTexts, 0));
      break;
    default: break;
  }
  LoadCmpPar(slot, input);
}

void LinkLoadCmp(std::int16_t slot, std::int16_t ch) {
  if (!IsSlot(slot) || !IsChannel(ch)) return;
  // The lambda only adapts the channel type. LoadCmpPar touches no control, so the partners'
  // values do not appear on the page shown.
  LinkFieldsAndSend(slot, ch, ch < 4 ? Fields(kInpCmpSent) : Fields(kOutCmpSent),
                    [](std::int16_t s, int i) { LoadCmpPar(s, std::int16_t(i)); });
}

void AutoUpdateCmp(std::int16_t slot, std::int16_t ch) {
  if (!EditorShowsSlot(slot) || !IsChannel(ch)) return;
  const bool in = ch < 4;
  if (!TakeFields(slot, in ? Fields(kInpCmpSent) : Fields(kOutCmpSent), in ? ch : ch - 4)) return;
  // Done before the page test, so an output's preset counts as modified even when its page is
  // hidden.
  MarkOutPresetChanged(slot, ch);
  if (!IsShown(slot, ch)) return;
  // ShowCmp does not set the auto buttons, the makeup label or the knee slider's enabled state, so
  // inputs need this call too.
  if (in) ShowCmpAutoMode(slot, 0, ch);
  ShowCmp(slot, ch);
}

}  // namespace blocks
