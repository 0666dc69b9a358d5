#pragma once
// Boxes that must not hide: while one of these lives, the boxes shown come to the front of
// every window, ours or another program's, and take the focus (a request of the lab waits
// on them behind its own window).

namespace gui {

class BoxesToFront {
 public:
  BoxesToFront();
  ~BoxesToFront();
  BoxesToFront(const BoxesToFront&) = delete;
  BoxesToFront& operator=(const BoxesToFront&) = delete;
};
bool BoxesComeToFront();

}  // namespace gui
