#pragma once
// Broken copies of a good file for the readers' bad-input tables: the file cut at the
// starts of its fields, one byte flipped in a field, a length word made huge, an empty
// file, and a folder or a named pipe in the file's place. Long files are sampled: at most
// `Limit` cuts and `Limit` flips, spread over the whole file, so a table stays fast.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/filetransform/record_image.h"

namespace testing_support {

using FileBytes = std::vector<std::uint8_t>;

enum class BrokenKind { Cut, Flip, HugeLength, Empty, Folder, Pipe };

struct BrokenFile {
  BrokenKind Kind = BrokenKind::Cut;
  std::string What;  // for the failure message
  FileBytes Bytes;   // the content of the kinds that are files
};

// What the good file is made of.
struct FileLayout {
  FileBytes Good;
  std::vector<std::size_t> Starts;  // where fields start, from the writers' seam or by hand
  struct Length {
    std::size_t At;
    int Width;  // 2 or 4, little-endian
  };
  std::vector<Length> Lengths;  // length words whose huge value no reader may take
  // Binary files announce what follows, so every cut is refused; a text file cut at a line
  // end is a shorter good file, and its cuts need only be survived.
  bool CutsRefused = true;
  bool EmptyRefused = true;  // false where an empty file is a valid empty list
  std::size_t ReadEnd = 0;   // when set: the reader looks at nothing after this many bytes
  std::size_t Limit = 64;
};

// The file `write` produces and the offsets at which its fields start.
inline FileLayout RecordedLayout(const std::function<FileBytes()>& write) {
  std::vector<std::size_t> marks;
  filetransform::TestFieldMarks = &marks;
  FileLayout l;
  l.Good = write();
  filetransform::TestFieldMarks = nullptr;
  // Nested writers (blocks packed before they are written) add offsets of their own; any
  // offset inside the file is a fair place to cut or flip.
  std::set<std::size_t> unique(marks.begin(), marks.end());
  std::vector<std::size_t> all;
  for (std::size_t m : unique)
    if (m < l.Good.size()) all.push_back(m);
  // Of a run of fields of one size (an array of numbers) its first two and its last
  // element stand for it, so the record boundaries keep their share of the cases.
  for (std::size_t i = 0; i < all.size(); ++i) {
    const bool inRun = i >= 2 && i + 1 < all.size() && all[i] - all[i - 1] == all[i - 1] - all[i - 2] &&
                       all[i + 1] - all[i] == all[i] - all[i - 1];
    if (!inRun) l.Starts.push_back(all[i]);
  }
  return l;
}

// At most `limit` of `v`, evenly spread, first and last kept.
inline std::vector<std::size_t> Spread(const std::vector<std::size_t>& v, std::size_t limit) {
  if (v.size() <= limit || limit < 2) return v;
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < limit; ++i) out.push_back(v[i * (v.size() - 1) / (limit - 1)]);
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Each broken copy in turn. Copies of a long file are made one at a time, in one buffer:
// a table of them all at once was hundreds of megabytes of fresh memory.
inline void ForEachBrokenCopy(const FileLayout& l, const std::function<void(const BrokenFile&)>& use) {
  const FileBytes& g = l.Good;
  use({BrokenKind::Empty, "empty file", {}});
  use({BrokenKind::Folder, "a folder in its place", {}});
  use({BrokenKind::Pipe, "a named pipe in its place", {}});
  std::vector<std::size_t> starts;
  for (std::size_t s : l.Starts)
    if (s < g.size()) starts.push_back(s);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  if (starts.empty() || starts.front() != 0) starts.insert(starts.begin(), 0);
  std::vector<std::size_t> cuts;
  for (std::size_t s : starts)
    if (s > 0) cuts.push_back(s);
  cuts.push_back(g.size() - 1);
  BrokenFile b;
  for (std::size_t c : Spread(cuts, l.Limit)) {
    b.Kind = BrokenKind::Cut;
    b.What = "cut to " + std::to_string(c) + " bytes";
    b.Bytes.assign(g.begin(), g.begin() + std::ptrdiff_t(c));
    use(b);
  }
  b.Bytes = g;
  const std::vector<std::size_t> fields = Spread(starts, l.Limit);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t at = fields[i];
    const auto next = std::upper_bound(starts.begin(), starts.end(), at);
    const std::size_t end = next == starts.end() ? g.size() : *next;
    // First, last or middle byte of the field, in turn.
    const std::size_t pos = i % 3 == 0 ? at : i % 3 == 1 ? end - 1 : at + (end - at) / 2;
    b.Kind = BrokenKind::Flip;
    b.What = "byte " + std::to_string(pos) + " flipped";
    b.Bytes[pos] ^= 0xFF;
    use(b);
    b.Bytes[pos] = g[pos];
  }
  for (const FileLayout::Length& len : l.Lengths) {
    for (std::uint32_t huge : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
      for (int k = 0; k < len.Width; ++k) b.Bytes[len.At + std::size_t(k)] = std::uint8_t(huge >> (8 * k));
      if (len.Width == 2 && huge == 0x7FFFFFFFu) b.Bytes[len.At] = 0xFF, b.Bytes[len.At + 1] = 0x7F;
      b.Kind = BrokenKind::HugeLength;
      b.What = "length at " + std::to_string(len.At) + " huge";
      use(b);
      for (int k = 0; k < len.Width; ++k) b.Bytes[len.At + std::size_t(k)] = g[len.At + std::size_t(k)];
    }
  }
}

inline bool MustRefuse(const FileLayout& l, const BrokenFile& b) {
  if (b.Kind == BrokenKind::Flip) return false;
  if (b.Kind == BrokenKind::Cut) return l.CutsRefused && (l.ReadEnd == 0 || b.Bytes.size() < l.ReadEnd);
  if (b.Kind == BrokenKind::Empty) return l.EmptyRefused;
  return true;
}

// Puts the broken copy at `path`, replacing whatever is there.
inline void PlaceBroken(const QString& path, const BrokenFile& b) {
  const QFileInfo info(path);
  if (info.isDir() && !info.isSymLink())
    QDir(path).removeRecursively();
  else
    ::unlink(QFile::encodeName(path).constData());
  QDir().mkpath(info.absolutePath());
  switch (b.Kind) {
    case BrokenKind::Folder:
      ASSERT_TRUE(QDir().mkpath(path));
      break;
    case BrokenKind::Pipe:
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      break;
    default: {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(reinterpret_cast<const char*>(b.Bytes.data()), qint64(b.Bytes.size())),
                qint64(b.Bytes.size()));
    }
  }
}

inline void RemoveBroken(const QString& path) {
  if (QFileInfo(path).isDir()) QDir(path).removeRecursively();
  ::unlink(QFile::encodeName(path).constData());
}

// A reader that waits on a named pipe would hang the run: it ends the test program instead.
struct HangGuard {
  explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
  ~HangGuard() { ::alarm(0); }
};

// Every broken copy of `layout` at `path`, read by `read` (true: the file was taken). A
// copy that cannot be whole must be refused, and a refused copy leaves `state` exactly as
// it was. `accepted` sees each copy that was taken (a flip inside a value), e.g. to check
// that what was taken writes back as it was read; the state is taken again afterwards.
template <class State>
void ExpectBrokenRefused(const QString& path, const FileLayout& layout, const std::function<bool()>& read,
                         const std::function<State()>& state,
                         const std::function<void(const BrokenFile&)>& accepted = {}) {
  ASSERT_FALSE(layout.Good.empty());
  ForEachBrokenCopy(layout, [&](const BrokenFile& b) {
    SCOPED_TRACE(b.What);
    PlaceBroken(path, b);
    const State before = state();
    bool took = false;
    {
      HangGuard guard(60);
      took = read();
    }
    if (took) {
      EXPECT_FALSE(MustRefuse(layout, b)) << "taken: " << b.What;
      if (accepted) accepted(b);
    } else {
      EXPECT_TRUE(state() == before) << "state changed by a refused file: " << b.What;
    }
  });
  RemoveBroken(path);
}

}  // namespace testing_support
