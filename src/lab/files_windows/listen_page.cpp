/*
 * Connects the session page of the window to the code that runs it, in both directions.
 * ListenPageControls looks controls up by name at each call and skips the work when one is absent.
 * InstallListenPage publishes that object as Listen, fills the hook tables and routes control
 * signals to free functions; UninstallListenPage drops the object and the view entries. Two small
 * pictures are painted here as well.
 */
#include "lab/files_windows/listen_page.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include "lab/files/names.h"
#include "lab/files/save_name.h"
#include "lab/files_windows/grid_tab_file.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"
#include "lab/shell_windows/click_label.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_combo_label.h"

namespace lab::files::windows {

namespace {

// Red sits in the lowest byte, so 0x8080FF becomes red 255, green 128, blue 128.
QColor Bgr(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Owned here and deleted by UninstallListenPage; Listen is the pointer the hooks go through.
ListenPageControls* Installed = nullptr;

}  // namespace

QImage LinkPicture(bool linked, int width, int height) {
  QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor on(250, 160, 28), off(160, 160, 160);
  p.setPen(QPen(linked ? on : off, 1.6));
  const double h = height - 4, w = width * 0.42;
  // Two rings of a chain: overlapping while linked, apart otherwise.
  const double gap = linked ? -w * 0.3 : w * 0.25;
  // Centres the pair. At 28 by 13 each ring is 11.76 wide; linked, the gap is -3.53 and the first
  // ring starts at 4.0, unlinked the gap is 2.94 and the start 0.77.
  const double x0 = (width - (2 * w + gap)) / 2;
  p.drawRoundedRect(QRectF(x0, 2, w, h), h / 2, h / 2);
  p.drawRoundedRect(QRectF(x0 + w + gap, 2, w, h), h / 2, h / 2);
  return img;
}

QImage MismatchPicture(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF tri[3] = {QPointF(size / 2.0, 1), QPointF(size - 1, size - 1), QPointF(1, size - 1)};
  p.setPen(Qt::NoPen);
  p.setBrush(Bgr(0x8080FF));
  p.drawPolygon(tri, 3);
  // At size 16 the pen is 2 wide, the stroke runs from 5.6 to 10.4 and the dot sits at 12.8; below
  // size 12 the pen stays at 1.5.
  p.setPen(QPen(Qt::black, std::max(1.5, size / 8.0)));
  p.drawLine(QPointF(size / 2.0, size * 0.35), QPointF(size / 2.0, size * 0.65));
  p.drawPoint(QPointF(size / 2.0, size * 0.8));
  return img;
}

LabForm& ListenPageControls::Form() { return w_; }

// May be null, so each caller tests it.
static GridTabFile* Grid(FrmWizPellix& w) { return w.ControlAs<GridTabFile>("GridTabSession"); }

void ListenPageControls::GridRemoveAllRow() {
  if (auto* g = Grid(w_)) g->RemoveAllRow();
}
void ListenPageControls::GridAddAllRowUsed(std::int16_t item, const QString& name, bool checked, bool enabled,
                                           bool selected) {
  if (auto* g = Grid(w_)) g->AddAllRowUsed(item, name, checked, enabled, selected);
}
void ListenPageControls::GridFinishAdd() {
  if (auto* g = Grid(w_)) g->FinishAdd();
}
// Marks the row without SendItemSelect, so GridItemSelect does not run; GridCheckFile still does,
// for the rows cleared and the one marked.
void ListenPageControls::GridSettaItemFocus(std::int16_t item) {
  if (auto* g = Grid(w_)) g->SettaItemFocus(item);
}
void ListenPageControls::GridRefreshName(std::int16_t item, const QString& name) {
  if (auto* g = Grid(w_)) g->RefreshName(item, name);
}

void ListenPageControls::SetListenSessionCaption(const QString& text) {
  if (auto* c = w_.ControlAs<UCCombo>("UCComboSession")) c->cCaption(text);
}
void ListenPageControls::SetToolbarSessionCaption(const QString& text) {
  if (auto* c = w_.ControlAs<UCComboLabel>("UCComboLabelSession")) c->cCaption(text);
}

void ListenPageControls::SetInfo(int index, const QString& text) {
  if (auto* l = w_.ControlAs<QLabel>("LabelInfos", index); l && l->text() != text) l->setText(text);
}
void ListenPageControls::SetInfoColour(int index, std::int32_t colour) {
  auto* l = w_.ControlAs<QLabel>("LabelInfos", index);
  if (!l) return;
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, Bgr(colour));
  l->setPalette(pal);
  // The number itself is kept on the label so that InfoColour can return it unchanged.
  l->setProperty("infoColour", colour);
}
// -1 means no label; a label never coloured through SetInfoColour reports 0xC0C0C0.
std::int32_t ListenPageControls::InfoColour(int index) {
  auto* l = w_.ControlAs<QLabel>("LabelInfos", index);
  if (!l) return -1;
  const QVariant v = l->property("infoColour");
  return v.isValid() ? v.toInt() : 0xC0C0C0;
}

void ListenPageControls::ShowMismatch(bool on) {
  // isVisibleTo the parent gives the control's own shown state even while the page is hidden.
  // isVisible would be false there, and a wanted hide would be skipped.
  for (const char* name : {"ImageErr", "LabelErr"})
    if (QWidget* c = w_.Control(name); c && c->isVisibleTo(c->parentWidget()) != on) c->setVisible(on);
}

void ListenPageControls::SetButtonEnabled(Ctl button, bool on) {
  if (auto* b = w_.ControlAs<UCButton>(button.name, button.index); b && b->myEnable != on) b->eEnabled(on);
}
bool ListenPageControls::ButtonEnabled(Ctl button) {
  auto* b = w_.ControlAs<UCButton>(button.name, button.index);
  return b && b->myEnable;
}
void ListenPageControls::SetButtonStatus(Ctl button, std::int16_t status, const QString& caption) {
  if (auto* b = w_.ControlAs<UCButton>(button.name, button.index)) b->eStatus(status, caption);
}

void ListenPageControls::ShowLinkPicture(bool linked) {
  if (auto* l = w_.ControlAs<QLabel>("ImageBypBtnLink")) l->setPixmap(QPixmap::fromImage(LinkPicture(linked, 28, 13)));
}

// current is a position in the menu, and a value such as -1 clears every tick. setChecked does not
// emit triggered, so no session is picked by this.
void ListenPageControls::CheckSessionItems(std::int16_t current) {
  QMenu* m = w_.Menu("SessionMenu");
  if (!m) return;
  const auto actions = m->actions();
  for (int i = 0; i < actions.size(); ++i) {
    // SetSessionMenu adds plain items, so they are made checkable here first.
    actions[i]->setCheckable(true);
    actions[i]->setChecked(i == current);
  }
}

static void PopupUnder(FrmWizPellix& w, QMenu* m, Ctl anchor) {
  QWidget* a = w.Control(anchor.name, anchor.index);
  if (!m || !a) return;
  // popup returns at once, unlike exec; the pick arrives later through the action's signal.
  m->popup(a->mapToGlobal(QPoint(0, a->height())));
}

void ListenPageControls::PopupSessionMenu(Ctl anchor) { PopupUnder(w_, w_.Menu("SessionMenu"), anchor); }

void ListenPageControls::PopupProjectMenu(const QStringList& names, Ctl anchor) {
  QMenu* m = w_.Menu("ProjectMenu");
  if (!m) return;
  m->clear();
  for (const QString& n : names) {
    QAction* a = m->addAction(n);
    a->setCheckable(true);
    a->setChecked(false);
    // n is copied, because names may be gone by the time an item is picked.
    QObject::connect(a, &QAction::triggered, m, [n] { ProjectMenuItemClicked(n); });
  }
  projectItems = names;
  PopupUnder(w_, m, anchor);
}

// A missing timer counts as not processing.
bool ListenPageControls::Processing() {
  QTimer* t = w_.Timer("TimerProcessing");
  return t && t->isActive();
}

void ListenPageControls::SetWindowCaption(const QString& text) { w_.setWindowTitle(text); }
QString ListenPageControls::WindowCaption() { return w_.windowTitle(); }

void InstallListenPage(FrmWizPellix& w) {
  // Has to come first: it resets SessionView and two SaveNameView entries, which are filled below.
  UninstallListenPage();
  Installed = new ListenPageControls(w);
  Listen = Installed;

  // Session menu: one item per session, each pick to its owner's handler.
  SessionView.SetSessionMenu = [&w](const QStringList& names) {
    QMenu* m = w.Menu("SessionMenu");
    if (!m) return;
    m->clear();
    for (int i = 0; i < names.size(); ++i) {
      QAction* a = m->addAction(names[i]);
      // The item's position is handed on as the session index, so the order of names matters.
      QObject::connect(a, &QAction::triggered, m, [i] { SessionMenuItemClicked(std::int16_t(i)); });
    }
  };
  SessionView.SetSessionCaption = [&w](const QString& caption) {
    if (auto* c = w.ControlAs<UCComboLabel>("UCComboLabelSession")) c->cCaption(caption);
  };
  SaveNameView.SetListenSessionCaption = [](const QString& caption) { Listen->SetListenSessionCaption(caption); };
  SaveNameView.RefreshListenName = [](std::int16_t row, const QString& name) {
    // The stored row and the table change together; a row outside the file list still reaches the
    // table, which checks its own range.
    if (row >= 0 && std::size_t(row) < SessionFiles.Rows.size()) SessionFiles.Rows[std::size_t(row)].Name = name;
    Listen->GridRefreshName(row, name);
  };

  lab::Hooks.SessionComboClicked = [] { SessionComboClick(); };
  lab::Hooks.SessionCommand = [](std::int16_t i) { SessionCommand(i); };
  lab::Hooks.BypassButtonClicked = [](std::int16_t i) { BypassButtonClicked(i); };
  lab::Hooks.CheckAeqAgainstDevice = [] { CheckAeqAgainstDevice(); };
  lab::Hooks.LayoutSessionPanel = [] { LayoutSessionPanel(); };
  lab::Hooks.ListSessionAeqFiles = [] { ListSessionAeqFiles(); };
  lab::Hooks.LoadAEQPrj = [] { LoadAEQPrj(); };
  ListenHooks.ShowWizardPage = [&w](std::int16_t page) { w.ShowWizardPage(page); };

  if (auto* c = w.ControlAs<UCCombo>("UCComboSession"))
    QObject::connect(c, &UCCombo::Click, c, [] { UCComboSessionClick(); });
  if (auto* link = w.ControlAs<lab::windows::ClickLabel>("ImageBypBtnLink")) {
    QObject::connect(link, &lab::windows::ClickLabel::clicked, link, [] { BypassLinkClicked(); });
    Installed->ShowLinkPicture(BypassLink);
  }
  if (auto* img = w.ControlAs<QLabel>("ImageErr")) {
    // A label with no height yet gets a 16 pixel picture.
    img->setPixmap(QPixmap::fromImage(MismatchPicture(img->height() > 0 ? img->height() : 16)));
    // Stays hidden until ShowMismatch(true), as does LabelErr below.
    img->setVisible(false);
  }
  if (QWidget* err = w.Control("LabelErr")) err->setVisible(false);
  if (auto* g = Grid(w)) {
    QObject::connect(g, &GridTabFile::AutoSizeGrid, g, [] { GridAutoSize(); });
    QObject::connect(g, &GridTabFile::SendItemSelect, g, [](std::int16_t i) { GridItemSelect(i); });
    QObject::connect(g, &GridTabFile::SendCheckFile, g, [](std::int16_t i, bool v) { GridCheckFile(i, v); });
    QObject::connect(g, &GridTabFile::SendStoreFile, g, [](std::int16_t i) { GridStoreFile(i); });
  }
}

void UninstallListenPage() {
  // Listen is cleared only if it still points to this object. Before the first install Installed
  // is null, and deleting null does nothing.
  if (Listen == Installed) Listen = nullptr;
  delete Installed;
  Installed = nullptr;
  SessionView = {};
  SaveNameView.SetListenSessionCaption = nullptr;
  SaveNameView.RefreshListenName = nullptr;
}

}  // namespace lab::files::windows
