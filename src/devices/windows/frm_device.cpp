/*
 * Draws one device as a tile and turns mouse events on its parts into device actions. The
 * constructor builds the labels and calls Load, which takes the slot from the global TileLoadSlot,
 * gives the tile a handle and lays out the mute images. After that the display follows
 * devices::TileViews, which Refresh copies to the labels. Clicks arrive through eventFilter, and
 * the tile's handle goes to FindTileSlot before an action starts. Opening the editor or the
 * connect dialog holds PollingPaused and ModalBusy at -1.
 */
#include "devices/windows/frm_device.h"

#include "platform/serial/serial_link.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "devices/device_slots.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "devices/windows/frm_connect.h"
#include "devices/windows/install.h"
#include "devices/windows/menu_show.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "tables/name_tables.h"
#include "devices/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"

using namespace devices_windows;

namespace {

// Handles count up from 4096, clear of 0, the handle of an unloaded tile, and of 255, which the
// destructor stores when a tile goes.
std::int32_t gNextHandle = 0x1000;

// Holds a global flag at -1 for the length of a scope, so early returns clear it too. The end
// writes 0 and not the earlier value: a nested Flag on the same variable would clear it while the
// outer scope is still running.
struct Flag {
  std::int16_t& f;
  explicit Flag(std::int16_t& x) : f(x) { f = -1; }
  ~Flag() { f = 0; }
};

// The model picture: one per model family, drawn here.
QPixmap DevicePicture(int model, QSize size) {
  QPixmap pm(size);
  pm.fill(ui::ColorFromBgr(0x404040));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body(1, 2, size.width() - 2, size.height() - 4);
  p.setPen(ui::ColorFromBgr(0x808080));
  p.setBrush(ui::ColorFromBgr(0x202020));
  p.drawRoundedRect(body, 3, 3);
  // A row of knobs and a display, more knobs for the larger models.
  const int family = model % 5;
  // Model 7 gives family 2 and so 4 knobs; models 0 to 14 give between 2 and 6.
  const int knobs = 2 + family;
  p.setBrush(ui::ColorFromBgr(0x1CA0FA));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(8, body.top() + 6, 40, body.height() - 12));
  p.setBrush(ui::ColorFromBgr(0xA0A0A0));
  const double r = (body.height() - 10) / 2;
  for (int k = 0; k < knobs; ++k)
    p.drawEllipse(QPointF(size.width() - 14 - k * (2 * r + 6), body.center().y()), r, r);
  p.setPen(ui::ColorFromBgr(0xE0E0E0));
  QFont f = p.font();
  f.setPointSizeF(7);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(56, body.top(), 120, body.height()), Qt::AlignVCenter | Qt::AlignLeft,
             ModelNames[std::size_t(model >= 0 && model < 15 ? model : 0)]);
  return pm;
}

QLabel* MakeLabel(QWidget* parent, const QRect& r, double pt, bool bold = false) {
  auto* l = new QLabel(parent);
  l->setGeometry(r);
  QFont f = l->font();
  f.setPointSizeF(pt);
  f.setBold(bold);
  l->setFont(f);
  return l;
}

}  // namespace

FrmDevice::FrmDevice(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_StyledBackground, true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(0x404040));
  setPalette(pal);
  name_ = MakeLabel(this, TwRect(30, 15, 2250, 240), 8, true);
  connect_ = MakeLabel(this, TwRect(2400, 15, 825, 195), 7, true);
  about_ = MakeLabel(this, TwRect(3330, 15, 180, 180), 7);
  edit_ = MakeLabel(this, TwRect(3540, 15, 180, 180), 7);
  remove_ = MakeLabel(this, TwRect(3750, 15, 180, 180), 7);
  device_ = MakeLabel(this, TwRect(30, 225, 3930, 360), 7);
  ip_ = MakeLabel(this, TwRect(30, 630, 1440, 165), 6.5);
  // All twelve images exist in every tile, 0 to 3 for inputs and 4 to 11 for outputs; Load hides
  // the ones the device does not have.
  for (int k = 0; k < 12; ++k) {
    mute_[std::size_t(k)] = MakeLabel(this, TwRect(0, 660, 150, 135), 6);
    mute_[std::size_t(k)]->installEventFilter(this);
  }
  for (QWidget* w : {static_cast<QWidget*>(name_), static_cast<QWidget*>(connect_), about_, edit_,
                     remove_, device_})
    w->installEventFilter(this);
  for (QWidget* w : {about_, edit_, remove_}) w->setCursor(Qt::PointingHandCursor);
  connect_->setCursor(Qt::PointingHandCursor);
  Load();
}

FrmDevice::~FrmDevice() {
  // CloseTile defers the deletion, so a new tile may already have taken the slot. Comparing
  // handles keeps the old tile from overwriting the new entry: if TileWindow holds 0x1001, the
  // tile with 0x1000 leaves it alone.
  if (IsDeviceSlot(slot_) && DeviceTable[std::size_t(slot_)].TileWindow == handle_)
    DeviceTable[std::size_t(slot_)].TileWindow = 255;
}

void FrmDevice::Load() {
  if (TileLoadSlot == 0) {
    // A tile made without a slot closes itself.
    QTimer::singleShot(50, this, [this] { close(); deleteLater(); });
    // slot_ stays 0 here. ShowTile tests for that and keeps the tile out of its map, and
    // eventFilter and Refresh return early on it.
    return;
  }
  slot_ = TileLoadSlot;
  handle_ = gNextHandle++;
  DeviceRecord& d = DeviceTable[std::size_t(slot_)];
  d.TileWindow = handle_;
  RegisterDeviceWindow(this, DeviceWindowKind::Tile, slot_);
  devices::TileViews[std::size_t(slot_)].PresenceShown = false;
  static_cast<QLabel*>(device_)->setPixmap(DevicePicture(d.ModelType, device_->size()));
  static_cast<QLabel*>(edit_)->setPixmap(QPixmap::fromImage(frmImages.ImageEdit(0)).scaled(edit_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  setFixedSize(Px(3990), Px(630 + 165 + 30));
  const int n = InputCountOf(slot_), m = OutputCountOf(slot_);
  for (int k = 0; k < 4; ++k) mute_[std::size_t(k)]->setVisible(k < n);
  for (int k = 0; k < 8; ++k) mute_[std::size_t(4 + k)]->setVisible(k < m);
  LoadTileState(slot_);
  // Mute images right to left: outputs end 30 twips from the edge, 390 twips between sides.
  int x = 3930 + 60;
  // Each image takes 150 twips plus a gap of 30. With 8 outputs the left edges run from 3810 down
  // to 2550; taking off 360 gives 2190, so 4 inputs run from 2010 down to 1470, where the link
  // text label ends. Without outputs the rightmost input lands at 3450.
  for (int k = m + 3; k >= 4; --k) {
    x = x - 150 - 30;
    mute_[std::size_t(k)]->move(Px(x), Px(660));
  }
  x = (m > 0 ? x : 3990) - 360;
  for (int k = n - 1; k >= 0; --k) {
    x = x - 150 - 30;
    mute_[std::size_t(k)]->move(Px(x), Px(660));
  }
  const ProgramRecord& p = ProgramTable[std::size_t(slot_)];
  // Bit k of a mask stands for channel k of its side. An output mask of 5 has bits 0 and 2 set, so
  // tile channels 4 and 6 get 1 and the other outputs 0.
  for (int k = 0; k < n; ++k) ShowMuteState(slot_, std::int16_t(k), (p.InpMuteMask() >> k) & 1);
  for (int k = 0; k < m; ++k) ShowMuteState(slot_, std::int16_t(4 + k), (p.OutMuteMask() >> k) & 1);
  auto& v = devices::TileViews[std::size_t(slot_)];
  v.NameColour = d.EditorOpen != 0 ? EditOpenColour : 0xE0E0E0;
  v.EditIcon = d.EditorOpen != 0;
  FirTable[std::size_t(slot_)].ResponseStale.fill(-1);
  // Comes before Refresh, so whatever RefreshOnlineStatus puts in the view is there to be copied
  // to the labels.
  RefreshLanguage(slot_);
  Refresh();
}

// The argument is ignored; the tile uses its own slot_.
void FrmDevice::RefreshLanguage(std::int16_t) {
  // The ON-LINE / OFF-LINE caption follows the language too.
  if (IsDeviceSlot(slot_) && slot_ != 0) {
    // Has to come before the call below, or it would wipe a caption that call has set.
    devices::TileViews[std::size_t(slot_)].ConnectCaption.clear();
    RefreshOnlineStatus(slot_);
  }
  // This is a default: Refresh replaces it when the view carries a tool tip of its own.
  connect_->setToolTip(T("StrConnectToolTip"));
  for (int i = 0; i < 12; ++i)
    mute_[std::size_t(i)]->setToolTip(T("StrMuteUnmutechannel") + ChannelLetters[std::size_t(i)]);
  about_->setToolTip(T("StrInfoDevice"));
  edit_->setToolTip(T("StrEditDevice"));
  remove_->setToolTip(T("StrRemoveDevice"));
}

void FrmDevice::Refresh() {
  if (!IsDeviceSlot(slot_) || slot_ == 0) return;
  const devices::TileView& v = devices::TileViews[std::size_t(slot_)];
  auto setText = [](QLabel* l, const QString& t, std::int32_t colour) {
    // Text and style are set just when they differ, as setting a style sheet makes Qt work out the
    // label's style again.
    if (l->text() != t) l->setText(t);
    const QString css = QStringLiteral("color: %1; background: transparent;").arg(ui::ColorFromBgr(std::uint32_t(colour)).name());
    if (l->styleSheet() != css) l->setStyleSheet(css);
  };
  setText(name_, v.Name, v.NameColour);
  setText(connect_, v.ConnectCaption, v.ConnectColour);
  setText(ip_, v.LinkText, 0xC0C0C0);
  // COM numbers follow the machine's sorted port list: say which device file is meant.
  const DeviceRecord& d = DeviceTable[std::size_t(slot_)];
  if (d.LinkKind != tipKind_ || d.ComPort != tipPort_) {
    tipKind_ = d.LinkKind;
    tipPort_ = d.ComPort;
    const bool serialPort = (d.LinkKind == LinkKindUsb || d.LinkKind == LinkKindRs485) && d.ComPort > 0;
    const QString com = QStringLiteral("COM") + QString::number(d.ComPort);
    ip_->setToolTip(serialPort ? com + QStringLiteral(" = ") + serial::PortPath(com) : QString());
  }
  if (!v.ConnectToolTip.isEmpty()) connect_->setToolTip(v.ConnectToolTip);
  static_cast<QLabel*>(edit_)->setPixmap(QPixmap::fromImage(frmImages.ImageEdit(v.EditIcon ? 1 : 0))
                                             .scaled(edit_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  for (int k = 0; k < 12; ++k)
    static_cast<QLabel*>(mute_[std::size_t(k)])
        ->setPixmap(QPixmap::fromImage(frmImages.ImgMute(v.Muted[std::size_t(k)]))
                        .scaled(mute_[std::size_t(k)]->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  const QPoint at(Px(v.Left), Px(v.Top));
  // During a drag the view still holds the old place, so a Refresh through the TileChanged hook
  // would pull the tile away from the mouse.
  if (pos() != at && !dragging_) move(at);
  update();
}

void FrmDevice::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ui::ColorFromBgr(0x404040));
  // The information, remove marks drawn here; the edit icon is a picture.
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = ui::ColorFromBgr(0xC0C0C0);
  p.setPen(QPen(c, 1.4));
  // about_ and remove_ get no picture, so marks painted on the tile at their geometry show through
  // them.
  const QRectF a = QRectF(about_->geometry()).adjusted(1, 1, -1, -1);
  p.drawEllipse(a);
  p.drawLine(QPointF(a.center().x(), a.top() + 5), QPointF(a.center().x(), a.bottom() - 2));
  p.drawPoint(QPointF(a.center().x(), a.top() + 3));
  const QRectF r = QRectF(remove_->geometry()).adjusted(2, 2, -2, -2);
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
  if (IsDeviceSlot(slot_) && devices::TileViews[std::size_t(slot_)].PresenceShown &&
      devices::TileViews[std::size_t(slot_)].PresenceFillStyle != 1) {
    // Fill style 1 means no overlay, 5 a hatch in one direction, and other values a crossed one.
    // It is painted on the tile itself and so stays behind child labels such as the model picture.
    const bool hatch = devices::TileViews[std::size_t(slot_)].PresenceFillStyle == 5;
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(ui::ColorFromBgr(0xFF0000), hatch ? Qt::FDiagPattern : Qt::DiagCrossPattern));
    p.drawRect(rect());
  }
}

bool FrmDevice::eventFilter(QObject* o, QEvent* e) {
  if (slot_ == 0) return QWidget::eventFilter(o, e);
  const auto type = e->type();
  if (o == name_) {
    // Every event of the label passes here; only mouse events are QMouseEvents.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
      return false;
    auto* me = static_cast<QMouseEvent*>(e);
    if (type == QEvent::MouseButtonPress) {
      FindTileSlot(handle_);
      dragging_ = true;
      dragStart_ = me->position().toPoint();
      raise();
      return true;
    }
    if (type == QEvent::MouseMove && dragging_) {
      // The position is relative to the label, which moves with the tile. Grabbed at (10, 5) and
      // now at (13, 5), the tile moves 3 to the right and the grabbed point is under the pointer
      // again, so dragStart_ needs no update.
      move(pos() + me->position().toPoint() - dragStart_);
      return true;
    }
    if (type == QEvent::MouseButtonRelease && dragging_) {
      // Cleared before Refresh, which does not move the tile during a drag; the tile then goes to
      // the place the view holds after DropTile.
      dragging_ = false;
      DropTile(slot_, double(y() * ui::kTwipsPerPixel), double(x() * ui::kTwipsPerPixel));
      Refresh();
      return true;
    }
    return false;
  }
  if (type == QEvent::MouseButtonDblClick && o == device_) {
    FindTileSlot(handle_);
    Flag polling(PollingPaused), modal(ModalBusy);
    OpenDeviceEditor(slot_);
    return true;
  }
  if (type != QEvent::MouseButtonRelease) return QWidget::eventFilter(o, e);
  if (o == about_) {
    ShowInfo();
  } else if (o == edit_) {
    FindTileSlot(handle_);
    Flag polling(PollingPaused), modal(ModalBusy);
    OpenDeviceEditor(slot_);
  } else if (o == remove_) {
    FindTileSlot(handle_);
    RemoveDeviceFromTile(slot_);
  } else if (o == connect_) {
    ConnectClicked();
  } else {
    for (int k = 0; k < 12; ++k)
      if (o == mute_[std::size_t(k)]) {
        FindTileSlot(handle_);
        ToggleTileMute(slot_, std::int16_t(k));
      }
  }
  return true;
}

void FrmDevice::ShowInfo() {
  FindTileSlot(handle_);
  ShowGenericMenu(DeviceInfoItems(slot_), 2, about_->mapToGlobal(QPoint(0, about_->height())));
}

void FrmDevice::ConnectClicked() {
  FindTileSlot(handle_);
  const std::int16_t s = slot_;
  // Covers every return below, while PollingPaused and LinkTaskBusy are reset by hand on the paths
  // that set them.
  Flag modal(ModalBusy);
  if (DeviceTable[std::size_t(s)].Connected == -1) {
    DisconnectDeviceFromTile(s);
    return;
  }
  PollingPaused = -1;
  ConnectSingleMode = -1;
  ConnectSlot = s;
  const DeviceRecord& d = DeviceTable[std::size_t(s)];
  // USB and RS-485 need no network. For other links, loopback as the first local address is taken
  // to mean that there is no LAN; without the hook this refusal is skipped.
  if (d.LinkKind != LinkKindUsb && d.LinkKind != LinkKindRs485) {
    const QString host = devices::Hooks.FirstLocalAddress ? devices::Hooks.FirstLocalAddress() : QString();
    if (host == QStringLiteral("127.0.0.1")) {
      gui::MsgBox(T("StrWLANorLANnotfound"), T("StrConnect"), gui::Icon::Exclamation);
      PollingPaused = 0;
      return;
    }
  }
  LinkTaskBusy = -1;
  {
    // The inner block destroys the dialog before polling may resume.
    FrmConnect dlg(window());
    dlg.exec();
  }
  PollingPaused = 0;
  LinkTaskBusy = 0;
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_device.cpp"
