#pragma once
// What the FIR stores need from the layers above them, installed there.

#include <cstdint>
#include <functional>

namespace fir {

struct StoreHooks {
  // Marks the channel edited for the A/B EQ memories (block editing installs it).
  std::function<void(std::int16_t slot, std::int16_t channel)> MarkEdited;
  // The store's confirmation for an output in crossover mode 2 (the editor's warning
  // window); true for YES. Unset: NO.
  std::function<bool()> ConfirmStore;
};
extern StoreHooks Hooks;

}  // namespace fir
