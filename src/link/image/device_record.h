#pragma once
// One processor slot as the program knows it. The record lies here, beside the other
// records of the image, because the files that carry it are read by the lab too.

#include <QString>
#include <array>
#include <cstdint>

enum LinkKindCode : std::int16_t { LinkKindUsb = 0, LinkKindRs485 = 1, LinkKindTcp = 2 };

// Flags hold -1 for true and 0 for false. The defaults are those of a reset slot.
struct DeviceRecord {
  std::int16_t Connected = 0;
  std::int16_t EditorOpen = 0;
  std::int16_t BusId = 0;          // RS-485 bus id 1..32; 0 for USB and TCP/IP
  QString LinkText;                // "USB", "RS-485 ID=nn" or the IP address
  std::int16_t LinkKind = LinkKindTcp;
  std::int16_t ModelType = 0;      // 0..14
  std::int16_t InUse = 0;
  QString DeviceName;
  QString UniqueId;                // 12 upper-case hex digits once identified
  std::int16_t TileCell = 255;     // 255 = none
  std::int16_t DeviceSpare30 = 255;
  std::int32_t TileWindow = 255;   // 255 = none
  std::int32_t EditorWindow = 255; // 255 = none
  std::int16_t ComPort = 0;        // 0 = none yet
  // Bytes 0..1: the word program files carry after the model type (never set, so 0).
  std::array<std::uint8_t, 22> DeviceReserved{};

  bool operator==(const DeviceRecord&) const = default;
};
