#pragma once
// The slot's records as our binary files hold them (projects, the last session, program
// files, backups, the lab hand-over), and the 4096-byte block of system data and program
// that those files pack.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "link/image/device_record.h"
#include "link/image/fir_record.h"
#include "platform/filetransform/record_image.h"

// Connected, EditorOpen, BusId, LinkText, LinkKind, ModelType, InUse, DeviceName,
// UniqueId, TileCell, DeviceSpare30, TileWindow, EditorWindow, ComPort, then the 22
// reserved bytes (the program-file word and 20 bytes) as they are: 54 bytes with empty
// texts.
void WriteDeviceRecord(filetransform::RecordWriter& out, const DeviceRecord& d);
// The record, whole, or false with `d` untouched when the image is cut.
bool ReadDeviceRecord(filetransform::RecordReader& in, DeviceRecord& d);

// The 56 leading words, 51 program names, 51 program flags, 12 FIR names, 12 channel
// name texts, the 6144 taps (tap t of channel c at c + 12 t), then the 114 trailing words
// (ResponseStale, OutPresetChanged, the reserved bytes in pairs).
void WriteFirRecord(filetransform::RecordWriter& out, const FirRecord& f);
// The record, whole, or false with `f` untouched when the image is cut or a tap lies
// outside the device's 24 bits (-2^23 .. 2^24 - 1: the code or its sign extension).
bool ReadFirRecord(filetransform::RecordReader& in, FirRecord& f);

namespace image {
inline constexpr std::size_t kDeviceBlockSize = 4096;
inline constexpr std::size_t kDeviceBlockProgram = 192;  // program image at 192..2111
inline constexpr std::size_t kDeviceBlockUsed = 2112;
}  // namespace image

// The slot's (or the spares') system data in bytes 0..191 and current program in bytes
// 192..2111, zeros after, through ImageBuffer as PackHeader and PackProgramImage leave it.
// Nothing for a slot outside 0..32.
std::optional<std::vector<std::uint8_t>> PackDeviceBlock(std::int16_t slot, std::int16_t fromSpare);
// Bytes 0..191 through ImageBuffer into the slot's (or the spare) header, 192..2111 into
// its program; what lies after is not looked at. False, with nothing changed, for a block
// shorter than 2112 bytes or a slot outside 0..32.
bool UnpackDeviceBlock(std::span<const std::uint8_t> plain, std::int16_t slot, std::int16_t toSpare);
