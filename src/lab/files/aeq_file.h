#pragma once
// The ZOV result file (".aeq", version 20): the packed coefficient record, the impulse
// response, the result curves and every parameter block of the editor. The reader takes
// the file whole and checks it against its layout before anything is kept.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "lab/files/codec.h"
#include "lab/files/state_files.h"
#include "lab/shell/state.h"

namespace lab::files {

inline constexpr std::size_t kAeqCoefSize = 13312;
inline constexpr std::int16_t kAeqVersion = 20;
inline constexpr int kMaxCoefTaps = 4096;
inline constexpr int kMaxCoefBands = 50;

struct AeqCoefInput {
  std::int32_t ModelType = 0;
  QDateTime When;
  std::int32_t CorrectionKind = 0;  // 0 FIR, 1 IIR, 2 both
  std::vector<double> FirTaps;
  std::vector<std::int32_t> IirFreq, IirQCode, IirGainCode;
};
// The 13,312-byte record; nothing (and `why` names the field) when a value does not fit
// its byte.
std::optional<std::vector<std::uint8_t>> BuildAeqCoefRecord(const AeqCoefInput& in, QString* why = nullptr);

// The coefficient record taken apart.
struct AeqCoefs {
  std::int32_t TapCount = 0, BandCount = 0;
  std::vector<std::int32_t> TapCodes;  // 24-bit patterns, TapCount of them
  std::vector<std::int32_t> IirFreq, IirQCode, IirGainCode;  // one 0 each without bands
  std::int32_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
};
std::optional<AeqCoefs> ParseAeqCoefRecord(const std::vector<std::uint8_t>& record);

// Everything an ZOV file holds.
struct AeqFileData {
  AeqCoefs Coefs;
  IrData Ir;
  std::vector<double> IrCutLin;
  double IrCutTime0 = 0;
  std::vector<double> IrCutMagn, IrCutPhase, IrCutSmoothMagn, IrCutSmoothPhase, TargetMagn, PostEqMagn, AeqLin;
  double AeqTime0 = 0;
  std::vector<double> IrCutEqLin;
  double IrCutEqTime0 = 0;
  std::vector<double> AeqMagn, IrCutEqMagn, IrCutSmoothEqMagn, AeqPhase, IrCutEqPhase, IrCutSmoothEqPhase,
      IrCutEqGroupDly, IrCutSmoothEqGroupDly;
  double IrTimeFirst = 0, IrTimeLast = 0, UnwrapYMax = 0, UnwrapYMin = 0, GroupDlyYMax = 0, GroupDlyYMin = 0;
  ViewStateRecord ViewState;
  AeqModeRecord AeqMode;
  IrWindowRecord IrWindow;
  FirOptionsRecord FirOptions;
  IirOptionsRecord IirOptions;
  TargetBlock Target;
  PostEqBlock PostEq;
  CorrectionBlock MagnCorr, PhaseCorr;
  SmoothingBlock SmoothMagn, SmoothPhase;
  std::int16_t ResetUnusedFilters = 0;
};

std::vector<std::uint8_t> EncodeAeqFile(const AeqFileData& d, const std::vector<std::uint8_t>& packedCoefs, bool* ok);
std::optional<AeqFileData> DecodeAeqFile(const std::vector<std::uint8_t>& bytes);

// The current computation as a file: the record from the result, the response from
// Tmp/Ir.tmp, the curves and the parameter blocks. False, with one message naming the
// file, when nothing could be written (the old file stays).
bool SaveAeqFile(const QString& pathWithoutExtension);

// What the lab writes in a session folder: ZOV files only (saved, auto-saved and the kept
// stored one), a plain name and this extension. A session's delete takes these alone.
inline constexpr const char* kAeqExtension = ".aeq";
bool IsLabSessionFile(const QString& fileName);
// The file begins with the lab's version word, as every ZOV file the lab wrote does, cut
// short or not; a file of the user's own with the extension does not.
bool StartsAsAeqFile(const QString& path);

// What LoadAEQFromPrj keeps of the project it read, apart from the staging globals.
struct ProjectAeqRecord {
  std::int32_t Kind = 0, FirTaps = 0, IirFilters = 0;
  std::vector<std::int32_t> IirFreq, IirQCode, IirGainCode;
  std::vector<std::int32_t> TapCodes;
};
extern ProjectAeqRecord ProjectAeq;
extern IrData LoadedIr;
extern ViewStateRecord StoredViewState;

// The file's impulse response and parameter blocks into LoadedIr and the staging globals.
void StageAeqFile(const AeqFileData& f);

// Reads a project's ZOV, checks it against the channel and only then stages it. False
// with the reason shown (a damaged file: StrWrongFileFormat with its name).
bool LoadAEQFromPrj(std::int16_t device, std::int16_t channel, const QString& path);

// The channel check: nullptr when the ZOV fits, else the language key of the reason.
const char* AeqChannelCheck(std::int32_t kind, std::int32_t channelKind, std::int32_t taps, std::int32_t bands,
                            std::int32_t maxTaps, std::int32_t maxBands);

}  // namespace lab::files
