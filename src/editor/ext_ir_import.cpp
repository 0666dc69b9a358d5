/*
 * Turns a measured frequency response in a text file into curves and stores them in a channel.
 * ImportExtIrFile checks and reads the file, ParseExtIrText makes rows of it, ProcessMeasure
 * computes the curves, and Commit puts them into the shared display and pending state.
 * CalcImportedIr repeats the computation on the rows kept from the last import, for instance with
 * another smoothing. StoreExtIr copies the pending curves to a channel and does nothing unless
 * they have the full grid size.
 */
#include "editor/ext_ir_import.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

#include "platform/fileio/file_io.h"

#include "filters/channel_sum.h"
#include "filters/state.h"
#include "link/image/hooks.h"
#include "platform/gui/gui.h"
#include "platform/numeric/measure.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"
#include "tables/startup.h"
#include "tables/value_tables.h"
#include "ui/language/check_file_name.h"
#include "ui/language/language.h"

namespace editor {

namespace {

// Overflow is kept apart from NotNumber because the parser can fill a gap from the row before but
// refuses the whole file for an overflow.
enum class Cell { Number, NotNumber, Overflow };

// A decimal number, blanks around it allowed; "nan" and "inf" are not numbers.
Cell ReadCell(const QString& text, double& value) {
  // Accepts 1, 1., .5 and -2e3, but not a lone point or 1.2.3.
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  const QString t = text.trimmed();
  if (!kNumber.match(t).hasMatch()) return Cell::NotNumber;
  const QByteArray a = t.toLatin1();
  value = std::strtod(a.constData(), nullptr);
  // 1e999 passes the pattern yet converts to infinity, so the range is tested here.
  if (!std::isfinite(value)) return Cell::Overflow;
  return Cell::Number;
}

// Breaks at CR, LF or CR LF. An empty line between two breaks is kept, while a break at the very
// end adds no line: a, CR LF, CR LF, b gives three lines.
std::vector<QByteArray> SplitLines(const QByteArray& data) {
  std::vector<QByteArray> lines;
  qsizetype start = 0;
  const qsizetype n = data.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = data[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(data.mid(start, i - start));
    if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.push_back(data.mid(start));
  return lines;
}

void ShowWrongFormat() {
  gui::MsgBox(GetLangText(QStringLiteral("StrWrongFileFormat")), GetLangText(QStringLiteral("StrERROR")),
              gui::Icon::Exclamation);
}

void Commit(const ImportCurves& c) {
  ImportDisplayMagnitude = c.displayMagnitude;
  ImportDisplayPhase = c.displayPhase;
  PendingIrMagnitude = c.pendingMagnitude;
  PendingIrPhase = c.pendingPhase;
}

}  // namespace

std::optional<ImportedMeasureRecord> ParseExtIrText(const QByteArray& data) {
  const std::vector<QByteArray> lines = SplitLines(data);
  // The lower bound is tested first, since the size is unsigned and subtracting 2 from a smaller
  // one would wrap around.
  if (lines.size() < 3 || lines.size() - 2 > std::size_t(kMaxIrRows)) return std::nullopt;
  const std::size_t rows = lines.size() - 2;
  ImportedMeasureRecord m;
  std::vector<double>* cols[4] = {&m.MeasureFreq, &m.MeasureMagnitude, &m.MeasurePhase, &m.MeasureColumn4};
  for (auto* c : cols) c->resize(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    // Both marks read as the decimal point: the file's writer may use either.
    QString line = QString::fromLatin1(lines[r + 2]);
    // A comma can therefore not group thousands: 1,234.5 becomes 1.234.5, which is not a number.
    line.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList cells = line.split(QLatin1Char('\t'));
    for (int k = 0; k < 4; ++k) {
      // A missing cell counts as not a number, so row 0 needs all four cells, and a blank later
      // line repeats the whole previous row. Cells after the fourth are ignored.
      const QString text = k < cells.size() ? cells[k] : QString();
      double v = 0;
      const Cell kind = ReadCell(text, v);
      if (kind == Cell::Overflow) return std::nullopt;
      if (kind == Cell::NotNumber) {
        if (r == 0) return std::nullopt;
        // The row before is already filled, so a run of gaps carries the last number read down the
        // column.
        v = (*cols[k])[r - 1];
      }
      (*cols[k])[r] = v;
    }
  }
  return m;
}

bool ProcessMeasure(const ImportedMeasureRecord& rows, double octaves, ImportCurves& out) {
  const int n = rows.Rows();
  if (n < 1) return false;
  std::vector<double> mag(kImportPoints), phase(kImportPoints), smMag(kImportPoints), smPhase(kImportPoints);
  if (fdInterpolateMeasure(rows.MeasureFreq.data(), rows.MeasureMagnitude.data(), rows.MeasurePhase.data(), n,
                           mag.data(), phase.data(), 32768, 96000) != 0)
    return false;
  if (fdSmoothing(mag.data(), phase.data(), smMag.data(), smPhase.data(), octaves, -1, 20.0, 20000.0, 96000,
                  32768) != 0)
    return false;
  out.displayMagnitude.assign(kImportPoints, 0.0);
  out.displayPhase.assign(kImportPoints, 0.0);
  fdMagnToMagndB(smMag.data(), out.displayMagnitude.data(), kImportPoints);
  fdWrapPhase(smPhase.data(), out.displayPhase.data(), kImportPoints);
  for (double& p : out.displayPhase) p *= 57.2957795130823;
  out.pendingMagnitude.assign(out.displayMagnitude.begin(), out.displayMagnitude.begin() + GridPoints);
  // Taken from smPhase rather than displayPhase, which by now is wrapped and in degrees.
  out.pendingPhase.assign(smPhase.begin(), smPhase.begin() + GridPoints);
  return true;
}

bool CalcImportedIr(double octaves) {
  if (IrMeasureLoaded == 0) return false;
  ImportCurves c;
  if (!ProcessMeasure(ImportedMeasure, octaves, c)) return false;
  Commit(c);
  return true;
}

ImportResult ImportExtIrFile(const QString& folder) {
  const std::optional<QString> picked =
      gui::Current().OpenFile(QString(), gui::FileFilter{QStringLiteral("IR (*.txt *.TXT *.Txt)"), folder, QString()});
  if (!picked || picked->isEmpty()) return ImportResult::Cancelled;
  const QFileInfo info(*picked);
  // A folder, a pipe or a device of that name is no measurement (and is never opened).
  if (info.exists() && !info.isFile()) {
    ShowWrongFormat();
    return ImportResult::Refused;
  }
  // A missing or empty file ends like a cancelled dialog, with no message.
  if (!info.exists() || info.size() == 0) return ImportResult::Cancelled;
  const QString title = info.fileName();
  // Checks the name without its last four characters, as in .txt. The floor of 0 matters for
  // shorter names, because QString::left returns the whole string for a negative count.
  if (!CheckFileName(title.left(std::max<qsizetype>(0, title.size() - 4)), false)) return ImportResult::Refused;
  if (picked->right(3).toUpper() != QStringLiteral("TXT") || info.size() < 2 || info.size() > kMaxIrFileBytes) {
    ShowWrongFormat();
    return ImportResult::Refused;
  }
  const fileio::ReadResult f = fileio::ReadWholeFile(*picked, kMaxIrFileBytes);
  if (!f.Ok()) {
    ShowWrongFormat();
    return ImportResult::Refused;
  }
  const QByteArray data(reinterpret_cast<const char*>(f.Bytes.data()), qsizetype(f.Bytes.size()));
  // Parse and process into temporaries: a refused file leaves the last good import.
  std::optional<ImportedMeasureRecord> rows = ParseExtIrText(data);
  ImportCurves curves;
  if (data.size() > kMaxIrFileBytes || !rows ||
      !ProcessMeasure(*rows, SmoothingOctaves[std::size_t(std::clamp<int>(ExtIrSmoothingIndex, 0, 5))], curves)) {
    ShowWrongFormat();
    return ImportResult::Refused;
  }
  ImportedMeasure = std::move(*rows);
  IrMeasureLoaded = -1;
  Commit(curves);
  ImportIrName = title;
  IrImportPending = -1;
  return ImportResult::Imported;
}

void StoreExtIr(std::int16_t slot, std::int16_t channel) {
  if (slot < 0 || slot > 32 || channel < 0 || channel > 11) return;
  if (PendingIrMagnitude.size() != std::size_t(GridPoints) || PendingIrPhase.size() != std::size_t(GridPoints))
    return;
  auto mag = ExtIrMagnitude.Write(slot, channel);
  auto phase = ExtIrPhase.Write(slot, channel);
  for (int i = 0; i < GridPoints; ++i) {
    mag[std::size_t(i)] = static_cast<float>(PendingIrMagnitude[std::size_t(i)]);
    phase[std::size_t(i)] = static_cast<float>(PendingIrPhase[std::size_t(i)]);
  }
  ExtIrRecord& rec = ExtIrTable[std::size_t(slot)];
  rec.IrLoaded(channel) = 1;
  rec.IrName(channel) = ImportIrName;
  // Runs last, when curves, flag and name all belong to the new import.
  RefreshChannelResponse(slot, channel);
}

// Unlike StoreExtIr this does not refresh the channel's response, so a caller that shows it must
// do so.
void ClearExtIr(std::int16_t slot, std::int16_t channel) {
  if (slot < 0 || slot > 32 || channel < 0 || channel > 11) return;
  ExtIrRecord& rec = ExtIrTable[std::size_t(slot)];
  rec.IrLoaded(channel) = 0;
  rec.IrOn(channel) = 0;
  rec.IrName(channel).clear();
  for (float& v : ExtIrMagnitude.Write(slot, channel)) v = 0;
  for (float& v : ExtIrPhase.Write(slot, channel)) v = 0;
}

void InstallExtIrHooks() { image::Hooks.ClearExtIr = ClearExtIr; }

}  // namespace editor
