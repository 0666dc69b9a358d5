#include "platform/gui/look.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace gui {

QPalette DarkPalette() {
  using namespace look;
  QPalette p;
  auto both = [&p](QPalette::ColorRole role, const QColor& on, const QColor& off) {
    p.setColor(QPalette::Active, role, on);
    p.setColor(QPalette::Inactive, role, on);
    p.setColor(QPalette::Disabled, role, off);
  };
  both(QPalette::Window, kWindow, kWindow);
  both(QPalette::WindowText, kText, kDisabledText);
  both(QPalette::Base, kBase, kAlternate);
  both(QPalette::AlternateBase, kAlternate, kAlternate);
  both(QPalette::Text, kText, kDisabledText);
  both(QPalette::PlaceholderText, kFrame, kDisabledText);
  both(QPalette::Button, kButton, kWindow);
  both(QPalette::ButtonText, kText, kDisabledText);
  both(QPalette::BrightText, kBright, kBright);
  both(QPalette::ToolTipBase, kAlternate, kAlternate);
  both(QPalette::ToolTipText, kBright, kBright);
  both(QPalette::Highlight, kHighlight, kFrame);
  both(QPalette::HighlightedText, Qt::black, kBase);
  both(QPalette::Link, kHighlight, kDisabledText);
  both(QPalette::LinkVisited, kHighlight, kDisabledText);
  // The bevels and frames Fusion draws from these.
  both(QPalette::Light, QColor(96, 96, 96), QColor(80, 80, 80));
  both(QPalette::Midlight, QColor(80, 80, 80), QColor(72, 72, 72));
  both(QPalette::Mid, QColor(48, 48, 48), QColor(48, 48, 48));
  both(QPalette::Dark, QColor(32, 32, 32), QColor(32, 32, 32));
  both(QPalette::Shadow, Qt::black, Qt::black);
  return p;
}

void UseDarkLook(QApplication& app) {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  QApplication::setPalette(DarkPalette());
  // Only what the palette does not reach; the owner-drawn controls paint themselves.
  app.setStyleSheet(QStringLiteral("QToolTip { color: %1; background-color: %2; border: 1px solid %3; padding: 2px; }"
                                   "QMenu::separator { height: 1px; background: %3; margin: 3px 6px; }")
                        .arg(look::kBright.name(), look::kAlternate.name(), look::kFrame.name()));
}

bool UseQtLanguage(int languageIndex) {
  static std::unique_ptr<QTranslator> loaded;
  if (loaded) {
    QCoreApplication::removeTranslator(loaded.get());
    loaded.reset();
  }
  if (languageIndex != 1) return true;
  auto t = std::make_unique<QTranslator>();
  if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  QCoreApplication::installTranslator(t.get());
  loaded = std::move(t);
  return true;
}

namespace {

bool CanOwn(const QWidget* w) {
  if (!w || !w->isVisible()) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The frame a top-level window gets around its contents; before its first showing Qt does
// not know it, so the frame of a shown window with a title bar stands in.
QMargins FrameOf(const QWidget* w) {
  if (w->windowFlags() & Qt::FramelessWindowHint) return {};
  if (const QWindow* h = w->windowHandle(); h && h->isVisible()) return h->frameMargins();
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == w || !other->isVisible() || (other->windowFlags() & Qt::FramelessWindowHint)) continue;
    if (const QWindow* h = other->windowHandle()) {
      const QMargins m = h->frameMargins();
      if (!m.isNull()) return m;
    }
  }
  return {};
}

}  // namespace

namespace {

// The standard boxes and dialogs the seam shows: they answer an action, they never start one.
bool IsSeamDialog(const QWidget* w) {
  return w->inherits("QMessageBox") || w->inherits("QFileDialog") || w->inherits("QColorDialog");
}

// The window in which the user last pressed a key or a mouse button, the boxes and
// dialogs of the seam and pop-ups aside: the window whose action is running. A window
// that goes hands the action back to the window that was acting when it came.
QPointer<QWidget> actionWindow;
QHash<const QWidget*, QPointer<QWidget>> askedBy;

class ActionFollower : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride:
        if (QWidget* top = w->window(); CanOwn(top) && !IsSeamDialog(top)) actionWindow = top;
        break;
      case QEvent::Show:
        if (w->isWindow() && w != actionWindow && !IsSeamDialog(w)) askedBy.insert(w, actionWindow);
        break;
      case QEvent::Hide:
        if (w->isWindow()) {
          if (w == actionWindow) actionWindow = askedBy.value(w);
          askedBy.remove(w);
        }
        break;
      default:
        break;
    }
    return false;
  }
};

// An application-wide filter of type F, installed once.
template <class F>
void InstallOnce(QApplication& app) {
  static F* filter = nullptr;
  if (filter) return;
  filter = new F(&app);
  app.installEventFilter(filter);
}

}  // namespace

void FollowAskingWindows(QApplication& app) { InstallOnce<ActionFollower>(app); }

QWidget* AskingWindow(QWidget* fallback) {
  // A dialog of ours that waits for its answer asks from itself.
  QWidget* modal = QApplication::activeModalWidget();
  if (CanOwn(modal)) return modal;
  // The window the action started in, not the active one: right after a file dialog or a
  // box closes, the window manager has handed the activation to none or to another window.
  if (CanOwn(actionWindow)) return actionWindow;
  QWidget* w = QApplication::activeWindow();
  if (w && w->windowType() == Qt::Popup && w->parentWidget()) w = w->parentWidget()->window();
  if (CanOwn(w)) return w;
  return fallback;
}

Qt::WindowFlags OwnedWindowFlags() {
  return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
         Qt::WindowCloseButtonHint;
}

namespace {

// With `free` the window manager chooses the place unless the window is too big for it.
void Place(QWidget* w, QPoint topLeft, const QWidget* owner, bool free) {
  if (!w || !w->isWindow() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  QScreen* screen = owner ? owner->window()->screen() : nullptr;
  if (!screen) screen = QGuiApplication::screenAt(topLeft);
  if (!screen) screen = w->screen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  const QMargins m = FrameOf(w);
  QSize size = w->size();
  const QSize room(avail.width() - m.left() - m.right(), avail.height() - m.top() - m.bottom());
  if (size.width() > room.width() || size.height() > room.height()) {
    const QSize fit = size.boundedTo(room).expandedTo(w->minimumSize());
    if (fit != size && w->minimumSize() != w->maximumSize()) {
      w->resize(fit);
      size = w->size();
    }
  }
  // topLeft is where the frame goes; the contents sit inside the frame.
  const int frameW = size.width() + m.left() + m.right();
  const int frameH = size.height() + m.top() + m.bottom();
  if (free && frameW <= avail.width() && frameH <= avail.height()) return;
  int x = std::min(topLeft.x(), avail.right() + 1 - frameW);
  int y = std::min(topLeft.y(), avail.bottom() + 1 - frameH);
  x = std::max(x, avail.left());
  y = std::max(y, avail.top());
  if (QPoint(x, y) != w->pos() || free) w->move(x, y);
}

}  // namespace

void PlaceOnOwnerScreen(QWidget* w, QPoint topLeft, const QWidget* owner) { Place(w, topLeft, owner, false); }

namespace {

class ScreenKeeper : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow() || !CanOwn(w) || w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    if (w->windowType() == Qt::ToolTip) return false;
    const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    // A window nobody placed is left to the window manager while it fits.
    const bool free = !w->testAttribute(Qt::WA_Moved);
    Place(w, free ? QPoint() : w->pos(), owner, free);
    return false;
  }
};

}  // namespace

void KeepWindowsOnScreen(QApplication& app) { InstallOnce<ScreenKeeper>(app); }

}  // namespace gui
