/*
 * Asks for the program password of the device that was current when the prompt opened. Enter
 * passes the text with slot_ to programs::EnterProgramPassword, whose result empties the box,
 * accepts the dialog or changes nothing.
 */
#include "programs/windows/frm_pwd_program.h"

#include <QLineEdit>
#include <QPalette>

#include "programs/program_password.h"
#include "programs/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

namespace {
using programs_windows::Px;
}  // namespace

FrmPwdProgram::FrmPwdProgram(QWidget* parent) : QDialog(parent) {
  // The slot is copied once, so a later change of CurrentDevice does not turn the entry to another
  // device.
  slot_ = CurrentDevice;
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(GetLangText(QStringLiteral("StrPROGRAMPASSWORDlc")));
  setFixedSize(Px(2760), Px(840));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(ui::colours::kBackground));
  setPalette(pal);
  setAutoFillBackground(true);
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setEchoMode(QLineEdit::Password);
  text1_->setAlignment(Qt::AlignCenter);
  // Character 42 is the asterisk, shown in place of each typed character.
  text1_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(13.5);
  f.setBold(true);
  text1_->setFont(f);
  text1_->setGeometry(Px(120), Px(150), Px(2520), Px(540));
  connect(text1_, &QLineEdit::returnPressed, this, [this] { Enter(); });
}

void FrmPwdProgram::ShowModal(QWidget* parent) {
  FrmPwdProgram w(parent);
  w.exec();
}

void FrmPwdProgram::Enter() {
  switch (programs::EnterProgramPassword(slot_, text1_->text())) {
    // The prompt stays open with an empty box for another try.
    case programs::PromptResult::Wrong: text1_->clear(); break;
    case programs::PromptResult::Accepted: accept(); break;
    case programs::PromptResult::Refused: break;
  }
}
