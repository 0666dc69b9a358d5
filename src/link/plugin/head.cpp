/*
 * Reads the 450-byte plug-in head from the device into either the slot's own records or the spare
 * ones. ReadAppHeader stores it in the slot at once and, for the FIR kinds, goes on to ReadAppFir.
 * The quiet path has two steps: ReadAppHeaderQuiet fills the spares, and AdoptAppHeader then
 * copies the part for the given kind into the slot.
 */
#include "link/plugin/head.h"

#include <algorithm>
#include <array>

#include "link/blocks.h"
#include "link/plugin/state.h"
#include "link/plugin/transfers.h"
#include "link/state.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"

namespace {

// The head into ImageBuffer 0..449 with the rest zero; false, with ImageBuffer as it was,
// when the read did not count.
bool ReadHead(std::int16_t slot, std::int16_t* result) {
  // A local buffer, so a failed read cannot leave ImageBuffer half filled.
  std::array<std::uint8_t, app::kHeadLength> head{};
  if (!ReadDeviceBlock(slot, app::kFirHeadAddress, head, result)) return false;
  std::ranges::copy(head, ImageBuffer.begin());
  // The unpacking converts all 4096 bytes; without this fill, AppReserved would pick up leftovers
  // of an earlier transfer.
  std::fill(ImageBuffer.begin() + app::kHeadLength, ImageBuffer.end(), std::uint8_t(0));
  return true;
}

}  // namespace

bool ReadAppHeader(std::int16_t slot) {
  if (!image::IsValidSlot(slot) || !ReadHead(slot, nullptr)) return false;
  UnpackAppImageWithNames(slot);
  switch (ProgramTable[std::size_t(slot)].AppKind()) {
    case AppKindFir:
    case AppKindFirPair:
      return ReadAppFir(slot);
    case AppKindRta60:
    case AppKindDynEq:
      return true;
    default:
      gui::MsgBox(QString::fromLatin1(kUnsupportedAppText), GetLangText(QStringLiteral("StrCantConnect")),
                  gui::Icon::Exclamation, gui::Buttons::Ok);
      return false;
  }
}

void ReadAppHeaderQuiet(std::int16_t slot, std::int16_t kind) {
  if (!image::IsValidSlot(slot)) return;
  std::int16_t result = -1;
  const bool counted = ReadHead(slot, &result);
  // Stored before the early return, so a failed read is reported too.
  LastLinkResult = result;
  if (!counted) return;
  UnpackAppImage(slot, 1);
  if (kind == AppKindFir) {
    // NameText of the spare stays as it was.
    app::CopyImageToFirHead(AppSpare, AppFirSpare);
  }
}

void AdoptAppHeader(std::int16_t slot, std::int16_t kind) {
  if (!image::IsValidSlot(slot)) return;
  if (kind == AppKindFir) {
    // Passing through the 20 head bytes leaves the slot's Taps and NameText alone, which assigning
    // the whole record would overwrite.
    std::array<std::uint8_t, app::kFirHeadLength> head{};
    app::PackFirHead(AppFirSpare, head);
    app::UnpackFirHead(head, AppFirTable[std::size_t(slot)]);
  } else if (kind == AppKindFirPair) {
    app::CopyImageBytes(AppSpare, AppTable[std::size_t(slot)], app::kPairHeadOffset, app::kPairHeadLength);
  }
}
