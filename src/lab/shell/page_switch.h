#pragma once
// While the lab window switches its page, the work of the new page runs with the old
// page's frame still shown: a box it put up at once would stand over parts of two pages.
// Such a box waits until the switch is done and the page drawn.

#include <functional>

namespace lab {

// One page switch, for its life; `draw` paints the window at once. Switches inside one
// another count as one: the outermost shows the boxes held, in the order they came.
class PageSwitch {
 public:
  explicit PageSwitch(std::function<void()> draw);
  ~PageSwitch();
  PageSwitch(const PageSwitch&) = delete;
  PageSwitch& operator=(const PageSwitch&) = delete;

 private:
  std::function<void()> draw_;
};

// Shows `box` now, or once the page switch under way is drawn.
void WhenPageShown(std::function<void()> box);

}  // namespace lab
