/*
 * Lays out the microphone test dialog, paints its knob picture and level meter, and mirrors the
 * logic's face onto the controls. The track with its ticks is painted once in the constructor,
 * while the coloured bar over it is repainted by ShowFace as the level changes. Both use the same
 * scale of 150 twips per dB, starting at -40 dB, so positions, tick formula and gradient length
 * have to be changed together. Clicks and timer ticks pass through logic_ and then Sync, as in the
 * measurement dialog.
 */
#include "lab/measure_windows/frm_test_mic.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "lab/measure/asio_calls.h"
#include "lab/measure_windows/dialog_parts.h"
#include "lab/shell_windows/click_label.h"
#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/uc_button.h"

using lab::measure::windows::MakeLabel;
using lab::measure::windows::SetCaption;
using lab::measure::windows::SyncOption;
using ui::controls::TwPxInt;

namespace {

constexpr std::uint32_t kMicBack = 0x202020;
// Not owned; null while no test dialog exists.
FrmTestMic* OpenTestMic = nullptr;

// The picture beside the instructions: an input gain knob turned up from its stop, the
// way the instructions ask.
QPixmap KnobPicture(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(ui::ColorFromBgr(0x181818));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(w / 2.0, h * 0.45);
  // Ring, pointer and captions are all placed in multiples of r, and r comes from the smaller
  // side, so the knob stays round and keeps its proportions in any picture size.
  const double r = std::min(w, h) * 0.28;
  // Scale arc from -135 to +135 degrees, lit up to about two thirds.
  QPen arc(QColor(0x50, 0x50, 0x50), r * 0.12, Qt::SolidLine, Qt::FlatCap);
  p.setPen(arc);
  const QRectF ring(c.x() - r * 1.3, c.y() - r * 1.3, r * 2.6, r * 2.6);
  // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The start at 225
  // is the lower left; the negative span runs clockwise through 270 degrees to the lower right.
  p.drawArc(ring, 225 * 16, -270 * 16);
  arc.setColor(QColor(0xFF, 0x80, 0x00));
  p.setPen(arc);
  // 180 of the 270 degrees are lit, two thirds, ending at 225 - 180 = 45 degrees in the upper
  // right.
  p.drawArc(ring, 225 * 16, -180 * 16);
  // The gradient's centre sits up and to the left of the knob's, so the disc looks lit from that
  // side.
  QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.4);
  g.setColorAt(0, QColor(0x70, 0x70, 0x70));
  g.setColorAt(1, QColor(0x28, 0x28, 0x28));
  p.setPen(QPen(QColor(0x10, 0x10, 0x10), 2));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  // The pointer at the lit end of the arc.
  const double a = (225.0 - 180.0) * M_PI / 180.0;
  p.setPen(QPen(QColor(0xF0, 0xF0, 0xF0), r * 0.08, Qt::SolidLine, Qt::RoundCap));
  // Qt's y axis points down, hence the minus before the sine. At 45 degrees sine and cosine are
  // both about 0.707, so the line runs to the upper right, from 0.3 to 0.85 of the radius.
  p.drawLine(c + QPointF(std::cos(a) * r * 0.3, -std::sin(a) * r * 0.3),
             c + QPointF(std::cos(a) * r * 0.85, -std::sin(a) * r * 0.85));
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  p.setFont(ui::controls::CaptionFont(14, true));
  p.drawText(QRectF(0, c.y() + r * 1.45, w, r * 0.6), Qt::AlignCenter, QStringLiteral("GAIN"));
  p.setFont(ui::controls::CaptionFont(9, false));
  p.drawText(QRectF(c.x() - r * 1.6, c.y() + r * 0.95, r, r * 0.4), Qt::AlignCenter, QStringLiteral("MIN"));
  p.drawText(QRectF(c.x() + r * 0.6, c.y() + r * 0.95, r, r * 0.4), Qt::AlignCenter, QStringLiteral("MAX"));
  return pm;
}

// Under the bar: the -40..0 dB track with a tick at each scale label.
QPixmap MeterTrack(int w, int h, const std::array<int, 7>& tickPx) {
  QPixmap pm(w, h);
  pm.fill(ui::ColorFromBgr(kMicBack));
  QPainter p(&pm);
  p.fillRect(QRect(1, h / 2 - 5, w - 2, 10), QColor(0x10, 0x10, 0x10));
  p.setPen(QColor(0x80, 0x80, 0x80));
  for (int x : tickPx) p.drawLine(x, 0, x, 4);
  return pm;
}

QPixmap MeterBar(int w, int h) {
  // At least one pixel each way: a pixmap of zero size is null, and a painter cannot draw on it.
  QPixmap pm(std::max(w, 1), std::max(h, 1));
  QPainter p(&pm);
  // The gradient spans the full 6000 twips of the scale, not the bar's own width, so a colour
  // stands for a level and a short bar shows only the green end. The yellow stop at 0.85 lies at
  // 5100 twips, which is 34 dB above -40, or -6 dB.
  QLinearGradient g(0, 0, TwPxInt(6000), 0);
  g.setColorAt(0, QColor(0x00, 0xA0, 0x40));
  g.setColorAt(0.85, QColor(0xE0, 0xC0, 0x00));
  g.setColorAt(1, QColor(0xFF, 0x30, 0x00));
  p.fillRect(pm.rect(), g);
  return pm;
}

}  // namespace

FrmTestMic::FrmTestMic(QWidget* parent, lab::measure::MeasureDevice* device) : RunWindow(parent, device) {
  lab::measure::windows::SetUpDialogFrame(*this, 13380, 6015, kMicBack);
  setWindowTitle(QStringLiteral("MIC TEST"));

  auto* picture = new QLabel(this);
  picture->setGeometry(TwPxInt(240), TwPxInt(330), TwPxInt(6240), TwPxInt(5505));
  picture->setPixmap(KnobPicture(picture->width(), picture->height()));

  const struct {
    int top, height;
  } rows[3] = {{330, 705}, {1020, 675}, {1680, 405}};
  for (std::size_t i = 0; i < 3; ++i)
    instructions_[i] = MakeLabel(this, 6780, rows[i].top, 6495, rows[i].height, 12, false, 0xC0C0C0);
  info_ = MakeLabel(this, 6750, 2220, 6390, 660, 12, false, 0xC0C0C0);

  // The tick pictures start 60 twips below their captions, which roughly centres 195 twips in a
  // row of 330: (330 - 195) / 2 = 67.5.
  const int labelTop[3] = {2880, 3240, 3600};
  const int imageTop[3] = {2940, 3300, 3660};
  for (int i = 0; i < 3; ++i) {
    const auto row = lab::measure::windows::MakeOptionRow(this, 6750, labelTop[i], 12990 - 90, 330, 12990,
                                                          imageTop[i], 12, false, [this, i] { OptionClicked(i); });
    optionLabel_[std::size_t(i)] = row.label;
    optionImage_[std::size_t(i)] = row.image;
  }

  const int scaleLeft[7] = {6990, 8520, 10020, 11490, 12300, 12750, 13095};
  const char* scaleText[7] = {"-40", "-30", "-20", "-10", "-5", "-2", "0"};
  for (int i = 0; i < 7; ++i) {
    auto* l = MakeLabel(this, scaleLeft[i], 4170, 0, 0, 8.25, false, 0x808080);
    l->setText(QString::fromLatin1(scaleText[i]));
    l->adjustSize();
  }
  auto* track = new QLabel(this);
  track->setGeometry(TwPxInt(7140), TwPxInt(4440), TwPxInt(6015), TwPxInt(390));
  std::array<int, 7> ticks{};
  const double tickDb[7] = {-40, -30, -20, -10, -5, -2, 0};
  // Tenths of a dB above -40, at 15 twips each, after a margin of 15. For -40 this gives 15 twips,
  // for -10 it gives 15 + 300 * 15 = 4515.
  for (int i = 0; i < 7; ++i) ticks[std::size_t(i)] = TwPxInt(15 + (tickDb[i] * 10 + 400) * 15);
  track->setPixmap(MeterTrack(track->width(), track->height(), ticks));
  // Created after the track, so it is stacked above it. Its left edge, 7155, is the track's 7140
  // plus the 15 twips of margin, which puts an empty bar at the -40 tick.
  meter_ = new QLabel(this);
  meter_->setGeometry(TwPxInt(7155), TwPxInt(4590), TwPxInt(5985), TwPxInt(120));
  meter_->setScaledContents(false);
  meter_->hide();

  peak_ = MakeLabel(this, 9750, 4980, 0, 0, 9.75, false, 0x0080FF);
  status_ = MakeLabel(this, 6660, 5370, 0, 0, 9.75, false, 0x0080FF);
  status_->setText(QStringLiteral("Testing MIC ..."));
  status_->adjustSize();
  progress_ = lab::measure::windows::MakeProgress(this, 6630, 5640, 3945, 195);

  const int buttonLeft[2] = {10740, 12000};
  for (int i = 0; i < 2; ++i) {
    auto* b = new UCButton(this);
    b->setGeometry(TwPxInt(buttonLeft[i]), TwPxInt(5490), TwPxInt(1155), TwPxInt(345));
    connect(b, &UCButton::Click, this, [this, i] { ButtonClicked(i); });
    buttons_[std::size_t(i)] = b;
  }

  OpenTestMic = this;
  // ShowFace needs the controls made above, and the buttons take their first captions from the
  // loaded face, so Load stands between the two.
  logic_.Load();
  const auto& f = logic_.face;
  buttons_[0]->Initialize(f.closeCaption, 10, QString(), 0, kMicBack, 0, true, 345, 1155);
  buttons_[1]->Initialize(f.startCaption, 10, QString(), 0, kMicBack, 0, true, 345, 1155);
  Sync();
}

FrmTestMic::~FrmTestMic() {
  if (OpenTestMic == this) OpenTestMic = nullptr;
}

FrmTestMic* FrmTestMic::Current() { return OpenTestMic; }

QLabel* FrmTestMic::OptionImage(int i) const { return optionImage_[std::size_t(i)]; }

// Button 0 does not close the window here: Sync ends it when the face reports closed.
void FrmTestMic::ButtonClicked(int i) {
  if (i == 0)
    logic_.CloseButton();
  else
    logic_.Start();
  Sync();
}

void FrmTestMic::ShowFace() {
  const auto& f = logic_.face;
  // An empty caption leaves the title set in the constructor.
  if (!f.caption.isEmpty()) setWindowTitle(f.caption);
  for (std::size_t i = 0; i < 3; ++i) SetCaption(instructions_[i], f.instructions[i]);
  SetCaption(info_, f.info);
  for (std::size_t i = 0; i < 3; ++i)
    SyncOption(optionLabel_[i], optionImage_[i], f.optionText[i], f.optionShown[i], logic_.ProcessOptions[i]);
  if (f.meterShown) {
    const int w = TwPxInt(f.meterTwips);
    // Repaints only when the width changed. The null test covers the first showing, when the
    // label's initial width may already equal w but nothing has been painted yet.
    if (meter_->width() != w || meter_->pixmap().isNull()) {
      meter_->resize(std::max(w, 1), meter_->height());
      meter_->setPixmap(MeterBar(w, meter_->height()));
    }
  }
  // A level of zero twips still leaves a bar one pixel wide from the resize above, so it is hidden
  // here.
  meter_->setVisible(f.meterShown && f.meterTwips > 0);
  SetCaption(peak_, f.peak);
  // The level text stands centred under the meter.
  peak_->move(TwPxInt(9750) + (TwPxInt(1500) - peak_->width()) / 2, peak_->y());
  peak_->setVisible(f.peakShown);
  SetCaption(status_, f.status);
  status_->setVisible(f.statusShown);
  progress_->setValue(std::clamp(f.progress, 0, 100));
  progress_->setVisible(f.progressShown);
  buttons_[0]->eEnabled(f.buttonsEnabled);
  buttons_[1]->eEnabled(f.buttonsEnabled);
  buttons_[0]->eStatus(0, f.closeCaption);
  buttons_[1]->eStatus(std::int16_t(f.startStatus), f.startCaption);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_test_mic.cpp"
