#pragma once
// Program files: the current program of a processor with its FIR taps and plug-in data,
// saved under the model type's extension and loaded back into a processor of the same
// model type. A file is read and checked whole before anything changes.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "link/image/fir_record.h"
#include "link/image/program_record.h"

// What the export lock dialog chose for the next program file of an administrator: -1
// while the file takes ExportPassword and ExportLockMask (high byte, low byte) in place
// of the program's own password and mask.
extern std::int16_t ExportLockOn;
extern std::array<std::int16_t, 6> ExportPassword;
extern std::array<std::int16_t, 2> ExportLockMask;

namespace programs {

inline constexpr std::int16_t kProgramFileMagic = 19;
inline constexpr std::size_t kProgramFileBlockSize = 4096;
inline constexpr std::size_t kProgramFileAppSize = 28672;

// The open and save dialogs' filter of a model type ("file program (*.A48 *.a48)") and
// the extension a typed name gets (".a48").
QString ProgramFileFilter(std::int16_t modelType);
QString ProgramFileExtension(std::int16_t modelType);

struct ProgramFileImage {
  std::int16_t Model = 0;
  std::vector<std::uint8_t> Block;  // 4096: header (passwords 0), program image, zeros
  FirRecord Fir;
  std::vector<std::uint8_t> App;    // 28672
};

// The file's bytes: the slot's header and `program` in place of its current program,
// its FirRecord (AdminMode 0) and its staged plug-in block. Nothing when a block does
// not fit its length word.
std::optional<std::vector<std::uint8_t>> BuildProgramFile(std::int16_t slot, const ProgramRecord& program);
// The file taken apart: magic 19, model 0..14, both blocks within the file and unpacking
// to exactly 4096 and 28672 bytes, the FirRecord whole, nothing after.
std::unique_ptr<ProgramFileImage> ParseProgramFile(std::span<const std::uint8_t> bytes);

// The copy of the slot's program a file carries: named `name` (first 16 characters,
// padded), and with the export password and mask when an administrator confirmed them.
ProgramRecord ProgramForFile(std::int16_t slot, const QString& name);

// Writes the file for the slot under `path`, the program named `name`. On failure the old
// file stays and a message names it. The slot is never changed.
bool SaveProgramFileTo(std::int16_t slot, const QString& path, const QString& name);
// Reads `path` for the slot: a refused file shows StrWrongFileFormat titled
// StrCantloadFile with its name and changes nothing; a good one is applied.
bool LoadProgramFileFrom(std::int16_t slot, const QString& path, const QString& name);
// A checked file into the slot and its processor: the program named `name` with the parts
// the device's recall options keep, the taps of the inputs and of the outputs in FIR
// modes (XAL outputs recomputed), the plug-in data, CmdApplyProgram last; then the
// refresh and the caption " - <file title>". A link lost on the way leaves the records
// with the whole file and tells the user that the file did not reach the device.
void ApplyProgramFile(std::int16_t slot, const ProgramFileImage& file, const QString& name, const QString& fileTitle);

// The editor's buttons: the dialog, then the procedures above.
void SaveProgramFile(std::int16_t slot);
void LoadProgramFile(std::int16_t slot);

}  // namespace programs
