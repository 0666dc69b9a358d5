#pragma once
// The 192 bytes of system data at device address 0, kept byte for byte: a field's
// offset in the record is its device address.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

struct HeaderFieldInfo {
  const char* Name;
  std::int16_t Offset;
  std::int16_t Width;

  constexpr int Position(int k) const {
    if (k < 0 || k >= Width) throw std::out_of_range(Name);
    return Offset + k;
  }
};

// X(name, offset, width), in device order.
#define DRAVIK_HEADER_FIELDS(X) \
  X(HdrByte0, 0, 1)             \
  X(HdrFirmwareVersion, 1, 2)   \
  X(HdrDeviceName, 3, 16)       \
  X(HdrUniqueId, 19, 6)         \
  X(HdrLanMode, 25, 1)          \
  X(HdrIpAddress, 26, 4)        \
  X(HdrSubnetMask, 30, 4)       \
  X(HdrGateway, 34, 4)          \
  X(HdrBusId, 38, 1)            \
  X(HdrCurrentProgram, 39, 1)   \
  X(HdrAdminPassword, 40, 6)    \
  X(HdrByte46, 46, 1)           \
  X(HdrUserLockMask, 47, 2)     \
  X(HdrUserPassword, 49, 6)     \
  X(HdrGuiLock, 55, 1)          \
  X(HdrByte56, 56, 1)           \
  X(HdrPanelLock, 57, 1)        \
  X(HdrRecallOptions, 58, 1)    \
  X(HdrByte59, 59, 1)           \
  X(HdrBytes60, 60, 4)          \
  X(HdrGenEnable, 64, 1)        \
  X(HdrGenSignal, 65, 1)        \
  X(HdrGenLevel, 66, 1)         \
  X(HdrGroupGainHigh, 67, 4)    \
  X(HdrGroupGainLow, 71, 4)     \
  X(HdrGroupBytes, 75, 16)      \
  X(HdrGroupMask, 91, 1)        \
  X(HdrPreventClip, 92, 1)      \
  X(HdrGenChannelMask, 93, 1)   \
  X(HdrGenPoint, 94, 1)         \
  X(HdrFlags, 95, 4)            \
  X(HdrReserved, 99, 93)

namespace hdr {
#define DRAVIK_HDR_INFO(name, off, width) inline constexpr HeaderFieldInfo name{#name, off, width};
DRAVIK_HEADER_FIELDS(DRAVIK_HDR_INFO)
#undef DRAVIK_HDR_INFO
}  // namespace hdr

inline constexpr HeaderFieldInfo HeaderFields[] = {
#define DRAVIK_HDR_LIST(name, off, width) hdr::name,
    DRAVIK_HEADER_FIELDS(DRAVIK_HDR_LIST)
#undef DRAVIK_HDR_LIST
};

namespace image {
inline constexpr int kHeaderSize = 192;
}  // namespace image

struct DeviceHeader {
  std::array<std::uint8_t, image::kHeaderSize> Bytes{};

  // By offset (= device address).
  std::uint8_t& operator[](int offset) { return Bytes.at(static_cast<std::size_t>(offset)); }
  std::uint8_t operator[](int offset) const { return Bytes.at(static_cast<std::size_t>(offset)); }

  // By field: h.HdrDeviceName(k), h.HdrGroupGainHigh(input), h.HdrBusId().
#define DRAVIK_HDR_ACCESSOR(name, off, width)                                                      \
  std::uint8_t& name(int k = 0) { return Bytes[static_cast<std::size_t>(hdr::name.Position(k))]; } \
  std::uint8_t name(int k = 0) const {                                                             \
    return Bytes[static_cast<std::size_t>(hdr::name.Position(k))];                                 \
  }
  DRAVIK_HEADER_FIELDS(DRAVIK_HDR_ACCESSOR)
#undef DRAVIK_HDR_ACCESSOR

  bool operator==(const DeviceHeader&) const = default;
};

// Offsets (= device addresses) of the fields that are written alone.
inline constexpr std::int16_t HdrNameOffset = hdr::HdrDeviceName.Offset;
inline constexpr std::int16_t HdrBusIdOffset = hdr::HdrBusId.Offset;
inline constexpr std::int16_t HdrAdminPasswordOffset = hdr::HdrAdminPassword.Offset;
inline constexpr std::int16_t HdrUserLockOffset = hdr::HdrUserLockMask.Offset;
inline constexpr std::int16_t HdrUserPasswordOffset = hdr::HdrUserPassword.Offset;
inline constexpr std::int16_t HdrGuiLockOffset = hdr::HdrGuiLock.Offset;
inline constexpr std::int16_t HdrPanelLockOffset = hdr::HdrPanelLock.Offset;
inline constexpr std::int16_t HdrRecallOptionsOffset = hdr::HdrRecallOptions.Offset;
inline constexpr std::int16_t HdrGroupMaskOffset = hdr::HdrGroupMask.Offset;

// Walks the field list from 0 and checks the constants above against it; true when they
// equal the layout (they are fixed at compile time).
bool InitHeaderOffsets();

// ImageBuffer 0..191 -> HeaderScratch -> HeaderSpare (toSpare non-zero) or
// HeaderTable[slot]. False, with the table untouched, for a slot outside 0..32.
bool UnpackHeader(std::int16_t slot, std::int16_t toSpare);
// HeaderSpare (fromSpare non-zero) or HeaderTable[slot] -> HeaderScratch ->
// ImageBuffer 0..191. False, with nothing changed, for a slot outside 0..32.
bool PackHeader(std::int16_t slot, std::int16_t fromSpare);

// Factory system data for a model type into HeaderScratch, then into HeaderSpare
// (toSpare non-zero) or HeaderTable[slot]. The model type is the slot's (the device
// table lies above this library). False for a slot outside 0..32.
bool SetHeaderDefaults(std::int16_t slot, std::int16_t toSpare, std::int16_t modelType);

namespace image {

// The header's field-by-field copy to and from a plain buffer. Every byte is carried
// unchanged, HdrFlags and the reserved bytes included.
void UnpackHeaderBytes(std::span<const std::uint8_t, image::kHeaderSize> image, DeviceHeader& h);
void PackHeaderBytes(const DeviceHeader& h, std::span<std::uint8_t, image::kHeaderSize> image);

// Number 0..31 of the current program: bit 7 of the byte is not part of it.
inline int CurrentProgramNumber(const DeviceHeader& h) { return h.HdrCurrentProgram() & 0x7F; }

// HdrFlags of a new slot: bits 1 and 3 of byte 95 (plug-in kinds 1 and 3 available).
inline constexpr std::array<std::uint8_t, 4> kFactoryHeaderFlags{0x0A, 0, 0, 0};

}  // namespace image
