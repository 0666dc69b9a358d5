/*
 * Turns a slot's device and FIR records into a sequence of fields and back, and joins its header
 * and program images into one block. Each writer has a reader that must take the same fields in
 * the same order, so a change to one belongs in the other. The readers fill a record of their own
 * and move it to the caller only after every check has passed. The block functions pass both
 * images through the shared ImageBuffer, one after the other.
 */
#include "link/image/file_images.h"

#include <algorithm>
#include <memory>

#include "link/image/state.h"

using filetransform::RecordReader;
using filetransform::RecordWriter;

// The order of these calls is the file layout. Nine words (18 bytes), two 32-bit values (8) and
// the reserved 22 make 48; the three texts, when empty, bring it to 54 with 2 bytes each.
void WriteDeviceRecord(RecordWriter& out, const DeviceRecord& d) {
  out.Int16(d.Connected);
  out.Int16(d.EditorOpen);
  out.Int16(d.BusId);
  out.Text(d.LinkText);
  out.Int16(d.LinkKind);
  out.Int16(d.ModelType);
  out.Int16(d.InUse);
  out.Text(d.DeviceName);
  out.Text(d.UniqueId);
  out.Int16(d.TileCell);
  out.Int16(d.DeviceSpare30);
  out.Int32(d.TileWindow);
  out.Int32(d.EditorWindow);
  out.Int16(d.ComPort);
  out.Bytes(d.DeviceReserved);
}

bool ReadDeviceRecord(RecordReader& in, DeviceRecord& d) {
  DeviceRecord r;
  in.Int16(r.Connected);
  in.Int16(r.EditorOpen);
  in.Int16(r.BusId);
  in.Text(r.LinkText);
  in.Int16(r.LinkKind);
  in.Int16(r.ModelType);
  in.Int16(r.InUse);
  in.Text(r.DeviceName);
  in.Text(r.UniqueId);
  in.Int16(r.TileCell);
  in.Int16(r.DeviceSpare30);
  in.Int32(r.TileWindow);
  in.Int32(r.EditorWindow);
  in.Int16(r.ComPort);
  in.Bytes(r.DeviceReserved);
  // The reads are not checked one by one: this single test after the last one decides, before d is
  // touched.
  if (!in.Ok()) return false;
  d = std::move(r);
  return true;
}

void WriteFirRecord(RecordWriter& out, const FirRecord& f) {
  out.Int16s(f.LinkFlags);
  out.Int16s(f.CursorFlags);
  out.Int16s(f.InpEqPageOpen);
  out.Int16(f.Reserved1);
  out.Int16(f.AdminMode);
  out.Int16s(f.Reserved2);
  out.Int16(f.DelayUnitMetres);
  for (const QString& s : f.ProgramNames) out.Text(s);
  out.Int16s(f.ProgramFlags);
  for (const QString& s : f.FirNames) out.Text(s);
  for (const QString& s : f.ChannelNameTexts) out.Text(s);
  // Tap by tap across the channels, although memory holds channel by channel: tap 3 of channel 2
  // is value 2 + 12 * 3 = 38.
  for (int t = 0; t < image::kFirTapCount; ++t)
    for (int c = 0; c < image::kChannelCount; ++c) out.Int32(f.Taps[std::size_t(c)][std::size_t(t)]);
  out.Int16s(f.ResponseStale);
  out.Int16s(f.OutPresetChanged);
  // The reserved bytes are the last 94 words, each stored low byte first.
  out.Bytes(f.Reserved3);
}

bool ReadFirRecord(RecordReader& in, FirRecord& f) {
  // A FirRecord is 74 KB: built on the heap, not on the stack.
  auto r = std::make_unique<FirRecord>();
  in.Int16s(r->LinkFlags);
  in.Int16s(r->CursorFlags);
  in.Int16s(r->InpEqPageOpen);
  in.Int16(r->Reserved1);
  in.Int16(r->AdminMode);
  in.Int16s(r->Reserved2);
  in.Int16(r->DelayUnitMetres);
  for (QString& s : r->ProgramNames) in.Text(s);
  in.Int16s(r->ProgramFlags);
  for (QString& s : r->FirNames) in.Text(s);
  for (QString& s : r->ChannelNameTexts) in.Text(s);
  // Same crossed order as in WriteFirRecord; swapping the loops would scatter the taps over the
  // channels.
  for (int t = 0; t < image::kFirTapCount; ++t)
    for (int c = 0; c < image::kChannelCount; ++c) in.Int32(r->Taps[std::size_t(c)][std::size_t(t)]);
  in.Int16s(r->ResponseStale);
  in.Int16s(r->OutPresetChanged);
  in.Bytes(r->Reserved3);
  if (!in.Ok()) return false;
  // A tap is the device's 24-bit code, or that code sign-extended; anything wider is a
  // value the device cannot hold, and the record would differ from what it is sent.
  for (const auto& channel : r->Taps)
    for (std::int32_t t : channel)
      if (t < -(std::int32_t(1) << 23) || t >= (std::int32_t(1) << 24)) {
        // Marks the reader as failed too, so a bad tap ends like a cut image. -1 and 16777215 (FF
        // FF FF) both pass; 16777216 does not.
        in.Fail();
        return false;
      }
  f = std::move(*r);
  return true;
}

std::optional<std::vector<std::uint8_t>> PackDeviceBlock(std::int16_t slot, std::int16_t fromSpare) {
  std::vector<std::uint8_t> plain(image::kDeviceBlockSize, 0);
  if (!PackHeader(slot, fromSpare)) return std::nullopt;
  // Copied out at once, because PackProgramImage fills the same ImageBuffer from its start.
  std::copy_n(ImageBuffer.begin(), image::kHeaderSize, plain.begin());
  if (!PackProgramImage(slot, fromSpare)) return std::nullopt;
  std::copy_n(ImageBuffer.begin(), image::kProgramImageSize,
              plain.begin() + std::ptrdiff_t(image::kDeviceBlockProgram));
  return plain;
}

bool UnpackDeviceBlock(std::span<const std::uint8_t> plain, std::int16_t slot, std::int16_t toSpare) {
  // Both conditions are tested before anything is stored, otherwise a header could be replaced
  // without its program. The length also covers the two copies: 192 + 1920 = 2112. The slot does
  // not matter when the spares are the target.
  if (plain.size() < image::kDeviceBlockUsed || (toSpare == 0 && !image::IsValidSlot(slot)))
    return false;
  std::copy_n(plain.begin(), image::kHeaderSize, ImageBuffer.begin());
  // The header must be taken out of ImageBuffer here, before the program bytes overwrite it.
  if (!UnpackHeader(slot, toSpare)) return false;
  std::copy_n(plain.begin() + std::ptrdiff_t(image::kDeviceBlockProgram), image::kProgramImageSize,
              ImageBuffer.begin());
  return UnpackProgramImage(slot, toSpare);
}
