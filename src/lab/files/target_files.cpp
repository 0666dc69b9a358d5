/*
 * Moves curve presets between text files and the lab's shared segment and filter state.
 * ParseCurveFile turns a file into checked texts by section: segments after a TC heading, filters
 * after EQ. The load functions then refill the row lists, the numeric arrays and whichever tables
 * TargetViews points to. Saving starts from the numeric arrays and consults the filter row lists
 * just to decide which filters to write, so rows and arrays must keep the same index. The listing
 * functions put the built-in names ahead of the files, and ParseCurveFile relies on that order
 * when it reads TargetPresetIndex.
 */
#include "lab/files/target_files.h"

#include <QDir>
#include <QRegularExpression>

#include <optional>
#include <vector>

#include "lab/files/names.h"
#include "lab/shell/state.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "ui/common/locale.h"
#include "ui/language/language.h"

namespace lab::files {

TargetFileViews TargetViews;

QString TargetFolder() { return AeqFolder + QStringLiteral("/Target/"); }
QString PostTargetFolder() { return AeqFolder + QStringLiteral("/Post Target/"); }

QString CurveNumberText(double v) {
  QString s = QString::number(v, 'g', 15);
  // QString::number writes a point in any locale, so the comma has to be put in by hand: 1234.5
  // becomes "1234,5".
  if (::DecimalComma) s.replace(QLatin1Char('.'), QLatin1Char(','));
  return s;
}

namespace {

// The preset names of a folder: its plain, visible "*.txt" files (any case), less the
// extension, skipping names the lab would refuse to build a path from.
QStringList PresetFiles(const QString& folder) {
  QStringList out;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    const QString n = f.fileName();
    if (!n.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) continue;
    // The ending is cut by length because its case may vary: "Rock.v2.TXT" gives "Rock.v2".
    const QString name = n.left(n.size() - 4);
    if (IsValidName(name)) out << name;
  }
  return out;
}

// A token as the locale reads it, after the separators were made the locale's.
std::optional<double> Number(const QString& token) {
  static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
  if (!re.match(token).hasMatch()) return std::nullopt;
  const QChar sep = ::DecimalComma ? QLatin1Char(',') : QLatin1Char('.');
  const QChar other = ::DecimalComma ? QLatin1Char('.') : QLatin1Char(',');
  if (token.contains(other)) return std::nullopt;
  QString t = token;
  t.replace(sep, QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  // A token can match the pattern and still fail here: "1e999" is too large for a double.
  if (!ok) return std::nullopt;
  return v;
}

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// First token up to the first blank or tab; second up to the next; the rest with every
// blank and tab removed. A line without the separators it needs gives nothing.
std::optional<QStringList> Tokens(const QString& line, int count) {
  qsizetype a = -1;
  for (qsizetype i = 0; i < line.size(); ++i)
    if (IsBlank(line[i])) {
      a = i;
      break;
    }
  if (a < 0) return std::nullopt;
  QStringList t{line.left(a)};
  // The search for the second token starts right after the first blank, so two blanks there, as in
  // "100  1.4 3", give an empty second token, which Number refuses. Extra blanks before the third
  // token do no harm.
  QString rest = line.mid(a + 1);
  if (count == 3) {
    qsizetype b = -1;
    for (qsizetype i = 0; i < rest.size(); ++i)
      if (IsBlank(rest[i])) {
        b = i;
        break;
      }
    if (b < 0) return std::nullopt;
    t << rest.left(b);
    rest = rest.mid(b + 1);
  }
  rest.remove(QLatin1Char(' '));
  rest.remove(QLatin1Char('\t'));
  t << rest;
  return t;
}

// Numbers stay as text so that the grids can show the digits as the file had them; Num converts
// the same text for the arrays.
struct Parsed {
  std::int16_t baseKind = 0;
  QList<QStringList> segments;  // start, stop, slope texts
  QList<QStringList> filters;   // frequency, Q, gain texts
};

void Warn(const QString& path) {
  gui::MsgBox(GetLangText("StrWrongFile") + QStringLiteral("\n") + QDir::toNativeSeparators(path),
              GetLangText("StrERROR"), gui::Icon::Exclamation);
}

std::optional<Parsed> ParseCurveFile(const QString& path, bool target) {
  fileio::ReadResult r = fileio::ReadWholeFile(path, 4 << 20);
  if (r.Status != fileio::ReadStatus::Ok && r.Status != fileio::ReadStatus::Empty) return std::nullopt;
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(r.Bytes.data()), qsizetype(r.Bytes.size()));
  // The pair comes first in the pattern so that it counts as one line end. Split at CR and LF
  // separately, a Windows file would show an empty line after each line, and an empty line ends a
  // section below.
  static const QRegularExpression eol(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(eol);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // Cuts blanks but not tabs, so a tab before the first number leaves that token empty.
  const auto trim = [](QString s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' ')) ++a;
    while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
  };
  Parsed p;
  // The kind to use if the file has no kind line: preset index 0 or 1 is taken as it is, and index
  // 5 becomes 2.
  p.baseKind = std::int16_t(TargetPresetIndex >= 2 ? 2 : TargetPresetIndex);
  // An empty file splits into one empty string, which is removed above, so it loads as a preset
  // without segments or filters instead of being refused.
  if (lines.isEmpty()) return p;
  // The heading is accepted in any case, while the EQ line further down is compared as written.
  const QString first = trim(lines[0]).toUpper();
  if (first != QStringLiteral("TC") && first != QStringLiteral("EQ")) return std::nullopt;
  bool filterSection = first == QStringLiteral("EQ");
  bool skipping = false;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QString line = trim(lines[i]);
    // Both separators become the locale's, so a preset saved under a comma locale also loads under
    // a point locale: "1000,5" is read as "1000.5". Number depends on this step, as it refuses the
    // other separator.
    if (::DecimalComma)
      line.replace(QLatin1Char('.'), QLatin1Char(','));
    else
      line.replace(QLatin1Char(','), QLatin1Char('.'));
    if (line == QStringLiteral("EQ")) {
      filterSection = true;
      skipping = false;
      continue;
    }
    // An empty line ends the section: the data lines after it are passed over until an EQ line
    // switches reading on again.
    if (line.isEmpty()) {
      skipping = true;
      continue;
    }
    // This test stands before the skip check, so a kind line still counts after an empty line.
    // Once a segment is stored, a lone digit is an ordinary line and fails for want of separators.
    if (target && p.segments.isEmpty() &&
        (line == QStringLiteral("0") || line == QStringLiteral("1") || line == QStringLiteral("2"))) {
      p.baseKind = std::int16_t(line.toInt());
      continue;
    }
    if (skipping) continue;
    // Ahead of EQ, a post-target file holds pairs. They are checked, so a bad one refuses the
    // file, but they are not stored.
    if (!filterSection && !target) {
      auto t = Tokens(line, 2);
      if (!t) return std::nullopt;
      auto a = Number((*t)[0]), b = Number((*t)[1]);
      if (!a || !b || *a < 0 || *a > 24000) return std::nullopt;
      continue;
    }
    auto t = Tokens(line, 3);
    if (!t) return std::nullopt;
    auto a = Number((*t)[0]), b = Number((*t)[1]), c = Number((*t)[2]);
    if (!a || !b || !c) return std::nullopt;
    if (!filterSection) {
      // The lower bound is -1 so that the "-1 0 0" line WriteTarget puts for an empty list passes:
      // its stop of 0 is not below its start. Equal start and stop pass too.
      if (*a < -1 || *a > 24000 || *b < *a || *b > 24000) return std::nullopt;
      p.segments << *t;
    } else {
      // Q as far as the tables take it, so the lab's own presets load back.
      if (*a < 20 || *a > 20000 || *b < 0.1 || *b > 50 || *c < -15 || *c > 15) return std::nullopt;
      p.filters << *t;
    }
  }
  return p;
}

double Num(const QString& s) { return Number(s).value_or(0.0); }

// Rebuilds one filter set in its row list, its filter array and, if there is one, its table. Lines
// after the tenth are dropped, and handOver is called just when the file held no filter.
void ApplyFilters(const QList<QStringList>& lines, GridRowList& list, std::array<audio::AeqParamPeq, 10>& filters,
                  GridTable* table, const std::function<void()>& handOver) {
  EmptyRowList(list);
  if (table) table->RemoveRow(true, 0);
  const int n = int(std::min<qsizetype>(lines.size(), 10));
  for (int i = 0; i < n; ++i) {
    const QStringList& t = lines[i];
    auto& f = filters[std::size_t(i)];
    f.FilterType = 0;
    f.Freq = Num(t[0]);
    f.Q = Num(t[1]);
    f.Gain = Num(t[2]);
    f.Enabled = true;
    // The file's order is frequency, Q, gain, but the grid's is frequency, gain, Q: the line "1000
    // 1.4 3" becomes the row 1000, 3, 1.4.
    list.Rows[std::size_t(i)] = {t[0], t[2], t[1], -1, -1, 0};
    if (table) table->AddRow(std::int16_t(i), t[0], t[2], t[1], true, true, false);
    list.LastRow = std::int16_t(i);
  }
  // Slots the file did not fill keep their old frequency, Q and type. Setting the gain to 0 is
  // what removes the previous preset's boost or cut: with 3 filters loaded, slots 3 to 9 are
  // cleared this way.
  for (int i = n; i < 10; ++i) {
    filters[std::size_t(i)].Gain = 0.0;
    filters[std::size_t(i)].Enabled = true;
  }
  if (n == 0 && handOver) handOver();
}

bool WriteText(const QString& path, const QString& text) {
  // The texts written here are headings, digits, signs and separators, so Latin-1 loses nothing.
  // The span just points into b, which has to live until the write returns.
  const QByteArray b = text.toLatin1();
  return fileio::WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(b.constData()), size_t(b.size())));
}

QString FilterLines(const GridRowList& list, const std::array<audio::AeqParamPeq, 10>& filters) {
  QString s;
  for (std::size_t i = 0; i < 10 && i < list.Rows.size(); ++i) {
    const GridRow& r = list.Rows[i];
    // Row flags use -1 for true. The blank row of an empty list is added but not enabled, so it is
    // left out.
    if (r.RowAdded != -1 || r.RowEnabled != -1) continue;
    const auto& f = filters[i];
    s += CurveNumberText(f.Freq) + QLatin1Char(' ') + CurveNumberText(f.Q) + QLatin1Char(' ') + CurveNumberText(f.Gain) +
         QStringLiteral("\r\n");
  }
  return s;
}

// Writes the form ParseCurveFile reads back. Kind 0 with one segment gives the lines "TC", "0",
// "100 1000 -1", an empty line and "EQ", then the filters. TargetSegStart sets the number of
// segment lines, and a missing stop or slope is written as 0.
bool WriteTarget(const QString& path, std::int16_t baseKind) {
  QString s = QStringLiteral("TC\r\n") + QString::number(baseKind) + QStringLiteral("\r\n");
  for (std::size_t i = 0; i < TargetSegStart.size(); ++i) {
    const double stop = i < TargetSegStop.size() ? TargetSegStop[i] : 0.0;
    const double slope = i < TargetSegSlope.size() ? TargetSegSlope[i] : 0.0;
    s += CurveNumberText(TargetSegStart[i]) + QLatin1Char(' ') + CurveNumberText(stop) + QLatin1Char(' ') +
         CurveNumberText(slope) + QStringLiteral("\r\n");
  }
  if (TargetSegStart.empty()) s += QStringLiteral("-1 0 0\r\n");
  s += QStringLiteral("\r\nEQ\r\n") + FilterLines(TargetEqBands, TargetPeqFilters) + QStringLiteral("\r\n");
  return WriteText(path, s);
}

}  // namespace

bool ListTargetFiles() {
  // The built-in names take index 0 and 1, so the first file has index 2, the value from which
  // ParseCurveFile stops taking the index as a kind.
  TargetPresetNames = QStringList{QStringLiteral("FLAT"), QStringLiteral("AUTO")} + PresetFiles(TargetFolder());
  return true;
}

bool ListPostTargetFiles() {
  // There is one built-in name here, so files start at index 1.
  PostTargetPresetNames = QStringList{QStringLiteral("FLAT")} + PresetFiles(PostTargetFolder());
  return true;
}

bool LoadTargetFile(const QString& name) {
  const QString path = TargetFolder() + name + QStringLiteral(".txt");
  std::optional<Parsed> p;
  // The name is checked before a file is opened; a refused name uses the path for the warning
  // alone.
  if (IsValidName(name)) p = ParseCurveFile(path, true);
  if (!p) {
    Warn(path);
    return false;
  }
  TargetBaseKind = p->baseKind;
  EmptyRowList(TargetSegments);
  if (GridTable* t = TargetViews.TargetSeg) {
    t->RemoveRow(true, 0);
    t->setSelection(-1);
  }
  const int n = int(std::min<qsizetype>(p->segments.size(), 40));
  // Without segments the arrays still get one entry, start -1, and the list gets one blank row
  // that is added but not enabled.
  if (n == 0) {
    TargetSegStart = {-1.0};
    TargetSegStop = {0.0};
    TargetSegSlope = {0.0};
    TargetSegments.Rows[0] = {QString(), QString(), QString(), -1, 0, 0};
    if (GridTable* t = TargetViews.TargetSeg) t->AddRow(0, QString(), QString(), QString(), true, false, false);
    TargetSegments.LastRow = 0;
  } else {
    // The arrays get exactly n entries because WriteTarget takes its line count from them;
    // leftovers of a longer preset would be saved again.
    TargetSegStart.assign(std::size_t(n), 0.0);
    TargetSegStop.assign(std::size_t(n), 0.0);
    TargetSegSlope.assign(std::size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
      const QStringList& s = p->segments[i];
      TargetSegStart[std::size_t(i)] = Num(s[0]);
      TargetSegStop[std::size_t(i)] = Num(s[1]);
      TargetSegSlope[std::size_t(i)] = Num(s[2]);
      TargetSegments.Rows[std::size_t(i)] = {s[0], s[1], s[2], -1, -1, 0};
      if (GridTable* t = TargetViews.TargetSeg) t->AddRow(std::int16_t(i), s[0], s[1], s[2], true, true, false);
      TargetSegments.LastRow = std::int16_t(i);
    }
  }
  if (GridTable* t = TargetViews.TargetSeg) t->refreshGrid();
  ApplyFilters(p->filters, TargetEqBands, TargetPeqFilters, TargetViews.EqTarget, TargetViews.LoadPEQRemove);
  return true;
}

bool LoadPostTargetFile(const QString& name) {
  const QString path = PostTargetFolder() + name + QStringLiteral(".txt");
  std::optional<Parsed> p;
  if (IsValidName(name)) p = ParseCurveFile(path, false);
  if (!p) {
    Warn(path);
    return false;
  }
  // Of the parsed file, just the filters are used; the base kind has no meaning for a post-target.
  ApplyFilters(p->filters, PostEqBands, PostPeqFilters, TargetViews.EqPostTarget, TargetViews.LoadPEQPostRemove);
  return true;
}

// The preset index is the base kind only for FLAT and AUTO; a file preset's index is no
// kind the reader takes back.
bool SaveTargetFile(const QString& path) { return WriteTarget(path, TargetBaseKindInUse()); }
bool SaveTargetFileFromPreset(const QString& path) { return WriteTarget(path, TargetBaseKind); }

bool SavePostTargetFile(const QString& path) {
  // With EQ as the first line, the parser starts in the filter section, so no TC part is needed.
  return WriteText(path, QStringLiteral("EQ\r\n") + FilterLines(PostEqBands, PostPeqFilters) + QStringLiteral("\r\n"));
}

}  // namespace lab::files
