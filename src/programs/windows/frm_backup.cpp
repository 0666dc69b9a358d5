/*
 * Runs a backup on the GUI thread inside a modal window. A single-shot timer armed in the
 * constructor starts Run once the event loop turns; Run hands WriteBackupFile a job of callbacks
 * that drive the progress bar, process events and answer abort questions. The Abort button and
 * closeEvent just set flags, which the job reads at its next check.
 */
#include "programs/windows/frm_backup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QTimer>

#include "platform/gui/gui.h"
#include "programs/windows/shape_button.h"
#include "programs/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

namespace {
using programs_windows::Px;
using programs_windows::T;
}  // namespace

FrmBackup::FrmBackup(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(Px(4200), Px(1185));
  // The window's own colour (a style sheet would reach every child).
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(0x808080));
  setPalette(pal);
  setAutoFillBackground(true);
  notice_ = new QLabel(T("StrPleasewait") + QStringLiteral("....."), this);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(9.75);
  f.setBold(true);
  notice_->setFont(f);
  notice_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::ColorFromBgr(0xC0C0C0).name()));
  notice_->setGeometry(Px(120), Px(90), Px(2700), Px(300));
  progress_ = new QProgressBar(this);
  progress_->setGeometry(Px(120), Px(480), Px(2700), Px(330));
  progress_->setTextVisible(false);
  abort_ = new ShapeButton(this, 3000, 420, 1050, 420);
  abort_->setText(T("StrABORT"));
  connect(abort_, &ShapeButton::Clicked, this, [this] { abortRequest_ = true; });
  notice_->hide();
  progress_->hide();
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &FrmBackup::Run);
  timer_->start();
}

void FrmBackup::ShowModal(QWidget* parent) {
  FrmBackup w(parent);
  w.exec();
}

void FrmBackup::Run() {
  // Keeps a pending tick from starting a second run when Run is called directly, since the job
  // processes events.
  timer_->stop();
  running_ = true;
  setCursor(Qt::BusyCursor);
  notice_->show();
  programs::DeviceJob job;
  job.Start = [this](int max) {
    progress_->setRange(0, max);
    progress_->setValue(0);
    progress_->show();
    notice_->repaint();
  };
  job.Step = [this] { progress_->setValue(progress_->value() + 1); };
  job.ProcessEvents = [] { QApplication::processEvents(); };
  job.AbortConfirmed = [this] {
    // Closing the window has already asked the user, so this path does not ask again.
    if (abortNow_) return true;
    if (!abortRequest_) return false;
    // Cleared before the question, so after a No the backup goes on until Abort is clicked anew.
    abortRequest_ = false;
    return gui::MsgBox(T("StrDoyouwanttoabort"), T("StrBACKUP"), gui::Icon::None, gui::Buttons::YesNoDefaultNo) ==
           gui::Answer::Yes;
  };
  result_ = programs::WriteBackupFile(CurrentDevice, job);
  running_ = false;
  unsetCursor();
  if (result_ == programs::BackupResult::Done)
    gui::MsgBox(T("StrDone"), T("StrBACKUP"), gui::Icon::Information);
  // Lets closeEvent pass without its abort question.
  closingByProgram_ = true;
  close();
}

// Sends Escape through closeEvent, so it asks the same question as closing the window.
void FrmBackup::reject() { close(); }

void FrmBackup::closeEvent(QCloseEvent* e) {
  if (closingByProgram_) {
    closingByProgram_ = false;
    QDialog::closeEvent(e);
    done(0);
    return;
  }
  if (gui::MsgBox(T("StrDoyouwanttoabort"), T("StrBACKUP"), gui::Icon::None, gui::Buttons::YesNoDefaultNo) !=
      gui::Answer::Yes) {
    e->ignore();
    return;
  }
  // Nothing is on the disk before the run completes: stopping it leaves no file.
  abortRequest_ = false;
  if (running_) {
    // The window must outlive the run, whose callbacks use its widgets, so the close is put off
    // until Run ends.
    abortNow_ = true;
    e->ignore();  // the run ends at its next fixed point and closes the window
    return;
  }
  QDialog::closeEvent(e);
  done(0);
}
