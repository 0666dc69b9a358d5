/*
 * Builds the fixed-size copy-channel dialog and mirrors the state held in logic_ onto its buttons.
 * Apart from CANCEL, a click goes to logic_ first and Show() then rewrites every button, since one
 * choice may alter others. The constructor creates and connects the widgets, calls Load() and only
 * then fills in the texts, which come from logic_.
 */
#include "blocks/windows/frm_copy_ch.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"

namespace {

// Adding 0.5 before the cast rounds to the nearest pixel; this works for the non-negative measures
// used here.
int Px(double twips) { return int(twips / ui::kTwipsPerPixel + 0.5); }

QString Colour(std::uint32_t bgr) { return ui::ColorFromBgr(bgr).name(); }

// Positions are converted to pixels here, but the width goes to Initialize in twips. The parent
// owns the button.
UCButton* MakeButton(QWidget* parent, int left, int top, int width) {
  auto* b = new UCButton(parent);
  b->Initialize(QString(), 8, QString(), 0, 0x141414, 0, true, 285, float(width));
  b->move(Px(left), Px(top));
  return b;
}

void ShowButton(UCButton* b, const blocks::CopyButton& s) {
  b->setVisible(s.visible);
  b->eStatus(std::int16_t(s.status), s.caption);
}

}  // namespace

FrmCopyCh::FrmCopyCh(std::int16_t slot, QWidget* parent) : QDialog(parent), logic_(slot) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(Px(8235), Px(4980));
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("FrmCopyCh { background: %1; }").arg(Colour(0x141414)));

  // Panels, then their titles (copy channel, source, destination, parameters).
  const int panels[4][4] = {{180, 210, 1785, 4125}, {2100, 210, 1125, 4125}, {3360, 210, 1125, 4125},
                            {4650, 210, 3375, 4125}};
  // The panels are created before the titles and buttons because later siblings are stacked above
  // earlier ones.
  for (const auto& r : panels) {
    auto* f = new QFrame(this);
    f->setGeometry(Px(r[0]), Px(r[1]), Px(r[2]), Px(r[3]));
    f->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid %2;").arg(Colour(0x5A5858), Colour(0xC0C0C0)));
  }
  const int titleAt[4][2] = {{300, 330}, {2250, 330}, {3660, 330}, {5640, 330}};
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(9.75);
  font.setBold(true);
  for (int i = 0; i < 4; ++i) {
    auto* l = new QLabel(this);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Colour(0x808080)));
    l->move(Px(titleAt[i][0]), Px(titleAt[i][1]));
    titles_[std::size_t(i)] = l;
  }

  for (int i = 0; i < 2; ++i) {
    inOut_[std::size_t(i)] = MakeButton(this, 420, 3420 + 420 * i, 1335);
    connect(inOut_[std::size_t(i)], &UCButton::Click, this, [this, i] { logic_.ClickInOut(i), Show(); });
  }
  for (int i = 0; i < 8; ++i) {
    // Source and destination buttons count upwards from the bottom: index 0 is at 3840 and index 7
    // at 1110. The parameter buttons start at 1110 and run down.
    src_[std::size_t(i)] = MakeButton(this, 2430, 3840 - 390 * i, 465);
    dst_[std::size_t(i)] = MakeButton(this, 3690, 3840 - 390 * i, 465);
    en_[std::size_t(i)] = MakeButton(this, 4830, 1110 + 390 * i, 2985);
    connect(src_[std::size_t(i)], &UCButton::Click, this, [this, i] { logic_.ClickSrc(i), Show(); });
    connect(dst_[std::size_t(i)], &UCButton::Click, this, [this, i] { logic_.ClickDst(i), Show(); });
    connect(en_[std::size_t(i)], &UCButton::Click, this, [this, i] { logic_.ClickEn(i), Show(); });
  }
  cmd_[0] = MakeButton(this, 7080, 4500, 945);
  cmd_[1] = MakeButton(this, 6000, 4500, 945);
  connect(cmd_[0], &UCButton::Click, this, [this] { logic_.ClickCopy(), Show(); });
  // CANCEL closes the dialog directly without passing through logic_.
  connect(cmd_[1], &UCButton::Click, this, &QDialog::reject);
  // The COPY button shows status 1 while the copies run.
  logic_.CopyStatusChanged = [this] {
    ShowButton(cmd_[0], logic_.cmd[0]);
    // repaint() draws at once, whereas update() would wait until control is back in the event
    // loop.
    cmd_[0]->repaint();
  };

  logic_.Load();
  const QString titles[] = {logic_.labelCopyChannel, logic_.labelSource, logic_.labelDest, logic_.labelParameters};
  for (int i = 0; i < 4; ++i) {
    titles_[std::size_t(i)]->setText(titles[i]);
    QLabel* l = titles_[std::size_t(i)];
    // Applies the style sheet now, so that the font read below is the one really used.
    l->ensurePolished();
    // A title stays inside its panel, in a smaller size where the face runs wider.
    const int room = Px(panels[i][0] + panels[i][2]) - l->x() - 4;
    // The size drops in steps of 0.25 point until the title fits, and stops at about 6 points even
    // if the text is still wider.
    QFont f = l->font();
    while (QFontMetrics(f).horizontalAdvance(titles[i]) > room && f.pointSizeF() > 6) f.setPointSizeF(f.pointSizeF() - 0.25);
    l->setFont(f);
    // The label was created without text, so it needs a size that fits its title.
    l->resize(QFontMetrics(f).horizontalAdvance(titles[i]) + 4, QFontMetrics(f).height() + 2);
  }
  setWindowTitle(logic_.title);
  // This is the class's own Show(), which only refreshes buttons; the window appears with exec().
  Show();
}

FrmCopyCh::~FrmCopyCh() = default;

// CurrentDevice is read once, so the dialog stays on that slot even if the editor's selection
// changes. exec() blocks, so the local object outlives its use.
void FrmCopyCh::ShowModal(QWidget* parent) {
  FrmCopyCh w(CurrentDevice, parent);
  w.exec();
}

void FrmCopyCh::Show() {
  for (int i = 0; i < 2; ++i) {
    ShowButton(inOut_[std::size_t(i)], logic_.inOut[std::size_t(i)]);
    ShowButton(cmd_[std::size_t(i)], logic_.cmd[std::size_t(i)]);
  }
  for (int i = 0; i < 8; ++i) {
    ShowButton(src_[std::size_t(i)], logic_.src[std::size_t(i)]);
    ShowButton(dst_[std::size_t(i)], logic_.dst[std::size_t(i)]);
    ShowButton(en_[std::size_t(i)], logic_.en[std::size_t(i)]);
  }
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_copy_ch.cpp"
