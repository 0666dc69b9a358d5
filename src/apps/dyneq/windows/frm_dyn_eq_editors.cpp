// The band editors (arrows, typed values) and the plot's handle events.

#include <algorithm>
#include <stdexcept>

#include "apps/dyneq/band_editors.h"
#include "apps/dyneq/bands.h"
#include "apps/dyneq/windows/dyn_eq_view.h"
#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "platform/gui/gui.h"
#include "plots/state.h"
#include "plots/uc_plot_dyn_eq.h"
#include "ui/controls/number_box.h"
#include "ui/controls/uc_up_down.h"
#include "ui/language/language.h"
#include "ui/controls/state.h"

namespace apps::dyneq {

namespace {

// Splits the Q parameters in the default branches below, where whatever is not a boost Q is
// handled as a cut Q.
bool IsBoostQ(Param p) { return p == PBoostMaxQ || p == PBoostMinQ; }

}  // namespace

// Shows one stored value in its box and arrows. The arrows receive the code after its Valid
// function, while the text is made from the stored byte itself. Parameters that shape the
// compression curve also redraw it; release, attack and frequency do not.
void FrmDynEq::ShowParam(Param p, std::int16_t slot, std::int16_t b, std::int16_t u) {
  if (!IsDeqSlot(slot) || b < 0 || b >= kBands || u < 0 || u >= kUnits) return;
  const AppImage& a = Image(slot);
  const auto bi = std::size_t(b);
  const auto code = [&](int field) { return int(BandByte(a, field, u, b)); };
  // Not usable for PFreq, whose upDown_ entry is null.
  const auto set = [&](int value) { upDown_[p][bi]->SetValues(std::int16_t(value)); };
  switch (p) {
    case PThr:
      set(ValidThreshold(code(FThreshold)));
      text_[p][bi]->setText(ThresholdText(code(FThreshold)));
      parts_->DrawCmpCurve(slot, b, u);
      break;
    case PRel:
      set(ValidRelease(code(FRelease)));
      text_[p][bi]->setText(ReleaseText(code(FRelease)));
      break;
    case PAtk:
      set(ValidAttack(code(FAttack)));
      text_[p][bi]->setText(AttackText(code(FAttack)));
      break;
    case PFreq:
      text_[p][bi]->setText(FrequencyText(code(FFreqHigh), code(FFreqLow)));
      break;
    case PMaxGain:
      set(ValidGainCode(code(FMaxGain)));
      text_[p][bi]->setText(MaxGainText(code(FMaxGain)));
      parts_->DrawCmpCurve(slot, b, u);
      break;
    // The arrows run opposite to the code: a stored 18 sets them to 24 - 18 = 6. UpDownClick turns
    // the value back.
    case PMaxAtt:
      set(24 - ValidGainCode(code(FMaxAtt)));
      text_[p][bi]->setText(MaxAttText(code(FMaxAtt)));
      parts_->DrawCmpCurve(slot, b, u);
      break;
    case PBoostRatio:
      set(ValidRatio(code(FBoostRatio)));
      text_[p][bi]->setText(BoostRatioText(code(FBoostRatio)));
      parts_->DrawCmpCurve(slot, b, u);
      break;
    case PCutRatio:
      set(ValidRatio(code(FCutRatio)));
      text_[p][bi]->setText(CutRatioText(code(FCutRatio)));
      parts_->DrawCmpCurve(slot, b, u);
      break;
    default:  // the Q boxes show through the Q rules
      if (IsBoostQ(p)) CheckQBoost(slot, b, u, p == PBoostMaxQ);
      else CheckQCut(slot, b, u, p == PCutMaxQ);
      break;
  }
}

// The band's own curves are calculated first, since the unit's sums are built from them. Note the
// argument order: band before unit here, unit before band in CalcDeqBandCurves.
void FrmDynEq::RefreshDynEqBand(std::int16_t slot, std::int16_t b, std::int16_t u) {
  parts_->CalcDeqBandCurves(slot, u, b);
  parts_->RefreshDeqUnitPlot(slot, u);
}

// Only slot, band and unit are passed on, not the value, so StoreParam must have written it to the
// image beforehand.
void FrmDynEq::Send(std::int16_t b) {
  LoadDynEqPar(DynEqDevice, b, ShownUnit);
  LinkLoadDynEqPar(DynEqDevice, b, ShownUnit);
}

// Writes a code in its stored form without a range check, so callers must limit it and convert
// arrow values first. Nothing is shown or sent here.
void FrmDynEq::StoreParam(Param p, int b, int code) {
  AppImage& a = Image(DynEqDevice);
  const int u = ShownUnit;
  switch (p) {
    case PRel: {
      // The band's bypass bit stays with any release edit.
      std::uint8_t& rel = BandByte(a, FRelease, u, b);
      // Only the low seven bits come from the edit: code 0x14 over a stored 0x85 gives 0x94.
      rel = std::uint8_t((code & 0x7F) | (rel & 0x80));
      break;
    }
    case PFreq:
      // The frequency in Hz is split over two bytes: 1000 is 0x03E8, stored as 0x03 and 0xE8.
      BandByte(a, FFreqHigh, u, b) = std::uint8_t((code >> 8) & 0xFF);
      BandByte(a, FFreqLow, u, b) = std::uint8_t(code & 0xFF);
      break;
    case PThr: BandByte(a, FThreshold, u, b) = std::uint8_t(code); break;
    case PAtk: BandByte(a, FAttack, u, b) = std::uint8_t(code); break;
    case PBoostMaxQ: BandByte(a, FBoostMaxQ, u, b) = std::uint8_t(code); break;
    case PBoostMinQ: BandByte(a, FBoostMinQ, u, b) = std::uint8_t(code); break;
    case PCutMaxQ: BandByte(a, FCutMaxQ, u, b) = std::uint8_t(code); break;
    case PCutMinQ: BandByte(a, FCutMinQ, u, b) = std::uint8_t(code); break;
    case PMaxGain: BandByte(a, FMaxGain, u, b) = std::uint8_t(code); break;
    case PMaxAtt: BandByte(a, FMaxAtt, u, b) = std::uint8_t(code); break;
    case PBoostRatio: BandByte(a, FBoostRatio, u, b) = std::uint8_t(code); break;
    case PCutRatio: BandByte(a, FCutRatio, u, b) = std::uint8_t(code); break;
    default: break;
  }
}

// The common end of an edit by arrows or typing, called after StoreParam: shows the value, updates
// the plot where the parameter affects it, and sends last.
void FrmDynEq::AfterParam(Param p, int b, bool maxChanged) {
  const std::int16_t s = DynEqDevice, u = ShownUnit, bb = std::int16_t(b);
  switch (p) {
    // These leave the band's response traces and plot handle alone; ShowParam redraws the
    // compression curve where needed.
    case PThr: case PRel: case PAtk: case PBoostRatio: case PCutRatio:
      ShowParam(p, s, bb, u);
      break;
    case PFreq:
      ShowParam(p, s, bb, u);
      plot_->SetPosCursor(s, bb);
      RefreshDynEqBand(s, bb, u);
      break;
    case PMaxGain: case PMaxAtt:
      ShowParam(p, s, bb, u);
      RefreshDynEqBand(s, bb, u);
      plot_->SetPosCursor(s, bb);
      break;
    default:
      // Each band has a max and a min Q per side, and maxChanged tells the Q rules which of the
      // two the user edited.
      if (IsBoostQ(p)) CheckQBoost(s, bb, u, maxChanged);
      else CheckQCut(s, bb, u, maxChanged);
      RefreshDynEqBand(s, bb, u);
      plot_->SetPosCursor(s, bb);
      break;
  }
  Send(bb);
}

// Frequency is refused because it has no arrows.
void FrmDynEq::UpDownClick(Param p, int b, std::int16_t value) {
  if (b < 0 || b >= kBands || p == PFreq || !IsDeqSlot(DynEqDevice)) return;
  Reselect(b);
  // Back to the stored form for the reversed arrows: 6 on the arrows is stored as 18. The other
  // parameters are stored as they come.
  StoreParam(p, b, p == PMaxAtt ? 24 - value : value);
  AfterParam(p, b, p == PBoostMaxQ || p == PCutMaxQ);
}

// Called for every key press as well as on focus, so it does nothing when the band is already
// selected.
void FrmDynEq::TextGotFocus(int b) {
  if (b >= 0 && b < kBands && b != SelectedBand) SelectDynEqBand(std::int16_t(b));
}

// Restores a box after a rejected entry. The Q boxes are written directly because ShowParam would
// run the Q rules for them; the other parameters do go through ShowParam.
void FrmDynEq::ShowValueAgain(Param p, int b) {
  const std::int16_t s = DynEqDevice, u = ShownUnit, bb = std::int16_t(b);
  const AppImage& a = Image(s);
  const auto bi = std::size_t(b);
  // As the show procedure writes it, without redrawing or storing anything.
  switch (p) {
    case PBoostMaxQ: text_[p][bi]->setText(QText(BandByte(a, FBoostMaxQ, u, bb))); break;
    case PBoostMinQ: text_[p][bi]->setText(QText(BandByte(a, FBoostMinQ, u, bb))); break;
    case PCutMaxQ: text_[p][bi]->setText(QText(BandByte(a, FCutMaxQ, u, bb))); break;
    case PCutMinQ: text_[p][bi]->setText(QText(BandByte(a, FCutMinQ, u, bb))); break;
    default: ShowParam(p, s, bb, u); break;
  }
}

// Enter selects the band, converts the text and then follows the same path as the arrows.
void FrmDynEq::TextEnter(Param p, int b) {
  if (b < 0 || b >= kBands || !IsDeqSlot(DynEqDevice)) return;
  TextGotFocus(b);
  // Gives the code in its stored form, so max attenuation needs no 24 - value step here, unlike in
  // UpDownClick.
  const auto code = TypedCode(p, text_[p][std::size_t(b)]->text());
  if (!code) {
    gui::MsgBox(GetLangText(QStringLiteral("StrWrongValue")), WarningTitle(p, DynEqText.Fields),
                gui::Icon::Exclamation);
    // Nothing has been stored yet, so the box returns to the last valid value and nothing is sent.
    ShowValueAgain(p, b);
    return;
  }
  plot_->ResetCursorBig();
  StoreParam(p, b, *code);
  AfterParam(p, b, p == PBoostMaxQ || p == PCutMaxQ);
}

// --- plot events --------------------------------------------------------------------------

void FrmDynEq::ClickOnCursor(std::int16_t item) {
  // Each band has two handles, the even one for boost and the odd one for cut: item 7 is band 3,
  // cut.
  const int band = item / 2;
  if (band >= 0 && band < kBands && band != SelectedBand) SelectDynEqBand(std::int16_t(band));
}

// A dragged handle changes frequency and gain together, so both are stored and shown before the
// single Send at the end. The last argument is not used.
void FrmDynEq::ReceiveDEQFromPlot(std::int16_t index, std::int16_t fr, std::int16_t gn, bool) {
  const int band = index / 2;
  if (band < 0 || band >= kBands || !IsDeqSlot(DynEqDevice)) return;
  if (band != SelectedBand) SelectDynEqBand(std::int16_t(band));
  const std::int16_t s = DynEqDevice, u = ShownUnit, b = std::int16_t(band);
  // Limited before storing, so the value always fits the two frequency bytes.
  const int f = std::clamp<int>(fr, 30, 20000);
  StoreParam(PFreq, b, f);
  ShowParam(PFreq, s, b, u);
  const int g = std::clamp<int>(gn, 0, 24);
  if (index % 2 == 0) {
    StoreParam(PMaxGain, b, g);
    ShowParam(PMaxGain, s, b, u);
  } else {
    // The plot delivers the stored code itself, so it is not reversed here; ShowParam does that
    // for the arrows.
    StoreParam(PMaxAtt, b, g);
    ShowParam(PMaxAtt, s, b, u);
  }
  plot_->SetPosCursor(s, b);
  RefreshDynEqBand(s, b, u);
  Send(b);
}

// Index 5, for instance, means band 5 / 2 = 2 and, being odd, its cut side.
void FrmDynEq::ReceiveDEQFromPlotQ(std::int16_t index, std::int16_t q, bool) {
  const int band = index / 2;
  if (band < 0 || band >= kBands || !IsDeqSlot(DynEqDevice)) return;
  if (band != SelectedBand) SelectDynEqBand(std::int16_t(band));
  const std::int16_t s = DynEqDevice, u = ShownUnit, b = std::int16_t(band);
  // The same range as the Q arrows.
  const int code = std::clamp<int>(q, 4, 100);
  // The field the plot's Q marker shows: the max Q in Q modes 0 and 1, the min in mode 2.
  const bool max = BandByte(Image(s), FQMode, u, b) < 2;
  if (index % 2 == 0) {
    StoreParam(max ? PBoostMaxQ : PBoostMinQ, b, code);
    CheckQBoost(s, b, u, true);
  } else {
    StoreParam(max ? PCutMaxQ : PCutMinQ, b, code);
    CheckQCut(s, b, u, true);
  }
  RefreshDynEqBand(s, b, u);
  Send(b);
}

void FrmDynEq::ClickTrakes(std::int16_t index) {
  if (index == 0) {
    // Flips between 0 and 1, which relies on the flag holding nothing else.
    DynEqTraceFlags[0] = std::int16_t(1 - DynEqTraceFlags[0]);
    // Bands are numbered 0 to 4, so 5 lies past the last one and replaces the selected band while
    // the flag is on. It is set before the plot is refreshed.
    DynEqPlotBand = DynEqTraceFlags[0] == 1 ? 5 : SelectedBand;
    plot_->RefreshTrakes();
    RefreshDynEqBand(DynEqDevice, SelectedBand, ShownUnit);
    plot_->SetAllPosCursor(DynEqDevice);
  } else if (index == 1) {
    // The second switch only changes the filling of the plot, so the band curves are not
    // recalculated.
    DynEqTraceFlags[1] = std::int16_t(1 - DynEqTraceFlags[1]);
    plot_->RefreshTrakes();
    plot_->SetFillArea(DynEqTraceFlags[1] == 1);
    plot_->RefreshPlot(DynEqDevice, ShownUnit);
  }
}

}  // namespace apps::dyneq
