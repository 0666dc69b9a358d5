/*
 * Moves whole images, names, locks and FIR taps between device memory and the application's
 * records. Readers fetch the raw bytes first and unpack them only when the whole block counted;
 * writers pack first and send only when that worked. Header and program images pass through the
 * one shared ImageBuffer, so it must be unpacked or sent before another image uses it. Names,
 * locks and taps use local arrays and leave that buffer alone.
 */
#include "link/device_memory.h"

#include "link/blocks.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/state.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

bool IsStoredProgram(std::int16_t n) { return n >= 0 && n < image::kStoredProgramCount; }
bool IsChannel(std::int16_t ch) { return ch >= 0 && ch < image::kChannelCount; }

std::int16_t ToLinkResult(bool ok) { return ok ? 0 : -1; }

// A reader's block read; LastLinkResult gets the result of its last exchange (-1 when it
// made none because the block or slot was refused).
bool Read(std::int16_t slot, std::int32_t address, std::span<std::uint8_t> out) {
  // Stays -1 when the slot is refused or no exchange takes place, so LastLinkResult does not keep
  // the result of an earlier call.
  std::int16_t result = -1;
  const bool counted = image::IsValidSlot(slot) && ReadDeviceBlock(slot, address, out, &result);
  LastLinkResult = result;
  return counted;
}

bool ReadProgramImage(std::int16_t slot, std::int32_t address, std::int16_t toSpare) {
  if (!Read(slot, address, std::span(ImageBuffer).first<image::kProgramImageSize>()))
    return false;
  return UnpackProgramImage(slot, toSpare);
}

bool WriteProgramImage(std::int16_t slot, std::int32_t address, std::int16_t fromSpare) {
  // The chained tests keep a failed pack from sending whatever ImageBuffer held before.
  bool ok = image::IsValidSlot(slot) && PackProgramImage(slot, fromSpare);
  ok = ok && WriteDeviceBlock(slot, address, image::kProgramImageSize, ImageBuffer.data());
  LastLinkResult = ToLinkResult(ok);
  return ok;
}

bool ReadTaps(std::int16_t slot, std::int32_t address, image::FirTaps& taps) {
  std::array<std::uint8_t, image::kFirTapBytes> bytes{};
  if (!Read(slot, address, bytes)) return false;
  image::UnpackFirTaps(bytes, taps);
  return true;
}

}  // namespace

bool ReadDeviceHeader(std::int16_t slot, std::int16_t toSpare) {
  if (!Read(slot, image::kHeaderAddress, std::span(ImageBuffer).first<image::kHeaderSize>()))
    return false;
  return UnpackHeader(slot, toSpare);
}

bool WriteDeviceHeader(std::int16_t slot, std::int16_t fromSpare) {
  bool ok = image::IsValidSlot(slot) && PackHeader(slot, fromSpare);
  ok = ok && WriteDeviceBlock(slot, image::kHeaderAddress, image::kHeaderSize, ImageBuffer.data());
  LastLinkResult = ToLinkResult(ok);
  return ok;
}

bool ReadCurrentProgram(std::int16_t slot, std::int16_t toSpare) {
  return ReadProgramImage(slot, image::kProgramAddress, toSpare);
}

bool WriteCurrentProgram(std::int16_t slot, std::int16_t fromSpare) {
  return WriteProgramImage(slot, image::kProgramAddress, fromSpare);
}

bool ReadStoredProgramName(std::int16_t slot, std::int16_t n) {
  // A refused n returns before Read, so LastLinkResult keeps its earlier value; the same holds for
  // the other stored-program readers. The slot is tested inside Read, before FirTable is indexed
  // with it.
  if (!IsStoredProgram(n)) return false;
  std::array<std::uint8_t, image::kStoredProgramNameBytes> bytes{};
  if (!Read(slot, image::StoredProgramNameAddress(n), bytes)) return false;
  image::UnpackStoredProgramName(bytes, FirTable[std::size_t(slot)], n);
  return true;
}

bool ReadStoredProgram(std::int16_t slot, std::int16_t n) {
  if (!IsStoredProgram(n)) return false;
  // The 1 sends the image to ProgramSpare, so the slot's current program record stays as it is.
  return ReadProgramImage(slot, image::StoredProgramImageAddress(n), 1);
}

bool WriteStoredProgram(std::int16_t slot, std::int16_t n) {
  if (!IsStoredProgram(n)) {
    // Set by hand because this path never reaches WriteProgramImage, which records the result
    // otherwise.
    LastLinkResult = -1;
    return false;
  }
  return WriteProgramImage(slot, image::StoredProgramImageAddress(n), 1);
}

bool ReadStoredProgramLock(std::int16_t slot, std::int16_t n) {
  if (!IsStoredProgram(n)) return false;
  std::array<std::uint8_t, image::kStoredProgramLockBytes> bytes{};
  if (!Read(slot, image::StoredProgramLockAddress(n), bytes)) return false;
  // The password comes first in the 8 bytes; bytes 6 and 7 are the two lock mask bytes.
  std::copy_n(bytes.begin(), StoredProgramPassword.size(), StoredProgramPassword.begin());
  StoredProgramLockMask = {bytes[6], bytes[7]};
  return true;
}

bool ReadChannelFir(std::int16_t slot, std::int16_t ch) {
  // The slot must be tested here, not just in Read, because FirTable is indexed to form the
  // argument before Read runs.
  if (!image::IsValidSlot(slot) || !IsChannel(ch)) return false;
  if (!ReadTaps(slot, image::FirTapsAddress(ch), FirTable[std::size_t(slot)].Taps[std::size_t(ch)]))
    return false;
  // Channels 0..3 are inputs and 4..11 outputs, so channel 11 asks for the mode of output 7.
  // Inputs have no such mode and are refreshed regardless.
  const bool input = ch < 4;
  const int mode = input ? 0 : ProgramTable[std::size_t(slot)].OutXoverMode(ch - 4);
  if (input || mode == 2 || mode == 3) UpdateFirResponse(slot, ch);
  return true;
}

bool WriteChannelFir(std::int16_t slot, std::int16_t ch) {
  if (!image::IsValidSlot(slot) || !IsChannel(ch)) return false;
  std::array<std::uint8_t, image::kFirTapBytes> bytes{};
  image::PackFirTaps(FirTable[std::size_t(slot)].Taps[std::size_t(ch)], bytes);
  // Unlike the header and program writers, this one leaves LastLinkResult alone; only the return
  // value tells of a failure.
  return WriteDeviceBlock(slot, image::FirTapsAddress(ch), bytes);
}

bool ReadStoredProgramFir(std::int16_t slot, std::int16_t n, std::int16_t ch) {
  if (!IsStoredProgram(n) || !IsChannel(ch)) return false;
  // The scratch is indexed by channel alone, so reading the same channel of another stored
  // program, or for another slot, replaces these taps.
  return ReadTaps(slot, image::StoredProgramFirAddress(n, ch), StoredFirScratch[std::size_t(ch)]);
}
