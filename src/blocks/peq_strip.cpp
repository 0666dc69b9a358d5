/*
 * Draws the PEQ band strips from the program image with one set of routines for inputs and
 * outputs. A Half supplies the controls and per-band flags of its side, and BandOf turns slot,
 * channel and band into references to the band's bytes or refuses them, so the drawing routines
 * call it first. ShowBand runs the single-part routines in turn, and the public functions bind
 * them to kIn or kOut. The type code decides whether gain and Q can be used and how a Q code is
 * read.
 */
#include "blocks/peq_strip.h"

#include <optional>

#include "blocks/common.h"
#include "blocks/state.h"
#include "tables/name_tables.h"
#include "tables/value_tables.h"
#include "ui/common/numbers.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

// One half of the strip: its controls, bytes and flags.
struct Half {
  // Selects the record fields in BandOf, and with them the accepted channels and bands.
  bool input;
  Ctl slider, handle, gainText, gainLabel, freqText, bypShape, bypLabel, typeShape, typeLabel,
      qText, bwText, qLabel, bwLabel, qDn, qUp;
  // Both arrays are indexed by band alone, so their flags are shared by all slots and channels of
  // the side.
  std::int16_t* highlight;
  std::int16_t* focus;
};

// The initialisers are positional and most share the type Ctl, so a swapped pair would compile and
// drive the wrong control. Keep the order of the struct.
const Half kIn{true,
               Ctl::Slider2, Ctl::ImgEQGain, Ctl::TextPeqGain, Ctl::LabelPeqGain, Ctl::TextPeqFreq,
               Ctl::ShapePeqsByp, Ctl::LabelPeqsBypFix, Ctl::ShapePeqType, Ctl::LabelPeqTypeFix,
               Ctl::TextPeqQ, Ctl::TextPeqBw, Ctl::LabelPeqQ, Ctl::LabelPeqBW, Ctl::LabelQDn, Ctl::LabelQUp,
               InpPeqHighlight.data(), InpPeqSliderFocus.data()};
const Half kOut{false,
                Ctl::SliderOut2, Ctl::ImgEQOutGain, Ctl::TextPeqOutGain, Ctl::LabelPeqOutGain,
                Ctl::TextPeqOutFreq, Ctl::ShapePeqOutsByp, Ctl::LabelPeqOutsBypFix, Ctl::ShapePeqOutType,
                Ctl::LabelPeqOutTypeFix, Ctl::TextPeqOutQ, Ctl::TextPeqOutBw, Ctl::LabelPeqOutQ,
                Ctl::LabelPeqOutBW, Ctl::LabelQOutDn, Ctl::LabelQOutUp,
                OutPeqHighlight.data(), OutPeqSliderFocus.data()};

// References into the record, not copies: ShowFreq uses them to write a limited frequency back.
struct Band {
  std::uint8_t &type, &freqHigh, &freqLow, &q, &gain;
};

// The band's bytes, or nothing for a channel or band outside the half.
std::optional<Band> BandOf(const Half& h, std::int16_t slot, std::int16_t ch, std::int16_t b) {
  // The slot is checked before Prg is called, and channel and band before a field is reached, so
  // callers may pass unchecked numbers.
  if (!IsSlot(slot)) return std::nullopt;
  ProgramRecord& p = Prg(slot);
  if (h.input) {
    if (!IsInput(ch) || b < 0 || b > 30) return std::nullopt;
    return Band{p.InpPeqType(ch, b), p.InpPeqFreqHigh(ch, b), p.InpPeqFreqLow(ch, b), p.InpPeqQ(ch, b),
                p.InpPeqGain(ch, b)};
  }
  if (!IsOutput(ch) || b < 0 || b > 7) return std::nullopt;
  const int o = ch - 4;
  return Band{p.OutPeqType(o, b), p.OutPeqFreqHigh(o, b), p.OutPeqFreqLow(o, b), p.OutPeqQ(o, b),
              p.OutPeqGain(o, b)};
}

// Gain code as the controls show it (codes above 60 come only from foreign data).
int GainCode(const Band& d) { return Clamped(d.gain & 0x7F, 0, 60); }

// Returns -1 for an unknown type, which SetPictureIfChanged takes as leave the picture alone.
// Focus matters only for types that have gain.
int HandlePictureFor(const Half& h, int type, int band) {
  const int g = PeqTypeHasGain(type);
  if (g < 0) return -1;
  if (g == 0) return kHandleNoGain;
  return h.focus[band] != 0 ? kHandleGainFocused : kHandleGain;
}

void SetPictureIfChanged(Ctl c, int band, int picture) {
  if (picture >= 0 && View().Picture(c, band) != picture) View().SetPicture(c, band, picture);
}

void ShowGain(const Half& h, std::int16_t slot, std::int16_t ch, std::int16_t b) {
  auto d = BandOf(h, slot, ch, b);
  if (!d) return;
  EditorView& v = View();
  const int g = GainCode(*d);
  // Half-dB steps around code 30: 0 shows -15, 30 shows 0 and 60 shows 15.
  v.SetText(h.gainText, b, NumberText(g / 2.0 - 15));
  v.SetTop(h.handle, b, PeqHandleTopFor(g, v.SliderMax(h.slider, b)));
  v.Repaint(h.gainText, b);
  SetPictureIfChanged(h.handle, b, HandlePictureFor(h, d->type, b));
}

void ShowFreq(const Half& h, std::int16_t slot, std::int16_t ch, std::int16_t b) {
  auto d = BandOf(h, slot, ch, b);
  if (!d) return;
  int f = d->freqHigh * 256 + d->freqLow;
  // The limited value goes back into both bytes so that image and text agree. A stored 65535
  // becomes 20000, which is high 78 and low 32; a stored 0 becomes high 0 and low 20.
  const int limited = Clamped(f, 20, 20000);
  if (limited != f) {
    f = limited;
    d->freqHigh = std::uint8_t(f >> 8);
    d->freqLow = std::uint8_t(f & 0xFF);
  }
  View().SetText(h.freqText, b, QString::number(f));
}

void ShowByp(const Half& h, std::int16_t slot, std::int16_t ch, std::int16_t b) {
  auto d = BandOf(h, slot, ch, b);
  if (!d) return;
  // Bit 7 of the gain byte is the bypass flag, so a clear bit means the band is active, lit and
  // labelled with the on text.
  const bool active = BitOf(d->gain, 7) == 0;
  View().SetShapeColours(h.bypShape, b, active ? kPeqFrameLit : kPeqFrameBorder,
                         active ? kPeqFrameLit : kPeqFrameFill);
  View().SetText(h.bypLabel, b, Entry(OnOffTexts, active ? 1 : 0));
}

void ShowType(const Half& h, std::int16_t slot, std::int16_t ch, std::int16_t b) {
  auto d = BandOf(h, slot, ch, b);
  if (!d) return;
  // Only -1 lights the frame; other nonzero flags leave it plain.
  const bool lit = h.highlight[b] == -1;
  View().SetShapeColours(h.typeShape, b, lit ? kPeqFrameLit : kPeqFrameBorder, lit ? kPeqFrameLit : kPeqFrameFill);
  // The bounds test keeps an unknown type code from reading past the table; the label is then
  // empty.
  View().SetText(h.typeLabel, b, d->type < PeqTypeCodes.size() ? PeqTypeCodes[d->type] : QString());
}

void ShowQ(const Half& h, std::int16_t slot, std::int16_t ch, std::int16_t b) {
  auto d = BandOf(h, slot, ch, b);
  if (!d) return;
  View().SetText(h.qText, b, FormatPeqQ(d->type, d->q));
  View().Repaint(h.qText, b);
  View().SetText(h.bwText, b, FormatPeqBw(d->type, d->q));
  View().Repaint(h.bwText, b);
}

// Writes a visibility only when it changes; a control that becomes visible over others
// is brought to the front when asked.
void ShowIf(Ctl c, int b, bool visible, bool toFront) {
  EditorView& v = View();
  if (v.Visible(c, b) == visible) return;
  v.SetVisible(c, b, visible);
  if (visible && toFront) v.BringToFront(c, b);
}
void EnableIf(Ctl c, int b, bool enabled) {
  if (View().Enabled(c, b) != enabled) View().SetEnabled(c, b, enabled);
}

void ShowFields(const Half& h, std::int16_t slot, std::int16_t ch, std::int16_t b) {
  auto d = BandOf(h, slot, ch, b);
  if (!d) return;
  // An unknown type gives -1 and leaves these controls as they were. Otherwise the Q and bandwidth
  // texts and the step buttons are shown for 1, and the two labels take their place for 0.
  const int q = PeqTypeHasQ(d->type);
  if (q >= 0) {
    ShowIf(h.qText, b, q == 1, false);
    ShowIf(h.bwText, b, q == 1, false);
    ShowIf(h.qLabel, b, q == 0, true);
    ShowIf(h.bwLabel, b, q == 0, true);
    ShowIf(h.qDn, b, q == 1, true);
    ShowIf(h.qUp, b, q == 1, true);
  }
  // Gain follows the same scheme, but slider and handle are disabled rather than hidden. The
  // picture is chosen again because a type change can switch between the gain and no-gain handles.
  const int g = PeqTypeHasGain(d->type);
  if (g >= 0) {
    ShowIf(h.gainText, b, g == 1, false);
    ShowIf(h.gainLabel, b, g == 0, true);
    EnableIf(h.slider, b, g == 1);
    EnableIf(h.handle, b, g == 1);
    SetPictureIfChanged(h.handle, b, HandlePictureFor(h, d->type, b));
  }
}

void ShowBand(const Half& h, std::int16_t slot, std::int16_t ch, std::int16_t b) {
  auto d = BandOf(h, slot, ch, b);
  if (!d) return;
  // The slider value falls as gain rises: with a maximum of 61, code 60 gives 1 and code 0 gives
  // 61.
  View().SetValue(h.slider, b, View().SliderMax(h.slider, b) - GainCode(*d), QString());
  ShowGain(h, slot, ch, b);
  ShowFreq(h, slot, ch, b);
  ShowByp(h, slot, ch, b);
  ShowQ(h, slot, ch, b);
  ShowType(h, slot, ch, b);
  ShowFields(h, slot, ch, b);
}

}  // namespace

int PeqTypeHasGain(int type) {
  // The range test must come first, since codes below 0 or above 16 would otherwise be classed as
  // having or lacking gain.
  if (type < 0 || type > 16) return -1;
  return type <= 6 || type == 13 ? 1 : 0;
}

int PeqTypeHasQ(int type) {
  // Independent of the gain class: types 9, 12, 14 and 16 have Q without gain, types 1, 2, 4 and 5
  // gain without Q. A new type code needs an entry in both functions.
  switch (type) {
    case 0: case 3: case 6: case 9: case 12: case 13: case 14: case 16: return 1;
    case 1: case 2: case 4: case 5: case 7: case 8: case 10: case 11: case 15: return 0;
    default: return -1;
  }
}

namespace {
// Turns a Q code into its value by type. Types 0, 15 and 16 look it up with the clamped index, the
// others calculate from the code as given: type 13 with code 6 gives 10, type 3 with code 10 gives
// 0.6.
double PeqQValue(int type, int qCode) {
  const int q = Clamped(qCode, 0, int(PeqQTable.size()) - 1);
  switch (type) {
    case 0: return PeqQTable[std::size_t(q)];
    case 13: case 14: return qCode + 4;
    case 15: case 16: return PeqQTable2[std::size_t(q)];
    default: return 0.1 + 0.05 * qCode;
  }
}
}  // namespace

QString FormatPeqQ(std::int16_t type, std::int16_t qCode) { return NumberText(PeqQValue(type, qCode)); }
QString FormatPeqBw(std::int16_t type, std::int16_t qCode) {
  // Derived from the same value as the Q text, so the two fields describe one setting.
  return NumberText(QToOctaves(PeqQValue(type, qCode)));
}

double PeqHandleTopFor(int gainCode, int max) {
  // Avoids dividing by zero when the maximum is 1, and a reversed scale below that.
  if (max <= 1) return PeqHandleBottom;
  // Interpolates between the two end positions: with a maximum of 61, code 60 gives PeqHandleTop,
  // code 0 PeqHandleBottom and code 30 the middle.
  return PeqHandleTop + (PeqHandleBottom - PeqHandleTop) * double(max - 1 - gainCode) / double(max - 1);
}

void ShowInpPeqBand(std::int16_t s, std::int16_t c, std::int16_t b) { ShowBand(kIn, s, c, b); }
void ShowInpPeqGain(std::int16_t s, std::int16_t c, std::int16_t b) { ShowGain(kIn, s, c, b); }
void ShowInpPeqFreq(std::int16_t s, std::int16_t c, std::int16_t b) { ShowFreq(kIn, s, c, b); }
void ShowInpPeqByp(std::int16_t s, std::int16_t c, std::int16_t b) { ShowByp(kIn, s, c, b); }
void ShowInpPeqType(std::int16_t s, std::int16_t c, std::int16_t b) { ShowType(kIn, s, c, b); }
void ShowInpPeqQ(std::int16_t s, std::int16_t c, std::int16_t b) { ShowQ(kIn, s, c, b); }
void ShowInpPeqFields(std::int16_t s, std::int16_t c, std::int16_t b) { ShowFields(kIn, s, c, b); }
void SetInpPeqHighlight(std::int16_t s, std::int16_t c, std::int16_t b, std::int16_t flag) {
  if (b < 0 || b > 30) return;
  // The flag is stored even if slot or channel is refused afterwards; ShowType then simply draws
  // nothing.
  InpPeqHighlight[std::size_t(b)] = flag;
  ShowType(kIn, s, c, b);
}

void ShowOutPeqBand(std::int16_t s, std::int16_t c, std::int16_t b) { ShowBand(kOut, s, c, b); }
void ShowOutPeqGain(std::int16_t s, std::int16_t c, std::int16_t b) { ShowGain(kOut, s, c, b); }
void ShowOutPeqFreq(std::int16_t s, std::int16_t c, std::int16_t b) { ShowFreq(kOut, s, c, b); }
void ShowOutPeqByp(std::int16_t s, std::int16_t c, std::int16_t b) { ShowByp(kOut, s, c, b); }
void ShowOutPeqType(std::int16_t s, std::int16_t c, std::int16_t b) { ShowType(kOut, s, c, b); }
void ShowOutPeqQ(std::int16_t s, std::int16_t c, std::int16_t b) { ShowQ(kOut, s, c, b); }
void ShowOutPeqFields(std::int16_t s, std::int16_t c, std::int16_t b) { ShowFields(kOut, s, c, b); }
void SetOutPeqHighlight(std::int16_t s, std::int16_t c, std::int16_t handle, std::int16_t flag) {
  // Handle 33 becomes band 2. Numbers below 31 turn negative and are dropped by the range test,
  // which also protects the array access.
  const int b = handle - 31;
  if (b < 0 || b > 7) return;
  OutPeqHighlight[std::size_t(b)] = flag;
  ShowType(kOut, s, c, std::int16_t(b));
}

}  // namespace blocks
