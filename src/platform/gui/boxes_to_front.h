#pragma once
// Boxes that must not hide: while one of these lives, the boxes shown come to the front and
// take the focus (a request of the lab waits on them behind its own window). Given the
// native id of the window that waits (another program's), each box is made transient for
// it, which window managers keep above it whatever their focus rules; without one the box
// stays on top of every window.

#include <cstdint>

namespace gui {

class BoxesToFront {
 public:
  explicit BoxesToFront(std::uint64_t waitingWindow = 0);
  ~BoxesToFront();
  BoxesToFront(const BoxesToFront&) = delete;
  BoxesToFront& operator=(const BoxesToFront&) = delete;

 private:
  std::uint64_t outerWindow_;
};
bool BoxesComeToFront();
// The waiting window of the innermost BoxesToFront; 0 when none was given.
std::uint64_t WaitingWindow();

}  // namespace gui
