#pragma once
// The firmware loader: hands a firmware file to a processor's boot loader over TCP.
//
// Firmware file (".sfu"), all numbers big-endian:
//   0   4  mark 'S' 'F' 'U' 0x1A
//   4   1  format version, 1
//   5   1  model type 0..14 the image is for
//   6   2  firmware version, major and minor (they become system-data bytes 1 and 2)
//   8   4  image length L, 1 .. kMaxImage
//   12  4  CRC-32 (IEEE 802.3, reflected) of the image
//   16  L  the image; nothing follows it
//
// Exchange, on the device port (netlink::DevicePort) of the host, in device frames
// <start> 99 00 <command> ... F7 whose start byte is the one given to SetStartByte (0xF0
// for every processor). Every reply is 13 bytes: <start> 99 <id> <command> <status> d1..d7
// F7, status 0 meaning done.
//   0x60 hello   b4 model, b5 b6 version, b7..b10 L        reply d1 model, d2 d3 version in
//                                                           use, d4 d5 largest chunk
//   0x61 erase   b4..b7 L
//   0x62 chunk   b4 b5 b6 chunk number k, b7 b8 length n, then n image bytes (a frame of
//                n + 10 bytes); chunks go in order from 0; reply d1..d3 k, d4 d5 the 16-bit
//                sum of the bytes the device took
//   0x63 commit  b4..b7 CRC-32, b8..b11 L: the device checks the whole image it holds
//                against them and only then replaces its firmware
// Status codes: 1 flash protected, 2 erase failed, 3 write failed, 4 image check failed,
// 5 wrong model, 6 no firmware update on this device.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace fwloader {

// Failure codes of FwLoadProgress (0 is a progress report).
enum ErrorCode : int {
  Progress = 0,
  WrongFile = 1,        // not a firmware file, damaged, or for another model
  FlashProtected = 2,
  EraseFailed = 3,
  WriteFailed = 4,
  CantConnect = 5,      // no connection to the host, or it was lost
  Timeout = 6,          // the device did not answer in time
  ChecksumError = 7,    // a garbled reply, a chunk taken wrongly, or the image check failed
  NotAvailable = 8,     // the device offers no firmware update
};

inline constexpr std::uint32_t kMaxImage = 16u << 20;
inline constexpr int kHeaderSize = 16;
inline constexpr int kChunkSize = 1024;

enum BootCommand : std::uint8_t { BootHello = 0x60, BootErase = 0x61, BootChunk = 0x62, BootCommit = 0x63 };
enum BootStatus : std::uint8_t {
  BootOk = 0, BootProtected = 1, BootEraseFailed = 2, BootWriteFailed = 3, BootCheckFailed = 4,
  BootWrongModel = 5, BootUnavailable = 6,
};

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n);

struct FirmwareImage {
  std::uint8_t model = 0, major = 0, minor = 0;
  QByteArray image;
};
// The file's image when every field and the CRC hold; nothing otherwise.
std::optional<FirmwareImage> ParseFirmwareFile(const QByteArray& file);
// The same for the file at `path`; nothing when it cannot be read or is too big.
std::optional<FirmwareImage> ReadFirmwareFile(const QString& path);
QByteArray BuildFirmwareFile(const FirmwareImage& fw);

class FirmwareLoader {
 public:
  // The start byte of every frame.
  void SetStartByte(std::uint8_t b) { start_ = b; }
  // Loads the file into the device at `host` (an IPv4 address text). Progress and the one
  // failure arrive through FwLoadProgress before it returns; 0 only once the device has
  // confirmed the commit, else the failure code.
  int Load(const QString& path, const QString& host);

  // (ErrorCode, Status, Progress 0..100).
  std::function<void(int, const QString&, int)> FwLoadProgress;
  // Tests shorten the waits (1 = the real ones: 3 s a command, 10 s the erase and commit).
  double TimeScale = 1.0;

 private:
  std::uint8_t start_ = 0xF0;
};

}  // namespace fwloader
