/*
 * Builds the main window and connects it to the rest of the program in both directions. Toolbar
 * clicks and menu picks go out as shell commands, while the language tables, pop-up menus, timers
 * and dialogs reach the window through hooks, mostly lambdas that capture it. The constructor
 * makes the widgets, menus and timers first and installs the hooks last; Load runs the start-up
 * only after that, and the destructor empties the hooks that point back here. Menu items are
 * addressed by menu and position, so a position must keep its meaning once it is created.
 */
#include "shell/windows/frm_main.h"

#include "devices/windows/frm_add_device.h"
#include "devices/windows/frm_connect.h"
#include "devices/windows/frm_device.h"
#include "devices/windows/frm_search.h"
#include "devices/windows/install.h"
#include "devices/device_slots.h"
#include "devices/hooks.h"
#include "blocks/refresh.h"
#include "editor/editor_calls.h"
#include "editor/hooks.h"
#include "editor/layout_install.h"
#include "editor/windows/frm_edit_device.h"
#include "editor/windows/frm_plot_edit.h"
#include "plots/state.h"
#include "shell/commands.h"
#include "shell/hooks.h"
#include "shell/meter.h"
#include "shell/state.h"
#include "tables/name_tables.h"
#include "tables/startup.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/window_state.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using lang::MainControl;

constexpr int Px(int twips) { return ui::TwipsToPixels(twips); }

// A menu item shows a check mark while checked and nothing otherwise: an unchecked
// checkable item would draw an empty box, which reads as a check list where there is none.
void MarkItem(QAction& a, bool checked) {
  // Only a checkable action can be checked, so this comes before the mark is set.
  a.setCheckable(checked);
  a.setChecked(checked);
}

// Index of a menu in menus_ and items_.
std::size_t M(SharedMenu m) { return std::size_t(m); }

// The meter drawing's view of the editor window, by the window's control names; nothing
// while no editor is open.
class EditorMeterView : public shell::MeterView {
 public:
  using Ctl = shell::MeterCtl;
  using Geo = editor::FrmEditDevice::Geo;
  static QString Name(Ctl c) {
    // Indexed by the enumerator's value, so the order must follow shell::MeterCtl; a control added
    // there needs its name at the same place here.
    static const char* const names[] = {"UCMeterLev", "ShapeLedClip", "ShapeLedLim", "ImageLedLim",
                                        "LabelCmpMeter", "LabelActivity", "ImageLedClip", "ImageLedLimCmp",
                                        "UCSliderHLim", "LblBtn", "UCBtnAppDynEqEdit", "ImageLed", "ImageVuMeter"};
    return QString::fromLatin1(names[int(c)]);
  }
  // Asked again on each call, because the editor can open or close between two meter ticks.
  static editor::FrmEditDevice* W() { return editor::FrmEditDevice::Current(); }
  // The control is ignored: the index alone selects the meter.
  void PrintMeter(Ctl, int i, float v) override {
    if (W()) W()->MeterPrint(i, v);
  }
  // With no editor open the getters answer -1 for colour, picture and status, false for
  // visibility, 0 for geometry and an empty text.
  std::int32_t Colour(Ctl c, int i) const override { return W() ? W()->MeterColour(Name(c), i) : -1; }
  void SetColour(Ctl c, int i, std::int32_t bgr) override {
    if (W()) W()->SetMeterColour(Name(c), i, bgr);
  }
  int Picture(Ctl c, int i) const override { return W() ? W()->MeterPicture(Name(c), i) : -1; }
  void SetPicture(Ctl c, int i, int p) override {
    if (W()) W()->SetMeterPicture(Name(c), i, p);
  }
  bool Visible(Ctl c, int i) const override { return W() && W()->IsShown(Name(c), i); }
  void SetVisible(Ctl c, int i, bool v) override {
    if (W()) W()->Show(Name(c), i, v);
  }
  double Top(Ctl c, int i) const override { return W() ? W()->GeometryOf(Name(c), i, Geo::Top) : 0; }
  void SetTop(Ctl c, int i, double t) override {
    if (W()) W()->SetGeometryOf(Name(c), i, Geo::Top, t);
  }
  double Height(Ctl c, int i) const override { return W() ? W()->GeometryOf(Name(c), i, Geo::Height) : 0; }
  void SetHeight(Ctl c, int i, double t) override {
    if (W()) W()->SetGeometryOf(Name(c), i, Geo::Height, t);
  }
  double Width(Ctl c, int i) const override { return W() ? W()->GeometryOf(Name(c), i, Geo::Width) : 0; }
  void SetWidth(Ctl c, int i, double t) override {
    if (W()) W()->SetGeometryOf(Name(c), i, Geo::Width, t);
  }
  QString Text(Ctl c, int i) const override { return W() ? W()->LabelText(Name(c), i) : QString(); }
  void SetText(Ctl c, int i, const QString& t) override {
    if (W()) W()->SetLabelText(Name(c), i, t);
  }
  int Status(Ctl c, int i) const override { return W() ? W()->StatusOf(Name(c), i) : -1; }
  void SetStatus(Ctl c, int i, int status, const QString& caption) override {
    if (W()) W()->SetStatusOf(Name(c), i, status, caption);
  }
};
// Static, so the pointer that InstallHooks puts in shell::MeterViews stays valid after the window
// is gone.
EditorMeterView gEditorMeters;

// Item counts once the start-up has created them.
int FullCount(SharedMenu m) {
  // The language, plot and smoothing counts (2, 2 and 6) equal what BuildMenus already creates, so
  // CreatePopupMenuItems adds nothing to those three. The other menus start with item 0 alone and
  // grow to the sizes in the tables.
  switch (m) {
    case SharedMenu::Language: return 2;
    case SharedMenu::Generic: return tables::kGenericMenuItems;
    case SharedMenu::Peq: return tables::kPeqMenuItems;
    case SharedMenu::Plot: return 2;
    case SharedMenu::Smoothing: return 6;
    case SharedMenu::Preset1: return tables::kPresetMenuItems[0];
    case SharedMenu::Preset2: return tables::kPresetMenuItems[1];
    case SharedMenu::Preset3: return tables::kPresetMenuItems[2];
  }
  return 0;
}

const char* const kSmoothingCaptions[] = {"OFF", "1", "1/2", "1/3", "1/6", "1/12"};

}  // namespace

FrmMain::FrmMain() {
  setObjectName(QStringLiteral("MDIFrmMain"));
  setWindowIcon(QIcon(ProgramIcon(64)));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(0x404040));
  pal.setColor(QPalette::WindowText, ui::ColorFromBgr(ui::colours::kText));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  toolbar_ = new QWidget(central);
  toolbar_->setFixedHeight(Px(600));
  toolbar_->setAutoFillBackground(true);
  QPalette tp = toolbar_->palette();
  tp.setColor(QPalette::Window, ui::ColorFromBgr(0x2A2A2A));
  toolbar_->setPalette(tp);
  client_ = new QWidget(central);
  client_->setObjectName(QStringLiteral("ClientArea"));
  v->addWidget(toolbar_);
  v->addWidget(client_, 1);
  setCentralWidget(central);
  // The window is still hidden, so Qt holds the resize event back until it is shown. That matters
  // because resizeEvent uses langFrame_, which BuildToolBar creates further down.
  resize(1024, 700);

  BuildToolBar();
  BuildMenus();

  // Both timers are only prepared here and start through shell::Hooks. The discovery timer fires
  // once, a second after its start, since DiscoveryTick stops it; the meter timer repeats every
  // 100 ms.
  discovery_ = new QTimer(this);
  discovery_->setInterval(1000);
  connect(discovery_, &QTimer::timeout, this, &FrmMain::DiscoveryTick);
  vuMeter_ = new QTimer(this);
  vuMeter_->setInterval(100);
  connect(vuMeter_, &QTimer::timeout, this, [] {
    // Looked up at each tick, so the hook may be installed after this window is built, as long as
    // it is there before the meter timer starts.
    hook::Need(shell::Hooks.MeterTick)();
  });

  // Last, because the device windows are handed client_ and toolbar_, which must exist by then.
  InstallHooks();
}

FrmMain::~FrmMain() {
  // Hooks that capture this window would call into a destroyed object if they stayed. The child
  // widgets are still alive during this body, as Qt deletes them afterwards, so the device windows
  // are also reset while client_ and toolbar_ exist.
  lang::MainWindow = {};
  CreatePopupMenuItemsHook = nullptr;
  SharedMenus = {};
  plots::Hooks.PopupPlotMenu = nullptr;
  editor::Hooks.MainClientArea = nullptr;
  shell::Hooks.StartDiscoveryTimer = nullptr;
  shell::Hooks.StartMeterTimer = nullptr;
  devices::Hooks.AutoUpdate.ShowUpdatingLabel = nullptr;
  shell::Hooks.RefreshTileLanguage = nullptr;
  shell::Windows = {};
  GenericMenuReceivers.erase(0);
  GenericMenuReceivers.erase(1);
  ResetDeviceWindows();
}

void FrmMain::BuildToolBar() {
  using G = ToolImage::Glyph;
  // Places a group of controls at a fixed x, outside any layout of the toolbar. The width is
  // measured once, at the end, so the children must have their sizes before the call: the 90 pixel
  // language label with two margins of 2 gives a frame 94 pixels wide.
  auto frame = [this](int xTwips, std::initializer_list<QWidget*> children) {
    auto* f = new QWidget(toolbar_);
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(4);
    for (QWidget* c : children) {
      c->setParent(f);
      h->addWidget(c);
    }
    f->move(Px(xTwips), 0);
    f->setFixedHeight(Px(600));
    f->adjustSize();
    return f;
  };
  auto img = [this](G g) { return new ToolImage(g, toolbar_); };

  // The slot numbers do not run from left to right: they are the indices by which ImageButton and
  // the language tables address the buttons. Renumbering one would send captions and tool tips to
  // the wrong button.
  buttons_[7] = img(G::New);
  buttons_[1] = img(G::Load);
  buttons_[2] = img(G::Save);
  frame(0, {buttons_[7], buttons_[1], buttons_[2]});

  add_ = img(G::Add);
  search_ = img(G::Search);
  connect_ = img(G::Connect);
  disconnect_ = img(G::Disconnect);
  frame(1860, {add_, search_, connect_, disconnect_});

  buttons_[0] = img(G::AddGroup);
  buttons_[6] = img(G::Meter);
  buttons_[8] = img(G::Preset);
  buttons_[8]->setToolTip(QStringLiteral("Load channel preset"));
  frame(4440, {buttons_[0], buttons_[6], buttons_[8]});

  updating_ = new QLabel(toolbar_);
  updating_->setStyleSheet(QStringLiteral("color: #FAA01C;"));
  frame(6420, {updating_});

  brandFrame_ = frame(12390, {});
  brandFrame_->hide();

  // Starting text only; the language tables replace it through setCaption.
  langLabel_ = new QLabel(QStringLiteral("English"), toolbar_);
  langLabel_->setAlignment(Qt::AlignCenter);
  langLabel_->setFixedSize(90, 26);
  langLabel_->setCursor(Qt::PointingHandCursor);
  langLabel_->setStyleSheet(
      QStringLiteral("color: #C0C0C0; border: 1px solid #526383; border-radius: 3px;"));
  // A QLabel has no click signal, so eventFilter watches for the mouse release.
  langLabel_->installEventFilter(this);
  langFrame_ = frame(14700, {langLabel_});

  connect(buttons_[7], &ToolImage::Clicked, this, [] { shell::NewProjectCommand(); });
  connect(buttons_[1], &ToolImage::Clicked, this, [] { shell::LoadProjectCommand(); });
  connect(buttons_[2], &ToolImage::Clicked, this, [] { shell::SaveProjectCommand(); });
  connect(add_, &ToolImage::Clicked, this, [] { shell::AddDeviceCommand(); });
  connect(search_, &ToolImage::Clicked, this, [] { shell::SearchDevicesCommand(); });
  connect(connect_, &ToolImage::Clicked, this, [] { shell::ConnectAllCommand(); });
  connect(disconnect_, &ToolImage::Clicked, this, [] { shell::DisconnectAllCommand(); });
  connect(buttons_[0], &ToolImage::Clicked, this, [] { shell::AddGroupCommand(); });
  connect(buttons_[8], &ToolImage::Clicked, this, [] { shell::ChannelPresetsCommand(); });
}

void FrmMain::BuildMenus() {
  // In the order of SharedMenu, whose value is the index.
  const char* const titles[] = {"Language", "Generic", "PEQ", "Plot", "Smoothing",
                                "Program 1 - 10", "Program 11 - 20", "Program 21 - 32"};
  presetMenu_ = new QMenu(QStringLiteral("Preset"), this);
  for (int m = 0; m < 8; ++m) {
    const auto menu = SharedMenu(m);
    // The three preset menus are submenus of presetMenu_. The comparison relies on them being the
    // last enumerators, as does the one in SharedMenus.Popup.
    menus_[std::size_t(m)] =
        m >= int(SharedMenu::Preset1) ? presetMenu_->addMenu(QLatin1String(titles[m]))
                                      : new QMenu(QLatin1String(titles[m]), this);
    AddItem(menu, 0);  // item 0 of each menu is part of the window
  }
  // The window's own items of the language, plot and smoothing menus.
  AddItem(SharedMenu::Language, 1);
  AddItem(SharedMenu::Plot, 1);
  for (int i = 1; i < 6; ++i) AddItem(SharedMenu::Smoothing, i);
  // Runs after the loop above, since the texts are set on items that must already exist.
  for (int i = 0; i < 6; ++i) items_[M(SharedMenu::Smoothing)][std::size_t(i)]->setText(QLatin1String(kSmoothingCaptions[i]));
}

// Returns the item at this position, creating it if needed, so repeated calls add no duplicates. A
// new item goes to the end of the list, so callers must ask for positions in ascending order
// without gaps; otherwise the index captured below would differ from the item's place.
QAction* FrmMain::AddItem(SharedMenu m, int index) {
  auto& list = items_[M(m)];
  if (index < int(list.size())) return list[std::size_t(index)];
  QAction* a = menus_[M(m)]->addAction(QString());
  list.push_back(a);
  connect(a, &QAction::triggered, this, [this, m, index] {
    switch (m) {
      case SharedMenu::Language: shell::SwitchLanguage(std::int16_t(index)); break;
      case SharedMenu::Generic: shell::GenericMenuPick(index); break;
      case SharedMenu::Peq: shell::PeqMenuPick(index); break;
      case SharedMenu::Plot: DispatchPlotMenuPick(index); break;
      case SharedMenu::Smoothing: shell::SmoothingMenuPick(index); break;
      // The preset picks carry the submenu and the position within it, not the program number: the
      // item captioned 11 arrives as (1, 0).
      case SharedMenu::Preset1: shell::PresetMenuPick(0, index); break;
      case SharedMenu::Preset2: shell::PresetMenuPick(1, index); break;
      case SharedMenu::Preset3: shell::PresetMenuPick(2, index); break;
    }
  });
  return a;
}

// Brings each menu to its full count. It can run again: existing items are reused, but those
// hidden meanwhile become visible.
void FrmMain::CreatePopupMenuItems() {
  for (int m = 0; m < 8; ++m) {
    const auto menu = SharedMenu(m);
    for (int i = 0; i < FullCount(menu); ++i) AddItem(menu, i)->setVisible(true);
  }
  // The numbering continues across the submenus from fixed starts of 1, 11 and 21, in step with
  // the titles in BuildMenus. Position 11 of the third menu, for example, reads 32. A changed item
  // count needs new starts and titles.
  for (int i = 0; i < tables::kPresetMenuItems[0]; ++i)
    items_[M(SharedMenu::Preset1)][std::size_t(i)]->setText(QString::number(i + 1));
  for (int i = 0; i < tables::kPresetMenuItems[1]; ++i)
    items_[M(SharedMenu::Preset2)][std::size_t(i)]->setText(QString::number(i + 11));
  for (int i = 0; i < tables::kPresetMenuItems[2]; ++i)
    items_[M(SharedMenu::Preset3)][std::size_t(i)]->setText(QString::number(i + 21));
}

QMenu* FrmMain::Menu(SharedMenu m) const { return menus_[M(m)]; }

const std::vector<QAction*>& FrmMain::Items(SharedMenu m) const { return items_[M(m)]; }

ToolImage* FrmMain::ImageButton(int index) const {
  return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : nullptr;
}

// Null for controls that are not widgets of this window, such as menu items and the window itself;
// callers have to test for it.
QWidget* FrmMain::Control(MainControl c, int index) const {
  switch (c) {
    case MainControl::FrameButtonLanguage: return langFrame_;
    case MainControl::LabelButtonLanguage: return langLabel_;
    case MainControl::ImageButton: return ImageButton(index);
    case MainControl::ImgSearchDev: return search_;
    case MainControl::ImageAdd: return add_;
    case MainControl::ImageConnect: return connect_;
    case MainControl::ImageDisconnect: return disconnect_;
    case MainControl::LabelGuiUpdating: return updating_;
    default: return nullptr;
  }
}

// The language tables' view of this window: its controls and its menus' items.
void FrmMain::InstallLanguageHooks() {
  // Whatever is neither a language nor a plot item is looked up in the PEQ menu, so callers check
  // isItem first. A position not yet created gives null and the change is dropped: PEQ items
  // beyond the first take captions only after CreatePopupMenuItems has run.
  auto item = [this](MainControl c, int index) -> QAction* {
    const SharedMenu m = c == MainControl::LanguageItem ? SharedMenu::Language
                         : c == MainControl::PlotMenuItem ? SharedMenu::Plot
                                                          : SharedMenu::Peq;
    const auto& list = items_[M(m)];
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : nullptr;
  };
  auto isItem = [](MainControl c) {
    return c == MainControl::LanguageItem || c == MainControl::PlotMenuItem ||
           c == MainControl::PEQMenuItem;
  };
  // The local lambdas are captured by copy, since the hook outlives this function.
  lang::MainWindow.setVisible = [=, this](MainControl c, int index, bool visible) {
    if (isItem(c)) {
      if (QAction* a = item(c, index)) a->setVisible(visible);
    } else if (QWidget* w = Control(c, index)) {
      w->setVisible(visible);
    }
    // The menus' top-level entries are never shown: they serve only as pop-ups.
  };
  // The window title and the language menu come first because Control has no widget for them. Of
  // the widgets only labels take a text; a caption for an image button is ignored.
  lang::MainWindow.setCaption = [=, this](MainControl c, int index, const QString& text) {
    if (c == MainControl::MainWindow) {
      setWindowTitle(text);
    } else if (c == MainControl::LanguageMenu) {
      menus_[M(SharedMenu::Language)]->setTitle(text);
    } else if (isItem(c)) {
      if (QAction* a = item(c, index)) a->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(Control(c, index))) {
      l->setText(text);
    }
  };
  lang::MainWindow.setChecked = [=](MainControl c, int index, bool checked) {
    if (!isItem(c)) return;
    if (QAction* a = item(c, index)) MarkItem(*a, checked);
  };
  lang::MainWindow.setToolTip = [this](MainControl c, int index, const QString& tip) {
    if (QWidget* w = Control(c, index)) w->setToolTip(tip);
  };
  // Lets the start-up create the remaining items at its own point in the load order.
  CreatePopupMenuItemsHook = [this] { CreatePopupMenuItems(); };
}

// The shared pop-up menus and the plot's menu.
void FrmMain::InstallMenuHooks() {
  // Null for a position not yet created, which makes the three setters below do nothing.
  auto shared = [this](SharedMenu m, int index) -> QAction* {
    const auto& list = items_[M(m)];
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : nullptr;
  };
  SharedMenus.SetCaption = [=](SharedMenu m, int i, const QString& text) {
    if (QAction* a = shared(m, i)) a->setText(text);
  };
  SharedMenus.SetVisible = [=](SharedMenu m, int i, bool visible) {
    if (QAction* a = shared(m, i)) a->setVisible(visible);
  };
  SharedMenus.SetChecked = [=](SharedMenu m, int i, bool checked) {
    if (QAction* a = shared(m, i)) MarkItem(*a, checked);
  };
  SharedMenus.Popup = [this](SharedMenu m, const QPoint& pos) {
    // Any of the three preset menus opens their common parent, so the user can reach all programs
    // from one pop-up.
    QMenu* menu = m >= SharedMenu::Preset1 ? presetMenu_ : menus_[M(m)];
    // Blocks the caller until the menu closes, while an inner event loop keeps timers and other
    // events running.
    menu->exec(pos);
  };
  plots::Hooks.PopupPlotMenu = [this](QWidget*, QPoint pos) {
    menus_[M(SharedMenu::Plot)]->exec(pos);
  };
}

// The timers, the updating label, the tiles' language and the device dialogs.
void FrmMain::InstallShellHooks() {
  shell::Hooks.StartDiscoveryTimer = [this] { discovery_->start(); };
  shell::Hooks.StartMeterTimer = [this] { vuMeter_->start(); };
  // Shown for the whole re-read, painted at once: the exchanges block the event loop.
  devices::Hooks.AutoUpdate.ShowUpdatingLabel = [this](bool on) {
    updating_->setVisible(on);
    if (on) updating_->repaint();
  };
  shell::Hooks.RefreshTileLanguage = [](std::int16_t slot) {
    // The tile is looked up again after this, because showing it may still leave the slot without
    // one.
    if (!DeviceTile(slot)) ShowDeviceTile(slot);
    if (FrmDevice* t = DeviceTile(slot)) t->RefreshLanguage(slot);
  };

  // The dialogs live on the stack and run modally, so each of these calls returns only when its
  // dialog has closed.
  shell::Windows.ShowAddDevice = [this] {
    FrmAddDevice dlg(this);
    dlg.exec();
  };
  shell::Windows.ShowConnect = [this] {
    FrmConnect dlg(this);
    dlg.exec();
  };
  shell::Windows.RunSearch = [this] { RunDeviceSearch(this); };
  // Receivers 0 and 1 serve the two lists of the add-device window. The window is looked up at the
  // time of the pick, so a pick that arrives after it has closed is dropped.
  GenericMenuReceivers[0] = [](int item) {
    if (FrmAddDevice* w = FrmAddDevice::Current()) w->DeviceListItemSelected(item);
  };
  GenericMenuReceivers[1] = [](int item) {
    if (FrmAddDevice* w = FrmAddDevice::Current()) w->DeviceListItemID(item);
  };
}

void FrmMain::InstallHooks() {
  // Sizes the plot curves and clears the plot hooks before this window installs its own.
  ResetPlotsState();
  InstallLanguageHooks();
  InstallMenuHooks();
  InstallShellHooks();

  InstallDeviceWindows(client_);
  editor::InstallPlotWindowHooks();
  editor::InstallLayoutHooks();
  editor::InstallEditorWindowHooks();
  editor::Calls.RefreshEditDevice = blocks::RefreshEditDevice;
  // The response plot floats as a window of its own, owned by this one.
  editor::Hooks.MainClientArea = [this] { return client_; };
  shell::MeterViews.Editor = &gEditorMeters;
  RegisterDeviceWindow(toolbar_, DeviceWindowKind::Toolbar);
}

// Kept apart from the constructor, so the hooks are in place when the load fills menus and
// captions. The caller must act on the result.
shell::LoadResult FrmMain::Load() { return shell::MainWindowLoad(); }

void FrmMain::LabelButtonLanguageClick() {
  // Any index other than 1 counts as language 0. Both marks are set before each pop-up because Qt
  // toggles a checkable item when it is picked: choosing the current language again would
  // otherwise leave it unmarked.
  const int current = LanguageIndex == 1 ? 1 : 0;
  for (int i = 0; i < 2; ++i) {
    QAction* a = items_[M(SharedMenu::Language)][std::size_t(i)];
    MarkItem(*a, i == current);
  }
  // The label's lower left corner in the window.
  const QPoint corner = langLabel_->mapToGlobal(QPoint(0, langLabel_->height()));
  hook::Need(SharedMenus.Popup)(SharedMenu::Language, corner);
}

void FrmMain::DiscoveryTick() {
  // Makes the repeating timer fire once per start. The listener may not exist yet, hence the test
  // below.
  discovery_->stop();
  if (UDP) UDP->Start();
}

bool FrmMain::eventFilter(QObject* o, QEvent* e) {
  if (o == langLabel_ && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    LabelButtonLanguageClick();
    // The release is consumed here; all other events take the normal path.
    return true;
  }
  return QMainWindow::eventFilter(o, e);
}

void FrmMain::closeEvent(QCloseEvent* e) {
  // A false result cancels the close and the window stays open.
  if (shell::ExitProgram())
    e->accept();
  else
    e->ignore();
}

void FrmMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // While minimised or this narrow, the language frame keeps its last place instead of moving
  // further left over the other groups.
  if (isMinimized() || width() <= Px(9500)) return;
  // Keeps the frame at the right edge: in a window 1024 pixels wide, the 94 pixel frame goes to x
  // = 930.
  langFrame_->move(width() - langFrame_->width(), langFrame_->y());
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_main.cpp"
