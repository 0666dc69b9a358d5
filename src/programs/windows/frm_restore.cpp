/*
 * Lets the user pick a backup file and the kinds of data to restore, then runs
 * programs::RunRestore on CurrentDevice and shows its progress. options_ holds 0 or 1 for each
 * kind, and ShowRestoreOptions redraws the buttons from it. The restore runs inside the OK handler
 * and pumps events through its job, so clicks still arrive meanwhile; running_ turns them away,
 * except for ABORT, which sets abortRequest_ for the job to pick up.
 */
#include "programs/windows/frm_restore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>

#include "platform/gui/gui.h"
#include "programs/backup.h"
#include "programs/windows/shape_button.h"
#include "programs/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

namespace {
using programs_windows::Px;
using programs_windows::T;
// The prompt text doubles as the mark for no file chosen: LabelButton_Click compares the label
// with it, so both must use this function.
QString NoFile() { return QStringLiteral("select a backup file"); }
constexpr int kFrameTop = 1200, kFrameStep = 690;
}  // namespace

FrmRestore::FrmRestore(QWidget* parent) : QDialog(parent) {
  setWindowTitle(T("StrRESTORE"));
  setFixedSize(Px(6000), Px(6120));
  // The window's own colour (a style sheet would reach every child).
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(ui::colours::kBackground));
  setPalette(pal);
  setAutoFillBackground(true);
  QFont bold(QStringLiteral("Arial"));
  bold.setPointSizeF(9);
  bold.setBold(true);
  const QString frameStyle = QStringLiteral("background: %1; border: 1px solid %2;")
                                 .arg(ui::ColorFromBgr(0x5A5858).name(), ui::ColorFromBgr(0x808080).name());
  // Each frame is made before the controls that lie on it, because later siblings are stacked on
  // top.
  auto frame = [&](int top, int height) {
    auto* f = new QFrame(this);
    f->setGeometry(Px(180), Px(top), Px(5640), Px(height));
    f->setStyleSheet(frameStyle);
  };
  auto title = [&](int index, int top, const char* key) {
    auto* l = new QLabel(T(key), this);
    l->setFont(bold);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ui::ColorFromBgr(0xC0C0C0).name()));
    l->setGeometry(Px(330), Px(top), Px(3400), Px(300));
    titles_[std::size_t(index)] = l;
  };
  // The file choice.
  frame(180, 900);
  title(5, 270, "StrBACKUPFILENAME");
  fileName_ = new QLabel(NoFile(), this);
  fileName_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ui::ColorFromBgr(0xE0E0E0).name()));
  fileName_->setGeometry(Px(330), Px(630), Px(4500), Px(300));
  fileButton_ = new ShapeButton(this, 5040, 570, 630, 390);
  fileButton_->setText(QStringLiteral("..."));
  fileButton_->setToolTip(T("StrLoadBackupFile"));
  connect(fileButton_, &ShapeButton::Clicked, this, [this] { ImageBtn_Click(); });

  const char* kinds[5] = {"StrCLONEDEVICE", "StrRESTORESYSTEMDATA", "StrRESTOREACTUALPROGRAM", "StrRESTOREALLPROGRAMS",
                          "StrRESTORENETWORKDATA"};
  for (int k = 0; k < 5; ++k) {
    const int top = kFrameTop + k * kFrameStep;
    frame(top, 600);
    title(k, top + 150, kinds[k]);
    for (int side = 0; side < 2; ++side) {
      // Even indexes are NO and odd ones YES: kind 3 has buttons 6 and 7. The click handler and
      // ShowRestoreOptions undo this with i / 2 and i % 2.
      const int i = 2 * k + side;
      auto* b = new ShapeButton(this, 3900 + side * 930, top + 120, 840, 360);
      b->setText(side == 0 ? T("StrNO") : T("StrYES"));
      connect(b, &ShapeButton::Clicked, this, [this, i] { LabelOptionFix_Click(i); });
      choice_[std::size_t(i)] = b;
    }
  }
  progress_ = new QProgressBar(this);
  progress_->setGeometry(Px(180), Px(4740), Px(5640), Px(300));
  progress_->setTextVisible(false);
  progress_->hide();
  buttons_[0] = new ShapeButton(this, 4560, 5340, 1260, 450);
  buttons_[0]->setText(T("StrOK"));
  buttons_[1] = new ShapeButton(this, 3120, 5340, 1260, 450);
  buttons_[1]->setText(T("StrCANCEL"));
  for (int i = 0; i < 2; ++i) connect(buttons_[std::size_t(i)], &ShapeButton::Clicked, this, [this, i] { LabelButton_Click(i); });
  // These match the starting options_: YES for the clone and NO for the rest. As the clone is on,
  // the other four kinds end up disabled and unlit.
  for (int i : {1, 2, 4, 6, 8}) ShowRestoreOptions(i);
}

void FrmRestore::ShowModal(QWidget* parent) {
  FrmRestore w(parent);
  w.exec();
}

void FrmRestore::ShowRestoreOptions(int i) {
  choice_[std::size_t(i)]->SetLit(true);
  // The partner of an odd button is the one before it, of an even button the one after: 7 pairs
  // with 6, and 4 with 5.
  choice_[std::size_t(i % 2 ? i - 1 : i + 1)]->SetLit(false);
  const bool clone = options_[0] == 1;
  for (int k = 1; k < 5; ++k)
    for (int side = 0; side < 2; ++side) {
      ShapeButton* b = choice_[std::size_t(2 * k + side)];
      b->setEnabled(!clone);
      // With the clone on, neither side is lit, whatever options_ holds. The stored choices are
      // kept and light up again when the clone is set to NO.
      b->SetLit(!clone && options_[std::size_t(k)] == side);
    }
}

void FrmRestore::LabelOptionFix_Click(int i) {
  if (running_ || i < 0 || i > 9) return;
  if (i >= 2 && options_[0] == 1) return;
  options_[std::size_t(i / 2)] = std::int16_t(i % 2);
  ShowRestoreOptions(i);
}

void FrmRestore::ImageBtn_Click() {
  if (running_) return;
  const QString title = programs::SelectBackupOpenFile(CurrentDevice);
  // An empty title leaves the earlier choice in place.
  if (!title.isEmpty()) fileName_->setText(title);
}

void FrmRestore::LabelButton_Click(int i) {
  if (i == 1) {
    // During a restore this button is ABORT and just leaves a request; the window stays open until
    // RunRestore returns.
    if (running_)
      abortRequest_ = true;
    else
      close();
    return;
  }
  if (running_) return;
  if (fileName_->text() == NoFile()) {
    gui::MsgBox(T("StrPleaseselectabackupfile"), T("StrRESTORE"), gui::Icon::Exclamation);
    return;
  }
  programs::DeviceJob job;
  job.Start = [this](int max) {
    progress_->setRange(0, max);
    progress_->setValue(0);
    progress_->show();
  };
  job.Step = [this] { progress_->setValue(progress_->value() + 1); };
  // This lets the ABORT click in while RunRestore is still on the stack. It also lets in other
  // clicks, which is why the handlers test running_.
  job.ProcessEvents = [] { QApplication::processEvents(); };
  job.AbortConfirmed = [this] {
    if (!abortRequest_) return false;
    // The request is cleared before the question, so one press asks once and the restore goes on
    // after a No.
    abortRequest_ = false;
    return gui::MsgBox(T("StrDoyouwanttoabort"), T("StrRESTORE"), gui::Icon::None, gui::Buttons::YesNoDefaultNo) ==
           gui::Answer::Yes;
  };
  job.Finish = [this] { progress_->hide(); };
  running_ = true;
  buttons_[0]->setEnabled(false);
  buttons_[1]->setText(T("StrABORT"));
  setCursor(Qt::BusyCursor);
  outcome_ = programs::RunRestore(CurrentDevice, options_, job);
  unsetCursor();
  running_ = false;
  buttons_[0]->setEnabled(true);
  buttons_[1]->setText(T("StrCANCEL"));
  progress_->hide();
  // The window closes by itself after a clone alone; other outcomes leave it open. running_ must
  // be false by now, or closeEvent would refuse.
  if (outcome_ == programs::RestoreOutcome::Cloned) close();
}

// Escape arrives here, and going through close() gives it the same running_ test as the title
// bar's button.
void FrmRestore::reject() { close(); }

void FrmRestore::closeEvent(QCloseEvent* e) {
  if (running_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
  // The overridden reject() just calls close() again and does not finish the dialog, so done(0) is
  // what ends exec().
  done(0);
}
