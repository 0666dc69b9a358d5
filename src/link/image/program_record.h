#pragma once
// The current program of a device: the 1920-byte program image (device address 192)
// and the record the editors work on. The record holds exactly the image's bytes at
// positions 0..1925; its two-dimensional fields are transposed (channel fastest). The
// converters here are the only code that reorders between the two forms.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "link/image/program_fields.h"

// Where one field lies in the image and in the record.
struct ProgramFieldInfo {
  const char* Name;
  std::int16_t ImageOffset;
  std::int16_t RecordPos;
  std::int16_t ImageChannels;
  std::int16_t RecordChannels;
  std::int16_t Elements;

  constexpr int ImageWidth() const { return ImageChannels * Elements; }
  constexpr int RecordWidth() const { return RecordChannels * Elements; }
  // Image offset and record position of element e of channel c.
  constexpr int ImageAt(int c, int e) const { return ImageOffset + c * Elements + e; }
  constexpr int RecordAt(int c, int e) const { return RecordPos + c + e * RecordChannels; }
  // Record position by accessor index: (element) for a field of one channel, else
  // (channel, element). Throws std::out_of_range outside the field, so that a bad index
  // never reaches a neighbouring field.
  constexpr int Position(int a, int b) const {
    if (RecordChannels == 1) {
      if (a < 0 || a >= Elements || b != 0) throw std::out_of_range(Name);
      return RecordPos + a;
    }
    if (a < 0 || a >= RecordChannels || b < 0 || b >= Elements) throw std::out_of_range(Name);
    return RecordAt(a, b);
  }
};

// One descriptor per field, named as the field: prg::OutXoverMode.ImageOffset is 948.
namespace prg {
#define DRAVIK_PRG_INFO(name, img, rec, ich, rch, el) \
  inline constexpr ProgramFieldInfo name{#name, img, rec, ich, rch, el};
DRAVIK_PROGRAM_FIELDS(DRAVIK_PRG_INFO)
#undef DRAVIK_PRG_INFO
}  // namespace prg

// Every field in image order.
inline constexpr ProgramFieldInfo ProgramFields[] = {
#define DRAVIK_PRG_LIST(name, img, rec, ich, rch, el) prg::name,
    DRAVIK_PROGRAM_FIELDS(DRAVIK_PRG_LIST)
#undef DRAVIK_PRG_LIST
};

namespace image {
inline constexpr int kProgramImageSize = 1920;
inline constexpr int kProgramRecordSize = 1926;
}  // namespace image

struct ProgramRecord {
  std::array<std::uint8_t, image::kProgramRecordSize> Bytes{};

  // By record position, as much of the system addresses the record.
  std::uint8_t& operator[](int pos) { return Bytes.at(static_cast<std::size_t>(pos)); }
  std::uint8_t operator[](int pos) const { return Bytes.at(static_cast<std::size_t>(pos)); }

  // By field: rec.InpPeqType(input, band), rec.OutGainHigh(output), rec.ProgramName(k),
  // rec.InpMuteMask().
  std::uint8_t& At(const ProgramFieldInfo& f, int a = 0, int b = 0) {
    return Bytes[static_cast<std::size_t>(f.Position(a, b))];
  }
  std::uint8_t At(const ProgramFieldInfo& f, int a = 0, int b = 0) const {
    return Bytes[static_cast<std::size_t>(f.Position(a, b))];
  }
#define DRAVIK_PRG_ACCESSOR(name, img, rec, ich, rch, el)                  \
  std::uint8_t& name(int a = 0, int b = 0) { return At(prg::name, a, b); } \
  std::uint8_t name(int a = 0, int b = 0) const { return At(prg::name, a, b); }
  DRAVIK_PROGRAM_FIELDS(DRAVIK_PRG_ACCESSOR)
#undef DRAVIK_PRG_ACCESSOR

  bool operator==(const ProgramRecord&) const = default;
};

// Image offsets of the fields that are written alone. The device address is 192 + offset
// in the current program, (n + 1) x 32768 + 192 + offset in stored program n.
inline constexpr std::int16_t PrgInNameOffset = prg::InpName.ImageOffset;
inline constexpr std::int16_t PrgInFirParamOffset = prg::InpFirTapsHigh.ImageOffset;
inline constexpr std::int16_t PrgInFirNameOffset = prg::InpFirName.ImageOffset;
inline constexpr std::int16_t PrgInFirExtraOffset = prg::InpFirLatencyHigh.ImageOffset;
inline constexpr std::int16_t PrgOutNameOffset = prg::OutName.ImageOffset;
inline constexpr std::int16_t PrgOutEqBypassOffset = prg::OutEqBypass.ImageOffset;
inline constexpr std::int16_t PrgOutXoverOffset = prg::OutHpSlope.ImageOffset;
inline constexpr std::int16_t PrgOutHpFreqOffset = prg::OutHpFreqHigh.ImageOffset;
inline constexpr std::int16_t PrgOutLpFreqOffset = prg::OutLpFreqHigh.ImageOffset;
inline constexpr std::int16_t PrgOutMixedSlopeOffset = prg::OutHpSlopeMixed.ImageOffset;
inline constexpr std::int16_t PrgOutXalSlopeOffset = prg::OutHpSlopeXal.ImageOffset;
inline constexpr std::int16_t PrgOutXalLowLatencyOffset = prg::OutXalLowLatency.ImageOffset;
inline constexpr std::int16_t PrgOutFirParamOffset = prg::OutFirTapsHigh.ImageOffset;
inline constexpr std::int16_t PrgOutFirNameOffset = prg::OutFirName.ImageOffset;
inline constexpr std::int16_t PrgOutFirExtraOffset = prg::OutFirLatencyHigh.ImageOffset;
inline constexpr std::int16_t PrgOutFirModeOffset = prg::OutFirType.ImageOffset;
inline constexpr std::int16_t PrgOutFirLpFreqOffset = prg::OutFirLpFreq.ImageOffset;
inline constexpr std::int16_t PrgOutFirHpFreqOffset = prg::OutFirHpFreq.ImageOffset;
inline constexpr std::int16_t PrgOutFirAttenuationOffset = prg::OutFirAttenuation.ImageOffset;
inline constexpr std::int16_t PrgOutFirWindowOffset = prg::OutFirWindow.ImageOffset;
inline constexpr std::int16_t PrgPasswordOffset = prg::ProgramPassword.ImageOffset;
inline constexpr std::int16_t PrgLockMaskOffset = prg::ProgramLockMask.ImageOffset;
inline constexpr std::int16_t PrgAeqMarkerOffset = prg::AeqMarker.ImageOffset;
inline constexpr std::int16_t PrgLatencyLinkOffset = prg::InpLatencyLinkMask.ImageOffset;
inline constexpr std::int16_t PrgLinkMaskOffset = prg::InpLinkMask.ImageOffset;
inline constexpr std::int16_t PrgLinkGainOffset = prg::InpLinkGainMode.ImageOffset;
inline constexpr std::int16_t PrgOutPresetOffset = prg::OutPreset.ImageOffset;

// Walks the field list from offset 0 and checks every constant above against it. The
// constants are fixed at compile time; this is the start-up check that they equal the
// layout. True when they do.
bool InitProgramOffsets();

// ImageBuffer 0..1919 -> ProgramScratch -> ProgramSpare (toSpare non-zero) or
// ProgramTable[slot]. Row 4 of InpName keeps what ProgramScratch held. False, with the
// table untouched, for a slot outside 0..32.
bool UnpackProgramImage(std::int16_t slot, std::int16_t toSpare);
// ProgramSpare (fromSpare non-zero) or ProgramTable[slot] -> ProgramScratch ->
// ImageBuffer 0..1919; the rest of ImageBuffer is untouched. False, with nothing
// changed, for a slot outside 0..32.
bool PackProgramImage(std::int16_t slot, std::int16_t fromSpare);

namespace image {

// The converters on plain buffers, for block transfers and files. Every byte is carried
// unchanged; unpacking leaves row 4 of InpName as the record held it.
void UnpackProgramBytes(std::span<const std::uint8_t, image::kProgramImageSize> image,
                        ProgramRecord& rec);
void PackProgramBytes(const ProgramRecord& rec,
                      std::span<std::uint8_t, image::kProgramImageSize> image);

// Image bytes offset..offset + out.size() - 1 of the record, in image order: what a
// single-field writer sends at 192 + offset. Throws std::out_of_range past the image.
void PackProgramRange(const ProgramRecord& rec, int offset, std::span<std::uint8_t> out);

}  // namespace image

// The factory program for a model type into ProgramScratch, then into ProgramSpare
// (toSpare non-zero) or ProgramTable[slot]. ProgramScratch keeps it afterwards. The
// routing follows the model's input and output count; for a type outside 0..14 the
// routing bytes of ProgramScratch are left as they were, as is row 4 of InpName. False
// for a slot outside 0..32 (ProgramScratch is filled all the same).
bool SetProgramDefaults(std::int16_t slot, std::int16_t toSpare, std::int16_t modelType);
