/*
 * Reads FIR taps from text, CSV and packed SAF files, and builds the SAF form from taps.
 * ReadFirFile checks the file and its name, picks the parser by extension and shows a message when
 * parsing is refused; the parsers themselves work on bytes alone and report a message key. Text
 * values and packed codes both end up as a vector of doubles, with Ok set only after the last tap
 * has been taken.
 */
#include "fir/fir_file.h"

#include <QFileInfo>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/fileio/file_io.h"
#include "platform/filetransform/file_transform.h"
#include "platform/gui/gui.h"
#include "ui/common/locale.h"
#include "ui/common/numeric_entry.h"
#include "ui/common/tap_code.h"
#include "ui/language/check_file_name.h"
#include "ui/language/language.h"

namespace fir {

namespace {

const QString kWrongFile = QStringLiteral("StrWrongFile");
const QString kWrongFormat = QStringLiteral("StrWrongFileFormat");

// The message is a key, not display text; FirFileMessageText translates it.
FirFileRead Refuse(const QString& key) {
  FirFileRead r;
  r.Message = key;
  return r;
}

bool IsBreak(std::uint8_t b) { return b == 13 || b == 10; }

// CSV layout from the bytes before the last 9; 0 when none fits.
int CsvLayout(std::span<const std::uint8_t> b) {
  // Leaving out the last 9 bytes keeps a line break at the very end from deciding the layout. A
  // file of 9 bytes or fewer fits no layout.
  const std::size_t n = b.size() > 9 ? b.size() - 9 : 0;
  const auto beforeBreak = [&](std::uint8_t mark) {
    for (std::size_t i = 0; i + 1 < n; ++i)
      if (b[i] == mark && IsBreak(b[i + 1])) return true;
    return false;
  };
  const auto has = [&](std::uint8_t mark) {
    for (std::size_t i = 0; i < n; ++i)
      if (b[i] == mark) return true;
    return false;
  };
  // The order matters: these files also contain plain line breaks, and as layout 1 their trailing
  // mark would stay in the number as a decimal mark.
  if (beforeBreak(',')) return 4;
  if (beforeBreak(';')) return 5;
  for (std::size_t i = 0; i < n; ++i)
    if (IsBreak(b[i])) return 1;
  // Everything is on one line from here on. "0,5;0,25" is split at semicolons with decimal commas,
  // while "0.5,0.25" has no semicolon and is split at commas.
  if (has(';')) return 2;
  if (has('.')) return 3;
  return 0;
}

// One value; an empty message when it was taken.
QString TakeValue(const QString& token, std::vector<double>& taps, int maxTaps) {
  // Checked before the value is added, so exactly maxTaps values are accepted and the next one
  // refuses the whole file.
  if (int(taps.size()) >= maxTaps) return kTooManyTaps;
  double v = 0;
  try {
    v = ParseExponentNumber(token.trimmed());
  } catch (const std::exception&) {
    return kWrongFormat;
  }
  if (!std::isfinite(v)) return kWrongFormat;
  // The limits themselves are refused: 3.999 passes, 4.0 and -4.0 do not.
  if (v >= 4.0 || v <= -4.0) return kWrongFile;
  taps.push_back(v);
  return {};
}

FirFileRead ParseText(std::span<const std::uint8_t> b, FirFileKind kind, int maxTaps) {
  if (b.size() < 2) return Refuse(kWrongFile);
  // Two-byte text and marks of a Unicode file are not the single-byte format.
  for (std::uint8_t c : b)
    if (c == 0 || c >= 0x80) return Refuse(kWrongFormat);
  int layout = 1;
  if (kind == FirFileKind::Csv) {
    layout = CsvLayout(b);
    if (layout == 0) return Refuse(kWrongFile);
  }
  const auto isSeparator = [layout](std::uint8_t c) {
    switch (layout) {
      case 4: return c == ',' || IsBreak(c);
      // In this layout a comma is no separator, so it can serve as the decimal mark.
      case 5: return c == ';' || IsBreak(c);
      case 2: return c == ';';
      case 3: return c == ',';
      default: return IsBreak(c);
    }
  };
  const QChar mark = ui::DecimalSeparator();
  FirFileRead r;
  QString token;
  // A value is taken only when the next one begins, so CR LF or a mark plus a break counts as one
  // separator and trailing breaks add no tap. In "0.5\r\n0.25\r\n" the second 0 stores 0.5, and
  // the call after the loop stores 0.25.
  bool separated = false;
  for (std::uint8_t c : b) {
    if (isSeparator(c)) {
      separated = true;
      continue;
    }
    if (separated) {
      if (QString m = TakeValue(token, r.Taps, maxTaps); !m.isEmpty()) return Refuse(m);
      token.clear();
      separated = false;
    }
    // Either mark becomes the one the number parser expects, so a file reads alike under both
    // locale settings.
    token.append(c == '.' || c == ',' ? mark : QChar(c));
  }
  if (QString m = TakeValue(token, r.Taps, maxTaps); !m.isEmpty()) return Refuse(m);
  r.Ok = true;
  return r;
}

// Low byte first and signed: E8 03 gives 1000, FF FF gives -1. Two bytes must be available at
// `at`.
int Int16LE(std::span<const std::uint8_t> b, std::size_t at) {
  return std::int16_t(std::uint16_t(b[at] | (b[at + 1] << 8)));
}

FirFileRead ParseSaf(std::span<const std::uint8_t> b, bool acceptLabKind) {
  if (b.size() < 2) return Refuse(kWrongFile);
  if (b.size() < 4) return Refuse(kWrongFormat);
  // Both header words are lengths less one: `u` of the unpacked block, `p` of the packed block
  // that follows the 4 header bytes. With p = 10 the file needs 4 + 11 = 15 bytes.
  const int u = Int16LE(b, 0);
  const int p = Int16LE(b, 2);
  // The packed block must lie wholly in the file.
  if (p < 0 || std::size_t(p) + 5 > b.size()) return Refuse(kWrongFormat);
  const std::optional<filetransform::Bytes> plain =
      filetransform::FileTransform().Unpack(b.subspan(4, std::size_t(p) + 1));
  if (!plain || plain->empty()) return Refuse(kWrongFormat);
  const char kind = char((*plain)[0]);
  // Kind S is accepted everywhere, kind A only when the caller allows it.
  if (kind != 'S' && !(acceptLabKind && kind == 'A')) return Refuse(kWrongFile);
  // Works out to u / 3 rounded down: 1536 gives 512 taps, 0 gives none. A negative `u` gives a
  // count below 1 and is refused before the unsigned conversion further down.
  const int count = int(std::floor(u / 3.0 - 1.0)) + 1;
  // No tap is a zero FIR that would mute the channel.
  if (count < 1) return Refuse(kWrongFile);
  if (count > kFirFileMaxTaps) return Refuse(kTooManyTaps);
  if (std::size_t(u) + 1 > plain->size() || plain->size() < std::size_t(3 * count + 1)) return Refuse(kWrongFormat);
  FirFileRead r;
  r.Kind = kind;
  r.Taps.resize(std::size_t(count));
  for (int w = 0; w < count; ++w) {
    // Byte 0 is the kind, so tap 0 occupies bytes 1 to 3 and tap 1 bytes 4 to 6, high byte first,
    // unlike the header.
    const std::size_t at = std::size_t(3 * w + 1);
    const std::int32_t n = (*plain)[at] << 16 | (*plain)[at + 1] << 8 | (*plain)[at + 2];
    r.Taps[std::size_t(w)] = ui::TapCodeToValue(n);
  }
  r.Ok = true;
  return r;
}

}  // namespace

FirFileKind FirFileKindOf(const QString& path) {
  // Compares the last three characters without regard to case; the dot is not checked.
  const QString e = path.right(3).toUpper();
  if (e == QLatin1String("TXT")) return FirFileKind::Txt;
  if (e == QLatin1String("CSV")) return FirFileKind::Csv;
  if (e == QLatin1String("SAF")) return FirFileKind::Saf;
  return FirFileKind::None;
}

FirFileRead ParseFirFile(std::span<const std::uint8_t> bytes, FirFileKind kind, bool acceptLabKind) {
  switch (kind) {
    case FirFileKind::Txt:
    case FirFileKind::Csv: return ParseText(bytes, kind, kFirFileMaxTaps);
    case FirFileKind::Saf: return ParseSaf(bytes, acceptLabKind);
    default: return Refuse(kWrongFile);
  }
}

// For callers with their own tap limit; packed files are refused here.
FirFileRead ParseFirText(std::span<const std::uint8_t> bytes, FirFileKind kind, int maxTaps) {
  if (kind != FirFileKind::Txt && kind != FirFileKind::Csv) return Refuse(kWrongFile);
  return ParseText(bytes, kind, maxTaps);
}

QString FirFileMessageText(const QString& key, int maxTaps) {
  // This message carries the limit as a number, so it is composed here instead of being looked up
  // by key.
  if (key == kTooManyTaps)
    return LanguageIndex == 1 ? QString::fromUtf8("请加载 %1 次或更少的文件.").arg(maxTaps)
                              : QStringLiteral("Please load a file with %1 taps or less.").arg(maxTaps);
  return GetLangText(key);
}

QString FirFileMessageText(const QString& key) { return FirFileMessageText(key, kFirFileMaxTaps); }

FirFileRead ReadFirFile(const QString& path, bool acceptLabKind, FirFileKind* kindOut) {
  const fileio::ReadResult file = fileio::ReadWholeFile(path, 1 << 20);
  // A missing or empty file returns with Ok false and an empty Message, so callers can tell it
  // from a refusal that was shown to the user.
  if (file.Status == fileio::ReadStatus::NotFound || file.Status == fileio::ReadStatus::Empty) return {};
  const QString title = QFileInfo(path).fileName();
  // Drops four characters, the dot and a three-letter extension, before the name is checked.
  if (!CheckFileName(title.left(title.size() - 4), false)) return {};
  const FirFileKind kind = FirFileKindOf(path);
  // Set before parsing, so the caller learns the kind even when the contents are refused.
  if (kindOut && kind != FirFileKind::None) *kindOut = kind;
  FirFileRead r = file.Ok() ? ParseFirFile(file.Bytes, kind, acceptLabKind)
                            : Refuse(kind == FirFileKind::None ? kWrongFile : kWrongFormat);
  if (!r.Ok)
    gui::MsgBox(FirFileMessageText(r.Message), GetLangText(QStringLiteral("StrLoadlc")), gui::Icon::Exclamation);
  return r;
}

// The counterpart of ParseSaf: a kind byte, then three bytes per tap, packed behind a 4-byte
// header.
std::vector<std::uint8_t> PackFirFile(std::span<const double> taps, char kind) {
  filetransform::Bytes plain{std::uint8_t(kind)};
  for (double t : taps) {
    const std::int32_t c = ui::TapToCode(t);
    plain.push_back(std::uint8_t(c >> 16));
    plain.push_back(std::uint8_t(c >> 8));
    plain.push_back(std::uint8_t(c));
  }
  const filetransform::Bytes packed = filetransform::FileTransform().Pack(plain).value_or(filetransform::Bytes{});
  // Lengths are stored less one, as ParseSaf expects. For 512 taps the plain block has 1 + 3 * 512
  // = 1537 bytes and `u` is 1536.
  const int u = int(plain.size()) - 1, p = int(packed.size()) - 1;
  std::vector<std::uint8_t> out(packed.size() + 4);
  out[0] = std::uint8_t(u);
  out[1] = std::uint8_t(u >> 8);
  out[2] = std::uint8_t(p);
  out[3] = std::uint8_t(p >> 8);
  std::copy(packed.begin(), packed.end(), out.begin() + 4);
  return out;
}

}  // namespace fir
