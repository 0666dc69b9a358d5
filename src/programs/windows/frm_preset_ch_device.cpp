/*
 * Builds a fixed-size dialog that pairs the presets of a folder with device outputs and loads the
 * pairs together. The constructor makes a row for each slot up to image::kLastSlot once, and
 * LayoutRows then packs and shows those whose device is in use. A click on a tick goes through
 * ClickCheck to programs::TickOutput, which works on table_; the pictures are then redrawn from
 * table_ and the selected preset. ClickLoad passes table_ to programs::ApplyPresetAssignments and
 * reports what was not loaded. The ticks and table_ share one index, slot * 8 + channel, and both
 * must keep to it.
 */
#include "programs/windows/frm_preset_ch_device.h"

#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "platform/gui/gui.h"
#include "programs/browse_folder.h"
#include "programs/state.h"
#include "programs/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/controls/frm_saved_info.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_v_scroll.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

using programs::CheckLook;

using programs_windows::Px;
using programs_windows::T;
QRect Tw(int left, int top, int width, int height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }

// The pitch is 15 less than the 315 height of a row, so neighbouring rows overlap by 15 and their
// frame lines fall together.
constexpr int kRowPitch = 300;
constexpr int kFixLeft = 6420, kFixTop = 600, kFixWidth = 5700, kFixHeight = 6030;
constexpr int kButtonWidth = 1125, kButtonHeight = 285;

const QColor kBack(48, 48, 48), kRowBack(64, 64, 64), kText(220, 220, 220), kBorder(82, 99, 131);
const QColor kLit(250, 160, 28);

// The label belongs to its parent; callers keep the pointer just where the text or alignment
// changes later.
QLabel* ListCaption(QWidget* parent, const QString& text, const QRect& r, bool bold = false) {
  auto* l = new QLabel(text, parent);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(11);
  f.setBold(bold);
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, kText);
  l->setPalette(p);
  l->setGeometry(r);
  return l;
}

// The three tick pictures, 13 x 13.
QPixmap CheckPicture(CheckLook look) {
  QPixmap pm(13, 13);
  // A new QPixmap has undefined content, so it must be filled before the box is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const bool other = look == CheckLook::Other;
  p.setPen(QPen(other ? QColor(110, 110, 110) : QColor(200, 200, 200), 1));
  p.setBrush(QColor(30, 30, 30));
  // The half-pixel offset centres the one-pixel pen on whole pixels: from 0.5 to 12.5 the outline
  // covers pixels 0 to 12 without blur.
  p.drawRect(QRectF(0.5, 0.5, 12, 12));
  if (look != CheckLook::Empty) {
    p.setPen(QPen(other ? QColor(130, 130, 130) : kLit, 2));
    p.drawPolyline(QPolygonF({QPointF(3, 6.5), QPointF(5.5, 9.5), QPointF(10, 3.5)}));
  }
  return pm;
}

QFrame* Box(QWidget* parent, const QRect& r, const QColor& fill) {
  auto* f = new QFrame(parent);
  f->setGeometry(r);
  // A child widget does not paint its Window colour by itself; without this the fill set below
  // would not show.
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, fill);
  f->setPalette(p);
  return f;
}

}  // namespace

PresetCheck::PresetCheck(QWidget* parent, int index) : QLabel(parent), index_(index) {
  setGeometry(0, 0, 13, 13);
  SetLook(CheckLook::Empty);
}

// Disabling the label for CheckLook::Other is what stops clicks on an output that holds another
// preset. It answers again once that preset is selected or the output is reset.
void PresetCheck::SetLook(CheckLook look) {
  look_ = look;
  setPixmap(CheckPicture(look));
  setEnabled(look != CheckLook::Other);
}

// The tick does not change its own look. It just reports its index, and the window redraws it
// after table_ has been updated.
void PresetCheck::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && isEnabled()) emit Clicked(index_);
}

// A device's row of the list: its name and link, the press area of the information box and
// the eight channels' ticks.
void FrmPresetChDevice::BuildDeviceRow(int s) {
  // Each row is made at the top left of mobile_ and left hidden; LayoutRows gives it its place.
  QFrame* row = Box(mobile_, Tw(0, 0, kFixWidth, 315), kRowBack);
  row->setFrameStyle(QFrame::Box | QFrame::Plain);
  QPalette rp = row->palette();
  rp.setColor(QPalette::WindowText, kBorder);
  row->setPalette(rp);
  row->setObjectName(QStringLiteral("FrameDevice%1").arg(s));
  // The name and link labels take the presses of the device information box.
  QLabel* name = ListCaption(row, QString(), Tw(60, 60, 1980, 195));
  // LayoutRows finds the two labels by these object names, so the names must match there.
  name->setObjectName(QStringLiteral("LabelName"));
  QLabel* link = ListCaption(row, QString(), Tw(2100, 60, 1215, 195));
  link->setObjectName(QStringLiteral("LabelIP"));
  for (QLabel* l : {name, link}) {
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Made after the labels, this empty widget lies over them and takes the presses. It ends at
  // 3405, short of the first tick at 3510.
  auto* info = new QWidget(row);
  info->setGeometry(Tw(0, 0, 3405, 315));
  info->installEventFilter(this);
  // eventFilter reads this property to learn which device was pressed, and passes on events of
  // objects without it.
  info->setProperty("slot", s);
  for (int k = 0; k < 8; ++k) {
    // Slots count from 1, so slot 1 has indexes 8 to 15 and slot 2 has 16 to 23. Entries 0 to 7 of
    // checks_ stay null.
    const int index = s * 8 + k;
    auto* c = new PresetCheck(row, index);
    c->move(Px(3510 + 270 * k), Px(60));
    connect(c, &PresetCheck::Clicked, this, &FrmPresetChDevice::ClickCheck);
    checks_[std::size_t(index)] = c;
  }
  rows_[std::size_t(s)] = row;
  row->hide();
}

// The device list: its header, the viewport, the rows and the scroll bar.
void FrmPresetChDevice::BuildDeviceList() {
  QFrame* tab = Box(this, Tw(kFixLeft, 150, kFixWidth, 435), kBack);
  ListCaption(tab, T("StrDEVICELIST"), Tw(30, 120, 2295, 255), true);
  ListCaption(tab, T("StrOUTPUTCHANNELS"), Tw(3420, 0, 2295, 195));
  // The heads centred over their column of ticks.
  for (int k = 0; k < 8; ++k)
    ListCaption(tab, QString::number(k + 1), Tw(3510 + 270 * k, 210, 195, 195))->setAlignment(Qt::AlignCenter);
  // fix_ is the viewport and clips mobile_, which holds room for 32 rows, 9600 high against 6030
  // visible. Scrolling moves mobile_ up inside it.
  fix_ = Box(this, Tw(kFixLeft, kFixTop, kFixWidth, kFixHeight), kBack);
  mobile_ = new QWidget(fix_);
  mobile_->setGeometry(Tw(0, 0, kFixWidth, 32 * kRowPitch));
  for (int s = 1; s <= image::kLastSlot; ++s) BuildDeviceRow(s);
  scroll_ = new UCvScroll(this);
  scroll_->setGeometry(Px(kFixLeft + kFixWidth), Px(kFixTop), Px(250), Px(kFixHeight));
  // Both signals of the bar end in ScrollTo; the second takes its value from the bar itself.
  connect(scroll_, &UCvScroll::ValueChanged, this, [this](std::int32_t v) { ScrollTo(v); });
  connect(scroll_, &UCvScroll::ValueScrollChanged, this, [this] { ScrollTo(scroll_->ucmValue()); });
}

// The device information box, shown while a row's name is pressed.
void FrmPresetChDevice::BuildInfoBox() {
  // The value labels start empty and PressInfo fills them on each press, so the box is built just
  // once.
  info_ = Box(this, Tw(0, 0, 4365, 3390), QColor(40, 40, 40));
  static_cast<QFrame*>(info_)->setFrameStyle(QFrame::Box | QFrame::Plain);
  infoTitle_ = ListCaption(info_, T("StrMsgboxChn_6"), Tw(30, 30, 4305, 255), true);
  const char* fixed[3] = {"NAME:", "INTERFACE", "UNIQUE ID "};
  for (int i = 0; i < 3; ++i) {
    ListCaption(info_, QLatin1String(fixed[i]), Tw(90, 390 + 240 * i, 1050, 195));
    infoValues_[std::size_t(i)] = ListCaption(info_, QString(), Tw(1170, 390 + 240 * i, 3100, 195));
  }
  for (int i = 0; i < 8; ++i) {
    infoCaptions_[std::size_t(i)] =
        ListCaption(info_, QStringLiteral("OUTPUT %1:").arg(i + 1), Tw(90, 1140 + 270 * i, 1050, 225));
    infoNames_[std::size_t(i)] = ListCaption(info_, QString(), Tw(1170, 1140 + 270 * i, 3100, 195));
  }
  info_->hide();
}

FrmPresetChDevice::FrmPresetChDevice(QWidget* parent) : QDialog(parent) {
  setWindowTitle(T("StrMsgboxChn_5"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kBack);
  setPalette(pal);
  setAutoFillBackground(true);

  // LastPresetFolder is not a member of the window, so the folder chosen here outlives it.
  LastPresetFolder = programs::PresetFolderAtOpening(LastPresetFolder);

  ListCaption(this, T("StrCHANNELPRESETLIST"), Tw(210, 270, 2580, 240), true);
  path_ = ListCaption(this, QString(), Tw(270, 660, 5985, 195));
  list_ = new QListWidget(this);
  list_->setGeometry(Tw(180, 960, 6135, 5685));
  // The signal also fires while code fills the list; fillingList_ keeps those changes from
  // reaching ClickList.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!fillingList_) ClickList(row);
  });

  BuildDeviceList();

  const char* captions[4] = {"StrLOAD", "StrCLOSE", "StrRESET", "StrBROWSE"};
  for (int i = 0; i < 4; ++i) {
    buttons_[std::size_t(i)] = new UCButton(this);
    buttons_[std::size_t(i)]->Initialize(T(captions[i]), 8, QString(), 0, 0, 0, true, kButtonHeight, kButtonWidth);
  }
  buttons_[3]->setGeometry(Tw(5130, 240, kButtonWidth, kButtonHeight));
  connect(buttons_[0], &UCButton::Click, this, &FrmPresetChDevice::ClickLoad);
  connect(buttons_[1], &UCButton::Click, this, &QDialog::accept);
  connect(buttons_[2], &UCButton::Click, this, &FrmPresetChDevice::ClickReset);
  connect(buttons_[3], &UCButton::Click, this, &FrmPresetChDevice::ClickBrowse);

  BuildInfoBox();

  // The text and the window's centre, in twips, are set before the note is constructed. exec()
  // holds this call until the note closes.
  ShowToast = [this](const QString& text) {
    InfoToastText = text;
    InfoToastLeft = float(ui::PixelsToTwips(x() + width() / 2));
    InfoToastTop = float(ui::PixelsToTwips(y() + height() / 2));
    FrmSavedInfo note(this);
    note.exec();
  };

  // The list is filled before LayoutRows, because RefreshChannelCheck does nothing without a
  // selected preset. LayoutRows also needs the rows, the scroll bar and the buttons to exist.
  FillPresetList(LastPresetFolder);
  SetPathLabel(LastPresetFolder);
  LayoutRows();
}

// The window lives for this call alone, so ticks that were not loaded are lost when it closes.
void FrmPresetChDevice::ShowModal(QWidget* parent) {
  FrmPresetChDevice w(parent);
  w.exec();
}

// Rows are packed without gaps in slot order: with slots 2 and 5 in use, their rows land at 0 and
// 300. It runs once, from the constructor, so a device that comes into use later gets no row in an
// open window.
void FrmPresetChDevice::LayoutRows() {
  int counter = 0;
  for (int s = 1; s <= image::kLastSlot; ++s) {
    const DeviceRecord& d = DeviceTable[std::size_t(s)];
    QFrame* row = rows_[std::size_t(s)];
    if (d.InUse != -1) {
      row->hide();
      continue;
    }
    row->move(0, Px(counter * kRowPitch));
    ++counter;
    row->findChild<QLabel*>(QStringLiteral("LabelName"))->setText(d.DeviceName);
    row->findChild<QLabel*>(QStringLiteral("LabelIP"))->setText(d.LinkText);
    // A device without a known output count gets 0, which hides all eight ticks.
    const int outputs = GetOutputCount(std::int16_t(s)).value_or(0);
    for (int k = 0; k < 8; ++k) {
      checks_[std::size_t(s * 8 + k)]->setVisible(k < outputs);
      RefreshChannelCheck(s * 8 + k);
    }
    row->show();
  }
  visibleRows_ = counter;
  const programs::RowScroll rs = programs::RowScrollFor(counter);
  scroll_->InitUCvScroll(rs.Max, 0, 0, rs.Shown, 250);
  scroll_->setVisible(rs.Shown);
  mobile_->move(0, 0);
  // With the bar shown, LOAD moves right by 250 to end at the bar's outer edge, from 10995 to
  // 11245. The window's size does not depend on the bar.
  const int barWidth = rs.Shown ? 250 : 0;
  const int buttonsTop = kFixTop + kFixHeight + 90;
  buttons_[2]->setGeometry(Tw(kFixLeft, buttonsTop, kButtonWidth, kButtonHeight));
  buttons_[0]->setGeometry(Tw(kFixLeft + kFixWidth - kButtonWidth + barWidth, buttonsTop, kButtonWidth, kButtonHeight));
  buttons_[1]->setGeometry(Tw(180, buttonsTop, kButtonWidth, kButtonHeight));
  setFixedSize(Px(kFixLeft + kFixWidth + 480), Px(buttonsTop + kButtonHeight + 630));
}

// The value counts rows. Converting the whole product, 900 for row 3, gives the same pixel as
// LayoutRows used for that row; multiplying a converted pitch could drift from it.
void FrmPresetChDevice::ScrollTo(int value) {
  const int top = -Px(kRowPitch * value);
  if (mobile_->y() != top) mobile_->move(0, top);
}

// Selected() uses the list row as an index into presets_, so both must hold the same entries in
// the same order. They differ for a moment between clear() and the refill, and fillingList_ keeps
// ClickList out meanwhile.
void FrmPresetChDevice::FillPresetList(const QString& folder) {
  fillingList_ = true;
  list_->clear();
  presets_ = programs::ListPresets(folder);
  for (const programs::PresetEntry& e : presets_) list_->addItem(programs::PresetEntryText(e));
  if (!presets_.empty()) list_->setCurrentRow(0);
  fillingList_ = false;
}

// The caption is fitted to the label's width, measured in its own font, while the tooltip keeps
// the full path.
void FrmPresetChDevice::SetPathLabel(const QString& folder) {
  path_->setToolTip(folder);
  const QFontMetrics fm(path_->font());
  path_->setText(programs::FitPathCaption(folder, path_->width(),
                                          [&fm](const QString& t) { return fm.horizontalAdvance(t); }));
}

// The pointer leads into presets_ and is valid until FillPresetList replaces the list. It is null
// when no row is selected, as in an empty folder.
const programs::PresetEntry* FrmPresetChDevice::Selected() const {
  const int row = list_->currentRow();
  if (row < 0 || row >= int(presets_.size())) return nullptr;
  return &presets_[std::size_t(row)];
}

void FrmPresetChDevice::RefreshChannelCheck(int index) {
  const programs::PresetEntry* sel = Selected();
  if (!sel) return;
  checks_[std::size_t(index)]->SetLook(programs::CheckLookOf(table_[std::size_t(index)], sel->Name));
}

// Outputs without an assignment are skipped, since a change of the selected preset does not alter
// an empty tick.
void FrmPresetChDevice::RefreshAllChecks() {
  for (int s = 1; s <= image::kLastSlot; ++s) {
    if (DeviceTable[std::size_t(s)].InUse != -1) continue;
    for (int k = 0; k < 8; ++k)
      if (table_[std::size_t(s * 8 + k)].Assigned()) RefreshChannelCheck(s * 8 + k);
  }
}

void FrmPresetChDevice::ClickList(int row) {
  // From the list's signal the row is already current. A direct call may name another row, which
  // is then selected under the guard so that the signal does not call back here.
  if (row != list_->currentRow()) {
    fillingList_ = true;
    list_->setCurrentRow(row);
    fillingList_ = false;
  }
  RefreshAllChecks();
}

void FrmPresetChDevice::ClickCheck(int index) {
  switch (programs::TickOutput(table_, index, Selected(), LastPresetFolder)) {
    case programs::TickResult::NoSelection:
      gui::MsgBox(T("StrMsgboxChn_0"), T("StrMsgboxChn_1"), gui::Icon::Exclamation);
      return;
    case programs::TickResult::Locked:
      gui::MsgBox(T("StrFunctionLoackedlc"), T("StrMsgboxChn_1"), gui::Icon::Exclamation);
      return;
    case programs::TickResult::Done: break;
  }
  // All eight ticks of the device are redrawn, not just the clicked one: index 19 gives slot 2 and
  // ticks 16 to 23.
  const int slot = index / 8;
  for (int k = 0; k < 8; ++k) RefreshChannelCheck(slot * 8 + k);
}

void FrmPresetChDevice::ClickLoad() {
  bool any = false;
  for (const programs::PresetAssignment& a : table_) any = any || a.Assigned();
  if (!any) {
    gui::MsgBox(T("StrMsgboxChn_2"), T("StrCantloadFile"), gui::Icon::Exclamation);
    return;
  }
  // The cast is null when the application object is missing or has no GUI, and then the cursor
  // must be left alone. Override cursors stack, so the set and the restore hang on the same flag.
  const bool screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (screen) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  buttons_[0]->eStatus(1, T("StrLOAD"));
  const std::vector<programs::NotLoaded> report = programs::ApplyPresetAssignments(table_);
  if (screen) QGuiApplication::restoreOverrideCursor();
  buttons_[0]->eStatus(0, T("StrLOAD"));
  // An empty report means that nothing was left out; otherwise the message lists what was not
  // loaded.
  if (report.empty()) {
    ShowToast(LanguageIndex == 0 ? QStringLiteral("   LOADED   ") : QStringLiteral("   已加载   "));
    return;
  }
  gui::MsgBox(T("StrMsgboxChn_7") + QStringLiteral(":\r\n") + programs::NotLoadedText(report), T("StrMsgboxChn_5"),
              gui::Icon::Exclamation);
}

// This clears the window's own table_ and sends nothing to a device. Each entry is emptied before
// its tick is redrawn, because the picture is taken from table_.
void FrmPresetChDevice::ClickReset() {
  if (gui::MsgBox(T("StrMsgboxChn_3") + QStringLiteral(". ") + T("StrAreyuoSure"), T("StrRESET"), gui::Icon::None,
                  gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes)
    return;
  for (int i = 0; i < programs::kAssignmentCount; ++i) {
    if (!table_[std::size_t(i)].Assigned()) continue;
    table_[std::size_t(i)] = programs::PresetAssignment{};
    RefreshChannelCheck(i);
  }
}

void FrmPresetChDevice::ClickBrowse() {
  buttons_[3]->eStatus(1, T("StrBROWSE"));
  const QString folder = programs::BrowseForFolder(QStringLiteral("Select a folder"), LastPresetFolder);
  // An empty result keeps the current folder. Otherwise the path is stored with a closing slash,
  // so "C:/Presets" becomes "C:/Presets/". table_ is not cleared, so ticks made from the earlier
  // folder stay assigned.
  if (!folder.isEmpty()) {
    LastPresetFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    FillPresetList(LastPresetFolder);
    SetPathLabel(LastPresetFolder);
  }
  buttons_[3]->eStatus(0, T("StrBROWSE"));
}

void FrmPresetChDevice::PressInfo(std::int16_t slot) {
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  infoValues_[0]->setText(d.DeviceName);
  infoValues_[1]->setText(d.LinkText);
  infoValues_[2]->setText(d.UniqueId);
  const int outputs = GetOutputCount(slot).value_or(0);
  // The height starts at the end of the UNIQUE ID line and grows to the last output shown: with
  // two outputs the last line starts at 1410 and ends at 1605.
  int bottom = Px(870 + 195);
  for (int i = 0; i < 8; ++i) {
    const bool shown = i < outputs;
    infoCaptions_[std::size_t(i)]->setVisible(shown);
    infoNames_[std::size_t(i)]->setVisible(shown);
    if (!shown) continue;
    // This is the preset ticked in this window, not one read from the device.
    infoNames_[std::size_t(i)]->setText(table_[std::size_t(slot * 8 + i)].Name);
    // QRect::bottom() gives the last row inside the rectangle, so 1 is added to get the edge below
    // it.
    bottom = infoNames_[std::size_t(i)]->geometry().bottom() + 1;
  }
  const int h = bottom + Px(60), w = infoTitle_->width() + Px(60);
  info_->setGeometry(list_->x() + list_->width() / 2 - w / 2, list_->y() + list_->height() / 2 - h / 2, w, h);
  info_->raise();
  info_->show();
}

void FrmPresetChDevice::ReleaseInfo() { info_->hide(); }

// Qt sends the release to the widget that took the press, even when the pointer has left it, so
// the box is hidden wherever the button is let go.
bool FrmPresetChDevice::eventFilter(QObject* o, QEvent* e) {
  const QVariant slot = o->property("slot");
  if (slot.isValid()) {
    if (e->type() == QEvent::MouseButtonPress) {
      PressInfo(std::int16_t(slot.toInt()));
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
      ReleaseInfo();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_preset_ch_device.cpp"
