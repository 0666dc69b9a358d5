/*
 * Takes the 16 name bytes from offset 3 of the slot's header in HeaderTable and returns them as
 * trimmed text.
 */
#include "link/image/header_name.h"

#include <span>

#include "link/image/state.h"
#include "link/image/text.h"

QString GetHeaderName(std::int16_t slot) {
  if (slot < 0 || slot >= image::kSlotCount) return {};
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  const auto name = std::span<const std::uint8_t>(h.Bytes).subspan(
      std::size_t(hdr::HdrDeviceName.Offset), 16);
  return image::TrimSpaces(image::BytesToText(name));
}
