#pragma once
// FIR coefficient files: plain text (one value per line), CSV in five layouts, and the
// packed tap file (.saf). One reader serves both FIR windows; the output window also
// takes the lab's kind "A" packed files.

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace fir {

enum class FirFileKind : std::int16_t { None = 0, Txt = 1, Csv = 2, Saf = 3 };

inline constexpr int kFirFileMaxTaps = 512;

struct FirFileRead {
  bool Ok = false;
  // Language key of the refusal ("StrWrongFile", "StrWrongFileFormat") or kTooManyTaps;
  // empty when the read ends without a message.
  QString Message;
  std::vector<double> Taps;
  char Kind = 'S';  // the packed file's kind byte; 'S' for text files
};

inline const QString kTooManyTaps = QStringLiteral("TooManyTapsText");

// The kind by the path's last three characters, any case; None for any other.
FirFileKind FirFileKindOf(const QString& path);

// Parses a whole file's bytes. `acceptLabKind` lets a packed file of kind "A" through.
// Values of text files use "." or "," as decimal mark, must be finite and lie strictly
// within -4..4; a last value without a line end is taken.
FirFileRead ParseFirFile(std::span<const std::uint8_t> bytes, FirFileKind kind, bool acceptLabKind);

// Reads the file at `path` as the FIR windows do: a missing or empty file ends silently
// (and stays), the name is checked with CheckFileName, and every refusal is shown in a
// message box titled "StrLoadlc". `kind` receives the kind when the extension is known.
FirFileRead ReadFirFile(const QString& path, bool acceptLabKind, FirFileKind* kind = nullptr);

// The message box text of a refusal key.
QString FirFileMessageText(const QString& key);

// Text and CSV files read by the same rules with another tap limit (the plug-in FIR's),
// and the message of a refusal with that limit.
FirFileRead ParseFirText(std::span<const std::uint8_t> bytes, FirFileKind kind, int maxTaps);
QString FirFileMessageText(const QString& key, int maxTaps);

// The packed file's bytes for taps (kind 'S' or 'A'); the reader's inverse, for tests and
// the FIR save.
std::vector<std::uint8_t> PackFirFile(std::span<const double> taps, char kind = 'S');

}  // namespace fir
