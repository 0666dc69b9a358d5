/*
 * Turns a level in dB into a coloured bar picture. A new height makes ComputeMeterScale recompute
 * the row scale, printMeter maps a level onto that scale, draws the bar on the shared dib surface
 * and keeps the result in bar_, and paintEvent shows only that image. A level can be mapped only
 * once a scale exists, so printMeter first catches up with a changed height.
 */
#include "ui/controls/uc_bar_meter_h_ctrl.h"

#include <QPainter>
#include <algorithm>

#include "ui/controls/flat_paint.h"
#include "ui/controls/state.h"

using namespace ui::controls;

UCBarMeterHCtrl::UCBarMeterHCtrl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(TwPxInt(60), TwPxInt(3600));
  LayoutPending = true;
  CheckLayout();
}

void UCBarMeterHCtrl::resizeEvent(QResizeEvent*) {
  // The size a hidden meter was given arrives again when it is shown: not a new size.
  if (height() == layoutHeight_) return;
  LayoutPending = true;
  CheckLayout();
}

void UCBarMeterHCtrl::CheckLayout() {
  // At 20 pixels or less the old scale and picture stay, and a pending layout remains pending.
  if (height() <= 20) return;
  if (width() < TwPxInt(30)) resize(TwPxInt(30), height());
  if (LayoutPending) {
    ComputeMeterScale();
    LayoutPending = false;
  }
}

void UCBarMeterHCtrl::ComputeMeterScale() {
  // Must be set before printMeter runs below: printMeter compares it with height() and would
  // otherwise come back here without end.
  layoutHeight_ = height();
  // Rounds down to an even row count; height 241 gives 240 rows and BottomRow -1, height 240 gives
  // 240 and 0.
  SurfaceHeight = 2 * (height() / 2);
  SurfaceWidth = 4 * (8 / 4) - 1;
  BottomRow = height() != SurfaceHeight ? -1 : 0;
  SegmentHeight = SurfaceHeight / 13.0;
  for (int k = 1; k <= 12; ++k)
    SegmentRows[std::size_t(k - 1)] = std::int32_t(RoundEven(SurfaceHeight - k * SegmentHeight));
  printMeter(-61);
}

std::int32_t UCBarMeterHCtrl::MeterRow(double v) const {
  const double top = SurfaceHeight;
  const double s1 = SegmentRows[0];
  double r;
  if (v >= 0) {
    r = top;
  } else if (v > -2) {
    // The top 2 dB span the rows from the surface height down to S1. With 240 rows S1 is 222, so
    // -1 dB gives 231.
    r = top + (top - s1) / 2 * v;
  } else if (v > -35) {
    // The 3-dB segments: (-5, -2] between S1 and S2 ... (-35, -32] between S11 and S12.
    r = SegmentRows[11];
    for (int k = 1; k <= 11; ++k) {
      const double d0 = -2.0 - 3.0 * (k - 1);
      // The first segment whose lower end lies below v wins. With 240 rows, -6 dB stops at k = 2
      // (d0 = -5) and gives 203 - 18 / 3 = 197.
      if (v > d0 - 3) {
        const double r0 = SegmentRows[std::size_t(k - 1)];
        const double r1 = SegmentRows[std::size_t(k)];
        r = r0 + (r0 - r1) / 3 * (v - d0);
        break;
      }
    }
  } else if (v > -50) {
    const double s12 = SegmentRows[11];
    r = s12 + (s12 - BottomRow) / 15 * (v + 35);
  } else {
    r = BottomRow;
  }
  return std::int32_t(RoundEven(r));
}

void UCBarMeterHCtrl::printMeter(float valdB) {
  // A hidden meter hears of a new size only when shown: catch up here.
  if (height() != layoutHeight_) {
    LayoutPending = true;
    CheckLayout();
  }
  // No scale has been computed yet, so there is nothing to draw on.
  if (SurfaceHeight <= 0) return;
  dib::ResetPixels(SurfaceWidth, SurfaceHeight);
  InitDibInfo(SurfaceWidth, SurfaceHeight);
  const double v = std::clamp(double(valdB), -60.0, 0.0);
  DrawMeterBar(v);
  bar_ = dib::ToImage();
  update();
}

void UCBarMeterHCtrl::DrawMeterBar(double v) {
  const std::int32_t L = MeterRow(v);
  const std::int32_t s1 = SegmentRows[0], s3 = SegmentRows[2];
  for (std::int32_t r = SurfaceHeight - 1; r >= BottomRow; --r) {
    std::uint8_t c = dib::kMeterOff;
    // The colour depends on the row, not the level: at -6 dB on 240 rows, rows 1 to 185 are green,
    // 186 to 197 orange and the rest off. BottomRow itself stays off.
    if (r > BottomRow && L >= r) c = r > s1 ? dib::kRed : r > s3 ? dib::kOrange : dib::kGreen;
    for (std::int32_t x = 0; x <= SurfaceWidth; ++x) dib::SetPixel(x, r, c);
  }
}

void UCBarMeterHCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(57, 87, 128));
  if (!bar_.isNull()) p.drawImage(0, 0, bar_);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_bar_meter_h_ctrl.cpp"
