/*
 * Combines typed entry and arrow stepping over one drawn image. valText is the number shown in the
 * box and UpDownVal the integer the arrows step; the host sets both through SetValues. Each change
 * of size or held arrow redraws the surface, which also fixes the arrows' click areas in labels_.
 * While disabled the box shows "--", but valText keeps the number for later.
 */
#include "ui/controls/uc_up_down_text_ctrl.h"

#include <QPainter>

#include "ui/common/locale.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"

using namespace ui::controls;

namespace {

// The text of a number as the box shows it, with the run's decimal separator.
QString NumberText(double v) {
  // Fifteen significant digits hide binary rounding noise and drop trailing zeros: 0.1 + 0.2 gives
  // 0.3, and 2.50 gives 2.5, or 2,5 with a decimal comma.
  QString t = QString::number(v, 'g', 15);
  if (::DecimalComma) t.replace('.', ',');
  return t;
}

int R(double v) { return int(RoundEven(v)); }

}  // namespace

UCUpDownTextCtrl::UCUpDownTextCtrl(QWidget* parent)
    : ArrowStepper(parent), text1_(new NumberBox(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(text1_, &NumberBox::EnterPressed, this, &UCUpDownTextCtrl::OnEnter);
  connect(text1_, &NumberBox::KeyRefused, this, [this](QChar key) {
    emit KeyPress(QString(key));
    // The box is handed the number as text again, read after the signal so that a value set by the
    // host during KeyPress counts.
    ShowCommitted(text1_, NumberText(valText));
  });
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
  // The box is locked rather than disabled, as in Enabled.
  text1_->locked = !tEnabled;
  resize(TwPxInt(tWidth), TwPxInt(tHeight));
  LayoutPending = true;
  CheckLayout();
}

void UCUpDownTextCtrl::Text(const QString& tText) {
  // While disabled the new text is dropped and valText is not touched.
  if (!EnabledState) {
    text1_->setText(QStringLiteral("--"));
    return;
  }
  valText = ui::LocaleTextToDouble(tText);
  text1_->setText(tText);
  text1_->repaint();
}

void UCUpDownTextCtrl::Enabled(bool tEnabled) {
  SetEnabledState(tEnabled);
  text1_->locked = !tEnabled;
  // The locked box keeps the focus rules of an enabled one, so its text is dimmed by hand.
  const QColor text = tEnabled ? QColor(192, 192, 192) : QColor(112, 112, 112);
  text1_->SetColours(text, text);
  // ShowValue chooses between number and "--" by EnabledState, so it must follow the state change
  // above.
  ShowValue();
  update();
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
  // In this mode the host gets the trimmed text as typed, with no test for a number.
  if (::LabControlVariants) {
    emit KeyPress(text1_->text().trimmed());
    return;
  }
  // Nothing is put back here: the host decides.
  emit KeyPress(text1_->TypedNumber().value_or(QStringLiteral("\r")));
}

void UCUpDownTextCtrl::resizeEvent(QResizeEvent*) {
  LayoutPending = true;
  CheckLayout();
}

void UCUpDownTextCtrl::CheckLayout() {
  // The flag survives an empty size, so the drawing is made up once the widget has one.
  if (width() <= 0 || height() <= 0 || !LayoutPending) return;
  DrawSurface();
  LayoutPending = false;
}

void UCUpDownTextCtrl::DrawSurface() {
  const QSize s = dib::FaceSize(width(), height());
  SurfaceHeight = s.height();
  SurfaceWidth = s.width();
  if (FontSize < 8) FontSize = 8;
  const int boxH = text1_->PlaceInField(FontSize, SurfaceWidth, 0.33 * SurfaceHeight);
  // The box is centred at a third of the height, and the arrows take the space below. With a
  // height of 30 and a box of 14, the top is 9.9 - 7 = 2.9.
  const double boxTop = 0.33 * SurfaceHeight - boxH / 2.0;
  InitDibInfo(SurfaceWidth, SurfaceHeight);
  dib::ResetPixels(SurfaceWidth, SurfaceHeight);
  dib::FillFace(SurfaceWidth, SurfaceHeight, dib::kFieldBorder, dib::kBlack);
  DrawArrowButtons(boxTop, boxH);
  surface_ = dib::ToImage();
  update();
}

// Works in two directions: a, e and the click areas count rows from the top, while SetPixel counts
// them from the bottom. Both buttons start two pixels below the box and end on the last row.
void UCUpDownTextCtrl::DrawArrowButtons(double boxTop, int boxH) {
  const double W = SurfaceWidth;
  const int H = SurfaceHeight;
  const int a = R(boxTop + boxH + 2);
  const int e = H - 1;
  const int n = R(W / 2 - 1);
  // On a surface 60 wide the left button covers columns 1 to 29 and the right one 31 to 58, with
  // column 30 as the gap.
  const int s = R(W / 2 + 1), t = R(W - 2);
  auto button = [&](int first, int last, bool held) {
    for (int i = a; i <= e; ++i) {
      for (int x = first; x <= last; ++x) {
        const bool edge = i == a || i == e || x == first || x == last;
        const std::uint8_t c = edge ? (held ? dib::kLitBorder : dib::kBorder)
                                    : (held ? dib::kLitFill : dib::kFill);
        // Flips the row: with H = 30, rows 19 to 29 from the top become 11 down to 1.
        dib::SetPixel(x, H - i, c);
      }
    }
  };
  button(1, n, DecrementHeld == 1);
  button(s, t, IncrementHeld == 1);
  // Kept in top-down widget coordinates, since ArrowRect hands them out as click areas.
  labels_[0] = QRect(1, a, n - 1, e - a);
  labels_[1] = QRect(s, a, t - s, e - a);
  // Lowest row of the arrow signs, counted from the bottom. With a = 19 and e = 29 it is 4, so the
  // signs fill rows 4 to 8, around the middle row 6 of the button.
  const int c = R((e - a) / 2.0 - 1);
  const int d = R((n - 1) / 2.0 - 1);
  // Left arrow: columns of 5, 3 and 1 pixels, narrowing towards the left. The right arrow below
  // mirrors it.
  for (int y = c; y <= c + 4; ++y) dib::SetPixel(d + 2, y, dib::kBlack);
  for (int y = c + 1; y <= c + 3; ++y) dib::SetPixel(d + 1, y, dib::kBlack);
  dib::SetPixel(d, c + 2, dib::kBlack);
  const int hh = R((t - s) / 2.0 + s - 1);
  for (int y = c; y <= c + 4; ++y) dib::SetPixel(hh, y, dib::kBlack);
  for (int y = c + 1; y <= c + 3; ++y) dib::SetPixel(hh + 1, y, dib::kBlack);
  dib::SetPixel(hh + 2, c + 2, dib::kBlack);
}

void UCUpDownTextCtrl::ShowHeld(int i, bool held) {
  DecrementHeld = held && i == 0 ? 1 : 0;
  // The held look is part of the stored image, so a plain repaint would show the old one.
  LayoutPending = true;
  CheckLayout();
}

void UCUpDownTextCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 20));
  if (!surface_.isNull()) p.drawImage(0, 0, surface_);
  DimIfDisabled(p, *this, EnabledState);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_up_down_text_ctrl.cpp"
