/*
 * Builds the group dialog's grid from the devices in use and turns the ticked inputs into a new or
 * changed group. GroupDialogMode, and EditedGroup for an edit, must be set before construction, as
 * the constructor picks title, name and ticks from them. A click goes through ClickCell into
 * cells_, and DrawCell shows the result; nothing reaches the group functions until Confirm passes
 * name and cells to AddNewGroup and SyncGroup. After that the group's window is refreshed or
 * opened.
 */
#include "setup/windows/frm_add_group.h"

#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "devices/device_slots.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "setup/state.h"
#include "setup/windows/window_parts.h"
#include "setup/windows/frm_group_edit.h"

using namespace setup_windows;

namespace {

// A check cell that forwards its clicks.
class CheckCell : public QLabel {
 public:
  CheckCell(QWidget* parent, std::function<void()> f) : QLabel(parent), f_(std::move(f)) {
    setAlignment(Qt::AlignCenter);
  }
  // DrawCell disables the cells in state CellTaken, so a press on them does not reach the
  // callback.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && isEnabled()) f_();
  }

 private:
  std::function<void()> f_;
};

// In the unit that Px takes. The scroll bar moves the grid by this much per step, so one step is
// one row.
constexpr int kRowHeight = 300;

}  // namespace

FrmAddGroup::FrmAddGroup(QWidget* parent) : QDialog(parent), opener_(gui::AskingWindow(parent)) {
  // Copied once, so a later change of the global does not turn an open dialog from one mode to the
  // other. EditedGroup is not copied and must stay put while the dialog is open.
  mode_ = GroupDialogMode;
  setStyleSheet(QStringLiteral("#FrmAddGroup{background:rgb(24,24,24)} QLabel{color:rgb(220,220,220);font-size:8pt}"));
  setObjectName(QStringLiteral("FrmAddGroup"));
  setAttribute(Qt::WA_StyledBackground);
  Caption(this, T("StrGROUPNAME"), 120, 240, 1500, 285, true);
  name_ = new QLineEdit(QStringLiteral("Default"), this);
  name_->setGeometry(Px(1700), Px(210), Px(2600), Px(300));
  Caption(this, T("StrDEVICE"), 120, 720, 1800, 285, true);
  Caption(this, T("StrCHANNELS"), 3300, 720, 1500, 285, true);
  for (int i = 0; i < 4; ++i) Caption(this, QString(QChar('A' + i)), 3300 + 360 * i, 960, 300, 240, true);
  fix_ = new QFrame(this);
  fix_->setGeometry(Px(120), Px(1260), Px(4800), 0);
  mobile_ = new QFrame(fix_);
  mobile_->setGeometry(0, 0, Px(4800), Px(9600));
  for (int slot = 1; slot <= 32; ++slot) {
    const DeviceRecord& d = DeviceTable[std::size_t(slot)];
    if (d.InUse != -1) continue;
    // Counted from the rows made so far, not from the slot, so unused slots leave no gap.
    const int top = rows_ * kRowHeight;
    auto* row = new QFrame(mobile_);
    row->setGeometry(0, Px(top), Px(4800), Px(kRowHeight));
    row->setStyleSheet(QStringLiteral("QFrame{border-bottom:1px solid rgb(60,60,60)}"));
    Caption(row, d.LinkText, 60, 30, 1500);
    Caption(row, d.DeviceName, 1600, 30, 1600);
    const int inputs = InputCountOf(std::int16_t(slot));
    for (int i = 0; i < 4; ++i) {
      // Four cell indexes per slot: slot 3, input C (2) gives 14. Slots start at 1, so the cells
      // run from 4 to 131.
      const int k = slot * 4 + i;
      auto* c = new CheckCell(row, [this, k] { ClickCell(k); });
      c->setGeometry(Px(3180 + 360 * i), Px(15), Px(300), Px(270));
      // Inputs the device does not have keep a hidden cell, so the array has no holes within a
      // row.
      c->setVisible(i < inputs);
      checks_[std::size_t(k)] = c;
    }
    ++rows_;
    // The visible frame grows with the first 15 rows, to 4500 units at most; later rows are
    // reached by scrolling.
    if (rows_ <= 15) fix_->setFixedHeight(Px(top + kRowHeight));
  }
  cells_ = setup::InitialCells(mode_, EditedGroup);
  for (int k = 4; k < 132; ++k)
    if (checks_[std::size_t(k)]) DrawCell(k);
  scroll_ = new QScrollBar(Qt::Vertical, this);
  scroll_->setGeometry(fix_->x() + fix_->width(), Px(720), Px(255), fix_->height() + Px(510));
  const bool scrolls = rows_ >= 16;
  // With 20 rows the range is 0 to 5, and step 5 brings the last row to the bottom of the frame.
  scroll_->setRange(0, scrolls ? rows_ - 15 : 0);
  scroll_->setVisible(scrolls);
  scroll_->setEnabled(scrolls);
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { mobile_->move(0, -Px(kRowHeight) * v); });
  const int width = fix_->width() + (scrolls ? scroll_->width() : 0) + Px(240);
  auto* ok = new SwitchLabel(mode_ == 1 ? QStringLiteral("OK") : T("StrADD"), this, [this] { Confirm(); });
  auto* cancel = new SwitchLabel(T("StrCANCEL"), this, [this] { reject(); });
  cancel->SetPlain();
  const int buttonsTop = fix_->y() + fix_->height() + Px(240);
  ok->setGeometry(width - Px(120) - Px(1125), buttonsTop, Px(1125), Px(285));
  cancel->setGeometry(fix_->x(), buttonsTop, Px(1125), Px(285));
  setFixedSize(width, buttonsTop + Px(285) + Px(120));
  if (mode_ == 1 && EditedGroup >= 0 && EditedGroup < kGroupCount) {
    const QString n = GroupTable[std::size_t(EditedGroup)].Name;
    name_->setText(n);
    // Trailing spaces are cut for the title alone; the name box keeps the name as stored.
    QString t = n;
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    setWindowTitle(t + QStringLiteral(": ") + T("StrSettingsLC"));
  } else {
    setWindowTitle(T("StrAddGroup"));
  }
}

void FrmAddGroup::DrawCell(int k) {
  QLabel* c = checks_[std::size_t(k)];
  if (!c) return;
  const int state = cells_[std::size_t(k)];
  const int slot = k / 4, input = k % 4;
  // DialogSelection has another layout than the cells: slot + 65 * input, so slot 3, input C is
  // entry 133 here but cell 14. The blue border marks the selection held in the group's record,
  // whatever the tick shows now.
  const bool member = mode_ == 1 && EditedGroup >= 0 && EditedGroup < kGroupCount &&
                      GroupTable[std::size_t(EditedGroup)].DialogSelection[std::size_t(slot + 65 * input)] == -1;
  c->setEnabled(state != setup::CellTaken);
  static const char* fills[3] = {"rgb(60,60,60)", "rgb(250,160,28)", "rgb(110,30,30)"};
  c->setText(state == setup::CellTicked ? QStringLiteral("\u2713") : state == setup::CellTaken ? QStringLiteral("x") : QString());
  // The state indexes fills directly, so a cell must hold 0, 1 or 2.
  c->setStyleSheet(QStringLiteral("QLabel{background:%1;border:%2;color:black;font-weight:bold}")
                       .arg(QLatin1String(fills[state]),
                            member ? QStringLiteral("2px solid rgb(80,200,255)") : QStringLiteral("1px solid rgb(82,99,131)")));
}

void FrmAddGroup::ClickCell(int k) {
  if (k < 0 || k >= 256 || cells_[std::size_t(k)] == setup::CellTaken) return;
  // Swaps 0 and 1. A taken cell must be turned away above, as this sum would give it a meaningless
  // state.
  cells_[std::size_t(k)] = std::int16_t(1 - cells_[std::size_t(k)]);
  DrawCell(k);
}

void FrmAddGroup::Confirm() {
  if (mode_ == 1) {
    // A group cannot be edited down to no inputs: the dialog stays open with its ticks as they
    // are.
    if (!setup::AnyTicked(cells_)) {
      gui::MsgBox(T("StrCantclosesettingsGroupselectchannel"), T("StrGroupSettings"), gui::Icon::Exclamation);
      return;
    }
    AddNewGroup(EditedGroup, name_->text(), cells_);
    SyncGroup(EditedGroup);
    SilentClose = -1;
    closingSilently_ = true;
    accept();
    SilentClose = 0;
    // Rebuilds the rows of the group's open window for the new membership; without an open window
    // it does nothing.
    FrmGroupEdit::InitFor(EditedGroup);
  } else if (mode_ == 0) {
    // A negative number means that no group is free. The check comes before any table is written,
    // so a refusal changes nothing.
    const int g = setup::FirstFreeGroup();
    if (!setup::AnyTicked(cells_) || g < 0) {
      gui::MsgBox(T("StrCantcreateanewGroupselectchannel"), T("StrAddGroup"), gui::Icon::Exclamation);
      return;
    }
    OpeningGroup = std::int16_t(g);
    AddNewGroup(g, name_->text(), cells_);
    SyncGroup(g);
    SilentClose = -1;
    closingSilently_ = true;
    accept();
    SilentClose = 0;
    FrmGroupEdit::ShowFor(g, opener_);
  }
}

// The CANCEL switch, the Escape key and the window's close button all end here. Only an edit asks
// first, and any answer but Yes returns before the base call, which keeps the dialog open.
void FrmAddGroup::reject() {
  if (mode_ == 1 && !closingSilently_ && SilentClose == 0) {
    const auto a = gui::MsgBox(T("StrAllthechangeswillbelost") + QStringLiteral(", ") + T("Strdoyouwanttocontinue"),
                               T("StrGroup"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo);
    if (a != gui::Answer::Yes) return;
  }
  QDialog::reject();
}

void FrmAddGroup::ShowModal(QWidget* parent) {
  FrmAddGroup w(parent);
  w.exec();
}
