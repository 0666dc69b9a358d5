#include "ui/controls/uc_up_down_text_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "ui/common/locale.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"

using namespace ui::controls;

namespace {

// The text of a number as the box shows it, with the run's decimal separator.
QString NumberText(double v) {
  QString t = QString::number(v, 'g', 15);
  if (::DecimalComma) t.replace('.', ',');
  return t;
}

int R(double v) { return int(RoundEven(v)); }

}  // namespace

UCUpDownTextCtrl::UCUpDownTextCtrl(QWidget* parent)
    : QWidget(parent), text1_(new NumberBox(this)), timer1_(new QTimer(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  timer1_->setObjectName("Timer1");
  connect(timer1_, &QTimer::timeout, this, &UCUpDownTextCtrl::Tick);
  connect(text1_, &NumberBox::EnterPressed, this, &UCUpDownTextCtrl::OnEnter);
  resize(60, 30);
}

void UCUpDownTextCtrl::Inizialize(std::int16_t tFontSize, double tText, bool tDecimal,
                                  float tHeight, float tWidth, std::int16_t tUpDownMin,
                                  std::int16_t tUpDownMax, std::int16_t tUpDownVal,
                                  bool tEnabled) {
  FontSize = tFontSize;
  text1_->setText(NumberText(tText));
  valText = tText;
  DecimalAllowed = tDecimal;
  text1_->decimals = tDecimal;
  UpDownMin = tUpDownMin;
  UpDownMax = tUpDownMax;
  UpDownVal = tUpDownVal;
  EnabledState = tEnabled;
  text1_->locked = !tEnabled;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  LayoutPending = true;
  CheckLayout();
}

void UCUpDownTextCtrl::Text(const QString& tText) {
  if (!EnabledState) {
    text1_->setText(QStringLiteral("--"));
    return;
  }
  valText = ui::LocaleTextToDouble(tText);
  text1_->setText(tText);
  text1_->repaint();
}

void UCUpDownTextCtrl::Enabled(bool tEnabled) {
  // A repeat left running while disabled lost its release: enabling again ends it.
  if (tEnabled && !EnabledState && ButtonHeld) {
    timer1_->stop();
    ButtonHeld = false;
    IncrementHeld = 0;
    DecrementHeld = 0;
    LayoutPending = true;
    CheckLayout();
  }
  EnabledState = tEnabled;
  text1_->locked = !tEnabled;
  ShowValue();
}

void UCUpDownTextCtrl::SetValues(std::int16_t tUpDownVal, const QString& tText) {
  UpDownVal = tUpDownVal;
  valText = ui::LocaleTextToDouble(tText);
  ShowValue();
}

void UCUpDownTextCtrl::ShowValue() {
  text1_->setText(EnabledState ? NumberText(valText) : QStringLiteral("--"));
}

void UCUpDownTextCtrl::OnEnter() {
  const QString typed = text1_->text();
  try {
    ui::LocaleTextToDouble(typed);
  } catch (const std::invalid_argument&) {
    // Nothing is put back here: the host decides.
    emit KeyPress(QStringLiteral("\r"));
    return;
  }
  emit KeyPress(typed.trimmed());
}

void UCUpDownTextCtrl::resizeEvent(QResizeEvent*) {
  LayoutPending = true;
  CheckLayout();
}

void UCUpDownTextCtrl::CheckLayout() {
  if (width() <= 0 || height() <= 0 || !LayoutPending) return;
  DrawSurface();
  LayoutPending = false;
}

void UCUpDownTextCtrl::DrawSurface() {
  const int w = std::max(width(), 15);
  const int h = std::max(height(), 15);
  SurfaceHeight = 2 * (h / 2);
  SurfaceWidth = 4 * (w / 4) - 1;
  if (FontSize < 8) FontSize = 8;
  const int boxH = FontSize == 8 ? 13 : FontSize * 2 - 4;
  const double boxTop = 0.33 * SurfaceHeight - boxH / 2.0;
  text1_->setFont(CaptionFont(FontSize, false));
  text1_->setGeometry(2, int(boxTop), SurfaceWidth - 4, boxH);
  InitDibInfo(SurfaceWidth, SurfaceHeight);
  dib::ResetPixels(SurfaceWidth, SurfaceHeight);
  DrawFrame();
  DrawArrowButtons(boxTop, boxH);
  surface_ = dib::ToImage();
  update();
}

void UCUpDownTextCtrl::DrawFrame() {
  const std::int32_t W = SurfaceWidth, H = SurfaceHeight;
  for (std::int32_t y = 0; y < H; ++y) {
    for (std::int32_t x = 0; x <= W; ++x) {
      const bool edgeX = x == 0 || x == W - 1;
      const bool edgeY = y == 0 || y == H - 1;
      dib::SetPixel(x, y,
                    edgeX && edgeY   ? dib::kBackground
                    : edgeX || edgeY ? dib::kFieldBorder
                                     : dib::kBlack);
    }
  }
}

void UCUpDownTextCtrl::DrawArrowButtons(double boxTop, int boxH) {
  const double W = SurfaceWidth;
  const int H = SurfaceHeight;
  const int a = R(boxTop + boxH + 2);
  const int e = H - 1;
  const int n = R(W / 2 - 1);
  const int s = R(W / 2 + 1), t = R(W - 2);
  auto button = [&](int first, int last, bool held) {
    for (int i = a; i <= e; ++i) {
      for (int x = first; x <= last; ++x) {
        const bool edge = i == a || i == e || x == first || x == last;
        const std::uint8_t c = edge ? (held ? dib::kLitBorder : dib::kBorder)
                                    : (held ? dib::kLitFill : dib::kFill);
        dib::SetPixel(x, H - i, c);
      }
    }
  };
  button(1, n, DecrementHeld == 1);
  button(s, t, IncrementHeld == 1);
  labels_[0] = QRect(1, a, n - 1, e - a);
  labels_[1] = QRect(s, a, t - s, e - a);
  const int c = R((e - a) / 2.0 - 1);
  const int d = R((n - 1) / 2.0 - 1);
  for (int y = c; y <= c + 4; ++y) dib::SetPixel(d + 2, y, dib::kBlack);
  for (int y = c + 1; y <= c + 3; ++y) dib::SetPixel(d + 1, y, dib::kBlack);
  dib::SetPixel(d, c + 2, dib::kBlack);
  const int hh = R((t - s) / 2.0 + s - 1);
  for (int y = c; y <= c + 4; ++y) dib::SetPixel(hh, y, dib::kBlack);
  for (int y = c + 1; y <= c + 3; ++y) dib::SetPixel(hh + 1, y, dib::kBlack);
  dib::SetPixel(hh + 2, c + 2, dib::kBlack);
}

void UCUpDownTextCtrl::mousePressEvent(QMouseEvent* e) {
  pressedArrow_ = -1;
  for (int i = 0; i < 2; ++i)
    if (labels_[i].contains(e->position().toPoint())) pressedArrow_ = i;
  if (pressedArrow_ < 0 || !EnabledState) return;
  const int i = pressedArrow_;
  ButtonHeld = true;
  std::int16_t step;
  if (i == 1) {
    if (UpDownVal >= UpDownMax) return;
    IncrementHeld = 1;
    DecrementHeld = 0;
    step = 1;
  } else {
    if (UpDownVal <= UpDownMin) return;
    IncrementHeld = 0;
    DecrementHeld = 1;
    step = -1;
  }
  LayoutPending = true;
  CheckLayout();
  UpDownVal = std::int16_t(UpDownVal + step);
  emit UpDownClick(std::int16_t(i), UpDownVal);
  timer1_->setInterval(200);
  timer1_->start();
}

void UCUpDownTextCtrl::Tick() {
  if (!EnabledState || !ButtonHeld) return;
  if (IncrementHeld == 1 && UpDownVal < UpDownMax) {
    ++UpDownVal;
    emit UpDownClick(1, UpDownVal);
  } else if (IncrementHeld == 0 && UpDownVal > UpDownMin) {
    --UpDownVal;
    emit UpDownClick(0, UpDownVal);
  }
}

void UCUpDownTextCtrl::mouseReleaseEvent(QMouseEvent*) {
  const int i = pressedArrow_;
  pressedArrow_ = -1;
  if (i < 0 || !EnabledState) return;
  timer1_->stop();
  ButtonHeld = false;
  IncrementHeld = 0;
  DecrementHeld = 0;
  LayoutPending = true;
  CheckLayout();
}

void UCUpDownTextCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 20));
  if (!surface_.isNull()) p.drawImage(0, 0, surface_);
}
