/*
 * Draws a single-choice list of file rows inside a clipping strip, with row data in rows_ and the
 * widgets that show it in ctl_. InitGrid or AddAllRowUsed fills the rows, then refreshGrid stacks
 * the used ones, sizes the control and emits AutoSizeGrid. Clicks arrive in eventFilter and go on
 * to Select, which clears the list before marking one row and reports through signals. Scrolling
 * only shifts moving_ within base_. Layout values are twips, 15 to a pixel.
 */
#include "lab/files_windows/grid_tab_file.h"

#include <QEvent>
#include <QMouseEvent>

#include "ui/controls/frm_images.h"
#include "ui/controls/uc_v_scroll.h"

using lab::files::windows::OutlineBox;
using lab::files::windows::TwipsPx;

namespace {
const QColor kFileNormal(130, 129, 132);
const QColor kFileSelected(250, 160, 28);
constexpr double kFilePitch = 330;
}  // namespace

GridTabFile::GridTabFile(QWidget* parent) : QWidget(parent) {
  out_.Background(this, QColor(32, 32, 32));
  base_ = new QWidget(this);
  out_.Background(base_, QColor(32, 32, 32));
  moving_ = new QWidget(base_);
  out_.Background(moving_, QColor(32, 32, 32));
  scroll_ = new UCvScroll(this);
  connect(scroll_, &UCvScroll::ValueChanged, this, [this](std::int32_t v) { MoveList(-kFilePitch * v); });
  connect(scroll_, &UCvScroll::ValueScrollChanged, this, [this] { MoveList(-kFilePitch * scroll_->ucmValue()); });
  // Row 0 must exist before its controls, because MakeRowControls ends in ShowCheck, which reads
  // rows_[i].
  rows_.resize(1);
  MakeRowControls(0);
}

void GridTabFile::MakeRowControls(std::size_t i) {
  RowControls c;
  c.frame = new QWidget(moving_);
  out_.Background(c.frame, QColor(20, 20, 20));
  out_.Geometry(c.frame, 0, 0, 3225, 315);
  auto* outline = new OutlineBox(c.frame);
  c.outline = outline;
  out_.Geometry(outline, 0, 0, 3225, 315);
  c.label = new QLabel(c.frame);
  QPalette pal = c.label->palette();
  pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
  c.label->setPalette(pal);
  out_.Geometry(c.label, 330, 60, 2610, 225);
  c.check = new QLabel(c.frame);
  c.check->setCursor(Qt::PointingHandCursor);
  out_.Geometry(c.check, 90, 60, 195, 195);
  for (QWidget* w : {c.frame, static_cast<QWidget*>(outline), static_cast<QWidget*>(c.label), static_cast<QWidget*>(c.check)}) {
    w->show();
    w->raise();
  }
  c.label->installEventFilter(this);
  c.check->installEventFilter(this);
  if (ctl_.size() <= i) ctl_.resize(i + 1);
  ctl_[i] = c;
  ShowCheck(i);
}

void GridTabFile::ShowCheck(std::size_t i) {
  const int pic = rows_[i].checked ? 1 : 0;
  RowControls& c = ctl_[i];
  if (c.shownPicture == pic && !out_.force) return;
  ++out_.writes;
  c.shownPicture = pic;
  c.check->setPixmap(QPixmap::fromImage(frmImages.ImgCheckBox(pic)));
}

void GridTabFile::Outline(std::size_t i, bool selectedColour) {
  out_.Border(static_cast<OutlineBox*>(ctl_[i].outline), selectedColour ? kFileSelected : kFileNormal);
}

// Starts the table afresh with nItemMax as the highest row index, so 4 gives five rows and 0 or
// less gives one. Only row 0 is marked used, so a single empty row shows.
void GridTabFile::InitGrid(std::int16_t nItemMax, bool tEditEnable) {
  out_.force = true;
  const std::size_t n = std::size_t(std::max<std::int16_t>(nItemMax, 0)) + 1;
  rows_.assign(n, Row{});
  for (std::size_t i = ctl_.size(); i < n; ++i) MakeRowControls(i);
  // refreshGrid walks rows_ only, so frames beyond its end have to be hidden here.
  for (std::size_t i = n; i < ctl_.size(); ++i) out_.Visible(ctl_[i].frame, false);
  scroll_->InitUCvScroll(100, 0, 0, true, 200);
  rows_[0].used = true;
  out_.Text(ctl_[0].label, QString());
  ShowCheck(0);
  editEnabled_ = tEditEnable;
  refreshGrid();
  out_.force = false;
}

// Leaves at most one row marked. Each row first gets SendCheckFile with false, then the chosen one
// with true; raise adds SendItemSelect, which SettaItemFocus leaves out.
void GridTabFile::Select(std::int16_t i, bool raise) {
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    rows_[r].selected = false;
    Outline(r, false);
    rows_[r].checked = false;
    ShowCheck(r);
    emit SendCheckFile(std::int16_t(r), false);
  }
  // Tested after the loop, so a bad index, or editing being off, still clears the old selection.
  if (!editEnabled_ || i < 0 || std::size_t(i) >= rows_.size()) return;
  rows_[std::size_t(i)].selected = true;
  Outline(std::size_t(i), true);
  rows_[std::size_t(i)].checked = true;
  ShowCheck(std::size_t(i));
  emit SendCheckFile(i, true);
  if (raise) emit SendItemSelect(i);
}

void GridTabFile::setSelection(std::int16_t Index) { Select(Index, true); }
void GridTabFile::SettaItemFocus(std::int16_t Item) { Select(Item, false); }

void GridTabFile::setRemoveFocus() {
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    rows_[r].selected = rows_[r].checked = false;
    Outline(r, false);
    ShowCheck(r);
    emit SendCheckFile(std::int16_t(r), false);
  }
}

void GridTabFile::RefreshName(std::int16_t Item, const QString& strName) {
  if (Item < 0 || std::size_t(Item) >= rows_.size()) return;
  rows_[std::size_t(Item)].name = strName;
  out_.Text(ctl_[std::size_t(Item)].label, strName);
}

void GridTabFile::AddAllRowUsed(std::int16_t Item, const QString& strName, bool fCheck, bool RowEnabled,
                                bool RowSelected) {
  if (Item < 0) return;
  // Rows skipped over are created unused, so every index has its controls.
  while (rows_.size() <= std::size_t(Item)) {
    rows_.push_back(Row{});
    if (ctl_.size() < rows_.size()) MakeRowControls(rows_.size() - 1);
  }
  Row& r = rows_[std::size_t(Item)];
  // The values follow the order of Row's members, with true for used; reordering Row would shift
  // them without an error.
  r = {strName, fCheck, true, RowEnabled, RowSelected};
  // The row starts in the normal colour even when RowSelected is true, as only Select draws the
  // highlight. Its place on screen is set when refreshGrid runs.
  Outline(std::size_t(Item), false);
  out_.Text(ctl_[std::size_t(Item)].label, strName);
  ShowCheck(std::size_t(Item));
  ctl_[std::size_t(Item)].label->setToolTip(QStringLiteral("Double Click to Store ZOV"));
}

void GridTabFile::RemoveAllRow() {
  // The rows' controls stay for the next listing; only hidden.
  for (std::size_t i = 1; i < ctl_.size(); ++i) out_.Visible(ctl_[i].frame, false);
  // One unused row stays, so rows_ is never empty; refreshGrid then hides its frame unless it has
  // been filled again.
  rows_.assign(1, Row{});
}

void GridTabFile::MoveList(double top) {
  movingTop_ = top;
  // base_ is measured in pixels, so times 15 gives twips. Scroll value 2 comes in as a top of
  // -660, which is 44 pixels up.
  out_.Geometry(moving_, 0, top, base_->width() * 15.0, moving_->height() * 15.0);
}

void GridTabFile::refreshGrid() {
  int n = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].used) {
      // n counts used rows only, so gaps close up: with rows 0 and 2 used, row 2 goes to 330.
      out_.Geometry(ctl_[i].frame, 0, kFilePitch * n, 3225, 315);
      out_.Visible(ctl_[i].frame, true);
      ++n;
    } else {
      out_.Visible(ctl_[i].frame, false);
    }
  }
  baseHeight_ = n == 0 ? 1 : n <= 5 ? kFilePitch * n : 1650;
  const bool bar = n >= 6;
  const double width = bar ? 2985 : 3225;
  if (bar) {
    scroll_->ucmMax(n - 5);
    // The maximum is set before the value is pulled back to it. With eight rows the last position
    // is 3, so a value of 5 becomes 3 and the list top -990.
    if (scroll_->ucmValue() >= n - 5) scroll_->ucmValue(n - 5);
    scrollLeft_ = 3030;
    out_.Geometry(scroll_, scrollLeft_, 0, 195, baseHeight_);
    movingTop_ = -kFilePitch * scroll_->ucmValue();
  } else {
    scroll_->ucmValue(0);
    // The bar is not hidden but parked far to the right of the control, which is 3255 wide.
    scrollLeft_ = 12730;
    out_.Geometry(scroll_, scrollLeft_, 0, 195, 1650);
    movingTop_ = 0;
  }
  out_.Geometry(base_, 0, 0, width, baseHeight_);
  out_.Geometry(moving_, 0, movingTop_, width, kFilePitch * n);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    out_.Geometry(ctl_[i].outline, 0, 0, width, 315);
    out_.Geometry(ctl_[i].label, 330, 60, bar ? 2610 : 2865, 225);
  }
  // Both cases come to 3255, as 3030 + 195 + 30 or 3225 + 30, so the bar does not change the
  // control's width.
  controlWidth_ = bar ? scrollLeft_ + 195 + 30 : width + 30;
  controlHeight_ = baseHeight_ + 60;
  const QSize size(TwipsPx(controlWidth_), TwipsPx(controlHeight_));
  if (out_.force || this->size() != size) {
    ++out_.writes;
    resize(size);
  }
  emit AutoSizeGrid();
}

void GridTabFile::ChangeVScroll(int IncDecr) {
  if (lab::files::windows::StepScroll(scroll_, IncDecr)) MoveList(-kFilePitch * scroll_->ucmValue());
}

QRect GridTabFile::RowsRect() const { return base_->geometry(); }

bool GridTabFile::eventFilter(QObject* o, QEvent* e) {
  const bool press = e->type() == QEvent::MouseButtonPress;
  const bool dbl = e->type() == QEvent::MouseButtonDblClick;
  if (!press && !dbl) return QWidget::eventFilter(o, e);
  if (!editEnabled_) return true;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (o == ctl_[i].label) {
      Select(std::int16_t(i), true);
      // Qt sends a press before the double click, so the row is selected twice before
      // SendStoreFile goes out.
      if (dbl) emit SendStoreFile(std::int16_t(i));
      return true;
    }
    if (o == ctl_[i].check) {
      // A ticked box cannot be unticked by clicking it.
      if (!rows_[i].checked) Select(std::int16_t(i), true);
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_grid_tab_file.cpp"
