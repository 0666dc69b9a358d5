/*
 * Builds the modal confirmation from language texts at fixed twip positions and wires its controls
 * straight to shared lab state. A click on YES or NO passes through Answer, which sets
 * WarningAnswer and closes the window, while the check box and its caption write WarningDontAsk at
 * once, so that choice stands even when the window is closed by its close box. The caller reads
 * both values after ShowModal returns.
 */
#include "lab/shell_windows/frm_warning.h"

#include <QCheckBox>
#include <QPainter>

#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/click_label.h"
#include "ui/common/display.h"
#include "ui/controls/flat_paint.h"
#include "ui/language/language.h"

using lab::windows::ClickLabel;
using ui::controls::TwPxInt;

namespace {

// The flat button face under a YES / NO caption.
class ButtonFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on pixel centres; without it antialiasing
    // would smear the line over two pixels.
    ui::controls::DrawRoundedBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                 ui::ColorFromBgr(0x646464), ui::ColorFromBgr(0x836352));
  }
};

void Colour(QLabel* l, std::uint32_t bgr) {
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, ui::ColorFromBgr(bgr));
  l->setPalette(pal);
}

}  // namespace

FrmWarning::FrmWarning(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(TwPxInt(5430), TwPxInt(2790));
  setWindowTitle(GetLangText("StrSTORE"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(0x141414));
  setPalette(pal);
  setAutoFillBackground(true);

  const struct {
    int left, top;
  } lines[4] = {{120, 180}, {120, 930}, {420, 1980}, {120, 570}};
  const QString texts[4] = {GetLangText("StrMsgWarning_3"), GetLangText("StrMsgWarning_1"),
                            GetLangText("StrMsgWarning_2"), GetLangText("StrMsgWarning_5")};
  for (int i = 0; i < 4; ++i) {
    label1_[i] = new ClickLabel(texts[i], this);
    label1_[i]->setFont(ui::controls::CaptionFont(8.25, false));
    Colour(label1_[i], 0xC0C0C0);
    // Each line ends 120 twips before the right edge: the third starts at 420, clear of the check
    // box, and is 4890 wide.
    label1_[i]->setGeometry(TwPxInt(lines[i].left), TwPxInt(lines[i].top), TwPxInt(5430 - 120 - lines[i].left),
                            TwPxInt(330));
    label1_[i]->setWordWrap(true);
  }
  check1_ = new QCheckBox(this);
  check1_->setGeometry(TwPxInt(120), TwPxInt(1980), TwPxInt(255), TwPxInt(255));
  // A click on the caption acts like one on the box. setChecked does not emit clicked, so the two
  // handlers do not set each other off.
  connect(label1_[2], &ClickLabel::clicked, this, [this] {
    WarningDontAsk = std::int16_t(1 - WarningDontAsk);
    check1_->setChecked(WarningDontAsk == 1);
    ShowDontAsk();
  });
  connect(check1_, &QCheckBox::clicked, this, [this](bool checked) {
    WarningDontAsk = checked ? 1 : 0;
    ShowDontAsk();
  });

  // Chinese captions for every language but English.
  const QString captions[2] = {LanguageIndex == 0 ? QStringLiteral("YES") : QStringLiteral("好的"),
                               LanguageIndex == 0 ? QStringLiteral("NO") : QStringLiteral("取消")};
  const int frameLeft[2] = {4380, 120};
  for (int i = 0; i < 2; ++i) {
    auto* frame = new ButtonFrame(this);
    frame->setGeometry(TwPxInt(frameLeft[i]), TwPxInt(1410), TwPxInt(930), TwPxInt(375));
    labelBtn_[i] = new ClickLabel(captions[i], frame);
    labelBtn_[i]->setGeometry(frame->rect());
    labelBtn_[i]->setAlignment(Qt::AlignCenter);
    labelBtn_[i]->setFont(ui::controls::CaptionFont(8.25, true));
    Colour(labelBtn_[i], 0x000000);
    labelBtn_[i]->setCursor(ui::controls::PointerCursor(99));
    // Label 0 is YES and sends 6, label 1 is NO and sends 7.
    connect(labelBtn_[i], &ClickLabel::clicked, this, [this, i] { Answer(i == 0 ? 6 : 7); });
  }
  // The box starts clear each time the window opens.
  check1_->setChecked(false);
  ShowDontAsk();
}

void FrmWarning::ShowModal(QWidget* parent) {
  FrmWarning w(parent);
  w.exec();
}

QLabel* FrmWarning::Label1(int index) const { return label1_[index]; }
QLabel* FrmWarning::LabelBtn(int index) const { return labelBtn_[index]; }

// Both answers close with accept(), so the dialog's result code says nothing; WarningAnswer alone
// tells them apart.
void FrmWarning::Answer(std::int16_t answer) {
  WarningAnswer = answer;
  accept();
}

// The colour is in BGR order, so the chosen state shows orange.
void FrmWarning::ShowDontAsk() { Colour(label1_[2], WarningDontAsk == 1 ? 0x1CA0FA : 0xC0C0C0); }

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_warning.cpp"
#include "moc_click_label.cpp"
