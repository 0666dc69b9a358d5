#pragma once
// Which traces the response plot draws for a channel and how its trace list is laid out.

#include <array>
#include <cstdint>
#include <vector>

namespace editor {

// True when the slot's plug-in works on the input: the single FIR plug-in fed from it, or
// either unit of the two-unit plug-in. Model types 0..4 have no plug-in.
bool PluginServesInput(std::int16_t slot, std::int16_t input);

// The channel traces (trace indices, kTracePeq..kTracePlugin) in drawing order, the SUM
// last; empty for a channel outside 0..11. The external IR is drawn apart, under these.
std::vector<int> ChannelTraceOrder(std::int16_t slot, std::int16_t ch);

// Design widths of the rows in twips, by trace index.
inline constexpr std::array<int, 5> kTraceRowWidth = {720, 990, 600, 660, 1335};

struct TraceListLayout {
  bool changes = false;       // false: the list is left as it is (channel outside 0..11)
  bool listVisible = false;
  bool laidOut = false;       // rows were placed (width and place follow)
  std::array<bool, 5> rowShown{};
  std::array<int, 5> rowLeft{};  // twips; rows not placed keep the caller's value
  int width = 0;                 // pixels
};

// The layout of the trace list for the channel, starting from the rows' current lefts;
// the function locks of a user hide rows afterwards without closing their gaps.
TraceListLayout LayoutTraceList(std::int16_t slot, std::int16_t ch, const std::array<int, 5>& lefts);

}  // namespace editor
