/*
 * Asks for a password in a frameless modal dialog and closes it once the setup logic accepts the
 * text. Slot and mode are fixed at construction and choose the captions, then travel with the
 * typed text to setup::PwdOk. The OK label and both Enter keys end in OkCheck, while the Cancel
 * label rejects.
 */
#include "setup/windows/frm_pwd.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "setup/access.h"
#include "setup/windows/window_parts.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

using namespace setup_windows;

FrmPwd::FrmPwd(std::int16_t slot, std::int16_t mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool), slot_(slot), mode_(mode) {
  setFixedSize(Px(2235), Px(1320));
  setStyleSheet(QStringLiteral("#FrmPwd{background:rgb(250,160,28)}"));
  setObjectName(QStringLiteral("FrmPwd"));
  setAttribute(Qt::WA_StyledBackground);
  label3_ = new QLabel(this);
  label3_->setGeometry(Px(60), Px(30), Px(2115), Px(255));
  label3_->setAlignment(Qt::AlignCenter);
  label3_->setStyleSheet(QStringLiteral("color:black;font-weight:bold;font-size:8pt"));
  label1_ = new QLabel(this);
  label1_->setGeometry(Px(60), Px(300), Px(2115), Px(225));
  label1_->setAlignment(Qt::AlignCenter);
  label1_->setStyleSheet(QStringLiteral("color:black;font-size:7pt"));
  text1_ = new QLineEdit(this);
  text1_->setGeometry(Px(240), Px(555), Px(1755), Px(285));
  StarEcho(text1_);
  text1_->clear();
  ok_ = new SwitchLabel(T("StrOK"), this, [this] { OkCheck(); });
  ok_->setGeometry(Px(240), Px(930), Px(795), Px(270));
  cancel_ = new SwitchLabel(T("StrCANCEL"), this, [this] { reject(); });
  cancel_->setGeometry(Px(1200), Px(930), Px(795), Px(270));
  // An empty title key leaves both captions blank, so the prompt text is not looked up either.
  const QString title = setup::PwdTitleKey(slot, mode);
  if (!title.isEmpty()) {
    label3_->setText(GetLangText(title));
    label1_->setText(GetLangText(setup::PwdPromptKey(mode)));
  }
  setWindowTitle(QString());
}

void FrmPwd::OkCheck() {
  // A wrong password empties the box and keeps the dialog open for another try; Nothing leaves the
  // typed text as it is.
  switch (setup::PwdOk(slot_, mode_, text1_->text())) {
    case setup::PwdResult::Done: accept(); break;
    case setup::PwdResult::Wrong: text1_->clear(); break;
    case setup::PwdResult::Nothing: break;
  }
}

void FrmPwd::keyPressEvent(QKeyEvent* e) {
  // Handled before QDialog, whose own Enter handling looks for a default push button. Other keys
  // still reach it, so Escape rejects.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    OkCheck();
    return;
  }
  QDialog::keyPressEvent(e);
}

void FrmPwd::ShowModal(QWidget* anchor) {
  FrmPwd w(CurrentDevice, PwdDialogMode, anchor ? anchor->window() : nullptr);
  // The dialog is a top-level window, so the anchor's lower left corner is mapped to global
  // coordinates first.
  if (anchor) w.move(anchor->mapToGlobal(QPoint(0, anchor->height())));
  w.exec();
}
