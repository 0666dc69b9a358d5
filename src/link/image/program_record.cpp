/*
 * Converts a program between image order and record order, and moves it between ImageBuffer and
 * the slot tables or the spare. The field list drives every conversion, and a compile-time check
 * proves that it covers both forms without gaps. The slot functions go through the shared
 * ProgramScratch, so a successful call replaces what it held.
 */
#include "link/image/program_record.h"

#include <string_view>
#include <vector>

#include "link/image/state.h"

namespace {

// Each field must start where the one before it ends, in both forms. InpName starts at 17 in both;
// 4 x 6 image bytes put the next field at 41, and 5 x 6 record bytes put it at 47.
constexpr bool ProgramFieldsChain() {
  int image = 0;
  int record = 0;
  for (const auto& f : ProgramFields) {
    if (f.ImageOffset != image || f.RecordPos != record) return false;
    // With more image channels than record channels, RecordAt would give two elements the same
    // position.
    if (f.ImageChannels > f.RecordChannels || f.Elements <= 0) return false;
    image += f.ImageWidth();
    record += f.RecordWidth();
  }
  return image == image::kProgramImageSize && record == image::kProgramRecordSize;
}
static_assert(ProgramFieldsChain(), "program fields must cover image and record without gaps");

std::span<const std::uint8_t, image::kProgramImageSize> ImageIn() {
  return std::span<const std::uint8_t, image::kProgramImageSize>(ImageBuffer.data(),
                                                                 image::kProgramImageSize);
}
std::span<std::uint8_t, image::kProgramImageSize> ImageOut() {
  return std::span<std::uint8_t, image::kProgramImageSize>(ImageBuffer.data(),
                                                           image::kProgramImageSize);
}

}  // namespace

bool InitProgramOffsets() {
  // Adds up the widths instead of reading ImageOffset, so the result does not depend on the
  // offsets written in the list. The -1 for an unknown name matches no constant, as offsets are
  // not negative.
  auto walk = [](const ProgramFieldInfo& wanted) {
    int at = 0;
    for (const auto& f : ProgramFields) {
      if (std::string_view(f.Name) == wanted.Name) return at;
      at += f.ImageWidth();
    }
    return -1;
  };
  const std::pair<std::int16_t, const ProgramFieldInfo*> constants[] = {
      {PrgInNameOffset, &prg::InpName},
      {PrgInFirParamOffset, &prg::InpFirTapsHigh},
      {PrgInFirNameOffset, &prg::InpFirName},
      {PrgInFirExtraOffset, &prg::InpFirLatencyHigh},
      {PrgOutNameOffset, &prg::OutName},
      {PrgOutEqBypassOffset, &prg::OutEqBypass},
      {PrgOutXoverOffset, &prg::OutHpSlope},
      {PrgOutHpFreqOffset, &prg::OutHpFreqHigh},
      {PrgOutLpFreqOffset, &prg::OutLpFreqHigh},
      {PrgOutMixedSlopeOffset, &prg::OutHpSlopeMixed},
      {PrgOutXalSlopeOffset, &prg::OutHpSlopeXal},
      {PrgOutXalLowLatencyOffset, &prg::OutXalLowLatency},
      {PrgOutFirParamOffset, &prg::OutFirTapsHigh},
      {PrgOutFirNameOffset, &prg::OutFirName},
      {PrgOutFirExtraOffset, &prg::OutFirLatencyHigh},
      {PrgOutFirModeOffset, &prg::OutFirType},
      {PrgOutFirLpFreqOffset, &prg::OutFirLpFreq},
      {PrgOutFirHpFreqOffset, &prg::OutFirHpFreq},
      {PrgOutFirAttenuationOffset, &prg::OutFirAttenuation},
      {PrgOutFirWindowOffset, &prg::OutFirWindow},
      {PrgPasswordOffset, &prg::ProgramPassword},
      {PrgLockMaskOffset, &prg::ProgramLockMask},
      {PrgAeqMarkerOffset, &prg::AeqMarker},
      {PrgLatencyLinkOffset, &prg::InpLatencyLinkMask},
      {PrgLinkMaskOffset, &prg::InpLinkMask},
      {PrgLinkGainOffset, &prg::InpLinkGainMode},
      {PrgOutPresetOffset, &prg::OutPreset},
  };
  for (const auto& [value, field] : constants)
    if (walk(*field) != value) return false;
  return true;
}

namespace image {

void UnpackProgramBytes(std::span<const std::uint8_t, image::kProgramImageSize> image,
                        ProgramRecord& rec) {
  // Looping over the image's channels skips the record's extra InpName row. Channel 1, element 2
  // of InpName goes from image byte 17 + 6 + 2 = 25 to record byte 17 + 1 + 2 x 5 = 28.
  for (const auto& f : ProgramFields)
    for (int c = 0; c < f.ImageChannels; ++c)
      for (int e = 0; e < f.Elements; ++e) rec.Bytes[f.RecordAt(c, e)] = image[f.ImageAt(c, e)];
}

void PackProgramBytes(const ProgramRecord& rec,
                      std::span<std::uint8_t, image::kProgramImageSize> image) {
  for (const auto& f : ProgramFields)
    for (int c = 0; c < f.ImageChannels; ++c)
      for (int e = 0; e < f.Elements; ++e) image[f.ImageAt(c, e)] = rec.Bytes[f.RecordAt(c, e)];
}

void PackProgramRange(const ProgramRecord& rec, int offset, std::span<std::uint8_t> out) {
  // Checked before out is touched; a range ending exactly at 1920 is accepted.
  if (offset < 0 || offset + static_cast<int>(out.size()) > image::kProgramImageSize)
    throw std::out_of_range("PackProgramRange");
  // The whole image is built first because a range may cross fields, and the bytes of a transposed
  // field are not adjacent in the record.
  std::array<std::uint8_t, image::kProgramImageSize> image{};
  PackProgramBytes(rec, image);
  std::copy_n(image.begin() + offset, out.size(), out.begin());
}

}  // namespace image

// The scratch record is filled before the slot is checked, so it changes even when the result is
// false.
bool UnpackProgramImage(std::int16_t slot, std::int16_t toSpare) {
  image::UnpackProgramBytes(ImageIn(), ProgramScratch);
  return image::StoreRecord(ProgramScratch, slot, toSpare, ProgramSpare, ProgramTable);
}

bool PackProgramImage(std::int16_t slot, std::int16_t fromSpare) {
  // Loading first means that a refused slot leaves ImageBuffer as it was.
  if (!image::LoadRecord(ProgramScratch, slot, fromSpare, ProgramSpare, ProgramTable)) return false;
  image::PackProgramBytes(ProgramScratch, ImageOut());
  return true;
}
