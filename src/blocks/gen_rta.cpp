/*
 * Takes generator and analyser settings from the read-back data into the slot's own images, then
 * refreshes the windows showing them. The header bytes are compared for any model, the plug-in
 * image only for models 5 to 14 running the AppKindRta60 plug-in.
 */
#include "blocks/gen_rta.h"

#include <array>
#include <initializer_list>

#include "blocks/common.h"
#include "blocks/state.h"
#include "blocks/tool_windows.h"
#include "link/transport/device_table.h"
#include "ui/common/hook.h"

namespace blocks {

namespace {

// Copies the listed bytes from `read` into `now` when any of them differs; true then.
template <std::size_t N>
bool TakeBytes(std::array<std::uint8_t, N>& now, const std::array<std::uint8_t, N>& read,
               std::initializer_list<int> offsets) {
  bool differ = false;
  // The listed bytes are taken over as a group, so one differing byte copies them all.
  for (int k : offsets) differ |= now[std::size_t(k)] != read[std::size_t(k)];
  if (differ)
    for (int k : offsets) now[std::size_t(k)] = read[std::size_t(k)];
  return differ;
}

}  // namespace

void AutoUpdateGenAndRta(std::int16_t slot) {
  if (!EditorShowsSlot(slot)) return;
  DeviceHeader& h = HeaderTable[std::size_t(slot)];
  bool changed = TakeBytes(h.Bytes, ReadBackHeader.Bytes, {64, 65, 66, 93, 94});
  const std::int16_t model = DeviceTable[std::size_t(slot)].ModelType;
  if (model >= 5 && model <= 14 && ReadBackProgram.AppKind() == AppKindRta60) {
    AppImage& a = AppTable[std::size_t(slot)];
    std::array<std::uint8_t, app::kHeadLength> now{}, read{};
    app::ReadImageBytes(a, 0, now);
    app::ReadImageBytes(ReadBackApp, 0, read);
    const bool settings = TakeBytes(now, read, {20, 21, 22, 83, 84, 85, 86, 87});
    bool bands = false;
    // A band's five bytes lie 12 apart: band 2 uses 25, 37, 49, 61 and 73.
    for (int i = 0; i < 12; ++i) bands |= TakeBytes(now, read, {23 + i, 35 + i, 47 + i, 59 + i, 71 + i});
    // The comparison worked on a local copy, which must be written back before the windows read
    // the image.
    if (settings || bands) app::WriteImageBytes(a, 0, now);
    if (settings && RtaShows(slot)) {
      hook::Need(ToolWindows.RefreshRtaAvgItemSelected)(a.RtaAverages);
      hook::Need(ToolWindows.RefreshFrmRTA)(slot);
    }
    changed |= settings || bands;
  }
  if (changed && GeneratorShows(slot) && ToolWindows.RefreshFrmNoiseGen) ToolWindows.RefreshFrmNoiseGen(slot);
}

}  // namespace blocks
