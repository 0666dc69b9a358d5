/*
 * Paints the graph of a FIR into a kept image and reads out values under the mouse. Redraw gets
 * the lines and labels from DrawGraphFrame, passes the same mapping on to CurvePolylines, places
 * the labels and asks for a repaint, which merely copies the image. The readout uses the current
 * state and mapping too, so after changing the state call Redraw before relying on it to match the
 * picture.
 */
#include "fir/windows/fir_graph_plot.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/common/display.h"

namespace fir_windows {

namespace {

using ui::TwipsToPixels;

// Twips within Frame10. The picture ends at 240 + 5760 = 6000, so the frequency labels at 6180
// start 180 below it.
constexpr int kPictureLeft = 540, kPictureTop = 240, kPictureWidth = 13230, kPictureHeight = 5760;
constexpr int kFreqLabelTop = 6180, kLabelHeight = 195;

QLabel* AxisLabel(QWidget* parent, int width) {
  auto* l = new QLabel(parent);
  l->setStyleSheet(QStringLiteral("color: rgb(192,192,192); background: transparent;"));
  l->setAlignment(Qt::AlignCenter);
  // Small enough that 30 kHz and 40 kHz stand apart on the logarithmic axis.
  QFont f = l->font();
  f.setPixelSize(10);
  l->setFont(f);
  // A starting size only for the frequency labels, which PlaceLabels fits to their text; the value
  // labels keep it.
  l->resize(TwipsToPixels(width), TwipsToPixels(kLabelHeight));
  return l;
}

}  // namespace

// Picture1: shows the kept picture and passes the mouse to the plot.
class FirPicture : public QWidget {
 public:
  explicit FirPicture(FirGraphPlot* plot) : QWidget(plot), plot_(plot) {
    setObjectName(QStringLiteral("Picture1"));
    // Qt no longer clears the background, so paintEvent has to cover the whole widget; the black
    // fill does that before the first Redraw.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (plot_->image_.isNull())
      p.fillRect(rect(), Qt::black);
    else
      p.drawImage(0, 0, plot_->image_);
  }
  void mousePressEvent(QMouseEvent* e) override { plot_->PictureDown(e->position().x(), e->position().y()); }
  // Mouse tracking is left off, so Qt sends moves only while a button is held.
  void mouseMoveEvent(QMouseEvent* e) override { plot_->PictureMove(e->position().x(), e->position().y()); }
  void mouseReleaseEvent(QMouseEvent*) override { plot_->PictureUp(); }

 private:
  FirGraphPlot* plot_;
};

FirGraphPlot::FirGraphPlot(double gdStartHz, QWidget* parent) : QFrame(parent), gdStartHz_(gdStartHz) {
  setObjectName(QStringLiteral("Frame10"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(32, 32, 32));
  setPalette(pal);
  resize(TwipsToPixels(14385), TwipsToPixels(6495));
  picture_ = new FirPicture(this);
  picture_->setGeometry(TwipsToPixels(kPictureLeft), TwipsToPixels(kPictureTop), TwipsToPixels(kPictureWidth),
                        TwipsToPixels(kPictureHeight));
  for (int k = 0; k < 11; ++k) {
    freq_[std::size_t(k)] = AxisLabel(this, 600);
    freq_[std::size_t(k)]->setObjectName(QStringLiteral("LblFreqGraph%1").arg(k));
  }
  for (int e = 0; e < 14; ++e) {
    const int width = e % 7 == 3 ? 375 : e % 7 >= 4 ? 345 : 390;
    value_[std::size_t(e)] = AxisLabel(this, std::max(width, 450));
    // The right column is named 10..16: entry 7 becomes LblAmpGraph10. ValueLabel undoes the same
    // shift.
    value_[std::size_t(e)]->setObjectName(QStringLiteral("LblAmpGraph%1").arg(e < 7 ? e : e + 3));
  }
  readout_ = new QLabel(picture_);
  readout_->setObjectName(QStringLiteral("LblFreqGain"));
  readout_->setStyleSheet(QStringLiteral("color: rgb(255,128,0); background: black;"));
  readout_->move(TwipsToPixels(120), TwipsToPixels(120));
  readout_->hide();
}

QWidget* FirGraphPlot::Picture() const { return picture_; }

QLabel* FirGraphPlot::ValueLabel(int index) const {
  // Right-hand indices 10..16 map to entries 7..13, so 12 reads entry 9.
  return value_[std::size_t(index < 10 ? index : index - 3)];
}

void FirGraphPlot::Redraw() {
  const int w = picture_->width(), h = picture_->height();
  // The image is made anew only when the picture's size differs. At least one pixel each way keeps
  // it from being a null image, which cannot be painted on.
  if (image_.size() != QSize(w, h)) image_ = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  image_.fill(Qt::black);
  // One pixel inside the right edge stands for 40 kHz, so the line stays in the picture.
  const fir::GraphFrame g = fir::DrawGraphFrame(state_, w, h, mapping_, 1.0);
  {
    // The painter lives in this block so that it has finished with the image before the repaint is
    // requested. The grid goes first, leaving the curve on top.
    QPainter p(&image_);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    for (double y : g.HLines) p.drawLine(QPointF(0, y), QPointF(w, y));
    for (double x : g.VLines) p.drawLine(QPointF(x, 0), QPointF(x, h));
    if (curves_) {
      p.setPen(QPen(QColor(255, 0, 0), 1));
      for (const std::vector<QPointF>& run : fir::CurvePolylines(state_, mapping_, *curves_, gdStartHz_)) {
        // A polyline needs two points to show anything, so a run of one is drawn as a dot.
        if (run.size() == 1)
          p.drawPoint(run.front());
        else
          p.drawPolyline(run.data(), int(run.size()));
      }
    }
  }
  PlaceLabels(g);
  picture_->update();
}

void FirGraphPlot::PlaceLabels(const fir::GraphFrame& g) {
  const QPoint pic = picture_->pos();
  // A frame without horizontal lines counts as empty, and then the labels on all sides are hidden.
  const bool any = !g.HLines.empty();
  const int freqTop = TwipsToPixels(kFreqLabelTop);
  for (int k = 0; k < 11; ++k) {
    QLabel* l = freq_[std::size_t(k)];
    const fir::GraphLabel& f = g.Freq[std::size_t(k)];
    l->setVisible(any && f.Visible);
    if (!any || !f.Visible) continue;
    l->setText(f.Text);
    l->adjustSize();
    // Pos is in picture pixels but the label sits in the frame, hence the added offset. With the
    // picture at 36, Pos 100 and a width of 20, the label starts at 36 + 90 = 126. The width is
    // valid only after adjustSize.
    l->move(pic.x() + int(std::lround(f.Pos - l->width() / 2.0)), freqTop);
  }
  const int gap = TwipsToPixels(30);
  for (int e = 0; e < 7; ++e) {
    const fir::GraphLabel& v = g.Value[std::size_t(e)];
    for (QLabel* l : {value_[std::size_t(e)], value_[std::size_t(e + 7)]}) {
      l->setVisible(any);
      if (!any) continue;
      l->setText(v.Text);
      const int top = pic.y() + int(std::lround(v.Pos - l->height() / 2.0));
      // Both columns show the same text: the left one ends a gap before the picture, the right one
      // starts a gap after it.
      const int left = l == value_[std::size_t(e)] ? pic.x() - l->width() - gap : pic.x() + picture_->width() + gap;
      l->move(left, top);
    }
  }
}

void FirGraphPlot::PictureDown(double x, double y) {
  readout_->setText(fir::GraphReadout(state_, mapping_, picture_->width(), picture_->height(), x, y));
  readout_->adjustSize();
  readout_->show();
  readout_->raise();
  readoutActive_ = true;
  picture_->setCursor(Qt::CrossCursor);
}

void FirGraphPlot::PictureMove(double x, double y) {
  // Moves count only between PictureDown and PictureUp.
  if (!readoutActive_) return;
  readout_->setText(fir::GraphReadout(state_, mapping_, picture_->width(), picture_->height(), x, y));
  readout_->adjustSize();
}

void FirGraphPlot::PictureUp() {
  readoutActive_ = false;
  readout_->hide();
  picture_->unsetCursor();
}

}  // namespace fir_windows
