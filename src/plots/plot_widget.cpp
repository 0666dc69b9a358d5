/*
 * Lays out and paints the common plot control and turns its input into steps on the engine. A
 * resize runs ArrangePlot, which sizes the picture, rebuilds the palette and redraws. A zoom or
 * shift button changes the engine's range, redraws, then tells the subclass through AxisChanged,
 * and repeats through the ticker while held. Traces go into the kept picture, whereas axis labels,
 * captions and the read-out are painted on the widget itself.
 */
#include "plots/plot_widget.h"

#include <algorithm>
#include <vector>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "plots/state.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace plots {

namespace {

const char* const kTipKeys[5] = {"StrYtooriginal", "StrYZoomPiu", "StrYZoomMeno", "StrYShiftdown",
                                 "StrYShiftUp"};

QImage ButtonPicture(int button, int look) {
  switch (button) {
    case 0: return frmImages.ImageToOriginal(look);
    case 1: return frmImages.ImageZoomPiu(look);
    case 2: return frmImages.ImageZoomMeno(look);
    case 3: return frmImages.ImageShiftYDown(look);
    default: return frmImages.ImageShiftYUp(look);
  }
}

QFont LabelFont() {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(11);
  return f;
}

}  // namespace

PlotWidget::PlotWidget(const PlotVariant& v, YRange* shared, QWidget* parent)
    : QWidget(parent), engine_(v, shared), ticker_(std::make_unique<plotcore::QtTicker>()) {
  setAutoFillBackground(false);
  pic_ = new plotcore::PlotPicture(this);
  pic_->setGeometry(v.picLeft, v.picTop, engine_.picWidth, engine_.picHeight);
  pic_->Surface().Resize(engine_.picWidth, engine_.picHeight);
  engine_.BuildPalette(pic_->Surface());
  // The line is an overlay on the picture, so it can move or vanish without the traces being drawn
  // again.
  pic_->overlay = [this](QPainter& p) {
    if (!lineVisible_) return;
    p.setPen(QPen(lineColour_, 1));
    const int x = static_cast<int>(std::lround(lineX_));
    p.drawLine(x, 0, x, pic_->height());
  };
  // These lambdas call virtual handlers, so an override in a subclass receives the event.
  connect(pic_, &plotcore::PlotPicture::pressed, this, [this](QPointF p, Qt::MouseButton b) { PicPressed(p, b); });
  connect(pic_, &plotcore::PlotPicture::moved, this, [this](QPointF p, Qt::MouseButtons b) { PicMoved(p, b); });
  connect(pic_, &plotcore::PlotPicture::released, this, [this](QPointF p, Qt::MouseButton b) { PicReleased(p, b); });
  for (int i = 0; i < 5; ++i) {
    auto* b = new plotcore::ImageButton(this);
    b->SetPictures(ButtonPicture(i, 0), ButtonPicture(i, 1), ButtonPicture(i, 2));
    b->move(v.buttonLeft + 24 * i, v.buttonTop);
    buttons_[i] = b;
    // Reset acts once per click and reports kind 0. The other four need the press and the release
    // separately, to start and stop the auto-repeat.
    if (i == 0) {
      connect(b, &plotcore::ImageButton::clicked, this, [this] {
        BeforeOwnControl();
        engine_.ResetAxis();
        RedrawPlot();
        AxisChanged(0);
      });
    } else {
      connect(b, &plotcore::ImageButton::pressed, this, [this, i] { ButtonPressed(i); });
      connect(b, &plotcore::ImageButton::released, this, [this, i] { ButtonReleased(i); });
    }
  }
  ticker_->onTick = [this] { RepeatTick(); };
  engine_.labelsDirty = true;
}

void PlotWidget::SetTicker(std::unique_ptr<plotcore::Ticker> t) {
  ticker_ = std::move(t);
  // The callback lives in the ticker object, so a replacement has to be wired again or held
  // buttons would not repeat.
  ticker_->onTick = [this] { RepeatTick(); };
}

QRect PlotWidget::PlotTypeRect() const {
  const int w = 141;
  // Centres the caption over the picture. With a picture at 40 that is 400 wide, left is 40 + 200
  // - 70 = 170.
  const int left = engine_.Variant().picLeft + engine_.picWidth / 2 - w / 2;
  return {left, 2, w, 20};
}

void PlotWidget::ArrangePlot() {
  const QSize s = engine_.Layout(width(), height());
  if (pic_->size() != s) pic_->resize(s);
  pic_->Surface().Resize(s.width(), s.height());
  engine_.BuildPalette(pic_->Surface());
  AfterLayout();
  RedrawPlot();
}

void PlotWidget::RedrawPlot() {
  // Any other view value leaves labels, picture and captions as they are.
  if (engine_.plotView != 0 && engine_.plotView != 1) return;
  engine_.PlaceAxisLabels();
  auto& s = pic_->Surface();
  s.ClearPixels();
  // The order matters: bars go into the buffer first, the grid over them, and Blit moves both to
  // the kept image. DrawContent follows because it paints on that image. It also runs while the
  // engine is not ready, over a cleared surface.
  if (engine_.ready) {
    PaintUnderGrid();
    engine_.RenderGrid(s);
    s.Blit();
  }
  DrawContent();
  const QString unit = engine_.plotView == 0 ? QStringLiteral("[dB/Hz]") : QStringLiteral("[Deg/Hz]");
  if (unitCaption_ != unit) unitCaption_ = unit;
  pic_->Refresh();
  update();
}

void PlotWidget::PlotMenuItemSelected(int index) {
  // Picking the current view again stops here, so ViewChanged is emitted only for a real change.
  if (!engine_.Variant().hasPhaseView || index == engine_.plotView || index < 0 || index > 1) return;
  engine_.plotView = static_cast<std::int16_t>(index);
  RefreshTypeCaption();
  RefreshZoomButtons();
  engine_.labelsDirty = true;
  RedrawPlot();
  emit ViewChanged(index);
}

void PlotWidget::RefreshTypeCaption() {
  // A view with no text yields an empty string, and the previous caption stays.
  const QString c = PlotKindTexts.value(engine_.plotView);
  if (!c.isEmpty()) typeCaption_ = c;
}

void PlotWidget::OpenPlotMenu() {
  const auto& v = engine_.Variant();
  if (!v.hasPhaseView) return;
  // Set before the menu opens, because DispatchPlotMenuPick uses it to find the receiver.
  PopupMenuKind = v.menuCode;
  if (v.menuCode >= 0 && v.menuCode <= 2)
    PlotMenuReceivers[static_cast<std::size_t>(v.menuCode)] = [w = QPointer<PlotWidget>(this)](int i) {
      if (w) w->PlotMenuItemSelected(i);
    };
  // The two calls keep exactly one item checked: in view 1, item 1 is set and item 0 is cleared.
  hook::Need(lang::MainWindow.setChecked)(lang::MainControl::PlotMenuItem, engine_.plotView, true);
  hook::Need(lang::MainWindow.setChecked)(lang::MainControl::PlotMenuItem, 1 - engine_.plotView, false);
  const QRect r = PlotTypeRect();
  hook::Need(Hooks.PopupPlotMenu)(this, mapToGlobal(r.bottomLeft() + QPoint(0, 1)));
}

void PlotWidget::PaintCursorSwitch(QPainter& p, QRect r, bool on, const QString& caption) {
  p.setPen(ui::ColorFromBgr(on ? 0x1CA0FA : 0x836352));
  p.setBrush(ui::ColorFromBgr(on ? 0x1CA0FA : 0x646464));
  // A one-pixel outline extends one pixel past the rectangle's width and height, so the rectangle
  // is reduced to keep the frame inside r.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(on ? QColor(20, 20, 20) : QColor(230, 230, 230));
  p.drawText(r, Qt::AlignCenter, caption);
}

void PlotWidget::RefreshZoomButtons() {
  if (engine_.plotView == 0) {
    for (int i = 0; i < 5; ++i) {
      buttons_[i]->setEnabled(true);
      buttons_[i]->ShowPicture(0);
      buttons_[i]->setVisible(true);
    }
    RefreshToolTips();
  } else if (engine_.plotView == 1) {
    // The axis steps are offered for the magnitude view only; in the phase view the buttons are
    // both disabled and hidden.
    for (auto* b : buttons_) {
      b->ShowPicture(2);
      b->setEnabled(false);
      b->setVisible(false);
    }
  }
}

void PlotWidget::RefreshToolTips() {
  for (int i = 0; i < 5; ++i) {
    const QString tip = GetLangText(QString::fromLatin1(kTipKeys[i]));
    if (buttons_[i]->toolTip() != tip) buttons_[i]->setToolTip(tip);
  }
}

void PlotWidget::ButtonPressed(int i) {
  BeforeOwnControl();
  buttons_[i]->ShowPicture(1);
  bool changed;
  int kind;
  // Buttons 1 and 2 zoom, passing 1 for in and 0 for out; buttons 3 and 4 shift, passing 0 for
  // down and 1 for up. The kind, 1 or 2, tells AxisChanged which it was.
  if (i <= 2) {
    changed = engine_.PressZoom(i == 1 ? 1 : 0);
    kind = 1;
  } else {
    changed = engine_.PressShift(i == 4 ? 1 : 0);
    kind = 2;
  }
  if (changed) {
    RedrawPlot();
    AxisChanged(kind);
  }
  // Started even when the step changed nothing. This first delay applies once, as RepeatTick then
  // switches to kRepeatNextMs.
  ticker_->Start(kRepeatFirstMs);
}

void PlotWidget::ButtonReleased(int i) {
  ticker_->Stop();
  engine_.ReleaseRepeat();
  buttons_[i]->ShowPicture(0);
}

void PlotWidget::RepeatTick() {
  // Read before Tick, so the reported kind belongs to the hold this tick served, whatever Tick
  // does to the flag.
  const bool shift = engine_.repeat.shiftHeld;
  if (engine_.Tick()) {
    RedrawPlot();
    AxisChanged(shift ? 2 : 1);
  }
  ticker_->SetInterval(kRepeatNextMs);
}

QString PlotWidget::Readout(double x, double y) { return engine_.ValueReadout(x, y); }

void PlotWidget::ShowReadout(const QString& text) {
  readout_ = text;
  readoutVisible_ = true;
  update();
}

void PlotWidget::HideReadout() {
  readoutVisible_ = false;
  update();
}

void PlotWidget::SetLine(bool visible, double x, QColor colour) {
  lineVisible_ = visible;
  lineX_ = x;
  lineColour_ = colour;
  pic_->update();
}

void PlotWidget::PicPressed(QPointF pos, Qt::MouseButton) {
  BeforeOwnControl();
  ShowReadout(Readout(pos.x(), pos.y()));
  pic_->setCursor(Qt::CrossCursor);
  tracking_ = true;
}

void PlotWidget::PicMoved(QPointF pos, Qt::MouseButtons) {
  // Only the base PicPressed sets tracking_. An override that returns without calling it therefore
  // also silences the moves that follow.
  if (!tracking_) return;
  ShowReadout(Readout(pos.x(), pos.y()));
}

void PlotWidget::PicReleased(QPointF, Qt::MouseButton) {
  tracking_ = false;
  // Hides the line but keeps its last position and colour.
  SetLine(false, lineX_, lineColour_);
  pic_->unsetCursor();
  HideReadout();
}

void PlotWidget::resizeEvent(QResizeEvent*) { ArrangePlot(); }

void PlotWidget::mousePressEvent(QMouseEvent* e) {
  if (engine_.Variant().hasPhaseView && PlotTypeRect().contains(e->position().toPoint())) {
    OpenPlotMenu();
    return;
  }
  QWidget::mousePressEvent(e);
}

void PlotWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ui::ColorFromBgr(0x141414));
  p.setFont(LabelFont());
  p.setPen(QColor(192, 192, 192));
  // The 26 labels are two columns of 13: entries 0 to 12 are right-aligned, entries 13 to 25
  // left-aligned in a width of 60.
  for (int i = 0; i < 26; ++i) {
    const AxisLabel& l = engine_.yLabels[static_cast<std::size_t>(i)];
    if (!l.visible) continue;
    const QRectF r(l.left, l.top, i < 13 ? kValueLabelWidth : 60, kValueLabelHeight);
    p.drawText(r, (i < 13 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, l.text);
  }
  // Each mark centred on its place and kept whole inside the widget; where marks near the
  // end of the axis would run into each other, the one nearer the end is kept.
  std::vector<std::pair<QRectF, QString>> marks;
  for (const AxisLabel& l : engine_.xLabels) {
    if (!l.visible) continue;
    const double w = std::max<double>(kFreqLabelWidth, p.fontMetrics().horizontalAdvance(l.text) + 4);
    // The label's left assumes the standard width, so the centre is taken from that width even
    // when the text needs a wider box.
    const double centre = l.left + kFreqLabelWidth / 2.0;
    // std::clamp requires an upper bound not below the lower one. The inner max keeps it at 0 when
    // the widget is narrower than the mark.
    const double left = std::clamp<double>(centre - w / 2, 0, std::max<double>(0, width() - w));
    marks.push_back({QRectF(left, l.top, w, kFreqLabelHeight), l.text});
  }
  double limit = width() + 1.0;
  // Goes from right to left, which relies on xLabels being in ascending order. With marks at 0-40,
  // 200-240 and 230-270 in a width of 270, the last is drawn and the limit becomes 230; the middle
  // one ends at 240 and is skipped, leaving the limit alone, and the first is drawn.
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
    if (it->first.right() > limit) continue;
    p.drawText(it->first, Qt::AlignCenter, it->second);
    limit = it->first.left();
  }
  if (engine_.Variant().hasPhaseView) {
    const QRect r = PlotTypeRect();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ui::ColorFromBgr(0xA98D6A));
    p.setBrush(ui::ColorFromBgr(0x141414));
    // With antialiasing on, the half-pixel inset puts the one-pixel outline on pixel centres, so
    // its straight sides stay sharp.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(15);
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(ui::ColorFromBgr(0x1CA0FA));
    p.drawText(r.adjusted(6, 0, -18, 0), Qt::AlignLeft | Qt::AlignVCenter, typeCaption_);
    // Drop-down arrow.
    const QPointF a(r.right() - 12, r.center().y() - 2);
    QPainterPath tri;
    tri.moveTo(a);
    tri.lineTo(a + QPointF(8, 0));
    tri.lineTo(a + QPointF(4, 5));
    tri.closeSubpath();
    p.fillPath(tri, ui::ColorFromBgr(0x1CA0FA));
    bold.setPixelSize(12);
    p.setFont(bold);
    p.setPen(QColor(128, 128, 128));
    p.drawText(QRect(r.right() + 1, 4, 67, 20), Qt::AlignCenter, unitCaption_);
  }
  PaintExtras(p);
  // Painted last, so the read-out lies over the captions and anything from PaintExtras.
  if (readoutVisible_ && !readout_.isEmpty()) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ui::ColorFromBgr(0x00C000));
    const int right = engine_.Variant().picLeft + engine_.picWidth;
    p.drawText(QRect(right - 600, 0, 600, 19), Qt::AlignRight | Qt::AlignVCenter, readout_);
  }
}

}  // namespace plots

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_plot_widget.cpp"
