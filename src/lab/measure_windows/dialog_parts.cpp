/*
 * Builds the twip-placed controls of the measurement dialogs and brings them in line with the
 * state wanted at each refresh. The Make functions run once per control and leave ownership with
 * the Qt parent; SyncOption, SyncTimers and SetCaption are written to be called again after each
 * event. MakeLabel and SetCaption share a dynamic property that marks labels without a fixed size,
 * so a later caption knows whether to refit its label.
 */
#include "lab/measure_windows/dialog_parts.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "lab/measure/asio_calls.h"

#include "lab/shell_windows/click_label.h"
#include "lab/shell_windows/lab_pictures.h"
#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"

using ui::controls::TwPxInt;

namespace lab::measure::windows {

namespace {
// Labels made without a size follow their text.
constexpr const char* kAutoSize = "autoSize";
}  // namespace

// Call this before the window is shown: setWindowFlags hides a visible window, and a change of
// modality takes effect only at the next show.
void SetUpDialogFrame(QDialog& d, int widthTw, int heightTw, std::uint32_t bgr) {
  d.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  d.setModal(true);
  d.setFixedSize(TwPxInt(widthTw), TwPxInt(heightTw));
  QPalette pal = d.palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(bgr));
  d.setPalette(pal);
  d.setAutoFillBackground(true);
}

QLabel* MakeLabel(QWidget* parent, int leftTw, int topTw, int widthTw, int heightTw, double pointSize, bool bold,
                  std::uint32_t bgr) {
  auto* l = new QLabel(parent);
  l->setFont(ui::controls::CaptionFont(pointSize, bold));
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, ui::ColorFromBgr(bgr));
  l->setPalette(pal);
  // Without a width only the position is set and the size waits for a text. Code that calls
  // setText directly must then call adjustSize itself; SetCaption does so by the property.
  if (widthTw > 0) {
    l->setGeometry(TwPxInt(leftTw), TwPxInt(topTw), TwPxInt(widthTw), TwPxInt(heightTw));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  } else {
    l->move(TwPxInt(leftTw), TwPxInt(topTw));
    l->setProperty(kAutoSize, true);
  }
  return l;
}

QProgressBar* MakeProgress(QWidget* parent, int leftTw, int topTw, int widthTw, int heightTw) {
  auto* p = new QProgressBar(parent);
  p->setGeometry(TwPxInt(leftTw), TwPxInt(topTw), TwPxInt(widthTw), TwPxInt(heightTw));
  p->setRange(0, 100);
  p->setValue(0);
  p->setTextVisible(false);
  p->setStyleSheet(QStringLiteral("QProgressBar { background: #303030; border: 1px solid #505050; }"
                                  "QProgressBar::chunk { background: #FF8000; }"));
  return p;
}

// The picture is made for the image's present width, so the label needs its geometry before the
// first tick is shown.
void ShowTick(QLabel* image, bool ticked) { image->setPixmap(lab::windows::CheckPicture(ticked, image->width())); }

OptionRow MakeOptionRow(QWidget* parent, int leftTw, int topTw, int rightTw, int heightTw, int imageLeftTw,
                        int imageTopTw, double pointSize, bool bold, std::function<void()> clicked) {
  auto* l = new lab::windows::ClickLabel(parent);
  l->setFont(ui::controls::CaptionFont(pointSize, bold));
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, ui::ColorFromBgr(0xC0C0C0));
  l->setPalette(pal);
  l->setGeometry(TwPxInt(leftTw), TwPxInt(topTw), TwPxInt(rightTw - leftTw), TwPxInt(heightTw));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* img = new lab::windows::ClickLabel(parent);
  img->setGeometry(TwPxInt(imageLeftTw), TwPxInt(imageTopTw), TwPxInt(195), TwPxInt(195));
  // Each connection keeps its own copy of the callback and has its label as context, so it ends
  // with that label.
  QObject::connect(l, &lab::windows::ClickLabel::clicked, l, clicked);
  QObject::connect(img, &lab::windows::ClickLabel::clicked, img, clicked);
  return {l, img};
}

void SyncOption(QLabel* label, QLabel* image, const QString& text, bool shown, bool ticked) {
  SetCaption(label, text);
  label->setVisible(shown);
  image->setVisible(shown);
  ShowTick(image, ticked);
}

void SyncTimers(QTimer* poll, QTimer* timeout, bool polling, bool timing) {
  if (polling && !poll->isActive()) poll->start();
  if (!polling) poll->stop();
  // start() on a running timer begins its interval anew, so without the isActive test each poll
  // tick would push the time-out back. Once the single shot has fired it is inactive, and timing
  // still set starts a full new period.
  if (timing && !timeout->isActive()) timeout->start(ScaledDialogMs(kRunTimeoutMs));
  if (!timing) timeout->stop();
}

void SetCaption(QLabel* l, const QString& text) {
  if (l->text() == text) return;
  l->setText(text);
  if (l->property(kAutoSize).toBool()) l->adjustSize();
}

}  // namespace lab::measure::windows
