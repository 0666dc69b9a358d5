#pragma once
// Whole-file reads and writes for every binary and text file of the programs. A write
// goes to a temporary file beside the target, is flushed to the disk and then renamed
// over the target, so a failure at any point keeps the old file and leaves no temporary;
// the folder is flushed after the rename. A write killed on its way leaves its temporary,
// which the next start of the program removes (RemoveLeftTemporaries), and so does the
// next program's first write into that folder.
// A read opens the file read-only (a missing file is never created) and takes it whole,
// up to a bound, for a RecordReader (platform/filetransform) to take apart.

#include <QDateTime>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <span>
#include <vector>

namespace fileio {

enum class ReadStatus { Ok, NotFound, Empty, TooLarge, Unreadable };

struct ReadResult {
  ReadStatus Status = ReadStatus::Unreadable;
  std::vector<std::uint8_t> Bytes;
  bool Ok() const { return Status == ReadStatus::Ok; }
};

// Files larger than this are refused before anything is read.
inline constexpr std::int64_t kDefaultReadLimit = std::int64_t(256) << 20;

// The file's bytes. An empty file is Empty (and stays as it is); a file over `limit`
// bytes is TooLarge; anything but a regular file (a folder, a named pipe, a device) is
// Unreadable, refused without waiting on it.
ReadResult ReadWholeFile(const QString& path, std::int64_t limit = kDefaultReadLimit);

// A new file gets 0666 or 0600 less the umask.
enum class Access { Shared, OwnerOnly };

// Writes `bytes` as the whole content of `path`. True once the new content replaced the
// old one; false with the old file (or no file) exactly as before and no temporary left,
// and `reason` (when given) set to the system's text of what failed ("No space left on
// device"). An existing file keeps its permissions.
bool WriteFileAtomic(const QString& path, std::span<const std::uint8_t> bytes,
                     Access access = Access::Shared, QString* reason = nullptr);

// The system's text for an errno value, in the user's language where the system has it.
QString SystemReason(int error);
// The reason of this thread's last write of `path` when it failed, empty when it went
// through or none was made: for the box of a save whose write lies a few calls below it.
QString LastWriteReason(const QString& path);

// What every temporary of WriteFileAtomic carries between the target's name and its
// random tail ("p1.a44.~write~.k3x9"): no name a user gives a file, so that only the
// writer's own leftovers are ever removed.
inline constexpr const char* kTemporaryInfix = ".~write~.";
// Whether `fileName` is one of those temporaries.
bool IsWriteTemporary(const QString& fileName);
// Removes from `folder` (not its subfolders) the temporaries last changed before
// `before`: those of writes that never ended. A write of another program in progress is
// younger and stays. The number removed.
int RemoveLeftTemporaries(const QString& folder, const QDateTime& before);

// Test seam: the next writes fail after `FailAfterBytes` bytes (-1 never) or at the
// rename, as the system would with `Error`; `BeforeRename` runs once the temporary is
// whole (a test kills the writer there). Tests reset it.
struct WriteFaults {
  std::int64_t FailAfterBytes = -1;
  bool FailRename = false;
  int Error = ENOSPC;
  void (*BeforeRename)() = nullptr;
};
extern WriteFaults TestWriteFaults;

}  // namespace fileio
