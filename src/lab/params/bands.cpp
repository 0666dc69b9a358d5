// The correction bands: manual and automatic lists, their grid and the plots' handles.

#include "lab/params/bands.h"

#include "lab/params/correction.h"
#include "lab/params/engine.h"
#include "lab/params/number.h"
#include "lab/params/param_parts.h"
#include "lab/shell/plot_tables.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace lab::params {

std::array<std::vector<double>, 2> AutoCorrFreq{std::vector<double>{0.0}, std::vector<double>{0.0}};
std::array<std::vector<double>, 2> AutoCorrAmount{std::vector<double>{0.0}, std::vector<double>{0.0}};
std::array<std::vector<double>, 2> AutoCorrBw{std::vector<double>{0.0}, std::vector<double>{0.0}};
std::array<bool, 2> CorrDragActive{false, false};
BandCalls Bands;

namespace {

// Index-matched with CorrBwFractionLabels: entry i is the octave value behind label i, so both
// lists must keep the same order and length. BwLabel compares exactly, so a third of an octave has
// to arrive as 0.333, not as 1.0 / 3.
constexpr std::array<double, 4> kBwValues{1.0, 0.5, 0.333, 0.166};
// The filler for rows without a band. All three flags are 0, so such a row shows numbers but
// WriteBand treats it as off until RowAdded and RowEnabled are set.
const GridRow kDefaultRow{QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), 0, 0, 0};

EditGrid* Grid(int side) { return Bands.Grids[std::size_t(side)]; }

// With no grid installed this does nothing, so the handlers still update rows, bands and engine
// when no band grid is shown.
void ToGrid(int side, const std::function<void(EditGrid&)>& f) {
  if (EditGrid* g = Grid(side)) f(*g);
}
void SendBandRow(int side, std::int16_t i, const GridRow& r) {
  ToGrid(side, [&](EditGrid& g) { g.AddRow(i, r.Col1, r.Col2, r.Col3, r.RowAdded != 0, r.RowEnabled != 0, r.RowSelected != 0); });
}
// Visits plots 0 to 2. The default except of -1 matches no plot; a plot that starts a change
// passes its own index to be left out.
void EachPlot(const std::function<void(int)>& f, int except = -1) {
  for (int p = 0; p < 3; ++p)
    if (p != except) f(p);
}
void ShowBandHandles(int side, int except = -1) {
  EachPlot([&](int p) { hook::Need(CorrPlots.ShowCorrHandles)(p, side); }, except);
}
void FocusHandle(int side, std::int16_t k, int except = -1) {
  EachPlot([&](int p) { hook::Need(Bands.SetFocus)(p, side, k); }, except);
}
void LoseHandles(int side) {
  EachPlot([&](int p) { hook::Need(Bands.LostFocus)(p, side); });
}

// The match is exact: 0.333 gives the label at index 2, while a value outside kBwValues keeps the
// label the row already had.
QString BwLabel(double v, const QString& previous) {
  for (std::size_t i = 0; i < kBwValues.size(); ++i)
    if (kBwValues[i] == v) return CorrBwFractionLabels[i];
  return previous;
}

// Turns row i into band i. Text that does not read as a number leaves the band's old value, and
// percent becomes a fraction: "50" is stored as 0.5. A row that is not both added and enabled
// stores 1.0 as its amount and keeps frequency and bandwidth, so they are still there when the row
// comes back.
void WriteBand(int side, std::size_t i) {
  const GridRow& r = CorrRows(side).Rows[i];
  audio::AeqParamCorrBand& b = Corr(side).AddBand(int(i));
  if (r.RowAdded != 0 && r.RowEnabled != 0) {
    b.Freq = ReadNumber(r.Col1).value_or(b.Freq);
    for (std::size_t k = 0; k < kBwValues.size(); ++k)
      if (CorrBwFractionLabels[k] == r.Col2) b.Bandwidth = kBwValues[k];
    b.Amount = ReadNumber(r.Col3).value_or(b.Amount * 100.0) * 0.01;
  } else {
    b.Amount = 1.0;
  }
}
// Needed whenever rows moved or the whole list was replaced, since band i always mirrors row i. A
// change to one row alone needs only WriteBand.
void WriteBands(int side) {
  Corr(side).Bands.resize(10);
  for (std::size_t i = 0; i < 10; ++i) WriteBand(side, i);
}

// Without an engine the edit stays in the parameters and nothing is computed.
void ToEngine(int side) {
  if (!gAeq) return;
  if (side == 0)
    gAeq->CorrMagnChanged(MagnCorrParams);
  else
    gAeq->CorrPhaseChanged(PhaseCorrParams);
}

// Both lists are cleared, not just the one on show, so that a later switch between automatic and
// manual does not bring back an old selection.
void ClearCorrSelection(int side) {
  for (GridRowList* l : {&CorrRows(side), &CorrAutoRows(side)}) {
    for (GridRow& r : l->Rows) r.RowSelected = 0;
    l->SelectedRow = -1;
  }
  ToGrid(side, [](EditGrid& g) { g.setSelection(-1); });
}

// Any edit while the engine chooses: its bands become the manual ones first.
void LeaveAuto(int side) {
  if (!Corr(side).AutoBands) return;
  // Cleared before SetAutoButton, which draws the button from this flag.
  Corr(side).AutoBands = false;
  hook::Need(Bands.SetAutoButton)(side);
  // Copies the rows only. The band objects still hold the earlier manual values, so a caller that
  // goes on to the engine has to run WriteBands first.
  CorrRows(side) = CorrAutoRows(side);
}

// The list on show: the automatic one while the engine chooses.
GridRowList& Shown(int side) { return Corr(side).AutoBands ? CorrAutoRows(side) : CorrRows(side); }

}  // namespace

GridRowList& CorrRows(int side) { return side == 0 ? CorrMagnBands : CorrPhaseBands; }
GridRowList& CorrAutoRows(int side) { return side == 0 ? CorrMagnAutoBands : CorrPhaseAutoBands; }

void FillCorrectionGrids() {
  for (int side = 0; side < 2; ++side) {
    GridSetup g;
    g.ItemMax = kCorrMaxRow;
    g.Titles = {GetLangText(QStringLiteral("StrFREQuc")), QStringLiteral("BW"), QStringLiteral("ZOV%")};
    g.Types = {0, 1, 0};
    g.Buttons = 3;
    g.Max = {20000, 3, 100};
    g.Min = {20, 0, 0};
    g.GridType = std::int16_t(side);
    g.ToolTips = {GetLangText(QStringLiteral("StrFrequencylc")) + QStringLiteral(" [Hz]"),
                  GetLangText(QStringLiteral("StrBandwidthlc")) + QStringLiteral(" [Oct]"),
                  GetLangText(QStringLiteral("StrCorrectionlc")) + QStringLiteral(" [%]")};
    // The grid is set up before any row is sent to it by SendBandRow below.
    ToGrid(side, [&](EditGrid& e) { e.InitGrid(g); });
    const GridRowList stored = side == 0 ? StoredCorrMagnBands : StoredCorrPhaseBands;
    GridRowList& rows = CorrRows(side);
    rows = MakeRowList(kCorrMaxRow);
    GridRowList& autoRows = CorrAutoRows(side);
    autoRows = MakeRowList(kCorrMaxRow);
    autoRows.LastRow = autoRows.SelectedRow = 0;
    // LastRow is an index, not a count: 3 means four rows, so the stored list needs at least four
    // entries. An empty or inconsistent list falls through to the single default row.
    if (stored.LastRow >= 0 && stored.LastRow <= kCorrMaxRow && stored.Rows.size() > std::size_t(stored.LastRow)) {
      rows.LastRow = stored.LastRow;
      for (std::int16_t i = 0; i <= rows.LastRow; ++i) {
        const GridRow& s = stored.Rows[std::size_t(i)];
        // The selection flag is dropped on purpose of a clean start: texts, added and enabled come
        // back, but no row starts selected.
        rows.Rows[std::size_t(i)] = {s.Col1, s.Col2, s.Col3, s.RowAdded, s.RowEnabled, 0};
        SendBandRow(side, i, rows.Rows[std::size_t(i)]);
      }
    } else {
      rows.LastRow = 0;
      rows.Rows[0] = kDefaultRow;
      rows.Rows[0].RowAdded = rows.Rows[0].RowEnabled = rows.Rows[0].RowSelected = kTrue;
      SendBandRow(side, 0, rows.Rows[0]);
    }
    hook::Need(Bands.SetAutoButton)(side);
  }
  // The IIR grid right after the band grids.
  GridSetup g;
  g.ItemMax = kIirAeqMaxRow;
  g.Titles = {GetLangText(QStringLiteral("StrFREQuc")), GetLangText(QStringLiteral("StrGAIN")), QStringLiteral("Q")};
  g.Buttons = 0;
  g.Max = {20000, 15, 120};
  g.Min = {20, -15, 0.4};
  const QString filter = GetLangText(QStringLiteral("StrFilterlc")) + QLatin1Char(' ');
  g.ToolTips = {filter + GetLangText(QStringLiteral("StrFrequencylc")) + QStringLiteral(" [Hz]"),
                filter + GetLangText(QStringLiteral("StrGainlc")) + QStringLiteral(" [dB]"), filter + QStringLiteral("Q")};
  g.EditEnable = false;
  if (Bands.IirGrid) Bands.IirGrid->InitGrid(g);
  IirAeqBands = MakeRowList(kIirAeqMaxRow);
}

// Packs the usable bands to the top, so row j need not be band k: frequencies {0, 100, 30000, 500}
// fill rows 0 and 1 with 100 and 500. The negated range test also drops a NaN. If nothing is
// usable, LastRow stays -1.
void FillCorrGrid(int side) {
  GridRowList& l = CorrAutoRows(side);
  const auto& f = AutoCorrFreq[std::size_t(side)];
  const auto& a = AutoCorrAmount[std::size_t(side)];
  const auto& bw = AutoCorrBw[std::size_t(side)];
  l.LastRow = -1;
  l.SelectedRow = -1;
  std::int16_t j = 0;
  // At most ten bands; a band outside 20..20000 Hz (the start-up placeholder) is not one.
  for (std::size_t k = 0; k < f.size() && j <= kCorrMaxRow; ++k) {
    if (!(f[k] >= 20.0 && f[k] <= 20000.0)) continue;
    GridRow& r = l.Rows[std::size_t(j)];
    // The three vectors may differ in length. A missing bandwidth counts as 0.0, which matches no
    // label and so keeps the row's old one; a missing amount counts as 1.0 and shows as 100.
    r = {NumText(f[k]), BwLabel(k < bw.size() ? bw[k] : 0.0, r.Col2),
         NumText((k < a.size() ? a[k] : 1.0) * 100.0), kTrue, kTrue, 0};
    l.LastRow = j;
    SendBandRow(side, j, r);
    ++j;
  }
  // The remaining rows are overwritten as well, otherwise bands of a longer earlier result would
  // stay in the grid.
  for (; j <= kCorrMaxRow; ++j) {
    l.Rows[std::size_t(j)] = kDefaultRow;
    SendBandRow(side, j, l.Rows[std::size_t(j)]);
  }
  ToGrid(side, [](EditGrid& g) { g.refreshGrid(); });
}

// The reverse of WriteBands: texts are rebuilt from the stored bands, 0.5 becoming 50 percent. The
// added and enabled flags stay as they were in the manual list.
void RefillCorrGrid(int side) {
  GridRowList& l = CorrRows(side);
  for (std::int16_t i = 0; i <= kCorrMaxRow; ++i) {
    GridRow& r = l.Rows[std::size_t(i)];
    const audio::AeqParamCorrBand& b = Corr(side).Band(i);
    r.Col1 = NumText(b.Freq);
    r.Col2 = BwLabel(b.Bandwidth, r.Col2);
    r.Col3 = NumText(b.Amount * 100.0);
    SendBandRow(side, i, r);
  }
  ToGrid(side, [](EditGrid& g) { g.refreshGrid(); });
}

// Gives the first row that is both added and selected, or -1. A selected filler row does not
// count, and OnCorrRemoveRow reads -1 as a request to remove all.
std::int16_t FindSelectedCorrRow(int side, bool automatic) {
  const GridRowList& l = automatic ? CorrAutoRows(side) : CorrRows(side);
  for (std::size_t i = 0; i < l.Rows.size() && std::int16_t(i) <= l.MaxRow; ++i)
    if (l.Rows[i].RowAdded != 0 && l.Rows[i].RowSelected != 0) return std::int16_t(i);
  return -1;
}

void OnCorrAddRow(int side) {
  // Comes first so that the new row is appended behind the engine's bands. If the engine had found
  // none, LastRow is -1 and the new row becomes row 0.
  LeaveAuto(side);
  GridRowList& l = CorrRows(side);
  if (l.LastRow >= l.MaxRow) return;
  ++l.LastRow;
  for (GridRow& r : l.Rows) r.RowSelected = 0;
  // The row starts added but not enabled, with empty texts, so WriteBand gives its band the
  // neutral amount 1.0 until the user fills it in.
  l.Rows[std::size_t(l.LastRow)] = {QString(), QString(), QString(), kTrue, 0, 0};
  SendBandRow(side, l.LastRow, l.Rows[std::size_t(l.LastRow)]);
  WriteBands(side);
  ToEngine(side);
  LayoutCorrPanel();
  ClearCorrSelection(side);
}

void OnCorrRemoveRow(int side) {
  const bool automatic = Corr(side).AutoBands;
  // Looked up in the list on show, before the box opens and before LeaveAuto. The index stays
  // right afterwards because LeaveAuto copies the automatic rows in the same order.
  const std::int16_t k = FindSelectedCorrRow(side, automatic);
  Shown(side).SelectedRow = k;
  const bool all = k < 0;
  if (gui::MsgBox(GetLangText(all ? QStringLiteral("StrMsgBox_4") : QStringLiteral("StrMsgBox_5")),
                  GetLangText(QStringLiteral("StrRemoveuc")), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) !=
      gui::Answer::Yes)
    return;
  LeaveAuto(side);
  GridRowList& l = CorrRows(side);
  if (all) {
    // Starts at 1 because row 0 is never taken away: it is reset to the default band, so the list
    // keeps one row.
    for (std::int16_t i = 1; i <= l.MaxRow; ++i) {
      l.Rows[std::size_t(i)] = GridRow{};
      ToGrid(side, [i](EditGrid& g) { g.RemoveRowNotUsed(i); });
    }
    l.LastRow = 0;
    l.Rows[0] = kDefaultRow;
    l.Rows[0].RowAdded = l.Rows[0].RowEnabled = kTrue;
    SendBandRow(side, 0, l.Rows[0]);
  } else {
    l.Rows[std::size_t(k)] = GridRow{};
    hook::Need(Bands.RemoveRow)(side, l, k, Grid(side));
  }
  // Removing a row moves the later ones up, so all ten bands are written again rather than just
  // band k.
  WriteBands(side);
  ToEngine(side);
  LayoutCorrPanel();
  ClearCorrSelection(side);
  LoseHandles(side);
  ShowBandHandles(side);
}

void OnCorrAuto(int side) {
  // Unlike LeaveAuto, switching off here does not take over the engine's bands: the manual rows
  // are rebuilt from the stored ones. Switching on shows the last automatic result until a new one
  // arrives.
  Corr(side).AutoBands = !Corr(side).AutoBands;
  hook::Need(Bands.SetAutoButton)(side);
  if (Corr(side).AutoBands)
    FillCorrGrid(side);
  else
    RefillCorrGrid(side);
  ToEngine(side);
  ClearCorrSelection(side);
  LoseHandles(side);
  ShowBandHandles(side);
}

void OnCorrCurveChanged(int side, std::int16_t item, const QString& c1, const QString& c2, const QString& c3) {
  if (item < 0 || item > kCorrMaxRow) return;
  const bool wasAuto = Corr(side).AutoBands;
  LeaveAuto(side);
  // Taken after LeaveAuto, whose list assignment may replace the row storage and leave an earlier
  // reference dangling.
  GridRow& r = CorrRows(side).Rows[std::size_t(item)];
  r.Col1 = c1, r.Col2 = c2, r.Col3 = c3;
  // Coming from automatic mode the whole list was just replaced, so every band is written and the
  // row keeps its copied flags. In manual mode an edit switches the row on and touches one band.
  if (wasAuto) {
    WriteBands(side);
  } else {
    r.RowAdded = r.RowEnabled = kTrue;
    WriteBand(side, std::size_t(item));
  }
  EachPlot([&](int p) { hook::Need(Bands.SetCursor)(p, side, item, ReadNumber(c1).value_or(0), ReadNumber(c3).value_or(0)); });
  ToEngine(side);
  LayoutCorrPanel();
  CorrRows(side).SelectedRow = item;
  if (r.RowEnabled != 0) FocusHandle(side, item);
}

void OnCorrItemSelect(int side, std::int16_t item) {
  GridRowList& l = Shown(side);
  if (item < 0 || item > l.MaxRow) return;
  for (GridRow& r : l.Rows) r.RowSelected = 0;
  l.Rows[std::size_t(item)].RowSelected = kTrue;
  l.SelectedRow = item;
  FocusHandle(side, item);
}

void OnCorrLostFocus(int side) {
  // While a plot holds a handle pressed, the grid's loss of focus is ignored; otherwise the drag
  // would lose its selection and its highlighted handle midway.
  if (CorrDragActive[std::size_t(side)]) return;
  ClearCorrSelection(side);
  LoseHandles(side);
}

void OnCorrHandleSelected(int /*plot*/, int side, std::int16_t band) {
  if (band < 0 || band > kCorrMaxRow) return;
  // Set in both lists, so the selected row is the same whichever of them is on show.
  CorrRows(side).SelectedRow = CorrAutoRows(side).SelectedRow = band;
  ToGrid(side, [band](EditGrid& g) { g.setSelection(band); });
  if (Shown(side).Rows[std::size_t(band)].RowEnabled != 0) FocusHandle(side, band);
}

void OnCorrHandleDragged(int plot, int side, std::int16_t band, double freq, double percent) {
  if (band < 0 || band > kCorrMaxRow) return;
  const QString f = NumText(freq), pc = NumText(percent);
  // Compared with the list on show: in automatic mode that is the engine's.
  const GridRow& shown = Shown(side).Rows[std::size_t(band)];
  // Compared as text, so a movement too small to change the displayed numbers starts no new
  // computation.
  if (shown.Col1 == f && shown.Col3 == pc) return;
  const bool wasAuto = Corr(side).AutoBands;
  LeaveAuto(side);
  GridRow& r = CorrRows(side).Rows[std::size_t(band)];
  r.Col1 = f;
  r.Col3 = pc;
  if (!wasAuto) r.RowAdded = r.RowEnabled = kTrue;
  ToGrid(side, [&](EditGrid& g) { g.RefreshRow(band, r.Col1, r.Col2, r.Col3); });
  if (wasAuto)
    WriteBands(side);
  else
    WriteBand(side, std::size_t(band));
  ToEngine(side);
  LayoutCorrPanel();
  CorrRows(side).SelectedRow = band;
  if (r.RowEnabled != 0) {
    // The dragged plot is left out, as it is already moving the handle itself; the other two
    // follow.
    FocusHandle(side, band, plot);
    ShowBandHandles(side, plot);
  }
}

}  // namespace lab::params
