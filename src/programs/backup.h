#pragma once
// Device backup: everything one connected processor holds (system data, the current
// program with its taps and plug-in data, the 32 stored programs with theirs) into one
// backup file, written only once it is complete.
//
// Layout, all little-endian: Int16 model type + 39; then the current entry (mark byte,
// packed 4096-byte header-and-program block, FirRecord image, packed 28672-byte plug-in
// block) and 32 stored-program entries (mark byte, packed 1920-byte program image,
// FirRecord image, packed plug-in block); packed blocks with Int32 words.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "programs/device_job.h"

namespace programs {

inline constexpr std::int16_t kBackupModelBase = 39;

// The programs that may not be exported: "Current Program" and "Program n" (1..32), or
// empty texts.
struct ExportListing {
  QString Current;
  std::array<QString, 32> Programs;
  bool Any() const;
};

enum class ListingResult { Go, Declined, LinkFailed };

// Lists the programs whose export lock is set and whose password is not open, and asks
// whether to go on when there are any. A lock that cannot be read ends the listing.
ListingResult CheckExportablePrograms(std::int16_t slot, ExportListing& listing);

// 1 when the stored program whose lock was read last (StoredProgramPassword) is open.
std::int16_t IsStoredProgramOpen(std::int16_t slot);

// The save dialog of the backup button: true when a name was chosen (BackupPath set).
bool SelectBackupSaveFile(std::int16_t slot);
// The open dialog of the restore window: the chosen file's title when it is a backup of
// the slot's model, else an empty text (after StrWrongFileFormat). BackupPath is set to
// the chosen path either way.
QString SelectBackupOpenFile(std::int16_t slot);

enum class BackupResult { Done, NotConnected, Declined, Failed, LinkLost, Aborted, WriteFailed };

// The run of the backup window on the slot into BackupPath. Shows StrCantdoBackup when a
// read of taps or coefficients fails and the write message when the file cannot be
// written; no partial file is ever left.
BackupResult WriteBackupFile(std::int16_t slot, const DeviceJob& job);

// The file's bytes, built from the device (the run without the file write); nothing when
// the run did not complete (`result` says why).
std::optional<std::vector<std::uint8_t>> BuildBackupImage(std::int16_t slot, const DeviceJob& job,
                                                          BackupResult& result);

}  // namespace programs
