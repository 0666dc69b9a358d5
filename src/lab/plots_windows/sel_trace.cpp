/*
 * Shows a foldable list of traces and lets clicks reorder or switch them. InizializeTraceSelector
 * copies records, order and top row from the hand-over; until then the copies are empty and row
 * clicks return at once. A click changes the copies, RefreshRows brings the widgets into line,
 * CopyBack writes records and order out, and then UpdateTraceList tells the owner. Row widget i
 * stands for trace i throughout: reordering moves the frames and leaves the indices alone.
 */
#include "lab/plots_windows/sel_trace.h"

#include <QMouseEvent>
#include <QPainter>

#include "lab/plots_windows/plot_widget.h"
#include "lab/shell_windows/lab_pictures.h"

namespace lab::plots::windows {
namespace {

using plotui::Px;

// A label that reports clicks (and double clicks) to a callback.
class ClickArea : public QLabel {
 public:
  ClickArea(QWidget* parent, std::function<void()> click, std::function<void()> dbl = {})
      : QLabel(parent), click_(std::move(click)), dbl_(std::move(dbl)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (click_) click_();
    e->accept();
  }
  // The second press of a quick double click arrives here and not in mousePressEvent, so a double
  // click on a row or check image acts once.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (dbl_) dbl_();
    e->accept();
  }

 private:
  std::function<void()> click_, dbl_;
};

// Text that is not a decimal number converts to 0, so it yields the colour of value 0.
QColor ColourOf(const QString& text) { return QColor::fromRgb(RgbToQRgb(Rgb(text.toLongLong()))); }

QPixmap EditPicture(bool expanded) {
  QPixmap p(Px(180), Px(180));
  p.fill(QColor(0x40, 0x40, 0x40));
  QPainter g(&p);
  g.setPen(QColor(0xA0, 0xA0, 0xA0));
  g.setBrush(QColor(0xA0, 0xA0, 0xA0));
  const int w = p.width();
  // Expanded gives a triangle with its tip at the top, folded one with its tip at the bottom.
  QPolygon tri = expanded ? QPolygon({QPoint(2, w - 4), QPoint(w - 2, w - 4), QPoint(w / 2, 3)})
                          : QPolygon({QPoint(2, 3), QPoint(w - 2, 3), QPoint(w / 2, w - 4)});
  g.drawPolygon(tri);
  return p;
}

}  // namespace

UCSelTrace::UCSelTrace(QWidget* parent, SelectorHandOver handOver)
    : QWidget(parent), handOver_(handOver) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  setPalette(pal);
  resize(Px(1965), Px(3165));
  // The empty click callback is skipped on a press; folding from the title takes a double click.
  title_ = new ClickArea(this, {}, [this] { ToggleSelectorSize(); });
  title_->setText(QStringLiteral("TRACES"));
  title_->setGeometry(Px(105), Px(15), Px(990), Px(165) + 2);
  QFont f(QStringLiteral("Serif"));
  f.setPixelSize(9);
  title_->setFont(f);
  title_->setStyleSheet(QStringLiteral("color: #a0a0a0;"));
  // Replaces the hand cursor that ClickArea sets, since a single click does nothing here.
  title_->setCursor(Qt::ArrowCursor);
  edit_ = new ClickArea(this, [this] { ToggleSelectorSize(); });
  edit_->setGeometry(Px(1740), 0, Px(180), Px(180));
  edit_->setPixmap(EditPicture(true));
  QFont nf(QStringLiteral("Arial Narrow"));
  nf.setPixelSize(11);
  // All twelve row widgets are built once and stay hidden until InizializeTraceSelector finds
  // records for them. The lambdas capture i by value, so each keeps its own trace index.
  for (int i = 0; i < 12; ++i) {
    Row& r = Rows[std::size_t(i)];
    r.frame = new QWidget(this);
    r.frame->setAutoFillBackground(true);
    QPalette fp = r.frame->palette();
    fp.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    r.frame->setPalette(fp);
    r.frame->setGeometry(Px(60), Px(225 + 220 * i), Px(1920), Px(255) - 2);
    r.square = new QWidget(r.frame);
    r.square->setAutoFillBackground(true);
    r.square->setGeometry(Px(60), (r.frame->height() - Px(135)) / 2, Px(135), Px(135));
    r.name = new QLabel(r.frame);
    r.name->setFont(nf);
    r.name->setStyleSheet(QStringLiteral("color: #a0a0a0;"));
    r.name->setGeometry(Px(300), (r.frame->height() - Px(225)) / 2, Px(1350), Px(225));
    // Over the whole row up to the check image, which stays above it where they meet.
    r.area = new ClickArea(r.frame, [this, i] { ClickName(i); });
    r.area->setGeometry(0, 0, Px(1695), r.frame->height());
    r.check = new ClickArea(r.frame, [this, i] { ClickCheck(i); });
    r.check->setGeometry(Px(1665), (r.frame->height() - Px(195)) / 2, Px(195), Px(195));
    r.check->raise();
    r.frame->hide();
  }
}

// The selector's own: a press or move over it never reaches the plot picture below.
void UCSelTrace::mousePressEvent(QMouseEvent* e) { e->accept(); }
void UCSelTrace::mouseMoveEvent(QMouseEvent* e) { e->accept(); }
void UCSelTrace::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

void UCSelTrace::InizializeTraceSelector(std::int16_t idPlot, std::int16_t view) {
  SelPlotIdx = idPlot;
  view_ = view;
  SelRows = *handOver_.Records;
  SelRowOrder = *handOver_.Order;
  // Index of the last row, not a count: 7 records give 6, none give -1.
  SelUpper = std::int16_t(int(SelRows.size()) - 1);
  SelTop = *handOver_.First;
  const int n = SelUpper;
  // The row is left out only when the view is not 0 and the list is long enough to contain it;
  // otherwise -1 matches no row.
  const int hidden = view != 0 && handOver_.HiddenFreqRow <= n ? handOver_.HiddenFreqRow : -1;
  for (int i = 0; i < 12; ++i) {
    Row& r = Rows[std::size_t(i)];
    const bool listed = i <= n && i != hidden;
    // Against the row's own flag: the selector may be hidden while it is filled.
    if (r.frame->isHidden() == listed) r.frame->setVisible(listed);
  }
  // With n = 6 this is 540 + 1320 = 1860 twips, or 1640 when one row is left out.
  SelFullHeight = std::int16_t(hidden < 0 ? 540 + 220 * n : 540 + 220 * (n - 1));
  resize(Rows[0].frame->width() + Px(120), Px(SelFullHeight));
  SelExpanded = 1;
  // Makes the order agree with SelTop and fills the rows. The new order stays in the copy until a
  // click writes it back.
  BringTraceToTop(SelTop);
  edit_->setPixmap(EditPicture(true));
}

// SelRowOrder[i] is the position of trace i, 0 being the top. The trace climbs one place at a
// time, swapping with whichever trace holds the place above, so the others keep their relative
// order. For row 2, {0, 1, 2} becomes {0, 2, 1} and then {1, 2, 0}. A row outside the order
// returns without a refresh.
void UCSelTrace::BringTraceToTop(int row) {
  if (row < 0 || row >= int(SelRowOrder.size())) return;
  while (SelRowOrder[std::size_t(row)] >= 1) {
    const std::int16_t p = SelRowOrder[std::size_t(row)];
    SelRowOrder[std::size_t(row)] = std::int16_t(p - 1);
    for (std::size_t j = 0; j < SelRowOrder.size(); ++j)
      if (int(j) != row && SelRowOrder[j] == p - 1) SelRowOrder[j] = p;
  }
  SelTop = std::int16_t(row);
  RefreshRows();
}

void UCSelTrace::RefreshRows() {
  // Stops at the twelfth widget. SelRowOrder needs an entry for each record visited here, as it is
  // indexed without a check.
  for (std::size_t i = 0; i < SelRows.size() && i < 12; ++i) {
    Row& r = Rows[i];
    // A row not listed on the frequency views: the rows below it close up.
    int place = SelRowOrder[i];
    const int hidden = handOver_.HiddenFreqRow;
    // With the unlisted row at position 1, a row at position 3 is drawn at place 2.
    if (view_ != 0 && hidden >= 0 && int(SelRowOrder.size()) > hidden && place > SelRowOrder[std::size_t(hidden)])
      --place;
    const QPoint at(Px(60), Px(225 + 220 * place));
    // Here and below, a widget is touched only when its value differs, which saves repaints.
    if (r.frame->pos() != at) r.frame->move(at);
    if (r.name->text() != SelRows[i].Name) r.name->setText(SelRows[i].Name);
    const QString tip = handOver_.LongName(SelRows[i].Name);
    if (r.area->toolTip() != tip) r.area->setToolTip(tip);
    QPalette sp = r.square->palette();
    const QColor c = ColourOf(SelRows[i].ColorText);
    if (sp.color(QPalette::Window) != c) {
      sp.setColor(QPalette::Window, c);
      r.square->setPalette(sp);
    }
    const bool shown = SelRows[i].Shown != 0;
    // An unset property reads as 0, which matches neither 1 nor 2, so the first refresh sets a
    // picture in either case.
    if (r.check->property("shown").toInt() != (shown ? 1 : 2)) {
      r.check->setProperty("shown", shown ? 1 : 2);
      r.check->setPixmap(lab::windows::CheckPicture(shown, r.check->width()));
    }
  }
}

void UCSelTrace::CopyBack() {
  *handOver_.Records = SelRows;
  *handOver_.Order = SelRowOrder;
}

void UCSelTrace::ClickName(int row) {
  if (row < 0 || row >= int(SelRows.size())) return;
  BringTraceToTop(row);
  // Must precede the callback, so that a listener reading the hand-over finds the new order. The
  // top row itself travels as the callback's argument.
  CopyBack();
  if (UpdateTraceList) UpdateTraceList(SelPlotIdx, SelTop);
}

void UCSelTrace::ClickCheck(int row) {
  if (row < 0 || row >= int(SelRows.size())) return;
  // Shown is kept as -1 for visible and 0 for hidden.
  SelRows[std::size_t(row)].Shown = SelRows[std::size_t(row)].Shown ? 0 : -1;
  // The top trace stays where it is; the call serves to refresh the check image.
  BringTraceToTop(SelTop);
  CopyBack();
  if (UpdateTraceList) UpdateTraceList(SelPlotIdx, SelTop);
}

void UCSelTrace::setCheckbox(const std::vector<bool>& valCheckbox) {
  // Surplus values are ignored, and records beyond the end of a shorter list keep their flag. No
  // callback is raised.
  for (std::size_t i = 0; i < valCheckbox.size() && i < SelRows.size(); ++i)
    SelRows[i].Shown = valCheckbox[i] ? -1 : 0;
  RefreshRows();
  *handOver_.Records = SelRows;
}

void UCSelTrace::ToggleSelectorSize() {
  SelExpanded = std::int16_t(1 - SelExpanded);
  edit_->setPixmap(EditPicture(SelExpanded == 1));
  // The folded height of 210 twips ends above the first row, which starts at 225, so the rows are
  // clipped without being hidden.
  resize(width(), SelExpanded ? Px(SelFullHeight) : Px(210));
}

}  // namespace lab::plots::windows
