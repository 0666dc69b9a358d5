/*
 * Keeps at most one application-wide event filter, which passes vertical wheel turns on the hooked
 * form's native window to the form and never consumes the event.
 */
#include "lab/shell_windows/wheel_hook.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>

#include "lab/shell_windows/frm_wiz_pellix.h"

namespace lab::windows {

namespace {

class WheelSubclass : public QObject {
 public:
  // Both pointers become null when their object is destroyed, so the filter then ignores events
  // even if nobody unhooked it.
  QPointer<FrmWizPellix> HookedForm;
  QPointer<QWindow> HookedWindow;

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window's own message, once per wheel turn (its widgets see it afterwards).
    if (event->type() == QEvent::Wheel && HookedForm && HookedWindow && watched == HookedWindow &&
        HookedForm->windowHandle() == HookedWindow) {
      auto* e = static_cast<QWheelEvent*>(event);
      // A purely horizontal turn gives 0 here and is not reported.
      const int delta = e->angleDelta().y();
      if (delta != 0) {
        const QPoint at = e->globalPosition().toPoint();
        HookedForm->MouseWheel(std::int32_t(e->buttons()), delta, at.x(), at.y());
      }
    }
    return false;
  }
};

WheelSubclass* Hook = nullptr;

}  // namespace

void HookMouseWheel(FrmWizPellix* form) {
  UnhookMouseWheel();
  if (!form || !qApp) return;
  Hook = new WheelSubclass;
  Hook->HookedForm = form;
  // The handle is null until the form has a native window; a hook set before that matches no
  // event.
  Hook->HookedWindow = form->windowHandle();
  qApp->installEventFilter(Hook);
}

void UnhookMouseWheel() {
  if (!Hook) return;
  if (qApp) qApp->removeEventFilter(Hook);
  delete Hook;
  Hook = nullptr;
}

int WheelHookCount() { return Hook ? 1 : 0; }

}  // namespace lab::windows
