#pragma once
// Drag rules every handle of the plots follows.
//
// Lost release: a release can be swallowed (a modal box opened by the host inside a drag
// step takes it), so a drag also ends when the mouse grab is lost or a move arrives with
// no button held.
//
// Coalescing: a drag step reaches the host synchronously; a step posted while the host is
// still busy with the previous one (a nested event loop of a box) is not run inside it:
// the latest such step runs once the previous one has returned.

#include <QEvent>
#include <Qt>
#include <functional>
#include <optional>

namespace plotcore {

// True when a move with these buttons means the drag's release never arrived.
inline bool IsLostRelease(bool dragging, Qt::MouseButtons buttons) {
  return dragging && buttons == Qt::NoButton;
}

// True for the events after which a widget no longer receives its drag's release.
inline bool IsGrabLost(QEvent::Type t) {
  return t == QEvent::UngrabMouse || t == QEvent::WindowBlocked || t == QEvent::Hide;
}

template <class T>
class DragCoalescer {
 public:
  explicit DragCoalescer(std::function<void(const T&)> deliver) : deliver_(std::move(deliver)) {}

  void Post(const T& step) {
    if (busy_) {
      pending_ = step;
      return;
    }
    busy_ = true;
    deliver_(step);
    while (pending_) {
      const T next = *pending_;
      pending_.reset();
      deliver_(next);
    }
    busy_ = false;
  }
  bool Busy() const { return busy_; }

 private:
  std::function<void(const T&)> deliver_;
  std::optional<T> pending_;
  bool busy_ = false;
};

}  // namespace plotcore
