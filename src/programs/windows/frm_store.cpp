/*
 * One dialog serves both storing a program and recalling one; StoreDialogMode, read at opening,
 * decides which. The constructor builds the controls for both modes, and ShowForMode then fills or
 * hides them and gives the right edge from which the buttons and the window are placed. List
 * clicks and the shared preset menu both change the position through Select, which keeps the
 * number box and the lock display in step. OK passes the choices to programs::StoreOk or
 * programs::RecallOk, and the outcome decides whether the window closes.
 */
#include "programs/windows/frm_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QProgressBar>

#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "programs/program_store.h"
#include "programs/windows/lock_panel_view.h"
#include "programs/windows/shape_button.h"
#include "programs/windows/window_parts.h"
#include "tables/name_tables.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/common/numbers.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

namespace {

using programs_windows::Px;
using programs_windows::T;
using programs_windows::kTicked;
using programs_windows::kUnticked;
// Three columns of 11 rows give 33 cells for the 32 programs. The list is 6750 wide and 3030 high,
// so it needs no scroll bars.
constexpr int kLeft = 180, kListTop = 420, kColumn = 2250, kRow = 270, kRows = 11;
constexpr int kListWidth = 3 * kColumn, kListHeight = kRows * kRow + 60;

QLabel* Text(QWidget* parent, const QString& text, int left, int top, int width, std::uint32_t colour = kUnticked) {
  auto* l = new QLabel(text, parent);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  f.setBold(true);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ui::ColorFromBgr(colour).name()));
  l->setGeometry(Px(left), Px(top), Px(width), Px(300));
  return l;
}

// A label that answers a click (the position selector).
class ClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // A plain callback, as the class has no Q_OBJECT for a signal of its own. While it is empty,
  // clicks do nothing.
  std::function<void()> Clicked;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && Clicked) Clicked();
  }
};

// The colour is worked out once from the present state, so this must be called again after each
// change of the tick.
void ColourCheck(QCheckBox* b) {
  b->setStyleSheet(QStringLiteral("QCheckBox { color: %1; background: transparent; }")
                       .arg(ui::ColorFromBgr(b->isChecked() ? kTicked : kUnticked).name()));
}

}  // namespace

// The program list: each memory's number and name, in columns.
void FrmStore::BuildProgramList(const FirRecord& fir) {
  Text(this, T("StrMemoryProgram"), kLeft, 120, kListWidth);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setGeometry(Px(kLeft), Px(kListTop), Px(kListWidth), Px(kListHeight));
  // With wrapping, the items run down a column before the next one starts, so program 12 heads the
  // second column.
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(true);
  list_->setGridSize(QSize(Px(kColumn), Px(kRow)));
  list_->setUniformItemSizes(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %2; border: 1px solid %3; }"
                                      "QListWidget::item:selected { background: %4; color: black; }")
                           .arg(ui::ColorFromBgr(0x3C3C3C).name(), ui::ColorFromBgr(0xE0E0E0).name(),
                                ui::ColorFromBgr(0x808080).name(), ui::ColorFromBgr(kTicked).name()));
  // The number, colon and space take four characters, as in "05: ". The places that copy a name
  // back use mid(4), so this prefix must keep its length.
  for (std::int16_t n = 0; n < 32; ++n)
    list_->addItem(FormatTwoDigits(std::int16_t(n + 1)) + QStringLiteral(": ") + fir.ProgramNames[std::size_t(n)]);
  list_->setToolTip(store_ ? T("StrDoubleclicktocopyname") : QString());
  connect(list_, &QListWidget::itemClicked, this, [this] { ListClick(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ListDoubleClick(); });
}

// Under the list: the position, the name box, the lock, the reading note and its progress.
void FrmStore::BuildNameAndLock(int top) {
  selectLabel_ = Text(this, T("StrSelectPosition"), kLeft, top, 1800);
  comboFix_ = new ClickLabel(this);
  comboFix_->setObjectName(QStringLiteral("LabelComboFix"));
  comboFix_->setAlignment(Qt::AlignCenter);
  comboFix_->setGeometry(Px(2040), Px(top - 30), Px(600), Px(330));
  combo_ = new ClickLabel(QStringLiteral("\u25BC"), this);
  combo_->setObjectName(QStringLiteral("LabelCombo"));
  combo_->setAlignment(Qt::AlignCenter);
  combo_->setGeometry(Px(2640), Px(top - 30), Px(330), Px(330));
  for (QLabel* l : {comboFix_, combo_})
    l->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3;")
                         .arg(ui::ColorFromBgr(0x3C3C3C).name(), ui::ColorFromBgr(0xE0E0E0).name(),
                              ui::ColorFromBgr(0x808080).name()));
  // The number and the arrow open the same menu. The cast is needed because Clicked belongs to
  // ClickLabel, not to QLabel.
  static_cast<ClickLabel*>(comboFix_)->Clicked = [this] { LabelCombo_Click(); };
  static_cast<ClickLabel*>(combo_)->Clicked = [this] { LabelCombo_Click(); };
  nameLabel_ = Text(this, T("StrEditName"), kLeft, top + 450, 1800);
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setMaxLength(16);
  text1_->setGeometry(Px(2040), Px(top + 420), Px(3000), Px(330));
  // A character outside 0..127, typed or pasted, empties the box.
  connect(text1_, &QLineEdit::textEdited, this, [this](const QString& t) {
    // textEdited fires for the user's edits and not for setText or clear(), so the clear() below
    // does not come back here, and names copied from the list are not tested.
    for (QChar c : t)
      if (c.unicode() > 127) {
        text1_->clear();
        return;
      }
  });
  checkLock_ = new QCheckBox(T("StrNOTOVERWRITABLEPROGRAM"), this);
  checkLock_->setObjectName(QStringLiteral("CheckLockProgram"));
  checkLock_->setGeometry(Px(kLeft), Px(top + 900), Px(4800), Px(300));
  // While guard_ is set the tick is being changed by ShowLockState, which colours the box itself.
  connect(checkLock_, &QCheckBox::toggled, this, [this] {
    if (!guard_) ColourCheck(checkLock_);
  });
  // This label shares its place with the check box: an administrator gets the box to change,
  // others just the notice.
  labelLock_ = Text(this, T("StrLockedProgram"), kLeft, top + 900, 4800, 0x4040FF);
  reading_ = Text(this, QStringLiteral("Please wait: reading program........."), kLeft, top + 1350, kListWidth);
  reading_->hide();
  progress_ = new QProgressBar(this);
  progress_->setGeometry(Px(kLeft), Px(top + 1650), Px(kListWidth), Px(240));
  progress_->setTextVisible(false);
  progress_->setValue(0);
  progress_->hide();
}

// The OK and Cancel buttons, on one row at `buttonsTop`.
void FrmStore::BuildButtons(int buttonsTop, bool connected) {
  // Both buttons start at the left edge; the constructor moves them once the right edge is known.
  ok_ = new ShapeButton(this, 0, buttonsTop, 1260, 450);
  ok_->setText(T(store_ ? "StrSTORE" : "StrRECALL"));
  // Without a connected device OK is disabled, while Cancel keeps working.
  ok_->setEnabled(connected);
  cancel_ = new ShapeButton(this, 0, buttonsTop, 1260, 450);
  cancel_->setText(T("StrCANCEL"));
  connect(ok_, &ShapeButton::Clicked, this, [this] { LabelButton_Click(0); });
  connect(cancel_, &ShapeButton::Clicked, this, [this] { LabelButton_Click(1); });
}

// What the mode shows: storing names the selected program and, for the administrator, shows
// the lock panel beside the list; recalling hides the name and lock controls. Gives the right
// edge of what the window shows.
int FrmStore::ShowForMode(int selected) {
  int right = kLeft + kListWidth;  // the right edge of what the window shows
  if (store_) {
    text1_->setText(list_->item(selected)->text().mid(4));
    comboFix_->setText(QString::number(selected + 1));
    checkLock_->setVisible(admin_);
    if (admin_) {
      // The model is opened for the slot before the panel is built on it.
      model_.Open(slot_);
      LockPanelView::Behaviour b;
      b.EmptyRefusedBox = true;
      panel_ = new LockPanelView(this, model_, b);
      panel_->move(Px(kLeft + kListWidth + 60), Px(kListTop));
      panel_->OnPasswordTaken = [this] { text1_->setFocus(); };
      // The panel starts 60 beyond the list, so the right edge becomes 6990 plus the panel's
      // width.
      right = kLeft + kListWidth + 60 + LockPanelView::kWidthTwips;
    }
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{selectLabel_, comboFix_, combo_, nameLabel_, text1_, labelLock_,
                                                       checkLock_})
      w->hide();
  }
  return right;
}

FrmStore::FrmStore(QWidget* parent) : QDialog(parent) {
  // Slot, mode and administrator state are copied here and used until the window closes, so the
  // layout and the later handlers agree.
  slot_ = CurrentDevice;
  store_ = StoreDialogMode != 0;
  const std::size_t s = std::size_t(slot_);
  const FirRecord& fir = FirTable[s];
  admin_ = fir.AdminMode == 1;
  const bool connected = DeviceTable[s].Connected == -1;
  setWindowTitle(T(store_ ? "StrStoreProgram" : "StrRecallProgram"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(ui::colours::kBackground));
  setPalette(pal);
  setAutoFillBackground(true);

  BuildProgramList(fir);

  const int top = kListTop + kListHeight + 180;
  BuildNameAndLock(top);

  // Recalling puts the buttons right under the list, at 3630. Storing puts them under the lock
  // panel for an administrator, otherwise under the name and progress controls, at 5730.
  const int buttonsTop = !store_ ? top : admin_ ? kListTop + LockPanelView::kHeightTwips + 180 : top + 2100;
  BuildButtons(buttonsTop, connected);

  const int cp = image::CurrentProgramNumber(HeaderTable[s]);
  // A current program number above 31 has no entry in the list, so the first one is selected.
  const int selected = cp <= 31 ? cp : 0;
  guard_ = true;
  list_->setCurrentRow(selected);
  guard_ = false;

  const int right = ShowForMode(selected);
  ShowLockState(selected);
  // The buttons are aligned to the right with 360 between them. Without the panel the edge is
  // 6930, so OK stands at 5670 and Cancel at 4050.
  ok_->move(Px(right - 1260), Px(buttonsTop));
  cancel_->move(Px(right - 1260 - 360 - 1260), Px(buttonsTop));
  setFixedSize(Px(right + 240), Px(buttonsTop + 450 + 600));
  // The preset menu is shared, so its choices are sent to this window while it is open.
  PresetMenuReceiver = [this](int item) { PresetMenuItemSelected(item); };
}

// The receiver holds a pointer to this window and must be cleared, or a later menu choice would
// call a destroyed object.
FrmStore::~FrmStore() { PresetMenuReceiver = nullptr; }

void FrmStore::ShowModal(QWidget* parent) {
  FrmStore w(parent);
  w.exec();
}

int FrmStore::SelectedIndex() const { return list_->currentRow(); }

void FrmStore::ShowLockState(int index) {
  // The list gives -1 when no row is current; such an index is ignored and the display stays as it
  // was.
  if (index < 0 || index > 31) return;
  const std::int16_t flag = FirTable[std::size_t(slot_)].ProgramFlags[std::size_t(index)];
  if (admin_) {
    // guard_ keeps the toggled handler out, and ColourCheck is called directly instead. That also
    // covers the case where the tick does not change and no signal comes.
    guard_ = true;
    checkLock_->setChecked(flag == 1);
    guard_ = false;
    ColourCheck(checkLock_);
    labelLock_->hide();
  } else {
    labelLock_->setVisible(store_ && flag == 1);
  }
}

// The name box is left alone, so a typed name survives a change of position.
void FrmStore::Select(int index) {
  guard_ = true;
  list_->setCurrentRow(index);
  guard_ = false;
  comboFix_->setText(QString::number(index + 1));
  ShowLockState(index);
}

void FrmStore::ListClick() {
  if (guard_) return;
  Select(SelectedIndex());
}

void FrmStore::ListDoubleClick() {
  if (guard_) return;
  // Just the name after the four-character prefix is copied, and just when storing. It can then be
  // stored at another position, since Select does not touch it.
  if (store_ && list_->currentItem()) text1_->setText(list_->currentItem()->text().mid(4));
  Select(SelectedIndex());
}

void FrmStore::PresetMenuItemSelected(int index) {
  // Choosing the position that is already selected changes nothing.
  if (index < 0 || index > 31 || index == SelectedIndex()) return;
  Select(index);
}

void FrmStore::LabelCombo_Click() {
  if (!store_) return;
  const int selected = SelectedIndex();
  const SharedMenu menus[3] = {SharedMenu::Preset1, SharedMenu::Preset2, SharedMenu::Preset3};
  // The menus are shared, so visibility and ticks are set afresh before each opening. Item i of
  // menu m stands for index 10 * m + i: index 23 is item 3 of the third menu.
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < tables::kPresetMenuItems[std::size_t(m)]; ++i) {
      hook::Need(SharedMenus.SetVisible)(menus[m], i, true);
      hook::Need(SharedMenus.SetChecked)(menus[m], i, 10 * m + i == selected);
    }
  // The menu opens at the lower left corner of the number box, in screen coordinates.
  hook::Need(SharedMenus.Popup)(SharedMenu::Preset1, comboFix_->mapToGlobal(QPoint(0, comboFix_->height())));
}

void FrmStore::LabelButton_Click(int index) {
  if (index == 1) {
    reject();
    return;
  }
  if (index != 0) return;
  // Stay is the starting value, so the window closes just when the store or recall asks for it.
  programs::OkOutcome outcome = programs::OkOutcome::Stay;
  ok_->setCursor(Qt::BusyCursor);
  if (store_) {
    if (!admin_) checkLock_->hide();
    programs::StoreRequest r;
    r.Index = std::int16_t(SelectedIndex());
    r.Name = text1_->text();
    r.NotOverwritable = checkLock_->isChecked();
    // The panel exists only for an administrator who is storing. Otherwise the request carries a
    // null Panel, and Text2 and Text4 keep their defaults.
    r.Panel = panel_ ? &model_ : nullptr;
    if (panel_) {
      r.Text2 = panel_->Text2();
      r.Text4 = panel_->Text4();
    }
    programs::DeviceJob job;
    job.Start = [this](int max) {
      progress_->setRange(0, max);
      progress_->setValue(0);
      progress_->show();
    };
    job.Step = [this] { progress_->setValue(progress_->value() + 1); };
    outcome = programs::StoreOk(slot_, r, job);
  } else {
    // The callback disables the whole window so that it takes no input during the read. repaint()
    // draws at once, without waiting for the event loop.
    outcome = programs::RecallOk(slot_, std::int16_t(SelectedIndex()), [this] {
      reading_->show();
      reading_->repaint();
      setEnabled(false);
    });
    // This stands outside the callback, so the window is usable again whatever RecallOk returned.
    setEnabled(true);
  }
  ok_->unsetCursor();
  // An empty-name outcome keeps the window open with a cleared box, ready for a new name.
  if (outcome == programs::OkOutcome::StayEmptyName) text1_->clear();
  if (outcome == programs::OkOutcome::Close) accept();
}
