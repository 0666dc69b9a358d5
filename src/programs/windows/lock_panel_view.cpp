/*
 * Builds the lock panel's widgets and keeps them in step with a PasswordPanel that lives outside
 * the view. Input goes from a widget into the model, and Refresh copies the page, the admin box
 * and the lock boxes back, so the model decides what is shown. Enter takes the passwords: a
 * refused one leaves the page as it is, an accepted one leads to a refresh and then to
 * OnPasswordTaken.
 */
#include "programs/windows/lock_panel_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "programs/windows/shape_button.h"
#include "programs/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/language/language.h"

namespace {

using programs_windows::Px;
using programs_windows::T;
using programs_windows::kTicked;
using programs_windows::kUnticked;
// Both in twips from the panel's top. The pages end at 420 + 1080 = 1500, so the first lock box,
// at 1620 + 90 = 1710, stays clear of them.
constexpr int kPagesTop = 420, kBoxesTop = 1620;

QLabel* LockCaption(QWidget* parent, const QString& text, int left, int top, int width) {
  auto* l = new QLabel(text, parent);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  f.setBold(true);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                       .arg(ui::ColorFromBgr(kUnticked).name()));
  l->setGeometry(Px(left), Px(top), Px(width), Px(270));
  return l;
}

// The limit of 6 is the length of a stored password; character 42 masks the input with asterisks.
// The parent owns the box.
QLineEdit* PasswordBox(QWidget* parent, int left, int top, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setMaxLength(6);
  e->setEchoMode(QLineEdit::Password);
  // Its own frame and field: the page's transparent background would otherwise hide the
  // box until it is clicked.
  e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; color: %1; background: %2;"
                                  " border: 1px solid %3; }"
                                  "QLineEdit:focus { border-color: %4; }")
                       .arg(ui::ColorFromBgr(0xE0E0E0).name(), ui::ColorFromBgr(0x141414).name(),
                            ui::ColorFromBgr(0x808080).name(), ui::ColorFromBgr(kTicked).name()));
  e->setGeometry(Px(left), Px(top), Px(1500), Px(330));
  return e;
}

}  // namespace

// The model is kept by reference, not copied, so it has to stay valid for as long as the panel is
// refreshed or takes input.
LockPanelView::LockPanelView(QWidget* parent, programs::PasswordPanel& model, Behaviour b)
    : QFrame(parent), model_(model), behaviour_(b) {
  setObjectName(QStringLiteral("Frame1"));
  resize(Px(kWidthTwips), Px(kHeightTwips));
  setStyleSheet(QStringLiteral("QFrame#Frame1 { background: %1; border: 1px solid %2; }")
                    .arg(ui::ColorFromBgr(0x5A5858).name(), ui::ColorFromBgr(0x808080).name()));
  QLabel* title = LockCaption(this, T("StrProgramLocksLc"), 120, 90, 3600);
  title->setObjectName(QStringLiteral("Label1"));

  pages_ = new QStackedWidget(this);
  pages_->setGeometry(Px(120), Px(kPagesTop), Px(3660), Px(1080));
  pages_->setStyleSheet(QStringLiteral("background: transparent;"));
  std::array<QWidget*, 4> page{};
  // The order of adding is the page number: Refresh passes model_.Page() straight to
  // setCurrentIndex, so the pages must not be reordered here alone.
  for (auto& p : page) {
    p = new QWidget(pages_);
    pages_->addWidget(p);
  }
  // Page 0: the program's own password opens its locks.
  LockCaption(page[0], T("StrINSERTTHE") + QLatin1Char(' ') + T("StrPROGRAMPASSWORD"), 0, 0, 3600);
  LockCaption(page[0], T("StrTOEDITLOCKSETTINGS"), 0, 300, 3600);
  text3_ = PasswordBox(page[0], 0, 660, "Text3");
  // Page 1: a known password may be changed.
  change_ = new ShapeButton(page[1], 0, 300, 2400, 420);
  change_->setText(T("StrCHANGEPASSWORD"));
  // Text4 is emptied before the refresh, so a new password typed earlier does not turn up again
  // when its page is shown.
  connect(change_, &ShapeButton::Clicked, this, [this] {
    model_.StartChange();
    text4_->clear();
    Refresh();
  });
  // Page 2: the new password.
  LockCaption(page[2], T("StrINSERTNEW"), 0, 0, 3600);
  LockCaption(page[2], T("StrPROGRAMPASSWORD"), 0, 300, 3600);
  text4_ = PasswordBox(page[2], 0, 660, "Text4");
  // Page 3: a first password, or the admin password.
  LockCaption(page[3], T("StrPROGRAMPASSWORD"), 0, 0, 3600);
  admin_ = new QCheckBox(T("StrUSEADMINPASSWORD"), page[3]);
  admin_->setObjectName(QStringLiteral("CheckPwdAdmin"));
  admin_->setGeometry(Px(0), Px(300), Px(3600), Px(300));
  label4_ = LockCaption(page[3], T("StrPASSWORD"), 0, 700, 1200);
  text2_ = PasswordBox(page[3], 1260, 660, "Text2");
  // Unticking brings Text2 back into view, so it is emptied first; ticking merely hides it and
  // leaves its text. The refill has to come before Refresh, which displays what the model's boxes
  // then hold.
  connect(admin_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    model_.SetUseAdminPassword(on);
    if (!on) text2_->clear();
    if (behaviour_.RefillAfterNewPassword) model_.FillBoxes();
    Refresh();
  });

  // All 16 boxes are created, hidden, because Refresh goes through the whole array; an item that
  // kLockItemOrder does not name stays hidden but still follows the model.
  for (int item = 0; item < 16; ++item) {
    auto* c = new QCheckBox(programs::LockItemCaption(item), this);
    c->setObjectName(QStringLiteral("Check1_%1").arg(item));
    c->hide();
    connect(c, &QCheckBox::toggled, this, [this, item, c](bool on) {
      if (filling_) return;
      model_.SetBox(item, on);
      Colour(c);
    });
    checks_[std::size_t(item)] = c;
  }
  // Position comes from the row, identity from the item number: the third entry (row 2) sits at
  // 1620 + 90 + 600 = 2310 twips, whatever its item.
  for (std::size_t row = 0; row < programs::kLockItemOrder.size(); ++row) {
    QCheckBox* c = checks_[std::size_t(programs::kLockItemOrder[row])];
    c->setGeometry(Px(180), Px(kBoxesTop + 90 + int(row) * 300), Px(3600), Px(300));
    c->show();
  }
  connect(text2_, &QLineEdit::returnPressed, this, [this] { Enter(2); });
  connect(text3_, &QLineEdit::returnPressed, this, [this] { Enter(3); });
  connect(text4_, &QLineEdit::returnPressed, this, [this] { Enter(4); });
  // Has to come last, as it uses the admin box, Text2, its label and all the lock boxes.
  Refresh();
}

void LockPanelView::Colour(QCheckBox* b) const {
  b->setStyleSheet(QStringLiteral("QCheckBox { color: %1; background: transparent; }")
                       .arg(ui::ColorFromBgr(b->isChecked() ? kTicked : kUnticked).name()));
}

// setChecked emits toggled when the state changes. With filling_ set, the handlers return at once
// and do not write back into the model; they skip the colouring too, which is why it is done here
// for every box.
void LockPanelView::Refresh() {
  filling_ = true;
  pages_->setCurrentIndex(model_.Page());
  admin_->setChecked(model_.UseAdminPassword());
  Colour(admin_);
  const bool showBox = !model_.UseAdminPassword();
  text2_->setVisible(showBox);
  label4_->setVisible(showBox);
  for (int item = 0; item < 16; ++item) {
    QCheckBox* c = checks_[std::size_t(item)];
    c->setChecked(model_.Box(item));
    c->setEnabled(model_.BoxesEnabled());
    Colour(c);
  }
  filling_ = false;
}

QString LockPanelView::Text2() const { return text2_->text(); }
QString LockPanelView::Text4() const { return text4_->text(); }

// Box 3 holds the current password, 2 and 4 a new one. The model returns a refusal to display, or
// an empty result when it took the text.
void LockPanelView::Enter(int box) {
  QLineEdit* e = Box(box);
  const auto refused = box == 3 ? model_.EnterCurrent(e->text()) : model_.EnterNew(e->text());
  if (refused) {
    programs::ShowRefusal(*refused);
    if (behaviour_.EmptyRefusedBox) e->clear();
    return;
  }
  if (box == 3) text4_->clear();
  // Filled before Refresh so that the new states show at once; a password taken from Text3 or
  // Text4 does not refill the boxes.
  if (box == 2 && behaviour_.RefillAfterNewPassword) model_.FillBoxes();
  Refresh();
  // The callback is optional and runs last, when the widgets already show the new state.
  if (OnPasswordTaken) OnPasswordTaken();
}
