/*
 * Saves and restores the trace order and the shown flags of a plot model, one file of each per
 * plot index. Writing lines the views up as 16-bit values and reading walks the same sequence, so
 * the model must have the same trace counts as when the file was written. A view that fails its
 * check falls back to the family's defaults without disturbing the others, and one warning covers
 * the whole file.
 */
#include "lab/plots/layout_files.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

#include "lab/shell/state.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"
#include "ui/language/write_failure.h"

namespace lab::plots {

int LayoutWarnings = 0;

namespace {

// Set by a failed write and cleared by the next success, so repeated saves to a blocked folder
// show one box. All layout files share it.
bool writeWarned = false;

QString TmpFile(const QString& name, int i) {
  // One folder name for both files: Linux names are case-sensitive.
  return QDir(AeqFolder).filePath(QStringLiteral("Tmp/") + name + QString::number(i) + QStringLiteral(".tmp"));
}

void Warn(const QString& path) {
  ++LayoutWarnings;
  gui::MsgBox(GetLangText(QStringLiteral("StrWrongFileFormat")) + QStringLiteral("\n") + path,
              GetLangText(QStringLiteral("StrPLOT")), gui::Icon::Exclamation);
}

bool WriteValues(const QString& path, const std::vector<std::int16_t>& values) {
  std::vector<std::uint8_t> bytes;
  const auto old = fileio::ReadWholeFile(path);
  // When the old file cannot be read, bytes stays empty and the new file holds just the values.
  if (old.Ok()) bytes = old.Bytes;
  if (bytes.size() < values.size() * 2) bytes.resize(values.size() * 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Low byte first: 3 becomes 03 00 and -1 becomes FF FF.
    bytes[2 * i] = std::uint8_t(std::uint16_t(values[i]) & 0xFF);
    bytes[2 * i + 1] = std::uint8_t(std::uint16_t(values[i]) >> 8);
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString why;
  if (fileio::WriteFileAtomic(path, bytes, fileio::Access::Shared, &why)) {
    writeWarned = false;
    return true;
  }
  if (!writeWarned) {
    writeWarned = true;
    ++LayoutWarnings;
    gui::MsgBox(WithWriteFailure(GetLangText(QStringLiteral("StrERROR")), path, why),
                GetLangText(QStringLiteral("StrPLOT")), gui::Icon::Exclamation);
  }
  return false;
}

// Uppers of 2, 7, 4, 4, 4 give 3 + 8 + 5 + 5 + 5 = 26 values, and an upper of -1 adds none. The
// tables must hold TraceUpper + 1 entries per view, as InitCurve sizes them.
std::vector<std::int16_t> Flatten(const PlotModel& m, bool shown) {
  std::vector<std::int16_t> v;
  for (std::size_t view = 0; view < 5; ++view)
    for (int t = 0; t <= m.TraceUpper[view]; ++t)
      v.push_back(shown ? m.TraceTable[view][std::size_t(t)].Shown : m.TraceOrder[view][std::size_t(t)]);
  return v;
}

// Does no bounds check: the caller makes sure that 2 * i + 1 lies inside the bytes.
std::int16_t At(const std::vector<std::uint8_t>& b, std::size_t i) {
  return std::int16_t(std::uint16_t(b[2 * i]) | std::uint16_t(b[2 * i + 1]) << 8);
}

// Takes a copy because it sorts. After sorting, entry i must be i, so {2, 0, 1} passes, {0, 0, 2}
// fails on its duplicate, and an empty list passes.
bool IsPermutation(std::vector<std::int16_t> v) {
  std::sort(v.begin(), v.end());
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] != std::int16_t(i)) return false;
  return true;
}

}  // namespace

QString TraceOrderFilePath(int i) { return TmpFile(QStringLiteral("PlotPosTraces"), i); }
QString TraceShownFilePath(int i) { return TmpFile(QStringLiteral("PlotTraces"), i); }
QString ListenTracePosFilePath(int i) { return TmpFile(QStringLiteral("PlotPosTracesListen"), i); }
QString ListenTraceShownFilePath(int i) { return TmpFile(QStringLiteral("PlotTracesListen"), i); }

bool WriteLayoutFile(const QString& path, const PlotModel& m, bool shown) { return WriteValues(path, Flatten(m, shown)); }

bool SavePlotPosTraces(const PlotModel& m, int i) { return WriteLayoutFile(TraceOrderFilePath(i), m, false); }
bool SavePlotTraces(const PlotModel& m, int i) { return WriteLayoutFile(TraceShownFilePath(i), m, true); }

std::optional<std::array<std::vector<std::int16_t>, 5>> ReadLayoutOrder(const QString& path, const PlotModel& m,
                                                                        DefaultOrderFn defaults) {
  const auto r = fileio::ReadWholeFile(path, 1 << 20);
  // Only a missing file ends here without a warning; other read failures go on and yield default
  // orders.
  if (r.Status == fileio::ReadStatus::NotFound) return std::nullopt;
  std::array<std::vector<std::int16_t>, 5> out;
  bool bad = !r.Ok();
  std::size_t k = 0;
  for (std::size_t view = 0; view < 5; ++view) {
    const std::size_t n = std::size_t(std::max<int>(m.TraceUpper[view] + 1, 0));
    std::vector<std::int16_t> v;
    if (r.Ok() && (k + n) * 2 <= r.Bytes.size())
      for (std::size_t t = 0; t < n; ++t) v.push_back(At(r.Bytes, k + t));
    // Advances past a rejected view too, so the next one is read from its own offset. In a
    // 26-value file the second view starts at value 3 and needs (3 + 8) * 2 = 22 bytes.
    k += n;
    if (v.size() != n || !IsPermutation(v)) {
      bad = true;
      const auto& def = defaults(int(view));
      v.clear();
      // A default table that is too short is filled up with the trace's own index. If that mix
      // holds a position twice, the plain order 0, 1, 2 replaces it, so callers get a usable order
      // in every case.
      for (std::size_t t = 0; t < n; ++t) v.push_back(t < def.size() ? def[t] : std::int16_t(t));
      if (!IsPermutation(v)) std::iota(v.begin(), v.end(), std::int16_t(0));
    }
    out[view] = std::move(v);
  }
  if (bad) Warn(path);
  return out;
}

std::optional<std::array<std::vector<std::int16_t>, 5>> LoaPlotPosTraces(const PlotModel& m, int i) {
  return ReadLayoutOrder(TraceOrderFilePath(i), m, DefaultTraceOrder);
}

bool ReadLayoutShown(const QString& path, PlotModel& m, DefaultShownFn defaults) {
  const auto r = fileio::ReadWholeFile(path, 1 << 20);
  if (r.Status == fileio::ReadStatus::NotFound) {
    for (int view = 0; view < 5; ++view)
      for (auto& rec : m.TraceTable[std::size_t(view)]) rec.Shown = defaults(view, rec.TraceIdx) ? -1 : 0;
    return false;
  }
  bool bad = !r.Ok();
  std::size_t k = 0;
  for (std::size_t view = 0; view < 5; ++view) {
    const std::size_t n = m.TraceTable[view].size();
    bool whole = r.Ok() && (k + n) * 2 <= r.Bytes.size();
    // All flags of the view are checked before the first one is stored, so a view never mixes file
    // values with defaults.
    for (std::size_t t = 0; whole && t < n; ++t) {
      const std::int16_t f = At(r.Bytes, k + t);
      if (f != 0 && f != -1) whole = false;
    }
    for (std::size_t t = 0; t < n; ++t) {
      auto& rec = m.TraceTable[view][t];
      if (whole) rec.Shown = At(r.Bytes, k + t);
      else rec.Shown = defaults(int(view), int(t)) ? -1 : 0;
    }
    if (!whole) bad = true;
    k += n;
  }
  if (bad) Warn(path);
  // A short file still returns true although some views took defaults; an existing file that
  // cannot be read returns false.
  return r.Ok();
}

bool LoaPlotTraces(PlotModel& m, int i) { return ReadLayoutShown(TraceShownFilePath(i), m, DefaultTraceShown); }

}  // namespace lab::plots
