/*
 * Shows a group as a frameless window with gain fader, mute switch and a scrolling list of its
 * member inputs. User actions make the group current and go to group functions such as
 * SetGroupGain and ToggleGroupMute; ShowDisplay copies the values in GroupShown back into the
 * widgets. InitFrmGroup brings the rows in line with the membership table, then Layout sizes the
 * window from their number. Levels and LEDs come in through the GroupMeters adapter or
 * SetRowLevel. Windows holds the open window of each group, entered by the constructor and cleared
 * by LeaveGroup.
 */
#include "setup/windows/frm_group_edit.h"

#include <QFrame>
#include <QLineEdit>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>

#include "devices/groups.h"
#include "devices/hooks.h"
#include "link/transport/device_table.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "setup/groups.h"
#include "setup/state.h"
#include "shell/state.h"
#include "setup/windows/frm_add_group.h"
#include "setup/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/common/locale.h"
#include "ui/controls/window_state.h"
#include "ui/language/state.h"
#include "devices/state.h"
#include "blocks/state.h"
#include "devices/tile_grid.h"
#include "link/transport/state.h"

using namespace setup_windows;

namespace {

constexpr int kRow = 285;
// At most one window per group is listed; null means none is open. These pointers do not own the
// windows, which delete themselves on closing.
std::array<FrmGroupEdit*, kGroupCount> Windows{};

QString Hex(std::int32_t bgr) { return ui::ColorFromBgr(std::uint32_t(bgr)).name(); }

// Pictures 3 and 4 are the lit looks; any other number, such as the 0 that SetRowLevel sends
// without a clip, gives the dark one.
QString LedLook(int picture) {
  const char* fill = picture == 3 ? "rgb(255,30,30)" : picture == 4 ? "rgb(250,160,28)" : "rgb(60,20,20)";
  return QStringLiteral("background:%1;border-radius:4px").arg(QLatin1String(fill));
}

// The group meter's view of one window: its LEDs and level bars, nothing else.
class GroupMeters : public shell::MeterView {
 public:
  using Ctl = shell::MeterCtl;
  // Only ImageLed and ImageVuMeter lead to the window; the other controls ignore writes and answer
  // with neutral values. The window owns this view through meters_, so the reference does not
  // outlive it.
  explicit GroupMeters(FrmGroupEdit& w) : w_(w) {}
  void PrintMeter(Ctl, int, float) override {}
  std::int32_t Colour(Ctl, int) const override { return -1; }
  void SetColour(Ctl, int, std::int32_t) override {}
  int Picture(Ctl c, int i) const override { return c == Ctl::ImageLed ? w_.LedPicture(i) : -1; }
  void SetPicture(Ctl c, int i, int p) override {
    if (c == Ctl::ImageLed) w_.SetLedPicture(i, p);
  }
  bool Visible(Ctl c, int i) const override { return c == Ctl::ImageVuMeter && w_.BarShown(i); }
  void SetVisible(Ctl c, int i, bool v) override {
    if (c == Ctl::ImageVuMeter) w_.ShowBar(i, v);
  }
  double Top(Ctl, int) const override { return 0; }
  void SetTop(Ctl, int, double) override {}
  double Height(Ctl, int) const override { return 0; }
  void SetHeight(Ctl, int, double) override {}
  double Width(Ctl c, int i) const override { return c == Ctl::ImageVuMeter ? w_.BarWidth(i) : 0; }
  void SetWidth(Ctl c, int i, double twips) override {
    if (c == Ctl::ImageVuMeter) w_.SetBarWidth(i, twips);
  }
  QString Text(Ctl, int) const override { return {}; }
  void SetText(Ctl, int, const QString&) override {}
  int Status(Ctl, int) const override { return -1; }
  void SetStatus(Ctl, int, int, const QString&) override {}

 private:
  FrmGroupEdit& w_;
};

}  // namespace

// The group must lie in 0 to kGroupCount - 1, as it indexes the tables unchecked; Ensure tests it
// first. All widgets are made before the closing InitFrmGroup, which fills and places them.
FrmGroupEdit::FrmGroupEdit(int group, QWidget* parent)
    // Owned by the main window, so that a click on the main window does not bury it: the
    // window has no frame nor task-bar entry to bring it back by.
    : QWidget(parent ? parent : gui::ProgramWindow(), Qt::Tool | Qt::FramelessWindowHint),
      group_(group),
      meters_(std::make_unique<GroupMeters>(*this)) {
  // Closing also deletes the window, so a pointer from Of or Ensure must not be kept across a
  // return to the event loop.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FrmGroupEdit"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#FrmGroupEdit{background:rgb(24,24,24);border:1px solid rgb(82,99,131)}"
                               "QLabel{color:rgb(220,220,220);font-size:8pt}"));
  // Entered before InitFrmGroup, so that a lookup through Of during the first fill finds this
  // window.
  Windows[std::size_t(group)] = this;
  CurrentGroup = std::int16_t(group);
  // Marks the group as having a window: group 3 gets 1003. LeaveGroup compares with the same sum
  // before it writes 255 back.
  GroupTable[std::size_t(group)].WindowHandle = std::int32_t(group + 1000);
  GroupWindowCollapsed[std::size_t(group)] = 0;
  title_ = new QLabel(this);
  title_->setStyleSheet(QStringLiteral("QLabel{background:rgb(60,60,70);color:white;font-weight:bold;padding-left:4px}"));
  close_ = new SwitchLabel(QStringLiteral("x"), this, [this] { ClickClose(); });
  collapse_ = new SwitchLabel(QStringLiteral("_"), this, [this] { ClickCollapse(); });
  settings_ = new SwitchLabel(QStringLiteral("\u2699"), this, [this] { ClickSettings(); });
  titleMute_ = new SwitchLabel(QStringLiteral("M"), this, [this] { ClickMute(); });
  titleMute_->hide();

  gainPanel_ = new QFrame(this);
  gainPanel_->setGeometry(Px(120), Px(555), Px(1200), Px(4800));
  // The places in captions_ must match the order of the keys in ShowTexts, which sets the texts
  // now left empty.
  captions_[0] = Caption(gainPanel_, QString(), 0, 0, 1200, 255, true);
  captions_[1] = Caption(gainPanel_, QString(), 0, 4260, 700);
  Caption(gainPanel_, QStringLiteral("[dB]"), 750, 4260, 450);
  fader_ = new QSlider(Qt::Vertical, gainPanel_);
  fader_->setRange(0, setup::kGainSteps);
  fader_->setValue(setup::kGainZeroStep);
  fader_->setGeometry(Px(420), Px(300), Px(360), Px(3500));
  faderText_ = new QLineEdit(QStringLiteral("0"), gainPanel_);
  faderText_->setGeometry(Px(120), Px(3880), Px(960), Px(300));
  faderText_->setAlignment(Qt::AlignCenter);
  // Connected after the first setValue, so building the window sends no gain. Later changes made
  // by ShowDisplay are held back by filling_.
  connect(fader_, &QSlider::valueChanged, this, [this](int v) {
    if (filling_) return;
    CurrentGroup = std::int16_t(group_);
    SetGroupGain(group_, v);
  });
  // Typed text counts on Enter only; leaving the box sends nothing.
  connect(faderText_, &QLineEdit::returnPressed, this, [this] { TextKeyPress(faderText_->text()); });

  mutePanel_ = new QFrame(this);
  mute_ = new SwitchLabel(QString(), mutePanel_, [this] { ClickMute(); });
  mute_->setGeometry(0, 0, Px(1200), Px(330));
  muteShape_ = new QLabel(mutePanel_);
  muteShape_->setGeometry(Px(450), Px(420), Px(300), Px(300));
  mutePanel_->setGeometry(Px(120), Px(5460), Px(1200), Px(780));

  header_ = new QFrame(this);
  captions_[2] = Caption(header_, QString(), 0, 0, 1050, 255, true);
  captions_[3] = Caption(header_, QString(), 1100, 0, 1300, 255, true);
  captions_[4] = Caption(header_, QString(), 2400, 0, 2000, 255, true);
  fix_ = new QFrame(this);
  mobile_ = new QFrame(fix_);
  scroll_ = new QScrollBar(Qt::Vertical, this);
  scroll_->setRange(0, 10);
  // The list moves up under the fixed frame by whole rows, one per scroll step.
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { mobile_->move(0, -Px(kRow) * v); });
  RegisterDeviceWindow(this, DeviceWindowKind::Group, group);
  InitFrmGroup();
}

FrmGroupEdit::~FrmGroupEdit() {
  // Covers a window deleted without a close event, for example together with its parent. After a
  // normal close it finds the entry already cleared and returns.
  LeaveGroup();
  UnregisterDeviceWindow(this);
}

void FrmGroupEdit::LeaveGroup() {
  // A newer window of the same group may hold the entry by now; the old one must then leave both
  // the entry and the handle alone.
  if (Windows[std::size_t(group_)] != this) return;
  Windows[std::size_t(group_)] = nullptr;
  if (GroupTable[std::size_t(group_)].WindowHandle == group_ + 1000) GroupTable[std::size_t(group_)].WindowHandle = 255;
}

void FrmGroupEdit::closeEvent(QCloseEvent* e) {
  // Closed is gone: the window is deleted later, and a project load opens the group's new
  // window before that.
  LeaveGroup();
  QWidget::closeEvent(e);
}

FrmGroupEdit* FrmGroupEdit::Of(int group) {
  return group >= 0 && group < kGroupCount ? Windows[std::size_t(group)] : nullptr;
}

// Returns the open window or makes a hidden one, which the caller has to show. The result is null
// for a group out of range or not in use.
FrmGroupEdit* FrmGroupEdit::Ensure(int group) {
  if (group < 0 || group >= kGroupCount || GroupTable[std::size_t(group)].InUse == 0) return nullptr;
  if (FrmGroupEdit* w = Of(group)) return w;
  return new FrmGroupEdit(group);
}

FrmGroupEdit* FrmGroupEdit::ShowFor(int group, QWidget* opener) {
  FrmGroupEdit* w = Ensure(group);
  if (!w) return nullptr;
  const std::size_t g = std::size_t(group);
  // The window of the program's main screen: where a group window belongs.
  QWidget* owner = opener ? opener : gui::AskingWindow(nullptr);
  // The stored place is in the unit that Px takes. Left and top both 0 stand for no place yet, so
  // a window left exactly there is centred again next time.
  QPoint at(Px(GroupWindowLeft[g]), Px(GroupWindowTop[g]));
  if (GroupWindowLeft[g] == 0 && GroupWindowTop[g] == 0 && owner) {
    // A new group has no place yet: over the middle of the window that made it, not
    // over the main tool bar.
    const QRect o = owner->frameGeometry();
    // With the owner's centre at 960, 540 and a window of 600 by 400 pixels, the corner comes to
    // 660, 340.
    at = o.center() - QPoint(w->width() / 2, w->height() / 2);
  }
  gui::PlaceOnOwnerScreen(w, at, owner);
  // Read back from the window, so the place it really got is stored. Fifteen units make a pixel: x
  // 100 is stored as 1500.
  GroupWindowLeft[g] = w->x() * 15;
  GroupWindowTop[g] = w->y() * 15;
  w->show();
  return w;
}

void FrmGroupEdit::InitFor(int group) {
  if (FrmGroupEdit* w = Of(group)) w->InitFrmGroup();
}

// Unlike InitFor, this makes a window, still hidden, when a group in use has none.
void FrmGroupEdit::RefreshListFor(int group, std::int16_t slot) {
  if (FrmGroupEdit* w = Ensure(group)) w->RefreshListFrmGroup(slot);
}

void FrmGroupEdit::CloseAll() {
  SilentClose = -1;
  // Each close clears that window's own entry while the loop runs; the array keeps its size and
  // the window is deleted later, so the loop can go on. close() skips the question and the
  // DeleteGroup of ClickClose, so the groups stay in the table.
  for (FrmGroupEdit* w : Windows)
    if (w) w->close();
  SilentClose = 0;
}

QLabel* FrmGroupEdit::Row(int index) const {
  auto it = rows_.find(index);
  return it == rows_.end() ? nullptr : it->second.device;
}

// The language change re-initialises every group window: the texts follow it.
void FrmGroupEdit::ShowTexts() {
  static const char* const keys[5] = {"StrGAIN", "StrLevellc", "StrCHANNELS", "StrMODE", "StrDEVICE"};
  for (std::size_t i = 0; i < captions_.size(); ++i) captions_[i]->setText(T(keys[i]));
  mute_->setText(MuteText);
  close_->setToolTip(T("StrCLOSE"));
  settings_->setToolTip(T("StrSettingsLC"));
}

// Can run again at any time: rows whose input is still a member keep their widgets and LED state,
// and only the differences are made or deleted. Row changes must come before Layout, which counts
// the rows, and before the list refresh, which looks them up.
void FrmGroupEdit::InitFrmGroup() {
  CurrentGroup = std::int16_t(group_);
  const GroupRecord& r = GroupTable[std::size_t(group_)];
  ShowTexts();
  title_->setText(QStringLiteral("Group: ") + r.Name);
  // Rows of members that joined; rows of inputs that left go.
  for (int index = 4; index < 132; ++index) {
    // The index is slot * 4 + input, with -1 for a member: 22 is slot 5, input C. Slot 0 is not
    // used, hence the start at 4.
    const bool member = r.Membership[std::size_t(index)] == -1;
    auto it = rows_.find(index);
    if (member && it == rows_.end()) {
      RowParts p{};
      p.frame = new QFrame(mobile_);
      p.frame->setStyleSheet(QStringLiteral("QFrame{border-bottom:1px solid rgb(50,50,50)}"));
      p.channel = Caption(p.frame, QString(), 30, 15, 800);
      p.ip = Caption(p.frame, QString(), 1100, 15, 1290);
      p.name = Caption(p.frame, QString(), 2400, 15, 1500);
      auto* meter = new QLabel(p.frame);
      meter->setGeometry(Px(3950), Px(75), Px(700), Px(135));
      meter->setStyleSheet(QStringLiteral("background:rgb(40,40,40);border:1px solid rgb(82,99,131)"));
      p.vu = new QLabel(p.frame);
      p.vu->setGeometry(Px(3960), Px(90), 0, Px(105));
      p.vu->setStyleSheet(QStringLiteral("background:rgb(40,200,60)"));
      p.vu->hide();
      p.led = new QLabel(p.frame);
      p.led->setGeometry(Px(4700), Px(75), Px(135), Px(135));
      p.led->setStyleSheet(LedLook(0));
      p.device = new QLabel(p.frame);  // on top, takes the mouse
      p.device->setGeometry(0, 0, Px(4900), Px(kRow));
      p.device->setStyleSheet(QStringLiteral("background:transparent"));
      // The label covers the whole row, so presses anywhere on it reach eventFilter, which finds
      // the row by this pointer.
      p.device->installEventFilter(this);
      rows_[index] = p;
    } else if (!member && it != rows_.end()) {
      // Deleting the frame deletes the labels inside it too, so the entry with their pointers has
      // to go at once.
      delete it->second.frame;
      rows_.erase(it);
    }
  }
  int k = 0;
  for (auto& [index, p] : rows_) {
    const int slot = index / 4;
    // Placed by position in the list, not by index, so rows close up when an input leaves.
    p.frame->setGeometry(0, Px(k * kRow), Px(4900), Px(kRow));
    // A child added to a window already on screen stays hidden until it is shown.
    p.frame->show();
    p.name->setText(DeviceTable[std::size_t(slot)].DeviceName);
    p.ip->setText(DeviceTable[std::size_t(slot)].LinkText);
    p.channel->setText(QStringLiteral("CH-") + QChar('A' + index % 4));
    p.vu->hide();
    ++k;
  }
  Layout();
  setWindowTitle(QStringLiteral("GROUP: ") + r.Name);
  RefreshGroupGain(group_);
  GroupMuteRefreshing = -1;
  RefreshGroupMute(group_);
  GroupMuteRefreshing = 0;
  titleMute_->hide();
  for (auto& [index, p] : rows_) RefreshListFrmGroup(std::int16_t(index / 4));
}

void FrmGroupEdit::Layout() {
  const int n = int(rows_.size());
  mobile_->setGeometry(0, 0, Px(4900), Px(n * kRow));
  // At most 15 rows are in view: 20 rows give a frame of 4275 units and a scroll range of 0 to 5.
  fix_->setGeometry(gainPanel_->x() + gainPanel_->width() + Px(120), Px(855), Px(4900), Px(std::min(n, 15) * kRow));
  header_->setGeometry(fix_->x(), Px(555), fix_->width(), Px(285));
  const bool scrolls = n >= 16;
  scroll_->setVisible(scrolls);
  scroll_->setGeometry(fix_->x() + fix_->width(), fix_->y(), Px(255), fix_->height());
  scroll_->setRange(0, scrolls ? n - 15 : 0);
  // Back to the first row, as the old position may not suit the new number of rows.
  scroll_->setValue(0);
  mobile_->move(0, 0);
  const int width = fix_->x() + fix_->width() + (scrolls ? scroll_->width() : 0) + Px(120);
  // The lower of the two bottoms counts. Even 15 rows end at 5130 units, above the mute panel's
  // 6240, so with these sizes the panel decides and the window is 6360 high.
  const int height = std::max(fix_->y() + fix_->height(), mutePanel_->y() + mutePanel_->height()) + Px(120);
  title_->setGeometry(0, 0, width, Px(435));
  // The title's buttons are placed from right to left, each from its neighbour's new position, so
  // the order of these lines matters.
  close_->setGeometry(width - Px(90) - Px(330), Px(52), Px(330), Px(330));
  collapse_->setGeometry(close_->x() - Px(60) - Px(330), Px(52), Px(330), Px(330));
  settings_->setGeometry(collapse_->x() - Px(120) - Px(330), Px(52), Px(330), Px(330));
  titleMute_->setGeometry(settings_->x() - Px(120) - Px(330), Px(52), Px(330), Px(330));
  // A collapsed window keeps the height of its title bar, so a refresh of the rows does not open
  // it.
  setFixedSize(width, GroupWindowCollapsed[std::size_t(group_)] ? Px(435) : height);
}

// Refreshes the rows of one device; a slot without rows here still gets title and mute refreshed.
// A group no longer in use stops after the title.
void FrmGroupEdit::RefreshListFrmGroup(std::int16_t slot) {
  const GroupRecord& r = GroupTable[std::size_t(group_)];
  title_->setText(QStringLiteral("Group: ") + r.Name);
  if (r.InUse == 0) return;
  for (int i = 0; i < 4; ++i) {
    auto it = rows_.find(slot * 4 + i);
    if (it == rows_.end()) continue;
    it->second.name->setText(DeviceTable[std::size_t(slot)].DeviceName);
    // The conflict mark counts only while the device is connected; otherwise the row takes its
    // plain look again.
    const bool held = DeviceTable[std::size_t(slot)].Connected == -1 && GroupConflict[std::size_t(slot * 4 + i)] != 0;
    // Another controller's input: hatched.
    it->second.frame->setStyleSheet(held ? QStringLiteral("QFrame{background:qlineargradient(x1:0,y1:0,x2:0.05,y2:0.3,"
                                                          "spread:repeat,stop:0 rgb(90,40,40),stop:0.5 rgb(90,40,40),"
                                                          "stop:0.51 rgb(24,24,24),stop:1 rgb(24,24,24))}")
                                         : QStringLiteral("QFrame{border-bottom:1px solid rgb(50,50,50)}"));
  }
  GroupMuteRefreshing = -1;
  RefreshGroupMute(group_);
  GroupMuteRefreshing = 0;
}

void FrmGroupEdit::ShowDisplay() {
  const setup::GroupDisplay& s = setup::GroupShown[std::size_t(group_)];
  // setValue emits valueChanged at once, and without this flag the handler would send the shown
  // gain back as a new setting.
  filling_ = true;
  fader_->setValue(s.FaderPosition);
  faderText_->setText(s.FaderText);
  filling_ = false;
  muteShape_->setStyleSheet(QStringLiteral("background:%1;border:2px solid %2;border-radius:6px")
                                .arg(Hex(s.MuteFill), Hex(s.MuteBorder)));
  titleMute_->SetLit(s.MutePicture == 1);
  mute_->SetLit(s.MutePicture == 1);
}

// The text is read as a number in the user's locale and turned into the nearest fader step, as
// SetGroupGain takes steps, not decibels. Text that is no number gives a message and sets no gain.
void FrmGroupEdit::TextKeyPress(const QString& text) {
  CurrentGroup = std::int16_t(group_);
  double v = 0;
  try {
    v = ui::LocaleTextToDouble(text);
  } catch (const std::exception&) {
    gui::MsgBox(T("StrWrongValue"), T("StrGAIN"), gui::Icon::Exclamation);
    RefreshGroupGain(group_);
    return;
  }
  SetGroupGain(group_, setup::NearestGainIndex(v));
}

void FrmGroupEdit::ClickMute() {
  CurrentGroup = std::int16_t(group_);
  ToggleGroupMute(group_);
}

void FrmGroupEdit::ClickCollapse() {
  CurrentGroup = std::int16_t(group_);
  std::int16_t& c = GroupWindowCollapsed[std::size_t(group_)];
  // Swaps 0 and 1 through the reference into the table. This must precede InitFrmGroup below,
  // because Layout reads the flag to choose the height.
  c = std::int16_t(1 - c);
  if (c) {
    setFixedSize(width(), Px(435));
    // The mute panel is cut off in the collapsed window, so the title bar offers its own mute
    // switch.
    titleMute_->show();
  } else {
    titleMute_->hide();
    InitFrmGroup();
  }
}

void FrmGroupEdit::ClickSettings() {
  CurrentGroup = std::int16_t(group_);
  PollingPaused = -1;
  ModalBusy = -1;
  // Mode and group have to be set before ShowModal, since the dialog's constructor reads them. The
  // call returns when the dialog has closed, and only then are the two flags above lowered.
  GroupDialogMode = 1;
  EditedGroup = std::int16_t(group_);
  FrmAddGroup::ShowModal(this);
  ModalBusy = 0;
  PollingPaused = 0;
}

// For the user, closing the window means removing the group, hence the question, and any answer
// but Yes keeps both. While SilentClose is set the window goes and the group stays.
void FrmGroupEdit::ClickClose() {
  CurrentGroup = std::int16_t(group_);
  if (SilentClose == 0) {
    if (gui::MsgBox(T("StrAreyuoSure"), T("StrRemoveGrouplc"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) !=
        gui::Answer::Yes)
      return;
    DeleteGroup(group_);
  }
  close();
}

void FrmGroupEdit::SetRowLevel(int index, double level, bool clip) {
  // The level is limited to 0 to 1, so 0.5 gives 340 and 1.7 gives 680. The full bar of 680 leaves
  // 10 units free at either side of the 700 wide meter frame.
  const double twips = std::clamp(level, 0.0, 1.0) * 680;
  SetBarWidth(index, twips);
  ShowBar(index, twips > 0);
  SetLedPicture(index, clip ? 3 : 0);
}

// -1 stands for an input without a row in this window.
int FrmGroupEdit::LedPicture(int index) const {
  auto it = rows_.find(index);
  return it == rows_.end() ? -1 : it->second.ledPicture;
}

void FrmGroupEdit::SetLedPicture(int index, int picture) {
  auto it = rows_.find(index);
  // An input that is not a member has no row and is passed over, here and in the bar setters, so
  // callers need not check membership first.
  if (it == rows_.end()) return;
  it->second.ledPicture = picture;
  it->second.led->setStyleSheet(LedLook(picture));
}

double FrmGroupEdit::BarWidth(int index) const {
  auto it = rows_.find(index);
  return it == rows_.end() ? 0 : it->second.barTwips;
}

void FrmGroupEdit::SetBarWidth(int index, double twips) {
  auto it = rows_.find(index);
  if (it == rows_.end()) return;
  // The exact width is kept beside the pixel width, so BarWidth returns what was set and not a
  // rounded value.
  it->second.barTwips = twips;
  it->second.vu->setFixedWidth(Px(int(twips + 0.5)));
}

bool FrmGroupEdit::BarShown(int index) const {
  auto it = rows_.find(index);
  // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
  // whole window is not shown.
  return it != rows_.end() && !it->second.vu->isHidden();
}

void FrmGroupEdit::ShowBar(int index, bool shown) {
  auto it = rows_.find(index);
  if (it != rows_.end()) it->second.vu->setVisible(shown);
}

void FrmGroupEdit::SetMemberName(int index, const QString& name) {
  auto it = rows_.find(index);
  if (it != rows_.end()) it->second.name->setText(name);
}

void FrmGroupEdit::mousePressEvent(QMouseEvent* e) {
  // Only the title strip starts a drag. The window has no frame, so it has to move itself.
  if (e->position().y() < Px(435)) {
    dragging_ = true;
    dragOrigin_ = e->globalPosition().toPoint();
  }
}

void FrmGroupEdit::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  // Screen coordinates are needed because the window moves under the pointer. The origin advances
  // with each event, so a pointer going from 500 to 510 moves the window by 10, once.
  const QPoint d = e->globalPosition().toPoint() - dragOrigin_;
  dragOrigin_ = e->globalPosition().toPoint();
  move(pos() + d);
  // Stored during the drag, at 15 units to the pixel, so the next ShowFor opens the window where
  // it was left.
  GroupWindowTop[std::size_t(group_)] = y() * 15;
  GroupWindowLeft[std::size_t(group_)] = x() * 15;
}

void FrmGroupEdit::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

// Holding the mouse on a row marks the device's tile until the release, and a double click opens
// the device's editor. The event is passed on afterwards, not swallowed.
bool FrmGroupEdit::eventFilter(QObject* o, QEvent* e) {
  for (const auto& [index, p] : rows_) {
    if (p.device != o) continue;
    // All inputs of a device lead to the same tile: indexes 20 to 23 give slot 5.
    const std::int16_t slot = std::int16_t(index / 4);
    devices::TileView& tile = devices::TileViews[std::size_t(slot)];
    auto tileChanged = [slot] {
      hook::Need(devices::Hooks.TileChanged)(slot);
    };
    if (e->type() == QEvent::MouseButtonPress) {
      CurrentGroup = std::int16_t(group_);
      // Held: the meter poll leaves the tile's hatch alone until the release.
      IdentifyHeld = -1;
      tile.PresenceShown = true;
      tile.PresenceFillStyle = 5;
      tileChanged();
    } else if (e->type() == QEvent::MouseButtonRelease) {
      // Qt sends the release to the label that took the press even if the pointer has left it, so
      // the mark does not stay on.
      IdentifyHeld = 0;
      tile.PresenceFillStyle = 1;
      tile.PresenceShown = false;
      tileChanged();
    } else if (e->type() == QEvent::MouseButtonDblClick) {
      // Qt sends a press and a release before the double click, so the tile has been marked and
      // cleared once by now.
      CurrentGroup = std::int16_t(group_);
      p.device->setCursor(Qt::WaitCursor);
      OpenDeviceEditor(slot);
      p.device->setCursor(Qt::ArrowCursor);
    }
    break;
  }
  return QWidget::eventFilter(o, e);
}
