#pragma once
// The input EQ panel and the strip's EQ block laid out by an input's EQ mode.

#include <cstdint>

namespace editor {

// Shows, hides and places the band frames, sections, buttons and FIR information of
// input 0..3 by its EQ mode byte; other inputs and modes above 3 place nothing.
void ArrangeEqPanel(std::int16_t slot, std::int16_t input);

}  // namespace editor
