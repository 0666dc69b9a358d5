#pragma once
// The stored forms of the parameter records, row lists, preset names and arrays that the
// lab's state files and ZOV files share. Texts are CP936. A decoder checks every count
// against the layout and the bytes left and fails the reader on the first bad field.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "lab/params/state.h"
#include "lab/shell/state.h"
#include "platform/filetransform/record_image.h"

namespace lab::files {

using filetransform::RecordReader;
using filetransform::RecordWriter;

// Strict CP936: nothing for a character the code page lacks or bytes it does not define.
std::optional<QByteArray> EncodeCp936(const QString& text);
std::optional<QString> DecodeCp936(const QByteArray& bytes);
// A name as one signed code per character (a double-byte character as its two-byte code).
std::optional<std::vector<std::int16_t>> NameToCodes(const QString& name);
std::optional<QString> CodesToName(const std::vector<std::int16_t>& codes);

// The encoder: fields appended; a text CP936 cannot hold fails it (Ok() false).
class Enc {
 public:
  RecordWriter w;
  bool ok = true;
  void I16(std::int16_t v) { w.Int16(v); }
  void I32(std::int32_t v) { w.Int32(v); }
  void Dbl(double v) { w.Double(v); }
  void Text(const QString& s);     // Int16 byte count, CP936 bytes
  void Name(const QString& s);     // Int16 character count, Int16 codes
  // Upper bound (Int16 or Int32 wide) then the Doubles; several arrays share one bound.
  void Arrays(bool wideBound, std::initializer_list<const std::vector<double>*> arrays);
  void Doubles(const std::vector<double>& v) {
    for (double d : v) Dbl(d);
  }
};

class Dec {
 public:
  explicit Dec(std::span<const std::uint8_t> in) : r(in) {}
  RecordReader r;
  std::int16_t I16() {
    std::int16_t v = 0;
    r.Int16(v);
    return v;
  }
  std::int32_t I32() {
    std::int32_t v = 0;
    r.Int32(v);
    return v;
  }
  double Dbl() {
    double v = 0;
    r.Double(v);
    return v;
  }
  QString Text();
  QString Name();
  // Reads a bound (-1..maxUpper, Int16 or Int32 wide) and that many + 1 Doubles into each
  // array; a bound outside fails the reader.
  void Arrays(bool wideBound, std::int32_t maxUpper, std::initializer_list<std::vector<double>*> arrays);
  // A Double curve: Int32 upper bound -1.. and its values, counted against the bytes left.
  std::vector<double> Curve();
  void Fail() { r.Fail(); }
  bool Ok() const { return r.Ok(); }
  bool AtEnd() const { return r.Ok() && r.Remaining() == 0; }
};

// One impulse response: the frequency axis, magnitude and phase, and its name.
struct IrData {
  std::vector<double> Freq, Magn, Phase;
  QString Name;
};
// Int32 upper bound, the three arrays, the name; unequal arrays fail the encoder.
void PutIrBody(Enc& e, const IrData& ir);
IrData GetIrBody(Dec& d);
void PutViewState(Enc& e, const ViewStateRecord& v);
ViewStateRecord GetViewState(Dec& d);

void PutAeqMode(Enc& e, const AeqModeRecord& v);
void PutIrWindow(Enc& e, const IrWindowRecord& v);
void PutFirOptions(Enc& e, const FirOptionsRecord& v);
void PutIirOptions(Enc& e, const IirOptionsRecord& v);
void PutTarget(Enc& e, const TargetRecord& v);
void PutPeqFilters(Enc& e, const std::array<PeqFilterRecord, 10>& v);
void PutCorrection(Enc& e, const CorrectionRecord& v);
void PutRowList(Enc& e, const GridRowList& v);

AeqModeRecord GetAeqMode(Dec& d);
IrWindowRecord GetIrWindow(Dec& d);
FirOptionsRecord GetFirOptions(Dec& d);
IirOptionsRecord GetIirOptions(Dec& d);
TargetRecord GetTarget(Dec& d);
std::array<PeqFilterRecord, 10> GetPeqFilters(Dec& d);
CorrectionRecord GetCorrection(Dec& d);
// The list must hold exactly maxRow + 1 rows and its indices lie within them.
GridRowList GetRowList(Dec& d, std::int16_t maxRow);

// What every reader of these records refuses, in the state files and in a ZOV file alike,
// so that a record taken from one is written to the other and read back.
bool ValidViewState(const ViewStateRecord& v);
bool ValidAeqMode(const AeqModeRecord& v);
bool ValidIrWindow(const IrWindowRecord& v);
bool ValidFirOptions(const FirOptionsRecord& v);
bool ValidIirOptions(const IirOptionsRecord& v);

// The parameter blocks that appear in both the state files and the ZOV file.
struct TargetBlock {
  TargetRecord Target;
  std::array<PeqFilterRecord, 10> Filters{};
  GridRowList EqBands, Segments;
  std::int16_t Modified = 0, PresetIndex = 0;
  QString PresetName;
  std::vector<double> SegStart, SegStop, SegSlope;
};
struct PostEqBlock {
  std::array<PeqFilterRecord, 10> Filters{};
  GridRowList Rows;
  std::int16_t Modified = 0, PresetIndex = 0;
  QString PresetName;
};
struct CorrectionBlock {
  CorrectionRecord Record;
  GridRowList Rows;
};
struct SmoothingBlock {
  std::vector<double> Start, Stop, Value;
  GridRowList Rows;
};

inline constexpr std::int32_t kMaxSegmentUpper = 39;
inline constexpr std::int32_t kMaxSmoothUpper = 30;

void PutTargetBlock(Enc& e, const TargetBlock& b, bool wideBound);
TargetBlock GetTargetBlock(Dec& d, bool wideBound);
void PutPostEqBlock(Enc& e, const PostEqBlock& b);
PostEqBlock GetPostEqBlock(Dec& d);
void PutCorrectionBlock(Enc& e, const CorrectionBlock& b);
CorrectionBlock GetCorrectionBlock(Dec& d);
// Bound and arrays first, then the rows.
void PutSmoothingBlock(Enc& e, const SmoothingBlock& b, bool wideBound);
SmoothingBlock GetSmoothingBlock(Dec& d, bool wideBound);

// The staged blocks from the live state, as the writers refresh them.
TargetBlock LiveTargetBlock();
PostEqBlock LivePostEqBlock();
CorrectionBlock LiveCorrectionBlock(bool phase);
SmoothingBlock LiveSmoothingBlock(bool phase);
AeqModeRecord LiveAeqMode();
IrWindowRecord LiveIrWindow();
FirOptionsRecord LiveFirOptions();
IirOptionsRecord LiveIirOptions();

// Into the staging globals.
void StageTargetBlock(const TargetBlock& b);
void StagePostEqBlock(const PostEqBlock& b);
void StageCorrectionBlock(const CorrectionBlock& b, bool phase);
void StageSmoothingBlock(const SmoothingBlock& b, bool phase);

}  // namespace lab::files
