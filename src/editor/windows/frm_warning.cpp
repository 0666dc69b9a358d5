/*
 * Builds two modal yes/no windows and turns the user's click into a bool for the caller. A shared
 * base draws the buttons and places text given in twips; the two derived windows add their own
 * wording and tick box. The answer travels through the global WarningAnswer: an Ask function
 * presets it to 7, exec() blocks, a button click overwrites it and closes the window, and the Ask
 * function then compares it with 6. WarningDontAsk is changed as soon as the user toggles it,
 * whichever button ends the window.
 */
#include "editor/windows/frm_warning.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include "editor/windows/editor_widgets.h"
#include "editor/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor {

namespace {
// Adding 0.5 before the cast truncates rounds halves up, so 20.5 pixels give 21 and 20.4 give 20.
// This holds for non-negative sizes only.
int PxHalfUp(double twips) { return int(twips / kTw + 0.5); }
constexpr std::int32_t kLit = 0x1CA0FA, kText = 0xC0C0C0;
}  // namespace

FrmWarningBase::FrmWarningBase(QWidget* parent, int widthTw, int heightTw, int buttonTop) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(PxHalfUp(widthTw), PxHalfUp(heightTw));
  setModal(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ColorFromBgr(0x141414));
  setPalette(p);
  setAutoFillBackground(true);
  // Twips from the left edge: button 0 (YES) stands on the right, button 1 (NO) on the left.
  static const int kButtonLeft[2] = {5220, 300};
  for (int i = 0; i < 2; ++i) {
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("FrameBtn(%1)").arg(i));
    frame->setGeometry(PxHalfUp(kButtonLeft[i]), PxHalfUp(buttonTop), PxHalfUp(795), PxHalfUp(315));
    shapes_[i] = new EdShape(frame);
    shapes_[i]->setGeometry(0, 0, frame->width(), frame->height());
    shapes_[i]->SetColours(0x836352, 0x646464);
    // Created after the shape in the same frame, so it lies on top and receives the clicks.
    captions_[i] = new EdLabel(frame);
    captions_[i]->setGeometry(0, 0, frame->width(), frame->height());
    captions_[i]->setAlignment(Qt::AlignCenter);
    QFont f = captions_[i]->font();
    f.setBold(true);
    f.setPointSizeF(9.75);
    captions_[i]->setFont(f);
    captions_[i]->SetForeColour(kText);
    // Read once per window; any index other than 0 gives the Chinese captions.
    const bool english = LanguageIndex == 0;
    captions_[i]->setText(i == 0 ? (english ? QStringLiteral("YES") : QStringLiteral("好的"))
                                 : (english ? QStringLiteral("NO") : QStringLiteral("取消")));
    captions_[i]->setCursor(Qt::PointingHandCursor);
    areas_[i] = captions_[i];
    connect(captions_[i], &EdLabel::Clicked, this, [this, i] { LabelBtnClick(i); });
  }
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

// The index must be 0 to 3, the size of labels_; it is not checked.
EdLabel* FrmWarningBase::AddLabel(int index, int left, int top, const QString& text) {
  auto* l = new EdLabel(this);
  l->setObjectName(QStringLiteral("Label1(%1)").arg(index));
  l->move(PxHalfUp(left), PxHalfUp(top));
  QFont f = l->font();
  f.setPointSizeF(9.75);
  l->setFont(f);
  l->SetForeColour(kText);
  l->setText(text);
  // A text wider than the box less both margins takes a smaller font rather than run off
  // the edge (the screen font is wider than the one the sizes were made for).
  const int room = width() - 2 * PxHalfUp(left);
  // Steps down from 9.75 by 0.25 and stops at 7 points, even if the text is still too wide.
  while (f.pointSizeF() > 7 && QFontMetrics(f).horizontalAdvance(text) > room) {
    f.setPointSizeF(f.pointSizeF() - 0.25);
    l->setFont(f);
  }
  l->adjustSize();
  labels_[index] = l;
  return l;
}

void FrmWarningBase::LabelBtnClick(int index) {
  // Set before close(), because the Ask function reads it once exec() returns.
  WarningAnswer = index == 0 ? 6 : 7;
  close();
}

FrmWarning::FrmWarning(QWidget* parent) : FrmWarningBase(parent, 6375, 2265, 1260) {
  setWindowTitle(GetLangText(QStringLiteral("StrOUTMODE")));
  AddLabel(0, 300, 270, GetLangText(QStringLiteral("StrMsgWarning_0")));
  AddLabel(1, 300, 720, GetLangText(QStringLiteral("StrMsgWarning_1")));
  check_ = new QCheckBox(this);
  check_->setObjectName(QStringLiteral("Check1"));
  check_->setGeometry(PxHalfUp(300), PxHalfUp(1830), PxHalfUp(225), PxHalfUp(225));
  check_->setCursor(Qt::PointingHandCursor);
  connect(check_, &QCheckBox::clicked, this, [this] { Check1Click(); });
  EdLabel* dontAsk = AddLabel(2, 600, 1830, GetLangText(QStringLiteral("StrMsgWarning_2")));
  dontAsk->setCursor(Qt::PointingHandCursor);
  connect(dontAsk, &EdLabel::Clicked, this, [this] { Label1Click(2); });
}

void FrmWarning::ShowDontAsk() {
  labels_[2]->SetForeColour(WarningDontAsk == 1 ? kLit : kText);
}

void FrmWarning::Label1Click(int index) {
  if (index != 2) return;
  // Flips 0 and 1, and relies on the flag holding one of these.
  WarningDontAsk = std::int16_t(1 - WarningDontAsk);
  // setChecked does not emit clicked, so Check1Click is not run from here.
  check_->setChecked(WarningDontAsk == 1);
  ShowDontAsk();
}

void FrmWarning::Check1Click() {
  WarningDontAsk = check_->isChecked() ? 1 : 0;
  ShowDontAsk();
}

FrmWarningExt::FrmWarningExt(QWidget* parent) : FrmWarningBase(parent, 6225, 1935, 1410) {
  setWindowTitle(GetLangText(QStringLiteral("StrSTORE")));
  AddLabel(0, 300, 180, GetLangText(QStringLiteral("StrMsgWarning_3")));
  // Index 3 is the middle line, between labels 0 and 1.
  AddLabel(3, 300, 570, GetLangText(QStringLiteral("StrMsgWarning_4")));
  AddLabel(1, 300, 930, GetLangText(QStringLiteral("StrMsgWarning_1")));
  // Below the lower edge: never seen, no handler.
  check_ = new QCheckBox(this);
  check_->setObjectName(QStringLiteral("Check1"));
  check_->setGeometry(PxHalfUp(330), PxHalfUp(3360), PxHalfUp(225), PxHalfUp(225));
  AddLabel(2, 630, 3360, GetLangText(QStringLiteral("StrMsgWarning_2")));
}

bool AskOutModeChange() {
  // Without this preset, a 6 left by an earlier question would make the close box count as YES.
  WarningAnswer = 7;
  FrmWarning w;
  w.exec();
  return WarningAnswer == 6;
}

bool AskExternalFirStore() {
  WarningAnswer = 7;
  FrmWarningExt w;
  w.exec();
  return WarningAnswer == 6;
}

}  // namespace editor

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_warning.cpp"
