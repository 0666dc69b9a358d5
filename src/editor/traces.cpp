/*
 * Works out which response traces of a channel are drawn and how the list of trace switches is
 * laid out. Both results follow from the input's EQ mode and from whether the plug-in serves that
 * input; drawing also obeys the TraceShown switches, and the list obeys the locks. Outputs have
 * just the SUM trace and no list. Nothing is changed here: the caller receives the order or the
 * layout and applies it.
 */
#include "editor/traces.h"

#include "editor/editor_parts.h"
#include "editor/state.h"
#include "link/image/access.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"

namespace editor {

namespace {

constexpr std::int16_t kLockInputEq = 7, kLockPlugin = 10, kLockHide = 11;

int EqMode(std::int16_t slot, std::int16_t input) {
  return ProgramTable[std::size_t(slot)].InpEqMode(input);
}

}  // namespace

bool PluginServesInput(std::int16_t slot, std::int16_t input) {
  if (!ValidSlot(slot) || input < 0 || input > 3) return false;
  if (DeviceTable[std::size_t(slot)].ModelType < 5) return false;
  const std::uint8_t kind = ProgramTable[std::size_t(slot)].AppKind();
  const AppImage& a = AppTable[std::size_t(slot)];
  if (kind == 0 && a.AppFirInput == input) return true;
  return kind == 1 && (a.PairInput[1] == input || a.PairInput[0] == input);
}

std::vector<int> ChannelTraceOrder(std::int16_t slot, std::int16_t ch) {
  std::vector<int> order;
  if (!ValidSlot(slot) || ch < 0 || ch > 11) return order;
  if (ch >= 4) {
    order.push_back(kTraceSum);
    return order;
  }
  const int m = EqMode(slot, ch);
  const auto& shown = TraceShown[std::size_t(slot)][std::size_t(ch)];
  const bool plugin = PluginServesInput(slot, ch);
  // Mode 1 brings in TARGET, mode 2 FIR and mode 3 both. Mode 3 with all switches on and no
  // plug-in gives PEQ, TARGET, FIR, SUM.
  if (m != 0 && shown[kTracePeq] != 0) order.push_back(kTracePeq);
  if ((m == 1 || m == 3) && shown[kTraceTarget] != 0) order.push_back(kTraceTarget);
  if ((m == 2 || m == 3) && shown[kTraceFir] != 0) order.push_back(kTraceFir);
  if (plugin && shown[kTracePlugin] != 0) order.push_back(kTracePlugin);
  // Without a list (mode 0, no plug-in) the user has no switch: the SUM is always drawn.
  if ((m == 0 && !plugin) || shown[kTraceSum] != 0) order.push_back(kTraceSum);
  return order;
}

TraceListLayout LayoutTraceList(std::int16_t slot, std::int16_t ch, const std::array<int, 5>& lefts) {
  TraceListLayout l;
  l.rowLeft = lefts;
  if (!ValidSlot(slot) || ch < 0 || ch > 11) return l;
  l.changes = true;
  if (ch >= 4) return l;
  const int m = EqMode(slot, ch);
  if (m < 0 || m > 3) return l;  // rows unchanged, list hidden, width 0
  const bool plugin = PluginServesInput(slot, ch);
  std::vector<int> rows;
  switch (m) {
    case 0:
      if (plugin) rows = {kTracePlugin, kTraceSum};
      break;
    case 1: rows = {kTracePeq, kTraceTarget}; break;
    case 2: rows = {kTracePeq, kTraceFir}; break;
    default: rows = {kTracePeq, kTraceTarget, kTraceFir}; break;
  }
  if (m != 0) {
    if (plugin) rows.push_back(kTracePlugin);
    rows.push_back(kTraceSum);
  }
  // Mode 0 without the plug-in has nothing to switch, so the rows keep the positions passed in.
  if (rows.empty()) {
    l.width = 2;
    return l;
  }
  int left = 0;
  bool first = true;
  for (int r : rows) {
    // The gap of 30 goes between rows, not before the first: PEQ starts at 0 and TARGET at the PEQ
    // width plus 30.
    if (!first) left += 30;
    l.rowLeft[std::size_t(r)] = left;
    l.rowShown[std::size_t(r)] = true;
    left += kTraceRowWidth[std::size_t(r)];
    first = false;
  }
  // SUM is the last row of every non-empty list, so its right edge gives the extent of the whole
  // list.
  l.width = (l.rowLeft[kTraceSum] + kTraceRowWidth[kTraceSum] + 30) / 15;
  l.laidOut = true;
  l.listVisible = true;

  // Locks are applied after the positions are fixed, so a hidden row leaves its space empty and
  // the other rows and the width do not shift.
  if (IsAdminProgramOpen(slot) != 1) {
    const bool hide = IsFunctionLocked(slot, kLockHide) == 1;
    const bool eqLocked = IsFunctionLocked(slot, kLockInputEq) != 0;
    const bool pluginLocked = IsFunctionLocked(slot, kLockPlugin) != 0;
    if (eqLocked && hide)
      for (int r : {kTracePeq, kTraceTarget, kTraceFir}) l.rowShown[std::size_t(r)] = false;
    if (pluginLocked && hide) l.rowShown[kTracePlugin] = false;
    if (eqLocked && pluginLocked) l.listVisible = false;
  }
  return l;
}

}  // namespace editor
