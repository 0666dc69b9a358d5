/*
 * Converts the 192-byte system data image to and from a DeviceHeader and builds the factory
 * header. The HeaderFields table drives the copying, and a compile-time check keeps it free of
 * gaps. Unpacking, packing and the defaults all work in the shared HeaderScratch, then store to or
 * load from the slot's record or the spare, so each call overwrites what the scratch held.
 */
#include "link/image/device_header.h"

#include <string_view>

#include "link/image/settings.h"
#include "link/image/state.h"
#include "link/image/text.h"
#include "tables/name_tables.h"

namespace {

// Each field must start where the one before it ends. Widening a field by one byte without moving
// the next makes that next offset differ from the running sum, and the build stops.
constexpr bool HeaderFieldsChain() {
  int at = 0;
  for (const auto& f : HeaderFields) {
    if (f.Offset != at || f.Width <= 0) return false;
    at += f.Width;
  }
  return at == image::kHeaderSize;
}
static_assert(HeaderFieldsChain(), "header fields must cover 0..191 without gaps");

}  // namespace

// Changes nothing: it returns whether the separately kept offset constants agree with the
// positions that the table's widths give. A false result means code using those constants would
// touch the wrong bytes.
bool InitHeaderOffsets() {
  // The offset of each named field, found by adding widths from 0.
  auto walk = [](const HeaderFieldInfo& wanted) {
    int at = 0;
    for (const auto& f : HeaderFields) {
      if (std::string_view(f.Name) == wanted.Name) return at;
      at += f.Width;
    }
    // No field starts at -1, so a name absent from the table makes the comparison fail.
    return -1;
  };
  return walk(hdr::HdrDeviceName) == HdrNameOffset && walk(hdr::HdrBusId) == HdrBusIdOffset &&
         walk(hdr::HdrAdminPassword) == HdrAdminPasswordOffset &&
         walk(hdr::HdrUserLockMask) == HdrUserLockOffset &&
         walk(hdr::HdrUserPassword) == HdrUserPasswordOffset &&
         walk(hdr::HdrGuiLock) == HdrGuiLockOffset &&
         walk(hdr::HdrPanelLock) == HdrPanelLockOffset &&
         walk(hdr::HdrRecallOptions) == HdrRecallOptionsOffset &&
         walk(hdr::HdrGroupMask) == HdrGroupMaskOffset;
}

namespace image {

void UnpackHeaderBytes(std::span<const std::uint8_t, image::kHeaderSize> image, DeviceHeader& h) {
  // Because the fields cover the image without gaps, this copies all 192 bytes; the packing loop
  // below mirrors it.
  for (const auto& f : HeaderFields)
    for (int k = 0; k < f.Width; ++k) h.Bytes[f.Offset + k] = image[f.Offset + k];
}

void PackHeaderBytes(const DeviceHeader& h, std::span<std::uint8_t, image::kHeaderSize> image) {
  for (const auto& f : HeaderFields)
    for (int k = 0; k < f.Width; ++k) image[f.Offset + k] = h.Bytes[f.Offset + k];
}

}  // namespace image

bool UnpackHeader(std::int16_t slot, std::int16_t toSpare) {
  image::UnpackHeaderBytes(
      std::span<const std::uint8_t, image::kHeaderSize>(ImageBuffer.data(), image::kHeaderSize),
      HeaderScratch);
  return image::StoreRecord(HeaderScratch, slot, toSpare, HeaderSpare, HeaderTable);
}

bool PackHeader(std::int16_t slot, std::int16_t fromSpare) {
  // A refused load returns before ImageBuffer is touched, so a caller must not send the buffer
  // after false.
  if (!image::LoadRecord(HeaderScratch, slot, fromSpare, HeaderSpare, HeaderTable)) return false;
  image::PackHeaderBytes(HeaderScratch, std::span<std::uint8_t, image::kHeaderSize>(
                                            ImageBuffer.data(), image::kHeaderSize));
  return true;
}

bool SetHeaderDefaults(std::int16_t slot, std::int16_t toSpare, std::int16_t modelType) {
  DeviceHeader& h = HeaderScratch;
  // The scratch may still hold another device's header, so it is cleared before the defaults go
  // in.
  h = DeviceHeader{};  // every field not named below is 0

  h.HdrFirmwareVersion(1) = 3;
  // A model type outside the table gives an empty name instead of an index past its end.
  const QString name = (modelType >= 0 && modelType < static_cast<int>(ModelNames.size()))
                           ? ModelNames[modelType]
                           : QString();
  image::PutPaddedText(
      name, std::span(h.Bytes).subspan(hdr::HdrDeviceName.Offset, hdr::HdrDeviceName.Width));
  h.HdrLanMode() = 1;
  constexpr std::array<std::uint8_t, 4> ip{192, 168, 0, 100};
  constexpr std::array<std::uint8_t, 4> mask{255, 255, 255, 0};
  constexpr std::array<std::uint8_t, 4> gateway{192, 168, 0, 1};
  for (int k = 0; k < 4; ++k) {
    h.HdrIpAddress(k) = ip[k];
    h.HdrSubnetMask(k) = mask[k];
    h.HdrGateway(k) = gateway[k];
  }
  h.HdrBusId() = 1;

  const image::FactoryPasswordPair passwords = image::FactoryPasswords();
  for (int k = 0; k < image::kPasswordLength; ++k) {
    h.HdrAdminPassword(k) = passwords.Admin[k];
    h.HdrUserPassword(k) = passwords.User[k];
  }

  h.HdrGenSignal() = 1;
  for (int i = 0; i < 4; ++i) {
    // Each gain is split into a high and a low byte: 2 * 256 + 88 = 600. Change both together.
    h.HdrGroupGainHigh(i) = 2;  // 600 = 0 dB
    h.HdrGroupGainLow(i) = 88;
  }
  for (int k = 0; k < 4; ++k) h.HdrFlags(k) = image::kFactoryHeaderFlags[k];

  // Until this store only the scratch has changed; toSpare decides whether the slot's record or
  // HeaderSpare takes the defaults. Nothing is sent to the device here.
  return image::StoreRecord(h, slot, toSpare, HeaderSpare, HeaderTable);
}
