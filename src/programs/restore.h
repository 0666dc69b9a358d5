#pragma once
// Device restore: a backup file written back into the connected processor of the editor,
// by five kinds (clone, system data, current program, all programs, network data). The
// file is read and checked whole before anything is written; a restore stops at the first
// exchange the device does not acknowledge (or that is skipped off line) and tells the
// user what was written.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "link/image/fir_record.h"
#include "programs/device_job.h"

namespace programs {

enum RestoreKind { KindClone = 0, KindSystemData, KindActualProgram, KindAllPrograms, KindNetworkData };

struct BackupEntry {
  std::uint8_t Mark = 0;  // 1: not exportable when the backup was made
  std::vector<std::uint8_t> Block;  // current: 4096 bytes; stored: 1920
  FirRecord Fir;
  std::vector<std::uint8_t> App;    // 28672 bytes
};

struct BackupImage {
  std::int16_t ModelWord = 0;
  BackupEntry Current;
  std::array<BackupEntry, 32> Programs;
};

// The file taken apart: every block unpacks to its size, every record whole. Bytes after
// the last entry are not looked at. The image (33 entries) lives on the heap.
std::unique_ptr<BackupImage> ParseBackupFile(std::span<const std::uint8_t> bytes);

// The restore window's list: "Current Program" and "Program<n>" (no blank), or empty.
struct RestoreNotes {
  QString Current;
  std::array<QString, 32> Programs;
};

// Reads BackupPath for the slot: StrWrongFileFormat titled StrRESTORE for a file of
// another model or a damaged one. Fills `notes` from the marks.
std::unique_ptr<BackupImage> LoadBackupFor(std::int16_t slot, RestoreNotes& notes);
// The pre-check of every restore: false for a refused file or when the user does not want
// to go on without the programs the file cannot restore.
bool CheckRestorablePrograms(std::int16_t slot, RestoreNotes& notes);

// The factory blocks a program receives when its file holds them empty.
std::array<std::uint8_t, 68> FactoryRta60Block();
std::array<std::uint8_t, 310> FactoryDynEqBlock();

// Stored program n's plug-in area from the staged image (`stage`, 4096 bytes) and
// coefficients (`coef`, 4608): the head parts of its kind and the two blocks (factory
// ones where the stage holds them empty) merged into the device's own image. False when
// the image could not be read (nothing written then).
bool WriteAppParOnPreset(std::int16_t slot, std::int16_t kind, std::int16_t n, std::span<const std::uint8_t> stage,
                         std::span<const std::uint8_t> coef);

enum class RestoreOutcome { Refused, Aborted, Failed, Done, Cloned };

// What the restore window's OK runs, after its own checks of the chosen file and the
// choices (options[k] 1 = YES). Asks the questions and shows the messages of the run.
// `onCloned` runs between StrDeviceCloned and the new IP address being sent.
RestoreOutcome RunRestore(std::int16_t slot, const std::array<std::int16_t, 5>& options, const DeviceJob& job);

}  // namespace programs
