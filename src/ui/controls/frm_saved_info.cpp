#include "ui/controls/frm_saved_info.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "ui/controls/flat_paint.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

using namespace ui::controls;

FrmSavedInfo::FrmSavedInfo(QWidget* parent)
    // A flat notice: no title bar for the window manager to add.
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      label1_(new QLabel(this)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setModal(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(64, 64, 64));
  pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
  setPalette(pal);
  setAutoFillBackground(true);

  label1_->setFont(CaptionFont(12, true));
  label1_->setText(InfoToastText);
  label1_->adjustSize();
  label1_->move(TwPxInt(60), TwPxInt(120));
  const int widthTw = 60 + 60 + int(PxTw(label1_->width())) + 60;
  setFixedSize(TwPxInt(widthTw), TwPxInt(540));
  setWindowTitle(LanguageIndex != 0 ? QStringLiteral("信息") : QStringLiteral("Info"));
  move(TwPxInt(InfoToastLeft), TwPxInt(InfoToastTop));

  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setSingleShot(true);
  // A coarse timer may fire 5% early; the note says one second.
  timer1_->setTimerType(Qt::PreciseTimer);
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &QDialog::accept);
}

void FrmSavedInfo::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  // Without a title bar the edge keeps the notice apart from a dark window behind it.
  QPainter p(this);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FrmSavedInfo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The second starts when the note is on screen.
  timer1_->start();
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_saved_info.cpp"
