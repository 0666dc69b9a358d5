/*
 * Runs an editable table of three columns with a scrolled list and up to three buttons. rows_
 * holds the stored texts and flags, ctl_ the widgets under the same index, and refreshGrid stacks
 * the added rows and sizes the whole control. Keys, clicks and focus changes arrive in
 * eventFilter; an accepted edit goes on to CommitRow, which stores the row and emits CurveChanged.
 * The buttons change nothing themselves: they emit a signal, and the owner answers through calls
 * such as AddRow and RemoveRow. InitGrid sets the column kinds, limits and row count that the
 * other methods depend on.
 */
#include "lab/files_windows/grid_tab.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <stdexcept>

#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "platform/gui/gui.h"
#include "ui/common/locale.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/uc_v_scroll.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

using lab::files::windows::OutlineBox;

namespace {
const QColor kNormal(130, 129, 132);
const QColor kSelected(250, 160, 28);
const QColor kBack(32, 32, 32);
const QColor kRowBack(20, 20, 20);
const QColor kBtnFill(100, 100, 100);
const QColor kBtnBorder(82, 99, 131);
// Places and sizes are in twips. The number of a shown row times 330 is its top within the list,
// so the fourth row starts at 990.
constexpr double kPitch = 330;
constexpr double kListTop = 300;
constexpr double kHeadLeft[3] = {15, 1045, 2100};
constexpr double kHeadWidth[3] = {1005, 1020, 1095};
constexpr double kCellLeft[3] = {30, 1080, 2130};
constexpr double kCellWidth[3] = {965, 965, 1035};
constexpr double kCellTop[3] = {30, 45, 30};
// ADD, REMOVE, AUTO: caption label and outline.
constexpr double kBtnLabelLeft[3] = {1050, 2130, 15};
constexpr double kBtnLabelWidth[3] = {1020, 1095, 1005};
constexpr double kBtnShapeLeft[3] = {1050, 2100, 15};
constexpr double kBtnShapeWidth[3] = {1020, 1095, 1005};

// Gives the text of a limit that replaces a typed value, with the locale's separator like the rest
// of the table.
QString PlainNumber(double v) {
  QString s = QString::number(v, 'g', 15);
  if (::DecimalComma) s.replace(QLatin1Char('.'), QLatin1Char(','));
  return s;
}

// Turns the exception thrown for unreadable text into false. The number is written on success
// alone, so a caller's starting value survives a failure.
bool IsNumber(const QString& text, double* v = nullptr) {
  try {
    const double d = ui::LocaleTextToDouble(text);
    if (v) *v = d;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

GridTab::GridTab(QWidget* parent) : QWidget(parent) {
  // The table's own focus-leave: the focus went from one of its cells to another control
  // of the same window (a menu, a message box or another window is no leaving). It is
  // raised after the event that moved the focus, so a press on a plot handle has marked
  // its drag by then.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (!old || !now || !isAncestorOf(old) || now == this || isAncestorOf(now) || now->window() != window()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // The focus is looked up again because it may have come back to the table before this
          // queued call runs; then nothing is emitted.
          QWidget* f = QApplication::focusWidget();
          if (f != this && !isAncestorOf(f)) emit LostFocus();
        },
        Qt::QueuedConnection);
  });
  // While force is set, refreshGrid resizes the control even if its size already matches. It is
  // switched off once construction is done.
  out_.force = true;
  out_.Background(this, kBack);
  title_ = new QWidget(this);
  out_.Background(title_, kBack);
  for (std::size_t c = 0; c < 3; ++c) {
    auto* h = new QLabel(title_);
    h->setAlignment(Qt::AlignCenter);
    h->setFont(ui::controls::CaptionFont(9.75, true));
    h->setStyleSheet(QStringLiteral("color: rgb(0,0,0); background: rgb(100,100,100);"));
    heading_[c] = h;
  }
  base_ = new QWidget(this);
  out_.Background(base_, kBack);
  mobile_ = new QWidget(base_);
  out_.Background(mobile_, kBack);
  scroll_ = new UCvScroll(this);
  // Both signals lead to the same move: the value counts rows, so 2 puts the top of the list at
  // -660.
  connect(scroll_, &UCvScroll::ValueChanged, this, [this](std::int32_t v) { MoveList(-kPitch * v); });
  connect(scroll_, &UCvScroll::ValueScrollChanged, this, [this] { MoveList(-kPitch * scroll_->ucmValue()); });
  btnFrame_ = new QWidget(this);
  out_.Background(btnFrame_, kBack);
  const QString captions[3] = {AddCaption.isEmpty() ? QStringLiteral("ADD") : AddCaption, QStringLiteral("REMOVE"),
                               QStringLiteral("AUTO")};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* s = new OutlineBox(btnFrame_);
    s->rounded = true;
    s->fill = kBtnFill;
    s->border = kBtnBorder;
    btnShape_[i] = s;
    auto* l = new QLabel(captions[i], btnFrame_);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(ui::controls::CaptionFont(8.25, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(60, 60, 60));
    l->setPalette(p);
    l->setCursor(ui::controls::PointerCursor(99));
    // A QLabel has no click signal for a plain press, so eventFilter turns mouse releases on these
    // labels into the button signals.
    l->installEventFilter(this);
    l->raise();
    btnLabel_[i] = l;
  }
  // There has to be at least one row, because ButtonRule reads rows_[0] without asking the size.
  // InitGrid keeps to the same rule.
  rows_.resize(1);
  MakeRowControls(0);
  rows_[0].added = true;
  refreshGrid();
  out_.force = false;
}

// Builds the widgets of one row. They are children of the row's frame, and the frame is a child of
// mobile_, so scrolling moves a single widget and deleting the frame removes the whole row.
void GridTab::MakeRowControls(std::size_t i) {
  RowControls c;
  c.frame = new QWidget(mobile_);
  out_.Background(c.frame, kRowBack);
  for (std::size_t k = 0; k < 3; ++k) {
    auto* o = new OutlineBox(c.frame);
    o->fill = kRowBack;
    o->border = kNormal;
    o->show();
    c.outline[k] = o;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    auto* e = new QLineEdit(c.frame);
    e->setFrame(false);
    e->setAlignment(Qt::AlignCenter);
    e->setFont(ui::controls::CaptionFont(9.75, false));
    e->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(0,0,0); color: rgb(192,192,192); border: none; }"));
    e->setCursor(ui::controls::PointerCursor(99));
    e->installEventFilter(this);
    e->show();
    e->raise();
    c.cell[k] = e;
  }
  // A child added to a parent that is already visible stays hidden until it is shown, and InitGrid
  // can add rows to a table on screen.
  c.frame->show();
  if (ctl_.size() <= i) ctl_.resize(i + 1);
  ctl_[i] = c;
}

void GridTab::InitGrid(std::int16_t nItemMax, const QString& TitleCol1, const QString& TitleCol2,
                       const QString& TitleCol3, std::int16_t TypeCol1, std::int16_t TypeCol2, std::int16_t TypeCol3,
                       std::int16_t nbtns, double tCol1Max, double tCol1Min, double tCol2Max, double tCol2Min,
                       double tCol3Max, double tCol3Min, std::int16_t tGridType, const QString& tooltip1,
                       const QString& tooltip2, const QString& tooltip3, bool tEditEnable) {
  // A cell may lose the focus while rows are rebuilt. eventFilter checks this flag, so such a loss
  // does not commit a half-reset row.
  initialising_ = true;
  out_.force = true;
  // nItemMax is the last row index, not a count: 9 gives 10 rows, and a negative value still gives
  // one.
  const std::size_t n = std::size_t(std::max<std::int16_t>(nItemMax, 0)) + 1;
  const QString titles[3] = {TitleCol1, TitleCol2, TitleCol3};
  const QString tips[3] = {tooltip1, tooltip2, tooltip3};
  for (std::size_t c = 0; c < 3; ++c) {
    heading_[c]->setText(titles[c]);
    heading_[c]->setToolTip(tips[c]);
  }
  out_.Geometry(title_, 0, 0, 3250, 295);
  kinds_ = {TypeCol1, TypeCol2, TypeCol3};
  max_ = {tCol1Max, tCol2Max, tCol3Max};
  min_ = {tCol1Min, tCol2Min, tCol3Min};
  // Type 255 is a marker, not a menu owner. It sets segment_, which brings the start and stop rule
  // in CommitRow and the minus sign in the third column, and the menu type becomes 0.
  segment_ = tGridType == 255;
  menuGridType_ = segment_ ? 0 : tGridType;
  nbtns_ = nbtns;
  btnLabel_[0]->setText(AddCaption.isEmpty() ? QStringLiteral("ADD") : AddCaption);
  const QString remove = GetLangText(QStringLiteral("StrRemoveuc"));
  btnLabel_[1]->setText(remove.isEmpty() ? QStringLiteral("REMOVE") : remove);
  btnLabel_[2]->setText(QStringLiteral("AUTO"));
  // The owner's button count: 0 none, 2 ADD and REMOVE, 3 with AUTO; the places stay.
  btnShown_ = {nbtns >= 2, nbtns >= 2, nbtns >= 3};
  for (std::size_t i = 0; i < 3; ++i) {
    out_.Visible(btnLabel_[i], btnShown_[i]);
    out_.Visible(btnShape_[i], btnShown_[i]);
  }
  // Surplus rows go first and the list shrinks right after, so no pointer to a deleted widget
  // stays in ctl_. Rows that remain are used again.
  for (std::size_t i = n; i < ctl_.size(); ++i) delete ctl_[i].frame;
  ctl_.resize(std::min(ctl_.size(), n));
  rows_.assign(n, Row{});
  for (std::size_t i = ctl_.size(); i < n; ++i) MakeRowControls(i);
  editEnabled_ = tEditEnable;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      QLineEdit* e = ctl_[i].cell[k];
      // Cells that are not typed into are read-only and take no focus, so a menu column gets its
      // text from MenuPick and not from the keyboard.
      const bool typed = editEnabled_ && kinds_[k] == kTyped;
      e->setReadOnly(!typed);
      e->setFocusPolicy(typed ? Qt::StrongFocus : Qt::NoFocus);
      out_.Text(e, QString());
    }
    out_.Enabled(ctl_[i].frame, editEnabled_);
    Outlines(i, false);
  }
  itemMax_ = std::int16_t(n - 1);
  scroll_->InitUCvScroll(100, 0, 0, true, 200);
  // Needs the column kinds set above, and must come before refreshGrid, which shows and counts
  // added rows.
  DefaultFirstRow();
  refreshGrid();
  out_.force = false;
  initialising_ = false;
}

void GridTab::InitGrid(const lab::GridSetup& s) {
  InitGrid(s.ItemMax, s.Titles[0], s.Titles[1], s.Titles[2], s.Types[0], s.Types[1], s.Types[2], s.Buttons, s.Max[0],
           s.Min[0], s.Max[1], s.Min[1], s.Max[2], s.Min[2], s.GridType, s.ToolTips[0], s.ToolTips[1], s.ToolTips[2],
           s.EditEnable);
}

// Writes the stored text and the cell together, so a later comparison of the two finds no edit
// that the user did not make.
void GridTab::SetRow(std::size_t i, const QString& c1, const QString& c2, const QString& c3) {
  rows_[i].text = {c1, c2, c3};
  for (std::size_t k = 0; k < 3; ++k) out_.Text(ctl_[i].cell[k], rows_[i].text[k]);
}

void GridTab::DefaultFirstRow() {
  if (SmoothingTable()) {
    SetRow(0, QStringLiteral("0"), QStringLiteral("24000"), OnOffTexts.value(0));
    rows_[0].added = rows_[0].enabled = rows_[0].selected = true;
  } else if (kinds_[1] == kMenu) {
    SetRow(0, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"));
    rows_[0].added = rows_[0].enabled = rows_[0].selected = true;
  } else {
    SetRow(0, QString(), QString(), QString());
    // Added but not enabled is the mark of an empty table: the blank row is shown, and ButtonRule
    // switches REMOVE off for it.
    rows_[0] = Row{{}, true, false, false};
  }
}

int GridTab::RowsInUse() const {
  return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.added; }));
}

// Stacks the added rows without gaps, then derives the list height, the buttons, the columns and
// the control's size from their count. It has to run after any change to an added flag, or the
// screen keeps the old layout.
void GridTab::refreshGrid() {
  int n = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].added) {
      out_.Geometry(ctl_[i].frame, 0, kPitch * n, 3225, kPitch);
      out_.Visible(ctl_[i].frame, true);
      ++n;
    } else {
      out_.Visible(ctl_[i].frame, false);
    }
  }
  // The list grows up to five rows and then stays: 3 rows take 990 twips, 4 take 1320, and 5 or
  // more take 1650.
  listHeight_ = n == 0 ? kPitch : n <= 4 ? kPitch * n : 1650;
  ButtonRule(n);
  LayoutColumns(n);
  // With 3 rows this is 300 + 990 + 120 + 315 + 120 = 1845 twips: heading, list, gap, buttons,
  // gap.
  controlHeight_ = kListTop + listHeight_ + 120 + 315 + 120;
  const QSize size(lab::files::windows::TwipsPx(3225), lab::files::windows::TwipsPx(controlHeight_));
  if (out_.force || this->size() != size) {
    ++out_.writes;
    resize(size);
  }
  // Emitted at each refresh, even when the size is unchanged, so a directly connected slot must
  // not call refreshGrid again.
  emit AutoSizeGrid();
}

void GridTab::LayoutColumns(int n) {
  for (std::size_t c = 0; c < 3; ++c) out_.Geometry(heading_[c], kHeadLeft[c], 30, kHeadWidth[c], 225);
  const double btnTop = kListTop + listHeight_ + 120;
  out_.Geometry(btnFrame_, 0, btnTop, 3250, 315);
  for (std::size_t i = 0; i < 3; ++i) {
    out_.Geometry(btnShape_[i], kBtnShapeLeft[i], 0, kBtnShapeWidth[i], 285);
    out_.Geometry(btnLabel_[i], kBtnLabelLeft[i], 45, kBtnLabelWidth[i], 195);
  }
  // Five rows fill the list, so the bar comes with the sixth. With 8 rows its maximum is 3 and the
  // list top can reach -990. The third column gets narrower to make room.
  const bool bar = n >= 6;
  const double width = bar ? 2985 : 3225;
  if (bar) {
    scrollLeft_ = 3030;
    scroll_->ucmMax(n - 5);
    // After a removal the old value may lie past the new maximum, which would scroll beyond the
    // last row.
    if (scroll_->ucmValue() > n - 5) scroll_->ucmValue(n - 5);
    listTop_ = -kPitch * scroll_->ucmValue();
    col3Width_ = 840;
  } else {
    // Without a bar the scroll control is parked far to the right of the 3225 twips wide table
    // instead of being hidden.
    scrollLeft_ = 12730;
    if (scroll_->ucmValue() != 0) scroll_->ucmValue(0);
    listTop_ = 0;
    col3Width_ = 1035;
  }
  out_.Geometry(scroll_, scrollLeft_, kListTop, 165, listHeight_);
  out_.Geometry(base_, 0, kListTop, width, listHeight_);
  out_.Geometry(mobile_, 0, listTop_, width, kPitch * n);
  const double outline3 = bar ? 880 : 1095;
  for (RowControls& c : ctl_) {
    for (std::size_t k = 0; k < 3; ++k) {
      out_.Geometry(c.outline[k], kHeadLeft[k], 0, k == 2 ? outline3 : kHeadWidth[k], 315);
      out_.Geometry(c.cell[k], kCellLeft[k], kCellTop[k], k == 2 ? col3Width_ : kCellWidth[k], 240);
    }
  }
}

void GridTab::SetButton(int i, bool on) {
  btnOn_[std::size_t(i)] = on;
  out_.Enabled(btnLabel_[std::size_t(i)], on);
}

// Sets ADD and REMOVE from the number of added rows. With itemMax_ 9, a single blank row allows
// just ADD, up to 9 rows allow both, and the tenth leaves just REMOVE.
void GridTab::ButtonRule(int n) {
  if (n <= 1 && !rows_[0].enabled) {
    SetButton(1, false);
    SetButton(0, true);
  } else if (n <= itemMax_) {
    SetButton(0, true);
    SetButton(1, true);
  } else {
    SetButton(1, true);
    SetButton(0, false);
  }
}

void GridTab::Outlines(std::size_t i, bool selected) {
  for (OutlineBox* o : ctl_[i].outline) out_.Border(o, selected ? kSelected : kNormal);
}

QColor GridTab::OutlineColour(int row, int col) const { return ctl_.at(std::size_t(row)).outline[std::size_t(col)]->border; }

void GridTab::SelectRow(std::int16_t Item) {
  // All marks are cleared before the index is checked, so an index such as -1, or a table that
  // cannot be edited, ends with no selection and no signal.
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    rows_[r].selected = false;
    Outlines(r, false);
  }
  if (!editEnabled_ || Item < 0 || std::size_t(Item) >= rows_.size()) return;
  rows_[std::size_t(Item)].selected = true;
  Outlines(std::size_t(Item), true);
  emit SendItemSelect(Item);
}

void GridTab::setSelection(std::int16_t Index) { SelectRow(Index); }

void GridTab::setRemoveFocus(std::int16_t Index) {
  if (Index < 0 || std::size_t(Index) >= rows_.size()) return;
  rows_[std::size_t(Index)].selected = false;
  Outlines(std::size_t(Index), false);
}

void GridTab::SettaFocus(std::int16_t Item) {
  // A row that is not added has a hidden frame, and a hidden cell cannot take the focus.
  if (Item < 0 || std::size_t(Item) >= rows_.size() || !rows_[std::size_t(Item)].added) return;
  ctl_[std::size_t(Item)].cell[0]->setFocus(Qt::OtherFocusReason);
}

void GridTab::RefreshRow(std::int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3) {
  if (Item < 0 || std::size_t(Item) >= rows_.size()) return;
  SetRow(std::size_t(Item), strCol1, strCol2, strCol3);
}

// Fills a row without laying it out; the caller has to call refreshGrid for the new flags to show,
// as AddRow does.
void GridTab::AddAllRowUsed(std::int16_t Item, const QString& strCol1, const QString& strCol2,
                            const QString& strCol3, bool RowAdded, bool RowEnabled, bool RowSelected) {
  if (Item < 0 || std::size_t(Item) >= rows_.size()) return;
  RefreshRow(Item, strCol1, strCol2, strCol3);
  Row& r = rows_[std::size_t(Item)];
  r.added = RowAdded;
  r.enabled = RowEnabled;
  r.selected = RowSelected;
}

void GridTab::AddRow(std::int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                     bool RowAdded, bool RowEnabled, bool RowSelected) {
  AddAllRowUsed(Item, strCol1, strCol2, strCol3, RowAdded, RowEnabled, RowSelected);
  refreshGrid();
  const int n = RowsInUse();
  // Overrides what ButtonRule chose during refreshGrid: after an add, REMOVE is on even if the one
  // row is not enabled.
  SetButton(1, true);
  SetButton(0, n <= itemMax_);
  // Moves the list along with a new row while there is room for more: the seventh row raises the
  // maximum to 2, and a bar at 1 steps to 2 to bring that row into view.
  if (n >= 6 && n <= itemMax_ && scroll_->ucmValue() < scroll_->ucmMax()) {
    scroll_->ucmValue(scroll_->ucmValue() + 1);
    MoveList(-kPitch * scroll_->ucmValue());
  }
}

// Empties the row in place. Later rows keep their index, so rows_ may have gaps, and refreshGrid
// closes them on screen alone.
void GridTab::ClearRow(std::size_t i) {
  rows_[i] = Row{};
  for (QLineEdit* e : ctl_[i].cell) out_.Text(e, QString());
}

void GridTab::RemoveRowNotUsed(std::int16_t RemoveItem) {
  if (RemoveItem < 0 || std::size_t(RemoveItem) >= rows_.size()) return;
  ClearRow(std::size_t(RemoveItem));
}

void GridTab::RemoveRow(bool fRemoveAll, std::int16_t RemoveItem) {
  if (fRemoveAll) {
    for (std::size_t i = 0; i < rows_.size(); ++i) ClearRow(i);
  } else {
    if (RemoveItem < 0 || std::size_t(RemoveItem) >= rows_.size()) return;
    ClearRow(std::size_t(RemoveItem));
  }
  refreshGrid();
  const int n = RowsInUse();
  if (SmoothingTable() || CorrectionTable()) {
    // The reset row shows at the owner's next layout.
    if (n == 0) DefaultFirstRow();
    // n was counted before the first row was put back, so REMOVE is off after the last row has
    // gone, although the reset row counts as added.
    SetButton(1, n != 0);
    SetButton(0, true);
    return;
  }
  // Only an empty table falls back to its blank first row: a last row that holds values
  // stays as it is.
  if (!rows_[0].selected && (n == 0 || (n == 1 && !rows_[0].enabled))) {
    SetButton(1, false);
    SetButton(0, true);
    // The blank row is marked as added and laid out once more, since the refresh above may have
    // counted no rows.
    ClearRow(0);
    rows_[0].added = true;
    refreshGrid();
  } else {
    // A row has just been cleared, so there is room for another one.
    SetButton(0, true);
    SetButton(1, true);
  }
}

void GridTab::BtnAutoCorr(bool flag) {
  out_.Fill(btnShape_[2], flag ? kSelected : kBtnFill);
  out_.Border(btnShape_[2], flag ? kSelected : kBtnBorder);
}

void GridTab::MenuPick(int col, const QString& text) {
  // menuRow_ was noted when the menu opened. The table may have been set up with fewer rows since,
  // so the index is checked again.
  if (menuRow_ < 0 || std::size_t(menuRow_) >= rows_.size()) return;
  const std::size_t r = std::size_t(menuRow_);
  out_.Text(ctl_[r].cell[std::size_t(col)], text);
  // Picking the label that is already stored commits nothing, so no CurveChanged goes out.
  if (text != rows_[r].text[std::size_t(col)]) CommitRow(r);
}

void GridTab::BWCorrMenuItemSelected(std::int16_t Index) {
  if (Index < 0 || std::size_t(Index) >= CorrBwFractionLabels.size()) return;
  MenuPick(1, CorrBwFractionLabels[std::size_t(Index)]);
}

void GridTab::SmothingOctMenuItemSelected(std::int16_t Index) {
  if (Index < 0 || std::size_t(Index) >= SmoothingFractionLabels.size()) return;
  MenuPick(2, SmoothingFractionLabels[std::size_t(Index)]);
}

void GridTab::MoveList(double top) {
  listTop_ = top;
  // base_->width() is in pixels while Geometry takes twips, hence the factor of 15: 215 pixels
  // give 3225.
  out_.Geometry(mobile_, 0, top, base_->width() * 15.0, kPitch * RowsInUse());
}

void GridTab::ChangeVScroll(int IncDecr) {
  if (lab::files::windows::StepScroll(scroll_, IncDecr)) MoveList(-kPitch * scroll_->ucmValue());
}

QRect GridTab::RowsRect() const { return base_->geometry(); }

// Brings a typed number within its column's limits. Text in range is passed on as typed; with a
// maximum of 20000, "25000" comes back as "20000". On unreadable text it returns false and leaves
// out alone.
bool GridTab::Limited(int col, const QString& text, QString* out) const {
  double v = 0;
  if (!IsNumber(text, &v)) return false;
  *out = text;
  const std::size_t c = std::size_t(col);
  if (v > max_[c]) {
    v = max_[c];
    *out = PlainNumber(v);
  }
  if (v < min_[c]) *out = PlainNumber(min_[c]);
  return true;
}

void GridTab::ShowWrongValue() {
  // The box takes the focus from the cell, and this flag keeps that from running OnLeave. The
  // former value is put back, so a handler that had already set the flag keeps its guard.
  const bool was = inHandler_;
  inHandler_ = true;
  gui::MsgBox(GetLangText(QStringLiteral("StrWrongValue")), QString(), gui::Icon::None, gui::Buttons::Ok);
  inHandler_ = was;
}

void GridTab::CommitRow(std::size_t i) {
  if (!editEnabled_ || i >= rows_.size()) return;
  RowControls& c = ctl_[i];
  std::array<QString, 3> t;
  for (std::size_t k = 0; k < 3; ++k) {
    t[k] = c.cell[k]->text();
    // A row is stored as a whole. While one cell is empty or a typed one is no number, nothing is
    // stored or emitted, and the cells keep what was typed.
    if (t[k].isEmpty() || (kinds_[k] == kTyped && !IsNumber(t[k]))) return;
  }
  double start = 0, stop = 0;
  // A start above the stop is pulled down to it: 500 to 200 becomes 200 to 200. The cell is
  // rewritten too, so it matches the stored text.
  if ((SmoothingTable() || segment_) && IsNumber(t[0], &start) && IsNumber(t[1], &stop) && stop < start) {
    t[0] = t[1];
    out_.Text(c.cell[0], t[0]);
  }
  Row& r = rows_[i];
  r.text = t;
  r.enabled = r.added = r.selected = true;
  // The row is stored before the signal, so a slot that reads the table sees the new values. Do
  // not use r after this line: a slot that calls InitGrid replaces the rows.
  emit CurveChanged(std::int16_t(i), t[0], t[1], t[2]);
  ButtonRule(RowsInUse());
}

// Returns true when the key has been dealt with and must not reach the line edit, false to let the
// edit handle it. Limits are applied on Enter or on leaving, not while typing, since a half-typed
// number may be out of range.
bool GridTab::OnKey(std::size_t row, int col, QKeyEvent* k) {
  QLineEdit* cell = ctl_[row].cell[std::size_t(col)];
  const QString& stored = rows_[row].text[std::size_t(col)];
  const auto wrong = [&] {
    ShowWrongValue();
    out_.Text(cell, rows_[row].text[std::size_t(col)]);
    return true;
  };
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    QString v;
    if (!Limited(col, cell->text(), &v)) return wrong();
    out_.Text(cell, v);
    if (v != stored) {
      // Slots of CurveChanged may move the focus. The flag keeps the resulting FocusOut from
      // committing the same cell a second time.
      inHandler_ = true;
      CommitRow(row);
      inHandler_ = false;
    }
    return true;
  }
  const QString text = k->text();
  // Caret moves, Delete, Tab and shortcuts are not typed characters.
  if (k->key() == Qt::Key_Backspace || text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7f)
    return false;
  const QChar ch = text.at(0);
  // isDigit also accepts digits of other scripts; the second test narrows it to 0 to 9.
  if (ch.isDigit() && ch.unicode() < 0x80) return false;
  // col counts from 0, so a minus sign is allowed in the second column, and in the third for a
  // segment table.
  if (ch == QLatin1Char('-') && (col == 1 || (col == 2 && segment_))) return false;
  // Either key enters the locale's separator at the caret, so a point on the number pad also works
  // in a comma locale.
  if (ch == QLatin1Char('.') || ch == QLatin1Char(',')) {
    cell->insert(QString(ui::DecimalSeparator()));
    return true;
  }
  // Other characters bring the warning and put the stored text back, which drops what was typed
  // since. That includes "e" and "+", so an exponent cannot be typed.
  return wrong();
}

// Does on leaving what Enter does, but without a warning: unreadable text gives way to the stored
// one. In a new row the cells differ from their blank stored texts, so each filled cell tries a
// commit, which succeeds once all three are filled.
void GridTab::OnLeave(std::size_t row, int col) {
  if (!editEnabled_) return;
  QLineEdit* cell = ctl_[row].cell[std::size_t(col)];
  if (kinds_[std::size_t(col)] == kTyped) {
    QString v;
    if (Limited(col, cell->text(), &v))
      out_.Text(cell, v);
    else
      out_.Text(cell, rows_[row].text[std::size_t(col)]);
  }
  if (cell->text() != rows_[row].text[std::size_t(col)]) CommitRow(row);
}

bool GridTab::Find(QObject* o, std::size_t* row, int* col) const {
  for (std::size_t i = 0; i < ctl_.size(); ++i)
    for (int k = 0; k < 3; ++k)
      if (o == ctl_[i].cell[std::size_t(k)]) {
        *row = i;
        *col = k;
        return true;
      }
  return false;
}

bool GridTab::eventFilter(QObject* o, QEvent* e) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (o != btnLabel_[i]) continue;
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(e);
      // The release counts just when the pointer is still on the label, so a press can be called
      // off by dragging away.
      if (editEnabled_ && btnOn_[i] && btnShown_[i] && btnLabel_[i]->rect().contains(m->position().toPoint())) {
        if (i == 0) emit SendAddRow();
        if (i == 1) emit SendRemoveRow();
        if (i == 2) emit SendAutoCorr();
      }
      return true;
    }
    return QWidget::eventFilter(o, e);
  }
  std::size_t row = 0;
  int col = 0;
  if (!Find(o, &row, &col)) return QWidget::eventFilter(o, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // Swallowing the press keeps the line edit from placing a caret or selecting text in a
      // locked table.
      if (!editEnabled_) return true;
      SelectRow(std::int16_t(row));
      if (MenuColumn(col)) {
        // The menu reports its choice later, so its owner and the row are noted now; MenuPick
        // writes to menuRow_.
        GridMenuOwner = menuGridType_;
        menuRow_ = std::int16_t(row);
        QLineEdit* cell = ctl_[row].cell[std::size_t(col)];
        const QPoint at = cell->mapToGlobal(QPoint(0, cell->height()));
        const char* name = col == 1 ? "BWCorrMenu" : "SmothingOctMenu";
        // popupMenu takes precedence if set. Otherwise the menu comes from the enclosing
        // FrmWizPellix, and in another kind of window the press does no more than select the row.
        if (popupMenu) {
          popupMenu(name, at);
        } else if (auto* w = dynamic_cast<FrmWizPellix*>(window())) {
          if (QMenu* m = w->Menu(name)) m->popup(at);
        }
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (!editEnabled_) return true;
      if (col == 0) SelectRow(std::int16_t(row));
      return false;
    case QEvent::KeyPress:
      if (!editEnabled_ || kinds_[std::size_t(col)] != kTyped) return false;
      return OnKey(row, col, static_cast<QKeyEvent*>(e));
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(e)->reason();
      // A menu or another window taking the focus is no leaving of the cell.
      if (!inHandler_ && !initialising_ && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        OnLeave(row, col);
      // The line edit still has to see the event to finish its own focus handling, so it is passed
      // on even after a commit.
      return false;
    }
    default:
      return QWidget::eventFilter(o, e);
  }
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_grid_tab.cpp"
