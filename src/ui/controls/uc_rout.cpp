/*
 * Edits one mix gain and an on/off state. The gain is kept as a step, ucValue, from which ShowGain
 * writes the dB text; it changes by typing and Enter, handled in OnEnter, or by dragging up and
 * down on the number field, whose mouse events pass through eventFilter first. Both ways emit
 * Changed. The picture beside the field toggles ucStatus and emits Click, while values set by the
 * host through SetValues emit neither signal.
 */
#include "ui/controls/uc_rout.h"

#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

#include "platform/gui/gui.h"
#include "tables/nearest.h"
#include "ui/common/locale.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

using namespace ui::controls;

// Steps 0 to 30 stand for -30 to 0 dB, so the step is the dB value plus 30: -12.4 is nearest to
// -12 and gives 18.
std::int16_t NearestMixGainIndex(double dB) {
  return std::int16_t(tables::NearestStep(dB, 0, 30, [](int k) { return double(k - 30); }));
}

UCRout::UCRout(QWidget* parent) : QWidget(parent), text1_(new NumberBox(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette pal = text1_->palette();
  // Set for all three colour groups, so the field keeps its dark ground when inactive or disabled
  // too.
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setColor(g, QPalette::Base, QColor(20, 20, 20));
  text1_->setPalette(pal);
  text1_->setFont(CaptionFont(8.25, false));
  text1_->setGeometry(TwPxInt(60), TwPxInt(60), TwPxInt(375), TwPxInt(225));
  text1_->setText(QStringLiteral("-30"));
  text1_->setCursor(PointerCursor(99));
  text1_->setMouseTracking(true);
  // Lets eventFilter see the field's mouse events before the field itself does.
  text1_->installEventFilter(this);
  text1_->labRule = NumberBox::LabRule::Rout;
  connect(text1_, &NumberBox::EnterPressed, this, &UCRout::OnEnter);
  connect(text1_, &NumberBox::KeyRefused, this, [this](QChar) { LabWrongValue(); });
  resize(TwPxInt(780), TwPxInt(360));
}

QRect UCRout::ImageRect() const {
  return QRect(TwPxInt(420), TwPxInt(60), TwPxInt(225), TwPxInt(225));
}

void UCRout::Inizialize(std::int16_t tucValue, std::int16_t tucStatus) {
  SetValues(tucValue, tucStatus);
}

void UCRout::SetValues(std::int16_t tucValue, std::int16_t tucStatus) {
  ucValue = tucValue;
  ucStatus = tucStatus;
  ShowGain();
  update();
}

void UCRout::LabWrongValue() {
  gui::MsgBox(GetLangText("StrWrongValue"), GetLangText("StrGAIN"), gui::Icon::Exclamation,
              gui::Buttons::Ok);
  // The lab's cell puts a "?" where the refused key would have gone.
  text1_->insert(QStringLiteral("?"));
}

void UCRout::ShowGain() { text1_->setText(QString::number(ucValue - 30)); }

void UCRout::OnEnter() {
  double v;
  try {
    v = ui::LocaleTextToDouble(text1_->text());
  } catch (const std::invalid_argument&) {
    // Either way ucValue stays as it was and Changed is not emitted. This variant keeps the typed
    // text and adds a mark; the other puts the last valid gain back.
    if (::LabControlVariants) {
      LabWrongValue();
      return;
    }
    gui::MsgBox(GetLangText("StrWrongValue"), GetLangText("StrMIXGAIN"), gui::Icon::Exclamation,
                gui::Buttons::Ok);
    ShowGain();
    return;
  }
  // Values beyond the ends are limited: 5 becomes 0 dB (step 30) and -45 becomes -30 dB (step 0).
  if (v > 0) {
    text1_->setText(QStringLiteral("0"));
    v = 0;
  } else if (v < -30) {
    text1_->setText(QStringLiteral("-30"));
    v = -30;
  }
  ucValue = NearestMixGainIndex(v);
  // Replaces the typed text with the step chosen, so a typed fraction shows as a whole dB value.
  // Changed follows even if the step is the same as before.
  ShowGain();
  emit Changed(ucValue);
}

bool UCRout::eventFilter(QObject* watched, QEvent* event) {
  if (watched != text1_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      Dragging = true;
      text1_->setCursor(Qt::SizeVerCursor);
      LastY = e->position().y();
      return false;
    }
    case QEvent::MouseMove: {
      if (!Dragging) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      const double y = e->position().y();
      // One step per move event, however far the pointer went.
      bool changed = false;
      // y grows downwards, so moving up raises the gain: from step 18 (-12 dB) to 19 (-11 dB). The
      // limits keep the step within 0..30.
      if (y < LastY && ucValue < 30) {
        ++ucValue;
        changed = true;
      } else if (y > LastY && ucValue > 0) {
        --ucValue;
        changed = true;
      }
      // Updated at the limits as well, so turning back takes effect with the next move.
      LastY = y;
      if (changed) {
        ShowGain();
        emit Changed(ucValue);
      }
      // The move is used up during a drag, so the field does not select text with it.
      return true;
    }
    case QEvent::MouseButtonRelease:
      Dragging = false;
      text1_->setCursor(Qt::ArrowCursor);
      return false;
    default:
      return false;
  }
}

void UCRout::mousePressEvent(QMouseEvent* e) {
  imagePressed_ = ImageRect().contains(e->position().toPoint());
}

void UCRout::mouseReleaseEvent(QMouseEvent* e) {
  const bool was = imagePressed_;
  imagePressed_ = false;
  if (!was || !ImageRect().contains(e->position().toPoint())) return;
  // Swaps 0 and 1, so SetValues has to be given one of these two.
  ucStatus = std::int16_t(1 - ucStatus);
  update();
  emit Click(ucStatus);
}

void UCRout::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 20));
  DrawRoundedBox(p, QRectF(0, 0, TwPx(675), TwPx(315)), QColor(20, 20, 20), QColor(130, 129, 132));
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(ImageRect(), frmImages.ImgRoutOnOff(ucStatus));
  DimIfDisabled(p, *this);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_rout.cpp"
