/*
 * Drives the lab's plot control: mouse, key and toolbar input become calls on PlotModel, and what
 * the model answers is painted. Changes of range, view or trace end in RedrawPlot, which computes
 * the grid, places the axis labels and then paints at once, queues for a batch or waits until the
 * plot is shown. PaintPicture draws into the kept image, and FinishRedraw does the widget work
 * that must follow it. The flags current_, batched_ and redrawWhenShown_ record whether the
 * picture is up to date or still owed.
 */
#include "lab/plots_windows/plot_widget.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "lab/plots/map_curve.h"
#include "lab/plots_windows/tool_pictures.h"
#include "lab/results/results.h"
#include "lab/shell/redraw_timing.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "platform/numeric/pool.h"
#include "ui/language/state.h"
#include "ui/plotcore/drag.h"
#include "ui/plotcore/lines.h"

namespace lab::plots::windows {

namespace {
// The plots whose redraw waits for the end of the batch; null outside a batch.
std::unique_ptr<std::vector<LabPlotWidget*>> redrawBatch;
}  // namespace

namespace plotui {

// This and the next helpers compare first, since redraws call them for many labels and an equal
// value should cost nothing. isVisibleTo asks for the widget's own state, which isVisible would
// report as hidden whenever the page around it is hidden.
void SetVisible(QWidget* w, bool on) {
  if (w->isVisibleTo(w->parentWidget()) != on) w->setVisible(on);
}
void SetText(QLabel* l, const QString& t) {
  if (l->text() != t) l->setText(t);
}
void SetTip(QWidget* w, const QString& t) {
  if (w->toolTip() != t) w->setToolTip(t);
}
void Move(QWidget* w, int x, int y) {
  if (w->pos() != QPoint(x, y)) w->move(x, y);
}
// Language index 0 takes the first text, any other index the second.
QString Tip(const char* en, const char* cn) {
  return LanguageIndex == 0 ? QString::fromUtf8(en) : QString::fromUtf8(cn);
}

}  // namespace plotui

using namespace plotui;

namespace {

// A picture button: press and release go to callbacks.
class ToolLabel : public QLabel {
 public:
  // The press callback acts on the button going down, not on a full click; release mostly serves
  // to restore the idle picture.
  ToolLabel(QWidget* parent, std::function<void()> press, std::function<void()> release = {})
      : QLabel(parent), press_(std::move(press)), release_(std::move(release)) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (isEnabled() && press_) press_();
    // Accepted even when no callback ran, so that the press does not travel on to the parent
    // widget.
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (isEnabled() && release_) release_();
    e->accept();
  }

 private:
  std::function<void()> press_, release_;
};

const int kTool = Px(330);

}  // namespace

// ---- Picture ------------------------------------------------------------------------

PlotPicture::PlotPicture(LabPlotWidget* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  // Delivers moves without a held button, which the hover read-out needs.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPicture::paintEvent(QPaintEvent*) {
  QPainter g(this);
  const QImage& kept = Surface.Kept();
  // A picture grown while the plot draws nothing (disabled) shows its back colour there:
  // the widget paints opaquely, so an unpainted strip would show stale pixels.
  if (kept.width() < width()) g.fillRect(kept.width(), 0, width() - kept.width(), height(), Qt::black);
  if (kept.height() < height()) g.fillRect(0, kept.height(), width(), height() - kept.height(), Qt::black);
  g.drawImage(0, 0, kept);
  timing::Painted();
}

// owner_ is null once the plot's destructor has begun, so late events end here.
void PlotPicture::mousePressEvent(QMouseEvent* e) {
  if (owner_) owner_->PicMouseDown(e->position().x(), e->position().y());
}
void PlotPicture::mouseMoveEvent(QMouseEvent* e) {
  // The button state goes along so that the owner can notice a drag whose release never arrived.
  if (owner_) owner_->PicMouseMove(e->position().x(), e->position().y(), e->buttons() != Qt::NoButton);
}
void PlotPicture::mouseReleaseEvent(QMouseEvent*) {
  if (owner_) owner_->PicMouseUp();
}
bool PlotPicture::event(QEvent* e) {
  // A release lost to a modal box: the drag ends here, so the read-out works again.
  if (owner_ && plotcore::IsGrabLost(e->type()) && owner_->Model.MouseDragging) owner_->PicMouseUp();
  return QWidget::event(e);
}

// ---- Control ------------------------------------------------------------------------

LabPlotWidget::LabPlotWidget(const PlotVariant& variant, QWidget* parent) : QWidget(parent), Model(variant) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  setPalette(pal);
  // Sized before the children exist: Qt holds back the resize event of a widget that is not shown
  // yet, so LayoutPlot does not run on null pointers.
  resize(Px(16260), Px(5115));

  Pic = new PlotPicture(this, this);
  Pic->setGeometry(Px(510), Px(390), Px(15360), Px(4290));

  QFont capFont(QStringLiteral("Arial"));
  capFont.setPixelSize(16);
  capFont.setBold(true);
  LabelPlotTypeFix = new QLabel(this);
  LabelPlotTypeFix->setGeometry(Px(570), Px(60), Px(15285), Px(285));
  LabelPlotTypeFix->setAlignment(Qt::AlignCenter);
  LabelPlotTypeFix->setFont(capFont);
  LabelPlotTypeFix->setStyleSheet(QStringLiteral("color: #faa01c;"));
  LabelPlotType = new ToolLabel(this, [this] { OpenPlotTypeMenu(); });
  LabelPlotType->setGeometry(Px(7050), Px(60), Px(2580), Px(315));
  LabelPlotType->setToolTip(QStringLiteral("Select Plot type"));
  LabelPlotType->setCursor(Qt::PointingHandCursor);

  // The design places of the tools, from the family's first left on.
  const int d = variant.ToolbarLeft - 630;
  // The lefts below are written for a toolbar that starts at 630, and d moves them all. With a
  // ToolbarLeft of 990, d is 360 and the button designed at 1350 lands at 1710.
  auto tool = [&](int left, std::function<void()> press, std::function<void()> release = {}) {
    auto* l = new ToolLabel(this, std::move(press), std::move(release));
    l->setGeometry(Px(left + d), Px(30), kTool, kTool);
    return l;
  };
  ImageLinLog[0] = tool(630, [this] { ClickLinLog(0); });
  ImageLinLog[1] = tool(990, [this] { ClickLinLog(1); });
  ImageToOriginal = tool(1350, [this] { ClickToOriginal(); });
  ImageZoom = tool(1710, [this] { ClickZoomTool(); });
  // Index 1 zooms in and index 0 zooms out, although the zoom-in button stands on the left. The
  // press shows the pressed picture and the release puts the idle one back.
  ImageZoomX[1] = tool(2070, [this] { PressZoomX(1); }, [this] {
    ImageZoomX[1]->setPixmap(ToolPicture(ToolKind::ZoomIn, 0, kTool, kTool));
  });
  ImageZoomX[0] = tool(2430, [this] { PressZoomX(0); }, [this] {
    ImageZoomX[0]->setPixmap(ToolPicture(ToolKind::ZoomOut, 0, kTool, kTool));
  });
  for (int i = 0; i < 2; ++i) {
    Image1[std::size_t(i)] = new QLabel(this);
    Image1[std::size_t(i)]->setGeometry(Px((i == 0 ? 2790 : 3585) + d), Px(30), Px(765), Px(330));
    Text1[std::size_t(i)] = new QLineEdit(this);
    Text1[std::size_t(i)]->setGeometry(Px((i == 0 ? 2850 : 3645) + d), Px(90) - 2, Px(645), Px(195) + 4);
    Text1[std::size_t(i)]->setAlignment(Qt::AlignCenter);
    Text1[std::size_t(i)]->setFrame(false);
    Text1[std::size_t(i)]->setStyleSheet(QStringLiteral("background: #2e4565; color: #c0c0c0; font-size: 10px;"));
    // Typed keys and the loss of focus go through this plot's eventFilter before the box sees
    // them.
    Text1[std::size_t(i)]->installEventFilter(this);
  }
  ImageUndoRedo[0] = tool(4380, [this] { PressUndoRedo(0); }, [this] { ReleaseUndoRedo(); });
  ImageUndoRedo[1] = tool(4740, [this] { PressUndoRedo(1); }, [this] { ReleaseUndoRedo(); });
  ImageAdapt = tool(5100, [this] { PressAdapt(); }, [this] {
    ImageAdapt->setPixmap(ToolPicture(ToolKind::Adapt, 0, kTool, kTool));
  });
  ImageShift = tool(5460, [this] { ClickShiftTool(); });

  QFont labelFont(QStringLiteral("Arial"));
  labelFont.setPixelSize(10);
  for (int i = 0; i < 21; ++i) {
    LabelX[std::size_t(i)] = new QLabel(this);
    LabelX[std::size_t(i)]->resize(variant.LabelXWidth, Px(195));
    LabelX[std::size_t(i)]->setAlignment(Qt::AlignCenter);
    LabelX[std::size_t(i)]->setFont(labelFont);
    LabelX[std::size_t(i)]->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
    // Keeps the label from catching mouse events meant for what lies under it.
    LabelX[std::size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (i >= 5) LabelX[std::size_t(i)]->hide();
  }
  // Placeholder texts, replaced by the first grid that sets these labels.
  const char* design[5] = {"20Hz", "100Hz", "1kHz", "20kHz", "20kHz"};
  for (int i = 0; i < 5; ++i) LabelX[std::size_t(i)]->setText(QString::fromLatin1(design[i]));
  for (int i = 0; i < 16; ++i) {
    LabelY[std::size_t(i)] = new QLabel(this);
    LabelY[std::size_t(i)]->resize(Px(435), Px(195));
    LabelY[std::size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelY[std::size_t(i)]->setFont(labelFont);
    LabelY[std::size_t(i)]->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
  }
  LabelShowAxis = new QLabel(this);
  LabelShowAxis->setFont(capFont);
  LabelShowAxis->setStyleSheet(QStringLiteral("color: #00c000;"));
  LabelShowAxis->move(Px(15060), Px(60));
  LabelShowAxis->hide();

  for (int i = 0; i < 2; ++i) {
    // Children of the picture, so the model's selection positions can be used directly. They let
    // the mouse through, or a drag would stop when the pointer meets its own line.
    LineAreaSelect[std::size_t(i)] = new QFrame(Pic);
    LineAreaSelect[std::size_t(i)]->setStyleSheet(QStringLiteral("background: #ffc0ff;"));
    LineAreaSelect[std::size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
    LineAreaSelect[std::size_t(i)]->hide();
  }

  // Single shot: PicMouseMove arms it again for each drag step.
  Timer1.setSingleShot(true);
  QObject::connect(&Timer1, &QTimer::timeout, this, [this] { DragTick(); });
  Model.ResetForSetUp();
}

LabPlotWidget::~LabPlotWidget() {
  // The base destructor hides the picture: its events must not reach a half-destroyed owner.
  if (Pic) Pic->owner_ = nullptr;
  // The batch holds raw pointers, so a plot that dies while one is open must leave the list before
  // EndRedrawBatch walks it.
  if (redrawBatch) std::erase(*redrawBatch, this);
}

// ---- Properties and set-up ----------------------------------------------------------

void LabPlotWidget::ShowCaption(int view) {
  // A view without a caption gives an empty text, which also covers an index out of range.
  SetText(LabelPlotTypeFix, view >= 0 && view < PlotViewCaptions.size() ? PlotViewCaptions[view] : QString());
}

// RedrawPlot clears current_, so the old value is read first. Off and on with nothing in between
// keeps it true and just brings the selector back; an AddCurve that asks for a redraw meanwhile
// clears it, and switching on then draws afresh.
void LabPlotWidget::setUcPlotEnabled(bool on) {
  const bool showsCurrent = current_;
  const bool wasEnabled = Model.ucPlotEnabled;
  Model.ucPlotEnabled = on;
  if (!on) {
    RedrawPlot();
    // Switching off draws nothing: the picture still shows what a redraw would paint.
    current_ = showsCurrent;
    return;
  }
  // Off and on again with nothing new in between (the result refresh does so for every
  // plot, whichever views got new traces): the picture is the one a redraw would paint,
  // so only the selector comes back.
  if (!wasEnabled && showsCurrent) {
    if (Selector) {
      SetVisible(Selector, true);
      Selector->raise();
    }
    return;
  }
  RedrawPlot();
}

// Unlike MenuPlotType this has no early exit for the view already shown, so it can also serve to
// refresh it.
void LabPlotWidget::setUcPlotType(std::int16_t view) {
  if (view < 0 || view > 4) return;
  Model.ucPlotType = view;
  ShowCaption(view);
  SelectView();
  OnViewShown(view, false);
}

void LabPlotWidget::InitPlot(std::int16_t tPlotIdx, std::int16_t tplotType, bool tPlotEnabled) {
  // The reset comes first, so that the index, view and enabled state given here are not
  // overwritten by it.
  Model.ResetForSetUp();
  Model.ucPlotIdx = tPlotIdx;
  Model.ucPlotType = tplotType;
  Model.ucPlotEnabled = tPlotEnabled;
  for (auto* l : LineAreaSelect) l->hide();
  OnInitPlot();
  ShowCaption(tplotType);
  LabelShowAxis->hide();
  SelectView();
  // Laying out also redraws, now with the view and the selector already in place.
  LayoutPlot();
}

void LabPlotWidget::InitCurve(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) {
  Model.InitCurve({t, m, p, u, g}, std::nullopt);
}

void LabPlotWidget::AddCurve(std::int16_t ix, std::int16_t nTypePlot, std::int32_t colour) {
  // New data for the trace: its kept points are out of date.
  if (nTypePlot >= 0 && nTypePlot <= 4 && ix >= 0) {
    // The counter is part of the key for the kept points. It tells new values apart even when they
    // sit in the same buffer with the same length.
    auto& versions = curveVersions_[std::size_t(nTypePlot)];
    if (versions.size() <= std::size_t(ix)) versions.resize(std::size_t(ix) + 1, 0);
    ++versions[std::size_t(ix)];
  }
  bool redraw = false;
  // The model decides whether the new trace calls for a redraw.
  if (Model.AddCurve(ix, nTypePlot, colour, &redraw) && redraw) RedrawPlot();
}

void LabPlotWidget::ReInitUndo() {
  Model.ReInitUndo();
  ShowAxisLimits();
}

void LabPlotWidget::MenuPlotType(std::int16_t view) {
  // Choosing the view already shown does nothing, so the picture and the selector are left alone.
  if (view == Model.ucPlotType || view < 0 || view > 4) return;
  Model.ucPlotType = view;
  ShowCaption(view);
  SelectView();
  OnViewShown(view, true);
  RefreshToolbar();
}

QMenu* LabPlotWidget::OpenPlotTypeMenu() {
  // The menu is the lab window's shared pop-up; its handler answers with MenuPlotType.
  auto* w = dynamic_cast<FrmWizPellix*>(window());
  QMenu* menu = w ? w->Menu("MenuPopUp") : nullptr;
  // The code below uses entries 0 to 5, so a shorter menu, or a window that is not the lab window,
  // gives no menu at all.
  if (!menu || menu->actions().size() < 6) return nullptr;
  const auto items = menu->actions();
  // The five views need five entries, and the sixth is hidden while a plot uses the menu.
  items[5]->setVisible(false);
  const bool check = Model.Variant->MenuChecksView;
  for (int i = 0; i < 5; ++i) {
    items[i]->setVisible(true);
    items[i]->setCheckable(check);
    // The tick needs both the variant's wish for it and the current view, so a family without
    // checks shows plain entries.
    items[i]->setChecked(check && i == Model.ucPlotType);
    items[i]->setText(i < PlotViewCaptions.size() ? PlotViewCaptions[i] : QString());
  }
  // Owner and plot index are stored before the menu opens, because its handler uses them to find
  // the plot that asked.
  PopupMenuOwner = Model.Variant->MenuOwner;
  ActivePlotIdx = Model.ucPlotIdx;
  menu->popup(mapToGlobal(QPoint(LabelPlotType->x(), LabelPlotType->y() + LabelPlotType->height())));
  return menu;
}

void LabPlotWidget::hideLabelShowAxis() {
  if (LabelShowAxis->isVisible()) LabelShowAxis->hide();
}

void LabPlotWidget::plotRefresh() {
  ++Pic->Refreshes;
  // Only schedules a paint event; several calls in one event-loop turn are merged by Qt.
  Pic->update();
}

// The common end of a view change: toolbar, selector rows and picture are brought to the model's
// state. A view outside 0 to 4 leaves the lin/log pictures as they are.
void LabPlotWidget::SelectView() {
  const int v = Model.ucPlotType;
  if (v >= 0 && v <= 4) {
    const bool lin = Model.XLinear[std::size_t(v)] == 1;
    ImageLinLog[0]->setPixmap(ToolPicture(ToolKind::Log, lin ? 0 : 1, kTool, kTool));
    ImageLinLog[1]->setPixmap(ToolPicture(ToolKind::Lin, lin ? 1 : 0, kTool, kTool));
  }
  RefreshToolbar();
  FillSelector();
  RedrawPlot();
}

// ---- Toolbar ----------------------------------------------------------------------------

void LabPlotWidget::RefreshToolbar() {
  const int v = Model.ucPlotType;
  if (v < 0 || v > 4) {
    ShowAxisLimits();
    return;
  }
  const PlotVariant& var = *Model.Variant;
  // View 0 keeps the Y wording even for a variant that names the X scale on the others.
  const bool xScale = var.XScaleTipsOnFreqViews && v != 0;
  SetTip(ImageLinLog[0], xScale ? QStringLiteral("X Log") : QStringLiteral("Y Log"));
  SetTip(ImageLinLog[1], xScale ? QStringLiteral("X Lin") : QStringLiteral("Y Lin"));
  const int s = kTool;
  // View 2 offers no range tools, so they are disabled here. In the pictures below, state 0 is
  // idle, 1 is active or pressed and 2 is disabled.
  const bool on = v != 2;
  for (QWidget* w : {static_cast<QWidget*>(ImageToOriginal), static_cast<QWidget*>(ImageZoom),
                     static_cast<QWidget*>(ImageShift), static_cast<QWidget*>(ImageZoomX[0]),
                     static_cast<QWidget*>(ImageZoomX[1]), static_cast<QWidget*>(ImageAdapt),
                     static_cast<QWidget*>(ImageUndoRedo[0]), static_cast<QWidget*>(ImageUndoRedo[1]),
                     static_cast<QWidget*>(Image1[0]), static_cast<QWidget*>(Image1[1])})
    if (w->isEnabled() != on) w->setEnabled(on);
  ImageToOriginal->setPixmap(ToolPicture(ToolKind::ToOriginal, on ? 0 : 2, s, s));
  ImageZoom->setPixmap(ToolPicture(ToolKind::Zoom, on ? (Model.YZoomMode ? 1 : 0) : 2, s, s));
  ImageShift->setPixmap(ToolPicture(v == 0 ? ToolKind::ShiftX : ToolKind::ShiftY, on ? (Model.YShiftMode ? 1 : 0) : 2, s, s));
  ImageZoomX[0]->setPixmap(ToolPicture(ToolKind::ZoomOut, on ? 0 : 2, s, s));
  ImageZoomX[1]->setPixmap(ToolPicture(ToolKind::ZoomIn, on ? 0 : 2, s, s));
  ImageAdapt->setPixmap(ToolPicture(ToolKind::Adapt, on ? 0 : 2, s, s));
  ImageUndoRedo[0]->setPixmap(ToolPicture(ToolKind::Undo, on ? 0 : 2, s, s));
  ImageUndoRedo[1]->setPixmap(ToolPicture(ToolKind::Redo, on ? 0 : 2, s, s));
  for (int i = 0; i < 2; ++i) {
    Image1[std::size_t(i)]->setPixmap(ToolPicture(ToolKind::BoxFrame, on ? 0 : 2, Px(765), Px(330)));
    SetVisible(Text1[std::size_t(i)], on);
  }
  if (on) {
    const bool x = v == 0;
    SetTip(ImageToOriginal, x ? Tip("X to original", "X 到原始") : Tip("Y to original", "T 到原始"));
    SetTip(ImageZoom, x ? Tip("X Zoom", "缩放 X") : Tip("Y Zoom", "缩放 Y"));
    SetTip(ImageShift, x ? Tip("X Shift", "移动 X") : Tip("Y Shift", "移动 Y"));
    SetTip(ImageZoomX[0], x ? Tip("X Zoom Out", "缩放 X -") : Tip("Y Zoom Out", "缩放 Y -"));
    SetTip(ImageZoomX[1], x ? Tip("X Zoom In", "缩放 X +") : Tip("Y Zoom In", "缩放 Y +"));
    SetTip(ImageAdapt, x ? Tip("X Zoom All", "缩放 X 全部") : Tip("Y Zoom All", "缩放 Y 全部"));
    SetTip(ImageUndoRedo[0], Tip("Undo", "撤消"));
    SetTip(ImageUndoRedo[1], Tip("Redo", "重做"));
    if (x) {
      SetTip(Text1[0], Tip("X Min [ms]", "最小 X [ms]"));
      SetTip(Text1[1], Tip("X Max [ms]", "最大 X [ms]"));
    } else {
      // Without BoxTipsWithUnit each view here says dB. With it, view 3 says Deg and view 4 ms,
      // while the remaining views stay with dB.
      const QString unit = !var.BoxTipsWithUnit ? QStringLiteral(" [dB]")
                           : v == 3             ? QStringLiteral(" [Deg]")
                           : v == 4             ? QStringLiteral(" [ms]")
                                                : QStringLiteral(" [dB]");
      SetTip(Text1[0], Tip("Y Min", "最小 Y") + unit);
      SetTip(Text1[1], Tip("Y Max", "最大 Y") + unit);
    }
  }
  ShowAxisLimits();
}

void LabPlotWidget::ShowAxisLimits() {
  const auto [lo, hi] = Model.AxisLimitTexts();
  // Setting an equal text would still move the cursor to the end of the box and clear its undo
  // history.
  if (Text1[0]->text() != lo) Text1[0]->setText(lo);
  if (Text1[1]->text() != hi) Text1[1]->setText(hi);
}

void LabPlotWidget::ClickLinLog(int index) {
  const int v = Model.ucPlotType;
  if (v < 0 || v > 4) return;
  // The button index is the stored value: 0 is log and 1 is linear.
  Model.XLinear[std::size_t(v)] = std::int16_t(index);
  ImageLinLog[0]->setPixmap(ToolPicture(ToolKind::Log, index == 0 ? 1 : 0, kTool, kTool));
  ImageLinLog[1]->setPixmap(ToolPicture(ToolKind::Lin, index == 1 ? 1 : 0, kTool, kTool));
  RedrawPlot();
  // Called after the redraw, so a subclass finds the new scale already in the model.
  OnLinLog();
}

void LabPlotWidget::ClickZoomTool() {
  Model.ToggleZoomTool();
  // Both modes are read back from the model, so whatever the toggle changed shows in the pictures.
  RefreshToolbar();
}

void LabPlotWidget::ClickShiftTool() {
  Model.ToggleShiftTool();
  RefreshToolbar();
}

void LabPlotWidget::PressUndoRedo(int index) {
  ImageUndoRedo[std::size_t(index)]->setPixmap(
      ToolPicture(index == 0 ? ToolKind::Undo : ToolKind::Redo, 1, kTool, kTool));
  // The model returns false when the step changed nothing, and the redraw is then spared. The
  // pressed picture shows in either case until the release.
  if (index == 0 ? Model.Undo() : Model.Redo()) {
    RedrawPlot();
    ShowAxisLimits();
  }
}

void LabPlotWidget::ReleaseUndoRedo() {
  // Both pictures are restored, so the release needs no index.
  ImageUndoRedo[0]->setPixmap(ToolPicture(ToolKind::Undo, 0, kTool, kTool));
  ImageUndoRedo[1]->setPixmap(ToolPicture(ToolKind::Redo, 0, kTool, kTool));
}

void LabPlotWidget::PressAdapt() {
  ImageAdapt->setPixmap(ToolPicture(ToolKind::Adapt, 1, kTool, kTool));
  // Redraw and box texts follow only if the range really changed.
  if (Model.Adapt()) {
    RedrawPlot();
    ShowAxisLimits();
  }
}

void LabPlotWidget::ClickToOriginal() {
  if (Model.ToOriginal()) {
    RedrawPlot();
    ShowAxisLimits();
  }
  // The picture is set from YShiftMode as it stands after the reset. View 2 is left out to keep
  // its disabled picture.
  if (Model.ucPlotType != 2)
    ImageShift->setPixmap(ToolPicture(Model.ucPlotType == 0 ? ToolKind::ShiftX : ToolKind::ShiftY,
                                      Model.YShiftMode ? 1 : 0, kTool, kTool));
}

void LabPlotWidget::PressZoomX(int index) {
  ImageZoomX[std::size_t(index)]->setPixmap(
      ToolPicture(index == 0 ? ToolKind::ZoomOut : ToolKind::ZoomIn, 1, kTool, kTool));
  // Index 1 steps inwards and index 0 outwards.
  if (Model.StepZoom(index == 1)) {
    RedrawPlot();
    ShowAxisLimits();
  }
}

void LabPlotWidget::EnterLimitBox(int index) {
  // View 2 has no limits to enter, so the boxes just return to the model's texts.
  if (Model.ucPlotType == 2) {
    ShowAxisLimits();
    return;
  }
  // Only a stored limit changes the picture. The boxes are rewritten on every outcome, so a
  // refused entry gives way to the limit in force.
  if (Model.EnterLimit(index, Text1[std::size_t(index)]->text()) == LimitOutcome::Stored) RedrawPlot();
  ShowAxisLimits();
}

// Returning true swallows the event and false lets the box handle it. Typed characters are
// swallowed here, and what FilterKey makes of them is inserted by hand.
bool LabPlotWidget::eventFilter(QObject* o, QEvent* e) {
  for (int i = 0; i < 2; ++i) {
    if (o != Text1[std::size_t(i)]) continue;
    if (e->type() == QEvent::FocusOut) {
      // Text that was not confirmed with Enter is dropped when the box loses focus.
      ShowAxisLimits();
      return false;
    }
    // While the program itself is updating controls, keys pass through unfiltered.
    if (e->type() != QEvent::KeyPress || lab::UpdatingControls) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      EnterLimitBox(i);
      return true;
    }
    // Only typed characters are filtered: a key that types none (Shift, Alt+F4, an F-key)
    // goes on to the box and the window, as do the box's own editing and moving keys.
    static constexpr int kPassOn[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab,  Qt::Key_Backtab,
                                      Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,   Qt::Key_Down,
                                      Qt::Key_Home,      Qt::Key_End};
    const QString t = k->text();
    if (t.isEmpty() || std::ranges::find(kPassOn, k->key()) != std::end(kPassOn)) return false;
    // A key that yields more than one character is treated like a refused one: a warning, and the
    // limits come back.
    const auto c = t.size() == 1 ? PlotModel::FilterKey(t[0]) : std::nullopt;
    if (!c) {
      Model.WarnWrongValue();
      ShowAxisLimits();
      return true;
    }
    // The filter may answer with a control character: 13 confirms the entry and 8 deletes
    // backwards; anything else is typed in, possibly changed from what was pressed.
    if (*c == QChar(13))
      EnterLimitBox(i);
    else if (*c == QChar(8))
      Text1[std::size_t(i)]->backspace();
    else
      Text1[std::size_t(i)]->insert(QString(*c));
    return true;
  }
  return QWidget::eventFilter(o, e);
}

// ---- Layout -----------------------------------------------------------------------------

void LabPlotWidget::resizeEvent(QResizeEvent*) { LayoutPlot(); }

void LabPlotWidget::showEvent(QShowEvent*) {
  // Makes up for the painting that RedrawPlot put off while the plot was hidden.
  if (redrawWhenShown_) RedrawPlot();
}

void LabPlotWidget::LayoutPlot() {
  // The lower bounds keep the picture from collapsing when the control is squeezed; it is then
  // laid out as if it were 822 by 154.
  const int W = std::max(width(), 822), H = std::max(height(), 154);
  // Halving, cutting and doubling makes the size even. With H 342, a label 13 high and the picture
  // at y 26, (342 - 45) * 0.5 is 148.5, cut to 148, which gives 296.
  const int ph = 2 * int((H - (LabelX[0]->height() + Pic->y() + 6)) * 0.5);
  const int pw = 2 * int((W - (LabelX[0]->width() * 0.2 + Pic->x())) * 0.5);
  if (Pic->size() != QSize(pw, ph)) Pic->resize(pw, ph);
  if (LabelPlotTypeFix->width() != pw) LabelPlotTypeFix->resize(pw, LabelPlotTypeFix->height());
  const int c = int(pw * 0.5 + LabelPlotTypeFix->x() - LabelPlotType->width() * 0.5);
  Move(LabelPlotType, c, LabelPlotType->y());
  // Two pixels in from the picture's top right corner; the selector is a child of the picture.
  if (Selector) Move(Selector, pw - Selector->width() - 2, 2);
  OnLayout(pw, ph);
  // The grid and the traces are scaled to the picture's size, so a new layout needs a new drawing.
  RedrawPlot();
}

// ---- Redraw -------------------------------------------------------------------------

void LabPlotWidget::ApplyGrid(const GridModel& g) {
  // Grid positions count from the picture's edge, while the labels belong to the control around
  // it. With the picture at x 34, a line at 100 and a label 40 wide, the label goes to 34 + 100 -
  // 20 = 114, centred under the line.
  const int halfW = LabelX[0]->width() / 2, halfH = LabelY[0]->height() / 2;
  const int top = Pic->y() + Pic->height() + 3;
  if (!g.KeepXLabels)
    for (std::size_t k = 0; k < 21; ++k) {
      const AxisLabel& l = g.X[k];
      SetVisible(LabelX[k], l.Visible);
      // A hidden label keeps its old text and place, as nobody sees them.
      if (!l.Visible) continue;
      SetText(LabelX[k], l.Text);
      Move(LabelX[k], int(Pic->x() + l.Pos - halfW), top);
    }
  if (!g.KeepYLabels)
    for (std::size_t j = 0; j < 16; ++j) {
      const AxisLabel& l = g.Y[j];
      SetVisible(LabelY[j], l.Visible);
      if (!l.Visible) continue;
      SetText(LabelY[j], l.Text);
      Move(LabelY[j], 0, int(Pic->y() + l.Pos - halfH));
    }
}

// May run on a pool thread during a batch, so it must touch nothing but this plot's own image and
// data. An override has to keep to that as well.
void LabPlotWidget::PaintTrace(QImage& img, int trace, std::span<const double> y, std::span<const double> x,
                               Rgb colour, TracePen pen) {
  const auto s = Model.TraceScaleFor(trace);
  if (!s) return;
  // The alpha byte is forced to full, because the colour itself carries no opacity.
  const QRgb c = RgbToQRgb(pen == TracePen::Dim ? DimColor(colour) : colour) | 0xFF000000u;
  const std::vector<QPoint>& q = TracePoints(trace, y, x, *s);
  if (q.empty()) return;
  // Straight into the kept image: the painter's wide-pen and span drawing cost most of a
  // redraw. A two-pixel trace is three one-pixel passes.
  plotcore::DrawPolyline(img, q, c);
  if (pen == TracePen::Wide) {
    plotcore::DrawPolyline(img, q, c, 1, 0);
    plotcore::DrawPolyline(img, q, c, 0, 1);
  }
}

// Returns the trace's pixel points, from the kept list if nothing they depend on has changed. The
// reference points into a member that a later call may resize or refill, so use it before asking
// for another trace.
const std::vector<QPoint>& LabPlotWidget::TracePoints(int trace, std::span<const double> y, std::span<const double> x,
                                                      const TraceScale& s) {
  const int v = Model.ucPlotType, width = Pic->width();
  KeptPoints* kept = nullptr;
  // A result refresh redraws every trace of a plot; most of them did not change.
  if (KeepsTracePoints() && v >= 0 && v <= 4 && trace >= 0 &&
      trace < int(Model.CurveSlots[std::size_t(v)].size())) {
    auto& list = keptPoints_[std::size_t(v)];
    // Grown on demand; new entries are not valid and so miss on the first look.
    if (list.size() <= std::size_t(trace)) list.resize(std::size_t(trace) + 1);
    kept = &list[std::size_t(trace)];
    const auto& versions = curveVersions_[std::size_t(v)];
    const std::uint64_t version = std::size_t(trace) < versions.size() ? versions[std::size_t(trace)] : 0;
    const TraceScale& k = kept->scale;
    // The points depend on both arrays, the picture width and each scale value, so one difference
    // is enough to map again. Address and length alone would miss new values written into the same
    // buffer; the version covers that case.
    if (kept->valid && kept->x == x.data() && kept->nx == x.size() && kept->y == y.data() && kept->ny == y.size() &&
        kept->version == version && kept->width == width && k.Kind == s.Kind && k.Linear == s.Linear &&
        k.XPx == s.XPx && k.XOrigin == s.XOrigin && k.XShift == s.XShift && k.YPx == s.YPx &&
        k.YOrigin == s.YOrigin && k.YShift == s.YShift)
      return kept->points;
    *kept = KeptPoints{x.data(), y.data(), x.size(), y.size(), version, s, width, true, {}};
  }
  // DrawnY may return a view into this buffer, which therefore has to live until the mapping has
  // read it.
  std::vector<double> scratch;
  const auto pts = MapCurveToPoints(s.Kind, s.Linear, x, s.XPx, s.XOrigin, s.XShift, width, DrawnY(trace, y, scratch),
                                    s.YPx, s.YOrigin, s.YShift);
  // Plots that do not keep points share one scratch list, which each trace overwrites.
  std::vector<QPoint>& q = kept ? kept->points : scratchPoints_;
  q.resize(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) q[i] = QPoint(pts[i].x, pts[i].y);
  return q;
}

void LabPlotWidget::PaintTraces(QImage& img) {
  const int v = Model.ucPlotType;
  if (v < 0 || v > 4) return;
  const bool lin = Model.XLinear[std::size_t(v)] == 1;
  const auto& curves = Model.CurveSlots[std::size_t(v)];
  // This kind of plot draws slot 0 alone; the trace order and the shown flags play no part.
  if (Model.Variant->Painting == TracePainting::SlotZero) {
    if (curves.empty() || !curves[0].Added) return;
    const TraceArrays d = Model.TraceData(v, 0, lin);
    if (Model.Paints(d)) PaintTrace(img, 0, d.Y, d.X, curves[0].Color, TracePen::Plain);
    return;
  }
  // Runs from the last position down to 0, so the top trace is painted last and lies over the
  // others. With an upper index of 2, positions 2 and 1 are drawn dim and position 0 wide.
  for (int pos = Model.TraceUpper[std::size_t(v)]; pos >= 0; --pos) {
    const int t = Model.TraceAtPosition(pos);
    // An order entry may name a trace that has no slot yet, and it is skipped.
    if (t >= int(curves.size())) continue;
    const CurveSlot& slot = curves[std::size_t(t)];
    if (!slot.Added || !Model.TraceTable[std::size_t(v)][std::size_t(t)].Shown) continue;
    const TraceArrays d = Model.TraceData(v, t, lin);
    if (Model.Paints(d)) PaintTrace(img, t, d.Y, d.X, slot.Color, pos == 0 ? TracePen::Wide : TracePen::Dim);
  }
}

void LabPlotWidget::RedrawPlot() {
  QElapsedTimer clock;
  clock.start();
  // Both flags fall before any early return. A plot queued in a batch and then switched off stays
  // in the list, but with batched_ cleared EndRedrawBatch will not paint it.
  current_ = false;
  batched_ = false;
  if (!Model.ucPlotEnabled) {
    // In a batch the selector goes only if the plot is still off when the batch ends: the
    // result refresh switches every plot off and on again, and each hide and show of the
    // selector cost a round trip to the display.
    if (Selector && redrawBatch) QueueRedraw();
    else if (Selector) SetVisible(Selector, false);
    // Nothing is laid out yet: axis captions would stand on one another at the corner.
    // Once laid out they stay with the picture, which keeps its last image.
    if (!laidOut_) {
      for (QLabel* l : LabelX) SetVisible(l, false);
      for (QLabel* l : LabelY) SetVisible(l, false);
    }
    return;
  }
  const int W = Pic->width(), H = Pic->height();
  // The scale is computed and the labels are placed before the checks for hidden and batched
  // plots, so those are up to date even if the painting comes later.
  const GridModel g = Model.ComputeGrid(W, H);
  ApplyGrid(g);
  laidOut_ = true;
  // A plot its page hid paints when it is shown again (the result refresh fills every
  // family's plots, most of them off screen); its scale is kept current for the handles.
  if (testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden)) {
    // Qt also marks a widget as hidden before its first show; the test for an explicit hide lets
    // such a plot paint now. current_ stays false, as the picture is still owed.
    redrawWhenShown_ = true;
    OnRedrawn();
    return;
  }
  redrawWhenShown_ = false;
  // Sized here on the calling thread, so that a pool thread later finds the image ready.
  Pic->Surface.Resize(W, H);
  // Kept in members because PaintPicture may run at the end of the batch, when the local grid is
  // gone.
  gridRows_ = g.Rows;
  gridCols_ = g.Cols;
  gridSize_ = QSize(W, H);
  // The clock started at the top goes along, so the time reported for a batched plot includes its
  // wait.
  redrawStart_ = clock;
  if (redrawBatch) {
    // Painted when the batch ends, with the others of the batch.
    batched_ = true;
    QueueRedraw();
    return;
  }
  PaintPicture();
  FinishRedraw();
}

// Fills the image and changes no widget, which is what allows it to run on a pool thread. It needs
// the grid lines and the size that RedrawPlot left behind.
void LabPlotWidget::PaintPicture() {
  QImage& img = Pic->Surface.Kept();
  const int W = gridSize_.width(), H = gridSize_.height();
  img.fill(Qt::black);
  // Written straight into the image: the painter's line set-up cost more than the lines.
  const auto line = [](double v, int size) {
    // Clamped before the conversion, since casting a huge double to int is undefined. For a size
    // of 286, 12.7 becomes 12 and 9999 becomes 286, one past the last row; a NaN becomes -1.
    return std::isfinite(v) ? int(std::clamp(std::floor(v), -1.0, double(size))) : -1;
  };
  for (double y : gridRows_) plotcore::DrawRow(img, line(y, H), qRgb(64, 64, 64));
  for (double x : gridCols_) plotcore::DrawColumn(img, line(x, W), qRgb(64, 64, 64));
  PaintTraces(img);
}

// The part that touches widgets, so it belongs on the GUI thread. Overlays go into the image
// before the repaint is asked for, and current_ is set once everything is in place.
void LabPlotWidget::FinishRedraw() {
  PaintOver(Pic->Surface.Kept());
  OnRedrawn();
  if (Selector) {
    SetVisible(Selector, true);
    Selector->raise();
  }
  plotRefresh();
  current_ = true;
  LastRedrawMicros = redrawStart_.nsecsElapsed() / 1000;
}

void LabPlotWidget::QueueRedraw() {
  // A plot redrawn several times in a batch is listed once, and so painted once with its last
  // state.
  if (std::find(redrawBatch->begin(), redrawBatch->end(), this) == redrawBatch->end()) redrawBatch->push_back(this);
}

void LabPlotWidget::BeginRedrawBatch() {
  // A second begin joins the open batch. There is no nesting count, so the first EndRedrawBatch
  // closes it for all.
  if (!redrawBatch) redrawBatch = std::make_unique<std::vector<LabPlotWidget*>>();
}

void LabPlotWidget::EndRedrawBatch() {
  // An end without a begin does nothing.
  if (!redrawBatch) return;
  std::vector<LabPlotWidget*> plots;
  for (LabPlotWidget* p : *redrawBatch) {
    // A listed plot may have been redrawn and is owed a picture, may still be off and loses its
    // selector, or may have come back on with its picture still good, and then needs nothing.
    if (p->batched_) plots.push_back(p);
    else if (!p->Model.ucPlotEnabled && p->Selector) SetVisible(p->Selector, false);
  }
  // Closed before the finishing below, so that a redraw started from a plot's OnRedrawn paints at
  // once instead of joining a finished batch.
  redrawBatch.reset();
  // Each plot paints only its own picture from data no one writes meanwhile, so the
  // pictures are painted side by side on the program's pool (in turn while it is busy).
  numeric::Pool::Shared().Run(int(plots.size()), int(plots.size()) - 1,
                              [&plots](int i) { plots[std::size_t(i)]->PaintPicture(); });
  // Back on the calling thread, because the finishing shows, raises and updates widgets.
  for (LabPlotWidget* p : plots) {
    p->batched_ = false;
    p->FinishRedraw();
  }
}

// ---- Mouse --------------------------------------------------------------------------

void LabPlotWidget::ShowReadout(const QString& text, bool reveal) {
  SetText(LabelShowAxis, text);
  // Sized to the new text before the move, which uses the width to keep the right edge on the
  // picture's edge.
  LabelShowAxis->adjustSize();
  Move(LabelShowAxis, Pic->x() + Pic->width() - LabelShowAxis->width(), LabelShowAxis->y());
  if (reveal) SetVisible(LabelShowAxis, true);
}

void LabPlotWidget::PlaceAreaLines() {
  const auto& s = Model.Selection;
  const double pos[2] = {s.Line0, s.Line1};
  for (int i = 0; i < 2; ++i) {
    // Vertical lines take the positions as x and span the height; the others take them as y and
    // span the width.
    if (s.Vertical) LineAreaSelect[std::size_t(i)]->setGeometry(int(pos[i]), 0, 1, Pic->height());
    else LineAreaSelect[std::size_t(i)]->setGeometry(0, int(pos[i]), Pic->width(), 1);
  }
}

void LabPlotWidget::PicMouseDown(double x, double y) {
  QString readout;
  // The model refuses a press that starts no drag, and nothing is shown then.
  if (!Model.MouseDown(x, y, &readout)) return;
  if (Model.Selection.Visible) {
    // Placed before they are shown, so they do not flash at their old position.
    PlaceAreaLines();
    for (auto* l : LineAreaSelect) l->show();
    ShowReadout(readout);
  }
}

void LabPlotWidget::PicMouseMove(double x, double y, bool buttonHeld) {
  // A move without a button during a drag means the release was lost. The drag is closed first,
  // and the same move then continues as a hover.
  if (plotcore::IsLostRelease(Model.MouseDragging, buttonHeld ? Qt::LeftButton : Qt::NoButton)) PicMouseUp();
  if (!Model.MouseDragging) {
    if (const auto t = Model.HoverText(x, y)) ShowReadout(*t);
    return;
  }
  // Only the latest position is kept. With moves at 0, 4 and 8 ms the step runs about 10 ms after
  // the first one and uses the position of the third.
  PendingX = x;
  PendingY = y;
  DragKind = 2;
  // Armed only when idle: a stream of moves must not keep postponing the step.
  if (!Timer1.isActive()) Timer1.start(10);
}

void LabPlotWidget::DragTick() {
  Timer1.stop();
  // Kinds other than 2 belong to the editing handles, which take their step through the virtual
  // call.
  if (DragKind != 2) {
    HandleDragStep();
    return;
  }
  bool redraw = false;
  const auto text = Model.DragStep(PendingX, PendingY, &redraw);
  // No text means that the step had nothing to do, and it is not counted.
  if (!text) return;
  ++DragSteps;
  if (Model.Selection.Visible) PlaceAreaLines();
  // A step only updates the caption: a label hidden meanwhile stays hidden.
  ShowReadout(*text, false);
  if (redraw) {
    RedrawPlot();
    ShowAxisLimits();
  }
}

// Also called for lost releases, so it must cope with being run when no drag is active.
void LabPlotWidget::PicMouseUp() {
  Timer1.stop();
  // Read before MouseUp, which ends the selection and with it the visible state.
  const bool wasSelecting = Model.Selection.Visible;
  const bool changed = Model.MouseUp();
  if (wasSelecting)
    for (auto* l : LineAreaSelect) l->hide();
  if (changed) {
    RedrawPlot();
    ShowAxisLimits();
  }
  SetVisible(LabelShowAxis, false);
}

// ---- Factory and result refresh ---------------------------------------------------------

void InstallPlotMaker(PlotFamily family, std::function<LabPlotWidget*(int index, QWidget* parent)> make) {
  // Each installation wraps the maker it finds. A request runs down the chain until a family
  // matches, and a placeholder stands in if none does.
  auto previous = lab::windows::ControlFactory.MakePlot;
  lab::windows::ControlFactory.MakePlot = [previous, family, make](PlotFamily f, int index, QWidget* parent) -> QWidget* {
    if (f == family && index >= 0 && index <= 2) return make(index, parent);
    if (previous) return previous(f, index, parent);
    return new lab::windows::PlotPlaceholder(f, index, parent);
  };
}

void InstallResultPlotFamily(int family, std::function<LabPlotWidget*(int plot)> plotAt) {
  // Checks the index once for all hooks below, so plotAt may use it directly on an array of three.
  auto at = [plotAt](int p) -> LabPlotWidget* { return p >= 0 && p <= 2 ? plotAt(p) : nullptr; };
  auto& hooks = lab::ResultPlots;
  // prev is copied from the hook before the assignment replaces it. A call for this family stops
  // here even without a plot and then answers false.
  hooks.Enabled = [prev = hooks.Enabled, family, at](int f, int p) {
    if (f != family) return prev ? prev(f, p) : false;
    LabPlotWidget* w = at(p);
    return w && w->Model.ucPlotEnabled;
  };
  hooks.SetEnabled = [prev = hooks.SetEnabled, family, at](int f, int p, bool on) {
    if (f != family) {
      if (prev) prev(f, p, on);
    } else if (LabPlotWidget* w = at(p)) {
      w->setUcPlotEnabled(on);
    }
  };
  hooks.AddCurve = [prev = hooks.AddCurve, family, at](int f, int p, int ix, int view, std::int32_t colour) {
    if (f != family) {
      if (prev) prev(f, p, ix, view, colour);
    } else if (LabPlotWidget* w = at(p)) {
      // The caller supplies the colour here, so no table lookup is needed.
      w->AddCurve(std::int16_t(ix), std::int16_t(view), colour);
    }
  };
  // One batch for every family: the families' plots paint together.
  hooks.BeginRedraws = &LabPlotWidget::BeginRedrawBatch;
  hooks.EndRedraws = &LabPlotWidget::EndRedrawBatch;
  hooks.ReInitUndo = [prev = hooks.ReInitUndo, family, at](int f, int p) {
    if (f != family) {
      if (prev) prev(f, p);
    } else if (LabPlotWidget* w = at(p)) {
      w->ReInitUndo();
    }
  };
}

}  // namespace lab::plots::windows
