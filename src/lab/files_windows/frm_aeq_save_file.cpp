/*
 * Builds a small fixed-size window that asks for a name and acts on it. The mode given to the
 * constructor picks the caption, the first text and the button's words, and goes to
 * RunSaveNameAction on a click. The result of that call decides whether the window closes or stays
 * open.
 */
#include "lab/files_windows/frm_aeq_save_file.h"

#include <QLabel>

#include "lab/files/save_name.h"
#include "lab/files_windows/twips_widget.h"
#include "lab/shell/state.h"
#include "ui/controls/uc_button.h"
#include "ui/language/language.h"

using lab::files::windows::OutlineBox;
using lab::files::windows::TwipsPx;

namespace {
QRect Tw(int l, int t, int w, int h) { return {TwipsPx(l), TwipsPx(t), TwipsPx(w), TwipsPx(h)}; }
}  // namespace

FrmAEQSaveFile::FrmAEQSaveFile(std::int16_t mode, QWidget* parent) : QDialog(parent), mode_(mode) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(TwipsPx(4305), TwipsPx(1515));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
  setPalette(p);
  setWindowTitle(lab::files::SaveNameCaption(mode));

  label_ = new QLabel(GetLangText("StrNamelc"), this);
  label_->setGeometry(Tw(240, 150, 1425, 255));
  QFont bold(QStringLiteral("MS Sans Serif"));
  bold.setPointSizeF(9.75);
  bold.setBold(true);
  label_->setFont(bold);
  label_->setStyleSheet(QStringLiteral("color: #808080; background: transparent;"));

  // Created before the line edit on purpose: later siblings lie on top, so the filled box does not
  // cover the text.
  auto* frame = new OutlineBox(this);
  frame->fill = QColor(0, 0, 0);
  frame->border = QColor(0x82, 0x81, 0x84);
  frame->setGeometry(Tw(210, 420, 3855, 375));
  text_ = new QLineEdit(this);
  text_->setGeometry(Tw(270, 450, 3765, 315));
  // Set before the first text goes in, so that text is cut to 16 characters too.
  text_->setMaxLength(16);
  text_->setFrame(false);
  QFont big = bold;
  big.setPointSizeF(12);
  text_->setFont(big);
  text_->setStyleSheet(QStringLiteral("color: #C0C0C0; background: black; border: none;"));
  text_->setText(lab::files::SaveNameInitial(mode, QDateTime::currentDateTime()));

  button_ = new UCButton(this);
  button_->setGeometry(Tw(2880, 1020, 1125, 315));
  button_->Initialize(lab::files::SaveNameButton(mode), 10, QString(), 0, 0x303030, 0, true, 315, 1125);
  connect(button_, &UCButton::Click, this, &FrmAEQSaveFile::Save);
}

void FrmAEQSaveFile::Save() {
  QString name = text_->text();
  const bool done = lab::files::RunSaveNameAction(mode_, name);
  // The box shows the trimmed name.
  text_->setText(name.trimmed());
  // accept() ends the exec() in ShowModal. On false the window stays open with the name still in
  // it.
  if (done) accept();
}

void FrmAEQSaveFile::ShowModal(QWidget* parent) {
  // The window can live on the stack because exec() returns after it has closed. The mode is
  // copied here, so a later change of DialogMode does not affect it.
  FrmAEQSaveFile w(DialogMode, parent);
  w.exec();
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_aeq_save_file.cpp"
