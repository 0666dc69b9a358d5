#include "platform/gui/title_room.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace gui {

int TitleRoom(const QString& title) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  f.setBold(true);  // as most window managers draw the active title
  const QFontMetrics fm(f);
  // The window's icon and up to three buttons, each about a text line high and square,
  // with the gaps between them and the frame.
  const int buttons = 4 * (fm.height() + 8);
  return fm.horizontalAdvance(title) + buttons + 24;
}

void FitToTitle(QWidget* w) {
  if (!w || !w->isWindow() || w->windowTitle().isEmpty()) return;
  const Qt::WindowFlags f = w->windowFlags();
  if ((f & Qt::FramelessWindowHint) || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
      w->windowType() == Qt::SplashScreen)
    return;
  if (w->minimumWidth() != w->maximumWidth()) return;  // the user can widen it
  const int need = TitleRoom(w->windowTitle());
  if (w->width() < need) w->setFixedWidth(need);
}

namespace {

class TitleFitter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if ((e->type() == QEvent::Show || e->type() == QEvent::WindowTitleChange) && o->isWidgetType())
      FitToTitle(static_cast<QWidget*>(o));
    return false;
  }
};

}  // namespace

void FitWindowsToTitles(QApplication& app) {
  static TitleFitter* fitter = nullptr;
  if (fitter) return;
  fitter = new TitleFitter(&app);
  app.installEventFilter(fitter);
}

}  // namespace gui
