#include "lab/shell/page_switch.h"

#include <utility>
#include <vector>

namespace lab {

namespace {
int pageSwitches = 0;
std::vector<std::function<void()>> heldBoxes;
}  // namespace

PageSwitch::PageSwitch(std::function<void()> draw) : draw_(std::move(draw)) { ++pageSwitches; }

PageSwitch::~PageSwitch() {
  if (--pageSwitches > 0) return;
  if (heldBoxes.empty()) return;
  if (draw_) draw_();
  // A box may start another switch: it holds its own boxes and shows them itself.
  std::vector<std::function<void()>> boxes;
  boxes.swap(heldBoxes);
  for (auto& box : boxes) box();
}

void WhenPageShown(std::function<void()> box) {
  if (pageSwitches > 0)
    heldBoxes.push_back(std::move(box));
  else
    box();
}

}  // namespace lab
