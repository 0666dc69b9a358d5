// The window's unit, source channel, enable and band lists, and the band columns.

#include <QFrame>
#include <QLabel>

#include "apps/dyneq/bands.h"
#include "apps/dyneq/windows/dyn_eq_view.h"
#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "blocks/common.h"
#include "devices/state.h"
#include "devices/windows/menu_show.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "plots/state.h"
#include "plots/uc_plot_dyn_eq.h"
#include "tables/name_tables.h"
#include "ui/common/display.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_up_down.h"
#include "ui/controls/window_state.h"
#include "ui/language/state.h"

namespace apps::dyneq {

using blocks::Entry;

namespace {

// A source outside 0..3 gives an empty text, which keeps the index inside ChannelLetters; source 2
// gives "CH-" and ChannelLetters[2].
QString Letter(int source) {
  return source >= 0 && source <= 3 ? QStringLiteral("CH-") + ChannelLetters[std::size_t(source)] : QString();
}

// Takes the bypass bit, not the enable state, and inverts it: bit 0 shows status 1 with text 1,
// bit 1 shows status 0 with text 0.
void ShowOnOff(UCButton* b, int bypassBit) { b->eStatus(std::int16_t(1 - bypassBit), Entry(OnOffTexts, 1 - bypassBit)); }

// Below the list, in global coordinates.
QPoint Below(QWidget* w) { return w->mapToGlobal(QPoint(0, w->height())); }

// The slot is tested first, so IsShown is asked only about a real slot. A page here is a source
// channel number, 0..3.
bool EditorShowsPage(std::int16_t slot, int page) {
  return blocks::IsSlot(slot) && page >= 0 && page <= 3 && blocks::IsShown(slot, std::int16_t(page));
}

}  // namespace

// --- opening and refresh ------------------------------------------------------------------

void FrmDynEq::InitFormDynEQ(std::int16_t slot) {
  // Set before anything is drawn, because SelectDynEqBand and the cursor calls read DynEqDevice
  // and not the slot passed in.
  DynEqDevice = slot;
  if (IsDeqSlot(slot)) {
    const AppImage& a = Image(slot);
    // Opens on the unit fed by the channel in DynEqInput. Unit 0 wins when both units have that
    // source, and when neither has it the unit shown before stays.
    if (a.DeqInput[0] == DynEqInput) ShownUnit = 0;
    else if (a.DeqInput[1] == DynEqInput) ShownUnit = 1;
    RegisterDeviceWindow(this, DeviceWindowKind::DynEq, slot);
  }
  ShowDynEqUnit(slot, ShownUnit);
  setWindowTitle(Caption());
}

// Keeps the shown unit, unlike InitFormDynEQ, which looks for one by source channel. The texts are
// loaded first because the unit redraw below writes captions from them.
void FrmDynEq::RefreshFormDynEQ(std::int16_t slot) {
  DynEqDevice = slot;
  LoadDynEqTexts();
  parts_->ShowDemoMode();
  ShowDynEqUnit(slot, ShownUnit);
  setWindowTitle(Caption());
}

// Redraws the window for one unit. It does not set ShownUnit itself: callers do that beforehand,
// since DynEqParts::DrawCmpCurve drops a call for a unit that is not the shown one.
void FrmDynEq::ShowDynEqUnit(std::int16_t slot, std::int16_t unit) {
  if (!IsDeqSlot(slot) || unit < 0 || unit >= kUnits) return;
  const AppImage& a = Image(slot);
  comboChSel_->cCaption(Letter(a.DeqInput[std::size_t(unit)]));
  for (int i = 0; i < 4; ++i) {
    // Four buttons get a status and a text, but only the first two are made visible, one for each
    // unit.
    btnSrc_[std::size_t(i)]->eStatus(i == unit ? 1 : 0, Entry(DynEqText.Units, i));
    btnSrc_[std::size_t(i)]->setVisible(i < 2);
  }
  ShowOnOff(btnUnitByp_, blocks::BitOf(a.DeqBypass, unit));
  // The flag is -1 just while the bands are worked through. Nothing in the loop returns early, so
  // it is back at 0 before the unit's plot is refreshed once for all the bands.
  DynEqBulkLoad = -1;
  for (std::int16_t b = 0; b < kBands; ++b) {
    ConfigureDeqFilter(slot, b, unit);
    parts_->CalcDeqBandCurves(slot, unit, b);
  }
  DynEqBulkLoad = 0;
  parts_->RefreshDeqUnitPlot(slot, unit);
  // Selecting the same band again is deliberate here: ConfigureDeqFilter called DrawCmpCurve for
  // each band in turn, so without this the last call would be for the last band and not the
  // selected one.
  SelectDynEqBand(SelectedBand);
  plot_->SetLabelCursor(DynEqCursorOn[std::size_t(ShownUnit)]);
  plot_->SetAllPosCursor(DynEqDevice);
}

// Does not skip a band that is already selected, because ShowDynEqUnit relies on that to repaint
// it for another unit. Click handlers make that test themselves.
void FrmDynEq::SelectDynEqBand(std::int16_t band) {
  if (band < 0 || band >= kBands) return;
  SelectedBand = band;
  for (int i = 0; i < kBands; ++i) {
    // The colour numbers hold red in the low byte, then green, then blue: 0xFF8040 becomes red
    // 0x40, green 0x80, blue 0xFF. Titles of the other bands turn grey.
    const QColor c = i == band ? QColor(int(DynEqBandColors[std::size_t(i)] & 0xFF),
                                        int((DynEqBandColors[std::size_t(i)] >> 8) & 0xFF),
                                        int((DynEqBandColors[std::size_t(i)] >> 16) & 0xFF))
                               : QColor(0x80, 0x80, 0x80);
    labelTitle_[std::size_t(i)]->setStyleSheet(
        QStringLiteral("QLabel{border:none;background:transparent;color:%1;}").arg(c.name()));
  }
  parts_->DrawCmpCurve(DynEqDevice, band, ShownUnit);
  // The plot band follows the selection unless the first trace flag is 1, in which case it is 5
  // whatever band is selected.
  DynEqPlotBand = DynEqTraceFlags[0] == 1 ? 5 : band;
  RefreshDynEqBand(DynEqDevice, band, ShownUnit);
  plot_->SetAllPosCursor(DynEqDevice);
}

// Called first by the controls of a band column, so that working on a column also selects its
// band. The big cursor is reset even when the band does not change.
void FrmDynEq::Reselect(int b) {
  plot_->ResetCursorBig();
  if (b != SelectedBand) SelectDynEqBand(std::int16_t(b));
}

// --- unit, enable, source -----------------------------------------------------------------

void FrmDynEq::LabelTitleClick(int i) {
  plot_->ResetCursorBig();
  if (i >= 0 && i < kBands && i != SelectedBand) SelectDynEqBand(std::int16_t(i));
}

void FrmDynEq::UCBtnSrcClick(int i) {
  plot_->ResetCursorBig();
  // Indices 2 and 3 belong to the hidden buttons. A click on the unit already shown only resets
  // the cursor.
  if (i < 0 || i > 1 || i == ShownUnit) return;
  ShownUnit = std::int16_t(i);
  ShowDynEqUnit(DynEqDevice, ShownUnit);
}

void FrmDynEq::UCBtnAppDynEqBypClick() {
  plot_->ResetCursorBig();
  const std::int16_t s = DynEqDevice, u = ShownUnit;
  if (!IsDeqSlot(s)) return;
  AppImage& a = Image(s);
  // The image is changed before anything is shown or sent, as the calls below take just slot and
  // unit and read the bit back from it. 1 minus the bit flips it, and the other unit's bit stays.
  blocks::PutBit(a.DeqBypass, u, 1 - blocks::BitOf(a.DeqBypass, u));
  parts_->RefreshDeqUnitPlot(s, u);
  LoadDynEqByp(s, u);
  LinkLoadDynEqByp(s, u);
  parts_->DrawCmpCurve(s, SelectedBand, u);
  plot_->SetAllPosCursor(s);
}

// Mirrors a unit's bypass on the block editor's own button, but only while the editor shows the
// channel feeding that unit. The image is read before the slot is tested, so callers must pass a
// valid slot and unit.
void FrmDynEq::ShowEditorUnitButton(std::int16_t slot, int unit) {
  const AppImage& a = Image(slot);
  if (!EditorShowsPage(slot, a.DeqInput[std::size_t(unit)])) return;
  blocks::ShowOnOff(blocks::Ctl::UCBtnAppDynEqByp, 0, blocks::BitOf(a.DeqBypass, unit));
}

// Shows the bit already stored in the image on this window and in the editor, then sends it.
// Callers write the image first.
void FrmDynEq::LoadDynEqByp(std::int16_t slot, std::int16_t unit) {
  if (!IsDeqSlot(slot) || unit < 0 || unit >= kUnits) return;
  ShowOnOff(btnUnitByp_, blocks::BitOf(Image(slot).DeqBypass, unit));
  ShowEditorUnitButton(slot, unit);
  SendDynEqBypass(slot, unit);
}

// A result of 0 or more names the unit whose editor button must be redrawn; a negative one means
// there is none to redraw.
void FrmDynEq::LinkLoadDynEqByp(std::int16_t slot, std::int16_t unit) {
  const int o = LinkDynEqBypass(slot, unit);
  if (o >= 0) ShowEditorUnitButton(slot, o);
}

// Takes a bypass change made elsewhere. The caller names a source channel and not a unit, so the
// change counts only if that channel feeds the shown unit. It updates the display and does not
// call the send routine.
void FrmDynEq::RefreshLoadDynEqByp(std::int16_t slot, std::int16_t channel, std::int16_t bit) {
  if (slot != DynEqDevice || !IsDeqSlot(slot) || ShownUnit < 0 || ShownUnit > 1) return;
  if (Image(slot).DeqInput[std::size_t(ShownUnit)] != channel) return;
  ShowOnOff(btnUnitByp_, bit ? 1 : 0);
  parts_->RefreshDeqUnitPlot(slot, ShownUnit);
  plot_->SetAllPosCursor(slot);
}

void FrmDynEq::UCComboChSelClick() {
  plot_->ResetCursorBig();
  const std::int16_t s = DynEqDevice, u = ShownUnit;
  if (!IsDeqSlot(s) || u < 0 || u > 1) return;
  const AppImage& a = Image(s);
  const int own = a.DeqInput[std::size_t(u)];
  const int other = a.DeqInput[std::size_t(1 - u)];
  MenuItems items{};
  const std::int16_t model = DeviceTable[std::size_t(s)].ModelType;
  const bool twoInputs = model == 5 || model == 7 || model == 10 || model == 12;
  // On these models the menu holds just the unit's present source, already checked, so picking it
  // changes nothing.
  if (twoInputs) {
    if (own >= 0 && own <= 3) items[std::size_t(own)] = {true, Letter(own), true};
  } else {
    // An unknown input count is taken as 0 and gives an empty list; the upper limit of 4 matches
    // the four channel letters. With own source 1 and other source 0, entry 0 is the one marked
    // false and entry 1 is checked.
    const int n = std::clamp<int>(GetInputCount(s).value_or(0), 0, 4);
    for (int j = 0; j < n; ++j) items[std::size_t(j)] = {j != other, Letter(j), j == own};
  }
  ShowGenericMenu(items, 23, Below(comboChSel_));
}

void FrmDynEq::DynEQChnItemSelected(int index) {
  const std::int16_t s = DynEqDevice, u = ShownUnit;
  if (!IsDeqSlot(s) || u < 0 || u > 1 || index < 0 || index > 3) return;
  AppImage& a = Image(s);
  if (a.DeqInput[std::size_t(u)] == index) return;
  // Stored before the send, since SendDynEqSources gets only the slot and not the new source.
  a.DeqInput[std::size_t(u)] = std::uint8_t(index);
  SendDynEqSources(s);
  // The editor is touched only while it works on the same device, and IsSlot is tested before the
  // slot is used as an index into SelectedPage.
  if (blocks::IsSlot(s) && CurrentDevice == s) {
    const int page = SelectedPage[std::size_t(s)];
    // The new source can change whether the open page has a dynamic EQ at all, so the frame is
    // shown when either unit takes its signal from that page's channel.
    blocks::View().SetVisible(blocks::Ctl::FramePar, 34, page == a.DeqInput[0] || page == a.DeqInput[1]);
    if (page == a.DeqInput[std::size_t(u)])
      blocks::ShowOnOff(blocks::Ctl::UCBtnAppDynEqByp, 0, blocks::BitOf(a.DeqBypass, u));
    // On this page all four channels are updated, so the one just left is hidden too: with sources
    // 1 and 3, channels 0 and 2 are hidden.
    if (page == 12)
      for (int i = 0; i < 4; ++i) blocks::View().ShowHideAppDsp(i, i == a.DeqInput[0] || i == a.DeqInput[1]);
  }
  ShowDynEqUnit(s, u);
}

// --- band bypass and lists ------------------------------------------------------------------

void FrmDynEq::UCBtnSingleBypClick(int b) {
  if (b < 0 || b >= kBands) return;
  Reselect(b);
  const std::int16_t s = DynEqDevice, u = ShownUnit;
  if (!IsDeqSlot(s)) return;
  // A band's bypass is bit 7 of its release byte. The reference points into the image, so PutBit
  // changes the stored byte and leaves the release code in the other bits: 0x05 becomes 0x85, and
  // back on the next click.
  std::uint8_t& rel = BandByte(Image(s), FRelease, u, b);
  blocks::PutBit(rel, 7, BandBypassed(rel) ? 0 : 1);
  ConfigureDeqFilter(s, std::int16_t(b), u);
  LoadDynEqPar(s, b, u);
  LinkLoadDynEqPar(s, b, u);
  parts_->DrawCmpCurve(s, std::int16_t(b), u);
  RefreshDynEqBand(s, std::int16_t(b), u);
  plot_->SetAllPosCursor(s);
}

// A band's list on the shared menu: the first `count` texts, the band's code checked.
void FrmDynEq::PopBandList(int b, int field, const QStringList& texts, int count, int kind, QWidget* list) {
  Reselect(b);
  if (!IsDeqSlot(DynEqDevice)) return;
  // A code at or above count matches no entry, so the list then opens with nothing checked; mode 4
  // in the list of four modes is such a case.
  const int code = BandByte(Image(DynEqDevice), field, ShownUnit, b);
  MenuItems items{};
  for (int i = 0; i < count; ++i) items[std::size_t(i)] = {true, Entry(texts, i), i == code};
  // The handlers of the picked item receive only its index, so the band is kept here for them. It
  // has to be set before the menu opens.
  GenericMenuBand = std::int16_t(b);
  ShowGenericMenu(items, kind, Below(list));
}

void FrmDynEq::UCComboDEqModeClick(int b) {
  // Modes 4 and 5 are never offered.
  if (b >= 0 && b < kBands) PopBandList(b, FMode, DynEqText.Modes, 4, 20, comboMode_[std::size_t(b)]);
}

void FrmDynEq::DynEQItemSelected(int index) {
  const std::int16_t s = DynEqDevice, b = GenericMenuBand, u = ShownUnit;
  if (!IsDeqSlot(s) || b < 0 || b >= kBands || index < 0 || index > 3) return;
  std::uint8_t& mode = BandByte(Image(s), FMode, u, b);
  if (mode == index) return;
  // The image comes first, because ConfigureDeqFilter reads the new mode from it. That call also
  // applies the Q rule to the image, so it must run before LoadDynEqPar and LinkLoadDynEqPar pass
  // the band on.
  mode = std::uint8_t(index);
  ConfigureDeqFilter(s, b, u);
  plot_->SetAllPosCursor(s);
  LoadDynEqPar(s, b, u);
  RefreshDynEqBand(s, b, u);
  LinkLoadDynEqPar(s, b, u);
  parts_->DrawCmpCurve(s, b, u);
  ShowRowsByMode(b, index);
}

void FrmDynEq::UCComboQModeClick(int b) {
  // PopBandList does not check the band number, so IsPeaking is the check here as well as the rule
  // that only such bands have a Q mode.
  if (IsPeaking(b)) PopBandList(b, FQMode, DynEqText.QModes, 3, 22, comboQMode_[std::size_t(b)]);
}

void FrmDynEq::DynEQQModeItemSelected(int index) {
  const std::int16_t s = DynEqDevice, b = GenericMenuBand, u = ShownUnit;
  if (!IsDeqSlot(s) || !IsPeaking(b) || index < 0 || index > 2) return;
  std::uint8_t& q = BandByte(Image(s), FQMode, u, b);
  if (q == index) return;
  q = std::uint8_t(index);
  ConfigureDeqFilter(s, b, u);
  RefreshDynEqBand(s, b, u);
  LoadDynEqPar(s, b, u);
  LinkLoadDynEqPar(s, b, u);
}

// --- band columns -------------------------------------------------------------------------

void FrmDynEq::ConfigureDeqFilter(std::int16_t slot, std::int16_t b, std::int16_t u) {
  // Fills one band column from the image. The controls are indexed by band alone, so u picks the
  // data and a call for the unit not shown would overwrite the column.
  if (!IsDeqSlot(slot) || b < 0 || b >= kBands || u < 0 || u >= kUnits) return;
  const AppImage& a = Image(slot);
  const int mode = BandByte(a, FMode, u, b);
  const auto bi = std::size_t(b);
  // A mode above 5 or a Q mode above 2 has no text.
  comboMode_[bi]->cCaption(Entry(DynEqText.Modes, mode));
  if (IsPeaking(b)) comboQMode_[bi]->cCaption(Entry(DynEqText.QModes, BandByte(a, FQMode, u, b)));
  for (Param p : {PThr, PRel, PAtk, PFreq}) ShowParam(p, slot, b, u);
  ConfigureBoost(slot, b, u);
  ConfigureCut(slot, b, u);
  ShowOnOff(btnBandByp_[bi], BandBypassed(BandByte(a, FRelease, u, b)) ? 1 : 0);
  parts_->DrawCmpCurve(slot, b, u);
  ShowRowsByMode(b, mode);
}

void FrmDynEq::ShowRowsByMode(std::int16_t b, int mode) {
  const Side side = ModeSide(mode);
  if (side != Side::Boost && side != Side::Cut) return;  // both, or none: the row shown stays
  // The four boost rows and the four cut rows are swapped as a set. Going from a cut mode to one
  // that uses both sides leaves the cut rows in view.
  const bool cut = side == Side::Cut;
  const auto bi = std::size_t(b);
  for (Param p : {PBoostRatio, PMaxGain, PBoostMaxQ, PBoostMinQ}) row_[p][bi]->setVisible(!cut);
  for (Param p : {PCutRatio, PMaxAtt, PCutMaxQ, PCutMinQ}) row_[p][bi]->setVisible(cut);
}

void FrmDynEq::SetFrameEnabled(QFrame* f, bool on) {
  if (f->isEnabled() != on) f->setEnabled(on);
}

void FrmDynEq::ConfigureBoost(std::int16_t slot, std::int16_t b, std::int16_t u) { ConfigureSide(slot, b, u, false); }
void FrmDynEq::ConfigureCut(std::int16_t slot, std::int16_t b, std::int16_t u) { ConfigureSide(slot, b, u, true); }

// One side's rows enabled by the mode, its arrows set and its gain and ratio texts (or
// "--" while the mode does not use the side); the Q routine of the side for bands 1..3.
void FrmDynEq::ConfigureSide(std::int16_t slot, std::int16_t b, std::int16_t u, bool cut) {
  const AppImage& a = Image(slot);
  const int mode = BandByte(a, FMode, u, b);
  const bool on = cut ? HasCut(mode) : HasBoost(mode);
  const auto bi = std::size_t(b);
  const Param gain = cut ? PMaxAtt : PMaxGain, ratio = cut ? PCutRatio : PBoostRatio;
  // Runs before the gain and ratio rows and can change the image: while the mode uses this side,
  // the Q routine applies the Q rule to the stored codes.
  if (IsPeaking(b)) {
    SetFrameEnabled(row_[cut ? PCutMaxQ : PBoostMaxQ][bi], on);
    SetFrameEnabled(row_[cut ? PCutMinQ : PBoostMinQ][bi], on);
    if (cut) ConfigureQCut(slot, b, u);
    else ConfigureQBoost(slot, b, u);
  }
  SetFrameEnabled(row_[gain][bi], on);
  SetFrameEnabled(row_[ratio][bi], on);
  const int g = BandByte(a, cut ? FMaxAtt : FMaxGain, u, b), r = BandByte(a, cut ? FCutRatio : FBoostRatio, u, b);
  // The attenuation arrows run the other way round from the code: code 6 sets them to 18 and code
  // 0 to 24, while a gain code is used as it is. The texts below are made from the unadjusted
  // codes.
  upDown_[gain][bi]->SetValues(std::int16_t(cut ? 24 - ValidGainCode(g) : ValidGainCode(g)));
  upDown_[ratio][bi]->SetValues(std::int16_t(ValidRatio(r)));
  text_[gain][bi]->setText(!on ? QStringLiteral("--") : cut ? MaxAttText(g) : MaxGainText(g));
  text_[ratio][bi]->setText(!on ? QStringLiteral("--") : cut ? CutRatioText(r) : BoostRatioText(r));
}

void FrmDynEq::ConfigureQBoost(std::int16_t slot, std::int16_t b, std::int16_t u) {
  if (!IsPeaking(b)) return;
  const int mode = BandByte(Image(slot), FMode, u, b);
  const auto bi = std::size_t(b);
  // True for a mode that uses both sides too, so the rule then runs for boost here and for cut in
  // ConfigureQCut. The refresh passes true, as if the maximum Q had just been edited.
  if (HasBoost(mode)) {
    CheckQBoost(slot, b, u, true);
  } else if (HasCut(mode)) {
    text_[PBoostMaxQ][bi]->setText(QStringLiteral("--"));
    text_[PBoostMinQ][bi]->setText(QStringLiteral("--"));
  } else {
    // No dynamics (a mode above 5): nothing to edit.
    for (Param p : {PBoostMaxQ, PBoostMinQ}) text_[p][bi]->setText(QStringLiteral("--"));
  }
}

void FrmDynEq::ConfigureQCut(std::int16_t slot, std::int16_t b, std::int16_t u) {
  if (!IsPeaking(b)) return;
  const int mode = BandByte(Image(slot), FMode, u, b);
  const auto bi = std::size_t(b);
  if (HasCut(mode)) {
    CheckQCut(slot, b, u, true);
  } else {
    text_[PCutMaxQ][bi]->setText(QStringLiteral("--"));
    text_[PCutMinQ][bi]->setText(QStringLiteral("--"));
  }
}

void FrmDynEq::CheckQBoost(std::int16_t slot, std::int16_t b, std::int16_t u, bool maxChanged) {
  if (!IsPeaking(b) || !IsDeqSlot(slot)) return;
  // The rule works on the image, and ShowQTexts then reads the codes back from there, so the order
  // matters.
  ApplyQRule(Image(slot), u, b, false, maxChanged);
  ShowQTexts(b, u, false);
}

void FrmDynEq::CheckQCut(std::int16_t slot, std::int16_t b, std::int16_t u, bool maxChanged) {
  if (!IsPeaking(b) || !IsDeqSlot(slot)) return;
  ApplyQRule(Image(slot), u, b, true, maxChanged);
  ShowQTexts(b, u, true);
}

void FrmDynEq::ShowQTexts(std::int16_t b, std::int16_t u, bool cutCalled) {
  const AppImage& a = Image(DynEqDevice);
  const auto bi = std::size_t(b);
  // The two arrays run in parallel: places 0 and 1 are boost maximum and minimum, 2 and 3 are cut.
  // The start index own below relies on this order.
  const Param order[] = {PBoostMaxQ, PBoostMinQ, PCutMaxQ, PCutMinQ};
  const int fields[] = {FBoostMaxQ, FBoostMinQ, FCutMaxQ, FCutMinQ};
  // All four arrows are set whatever the mode, limited to 4..100: a ValidQ result of 2 becomes 4.
  for (int i = 0; i < 4; ++i)
    upDown_[order[i]][bi]->SetValues(std::int16_t(std::clamp(ValidQ(BandByte(a, fields[i], u, b)), 4, 100)));
  const Side side = ModeSide(BandByte(a, FMode, u, b));
  const auto show = [&](int i, bool q) {
    text_[order[i]][bi]->setText(q ? QText(BandByte(a, fields[i], u, b)) : QStringLiteral("--"));
  };
  // The called side's texts follow the mode; the other side's stay unless both are shown.
  const int own = cutCalled ? 2 : 0, other = cutCalled ? 0 : 2;
  const bool ownSide = cutCalled ? side == Side::Cut : side == Side::Boost;
  const bool otherSide = cutCalled ? side == Side::Boost : side == Side::Cut;
  // A cut call in a boost-only mode has own = 2, so it writes "--" to places 2 and 3 and leaves
  // the boost texts alone. With neither side in use no text changes here.
  if (side == Side::Both) {
    for (int i = 0; i < 4; ++i) show(i, true);
  } else if (ownSide) {
    show(own, true), show(own + 1, true);
  } else if (otherSide) {
    show(own, false), show(own + 1, false);
  }
  (void)other;
}

}  // namespace apps::dyneq
