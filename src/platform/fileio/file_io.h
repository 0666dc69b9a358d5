#pragma once
// Whole-file reads and writes for every binary and text file of the programs. A write
// goes to a temporary file beside the target, is flushed to the disk and then renamed
// over the target, so a failure at any point keeps the old file and leaves no temporary.
// A read opens the file read-only (a missing file is never created) and takes it whole,
// up to a bound, for a RecordReader (platform/filetransform) to take apart.

#include <QString>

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
// old one; false with the old file (or no file) exactly as before and no temporary left.
// An existing file keeps its permissions.
bool WriteFileAtomic(const QString& path, std::span<const std::uint8_t> bytes,
                     Access access = Access::Shared);

// Test seam: the next writes fail after `FailAfterBytes` bytes (-1 never) or at the
// rename. Tests reset it.
struct WriteFaults {
  std::int64_t FailAfterBytes = -1;
  bool FailRename = false;
};
extern WriteFaults TestWriteFaults;

}  // namespace fileio
