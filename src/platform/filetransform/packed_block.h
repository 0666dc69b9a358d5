#pragma once
// A packed block in a file: its two length words (each an upper bound, the byte count
// minus 1), then the packed bytes. The width and order of the words belong to the format.

#include "platform/filetransform/file_transform.h"
#include "platform/filetransform/record_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace filetransform {

enum class BlockWords : std::uint8_t {
  Int16PackedPlain,  // projects, the last session, program files, channel presets, lab hand-over
  Int16PlainPacked,  // FIR coefficient files
  Int32PackedPlain,  // backups
  Int32PackedOnly,   // the lab's result files: no plain word
};

// Largest packed block the words of a format can announce.
std::size_t MaxPackedSize(BlockWords words);

// Packs `plain` and appends its words and packed bytes. False, with nothing appended,
// when the transform fails or the packed block is too long for the words.
bool WritePackedBlock(RecordWriter& out, std::span<const std::uint8_t> plain, BlockWords words);

struct ReadBlock {
  Bytes Plain;                 // as unpacked; its size is not compared with PlainWord
  std::int32_t PlainWord = -1; // as read (-1 for a format without one)
};

// Reads the words and exactly (packed word + 1) bytes, and unpacks them. Nothing, with the
// reader failed, when the file ends before them, a packed word is negative or the
// transform refuses the bytes.
std::optional<ReadBlock> ReadPackedBlock(RecordReader& in, BlockWords words);

}  // namespace filetransform
