/*
 * Converts the editor's parameters between the live globals, plain records and the bytes of the
 * lab's files. Live functions take a snapshot of the live globals, Put functions write it through
 * Enc, Get functions read it back through Dec, and Stage functions hand the result to the Stored
 * globals. Put and Get are mirrored pairs without field tags, so their order and widths are the
 * format itself. Failures are noted on the coder, by Enc::ok or Dec::Fail, while the functions
 * still return a value, so a caller must check the coder before using the result. The Valid
 * functions test value ranges separately from the reading.
 */
#include "lab/files/codec.h"

#include "lab/params/correction.h"
#include "lab/params/editors.h"

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <initializer_list>

namespace lab::files {

namespace {

// One strict conversion; nothing on any byte or character the target cannot take.
std::optional<QByteArray> Convert(const char* to, const char* from, const QByteArray& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return std::nullopt;
  // Four output bytes for each input byte, plus 8, is enough both ways: a UTF-8 character takes at
  // most four bytes, a CP936 character at most two.
  QByteArray out(in.size() * 4 + 8, '\0');
  // iconv takes a non-const pointer for its input but only moves the pointer and does not write to
  // the text.
  char* src = const_cast<char*>(in.constData());
  size_t srcLeft = size_t(in.size());
  char* dst = out.data();
  size_t dstLeft = size_t(out.size());
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  // Leftover input means the text stopped inside a character. The second iconv call, with no
  // input, writes out any pending shift state and runs only if the conversion itself succeeded.
  const bool ok = rc != size_t(-1) && srcLeft == 0 && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
  // Closed before the result is looked at, so the descriptor is released on both paths.
  iconv_close(cd);
  if (!ok) return std::nullopt;
  // dstLeft is the unused room: two input bytes give a buffer of 16, and if 3 bytes were written
  // 13 are left, so the array shrinks to 3.
  out.resize(out.size() - qsizetype(dstLeft));
  return out;
}

}  // namespace

// Empty text is a valid result, an empty array; nullopt means only that the conversion failed.
std::optional<QByteArray> EncodeCp936(const QString& text) {
  if (text.isEmpty()) return QByteArray();
  return Convert("CP936", "UTF-8", text.toUtf8());
}

std::optional<QString> DecodeCp936(const QByteArray& bytes) {
  if (bytes.isEmpty()) return QString();
  auto utf8 = Convert("UTF-8", "CP936", bytes);
  if (!utf8) return std::nullopt;
  return QString::fromUtf8(*utf8);
}

// Gives one 16-bit code a character: a single byte is its own code, a double byte has its lead
// byte on top. "A" becomes 65, and the bytes D6 D0 become 0xD6D0, which is -10544 as a signed
// value. One character without a CP936 form rejects the whole name.
std::optional<std::vector<std::int16_t>> NameToCodes(const QString& name) {
  std::vector<std::int16_t> codes;
  for (qsizetype i = 0; i < name.size(); ++i) {
    // A surrogate pair is one character.
    const qsizetype n = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
    auto b = EncodeCp936(name.mid(i, n));
    // Steps over the second half of a surrogate pair; the loop's own increment covers the first.
    i += n - 1;
    if (!b || b->isEmpty() || b->size() > 2) return std::nullopt;
    // The step through an unsigned byte matters where char is signed: D0 would otherwise widen to
    // a negative number and spoil the high byte of the code.
    const auto u = [&](int k) { return std::uint16_t(std::uint8_t((*b)[k])); };
    codes.push_back(std::int16_t(b->size() == 1 ? u(0) : std::uint16_t(u(0) << 8 | u(1))));
  }
  return codes;
}

// Reverses NameToCodes by rebuilding the byte string and decoding it as a whole.
std::optional<QString> CodesToName(const std::vector<std::int16_t>& codes) {
  QByteArray bytes;
  for (std::int16_t c : codes) {
    // Undoes the sign, so -10544 is 0xD6D0 again and takes the two-byte branch.
    const auto u = std::uint16_t(c);
    if (u <= 0xFF) {
      bytes.append(char(u));
    } else {
      bytes.append(char(u >> 8));
      bytes.append(char(u & 0xFF));
    }
  }
  auto name = DecodeCp936(bytes);
  // Each code must be one character (no two codes making up one double-byte character).
  if (!name) return std::nullopt;
  // Encoding the name again exposes codes that do not stand alone: 0xD6 and 0xD0 as two codes join
  // to one character and come back as the single code 0xD6D0.
  auto back = NameToCodes(*name);
  if (!back || *back != codes) return std::nullopt;
  return name;
}

// The length prefix counts CP936 bytes, not characters, and is a signed 16-bit value, hence the
// limit. Text that cannot be stored leaves an empty entry, so the fields after it keep their
// places while ok reports the failure.
void Enc::Text(const QString& s) {
  auto b = EncodeCp936(s);
  if (!b || b->size() > 32767) {
    ok = false;
    I16(0);
    return;
  }
  I16(std::int16_t(b->size()));
  w.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(b->constData()), size_t(b->size())));
}

// Unlike Text, the prefix counts characters and each one takes two bytes, so "A" has the count 1
// followed by a 16-bit 65.
void Enc::Name(const QString& s) {
  auto codes = NameToCodes(s);
  if (!codes || codes->size() > 32767) {
    ok = false;
    I16(0);
    return;
  }
  I16(std::int16_t(codes->size()));
  for (std::int16_t c : *codes) I16(c);
}

// All arrays share one bound, taken from the first, and follow each other in full. Three values
// give the bound 2, empty arrays give -1.
void Enc::Arrays(bool wideBound, std::initializer_list<const std::vector<double>*> arrays) {
  const std::size_t n = arrays.size() ? (*arrays.begin())->size() : 0;
  const std::int32_t upper = std::int32_t(n) - 1;
  if (wideBound)
    I32(upper);
  else
    I16(std::int16_t(upper));
  for (const auto* a : arrays) {
    // An array of another length makes the encoding fail, but it is still cut or padded with zeros
    // to n so that the layout holds.
    if (a->size() != n) ok = false;
    for (std::size_t i = 0; i < n; ++i) Dbl(i < a->size() ? (*a)[i] : 0.0);
  }
}

QString Dec::Text() {
  const std::int16_t n = I16();
  if (!r.Ok()) return {};
  // The length is compared with the bytes that remain before the buffer is made, so a damaged
  // prefix cannot cause a large allocation.
  if (n < 0 || std::size_t(n) > r.Remaining()) {
    Fail();
    return {};
  }
  QByteArray b(n, '\0');
  r.Bytes(std::span(reinterpret_cast<std::uint8_t*>(b.data()), size_t(n)));
  auto s = DecodeCp936(b);
  // Bytes that are not valid CP936 count as a decoding failure; the empty string returned then is
  // no real value.
  if (!s) Fail();
  return s.value_or(QString());
}

QString Dec::Name() {
  const std::int16_t n = I16();
  if (!r.Ok()) return {};
  // The prefix counts characters of two bytes each, so a count of 5 needs 10 more bytes.
  if (n < 0 || std::size_t(n) * 2 > r.Remaining()) {
    Fail();
    return {};
  }
  std::vector<std::int16_t> codes(static_cast<std::size_t>(n));
  for (auto& c : codes) c = I16();
  auto s = CodesToName(codes);
  if (!s) Fail();
  return s.value_or(QString());
}

// Reads what Enc::Arrays wrote, given the same wideBound and number of arrays. After a failure the
// target arrays keep their earlier contents.
void Dec::Arrays(bool wideBound, std::int32_t maxUpper, std::initializer_list<std::vector<double>*> arrays) {
  const std::int32_t upper = wideBound ? I32() : I16();
  if (!r.Ok()) return;
  // Adding in 64 bits keeps the largest 32-bit bound from overflowing. A bound below -1 gives a
  // meaningless n here and is refused on the next line.
  const std::size_t n = std::size_t(std::int64_t(upper) + 1);
  // With a bound of 2 and three arrays, 3 * 8 * 3 = 72 bytes must still be there.
  if (upper < -1 || upper > maxUpper || n * 8 * arrays.size() > r.Remaining()) {
    Fail();
    return;
  }
  for (auto* a : arrays) {
    a->assign(n, 0.0);
    for (double& v : *a) v = Dbl();
  }
}

// Takes no upper limit from the caller; the bytes that remain are the limit. A bound of 1023 needs
// 8192 of them, and -1 is a valid empty curve.
std::vector<double> Dec::Curve() {
  const std::int32_t upper = I32();
  std::vector<double> v;
  if (!r.Ok()) return v;
  if (upper < -1 || std::uint64_t(std::int64_t(upper) + 1) * 8 > r.Remaining()) {
    Fail();
    return v;
  }
  v.resize(std::size_t(std::int64_t(upper) + 1));
  for (double& x : v) x = Dbl();
  return v;
}

// One count serves three arrays, so frequency, magnitude and phase must have equal lengths;
// otherwise the encoding is marked as failed.
void PutIrBody(Enc& e, const IrData& ir) {
  if (ir.Magn.size() != ir.Freq.size() || ir.Phase.size() != ir.Freq.size()) e.ok = false;
  e.I32(std::int32_t(ir.Freq.size()) - 1);
  e.Doubles(ir.Freq);
  e.Doubles(ir.Magn);
  e.Doubles(ir.Phase);
  e.Name(ir.Name);
}

IrData GetIrBody(Dec& d) {
  IrData ir;
  const std::int32_t n = d.I32();
  if (!d.Ok()) return ir;
  // n is the last index, and each point takes 24 bytes, one double in each of the three arrays.
  if (n < -1 || std::uint64_t(std::int64_t(n) + 1) * 24 > d.r.Remaining()) {
    d.Fail();
    return ir;
  }
  for (auto* v : {&ir.Freq, &ir.Magn, &ir.Phase}) {
    v->resize(std::size_t(n + 1));
    for (double& x : *v) x = d.Dbl();
  }
  ir.Name = d.Name();
  return ir;
}

void PutViewState(Enc& e, const ViewStateRecord& v) {
  for (std::int16_t x : {v.PlotCountIndex, v.Reserved1, v.Reserved2, v.FirLatencySamples, v.ShowCorrHandles[0],
                         v.ShowCorrHandles[1], v.ModelType})
    e.I16(x);
}

// The pointer list repeats the order used by PutViewState; the two lists have to change together.
ViewStateRecord GetViewState(Dec& d) {
  ViewStateRecord v;
  for (std::int16_t* p : {&v.PlotCountIndex, &v.Reserved1, &v.Reserved2, &v.FirLatencySamples, &v.ShowCorrHandles[0],
                          &v.ShowCorrHandles[1], &v.ModelType})
    *p = d.I16();
  return v;
}

void PutAeqMode(Enc& e, const AeqModeRecord& v) {
  e.I32(v.AeqMode);
  e.I32(v.CorrectionKind);
  e.Dbl(v.MaxBoostDb);
}
// The four values of mode 0 come first, then the four of mode 1, then the two that belong to
// neither.
void PutIrWindow(Enc& e, const IrWindowRecord& v) {
  e.I16(v.AutoWindow);
  for (double d : {v.CutStart0, v.CutStop0, v.IrWinValueA0, v.IrWinValueB0, v.CutStart1, v.CutStop1,
                   v.IrWinValueA1, v.IrWinValueB1, v.TaperPercent, v.IrWinValueC})
    e.Dbl(d);
}
void PutFirOptions(Enc& e, const FirOptionsRecord& v) {
  e.I32(v.Taps);
  e.Dbl(v.LatencyMs);
  for (std::int16_t b : {v.MinimumPhase, v.LinearPhase, v.AutoLatency, v.MinimizeLatency, v.MinimizeError}) e.I16(b);
}
void PutIirOptions(Enc& e, const IirOptionsRecord& v) {
  e.I32(v.SampleRate);
  e.I32(v.FilterCount);
  e.Dbl(v.MaxGainDb);
  e.Dbl(v.MinGainDb);
}
void PutTarget(Enc& e, const TargetRecord& v) {
  e.I16(v.TargetOn);
  e.Dbl(v.TargetLevelDb);
  e.I32(v.TargetKind);
}
// The ten filters are written without a count, disabled ones included, so the block has a fixed
// size.
void PutPeqFilters(Enc& e, const std::array<PeqFilterRecord, 10>& v) {
  for (const auto& f : v) {
    e.I16(f.Enabled);
    e.I32(f.FilterType);
    e.Dbl(f.FrequencyHz);
    e.Dbl(f.GainDb);
    e.Dbl(f.Q);
  }
}
// No band count is written. GetCorrection goes through the bands of a newly made record, so that
// number is part of the format.
void PutCorrection(Enc& e, const CorrectionRecord& v) {
  e.I16(v.CorrActive);
  e.I16(v.AutoRange);
  e.I16(v.BandsOn);
  e.Dbl(v.MinFreqHz);
  e.Dbl(v.MaxFreqHz);
  for (const auto& b : v.Bands) {
    e.Dbl(b.FrequencyHz);
    e.Dbl(b.Bandwidth);
    e.Dbl(b.Amount);
  }
}
// The rows are preceded by the number of dimensions, the row count and the lower bound, which
// GetRowList checks as 1, maxRow + 1 and 0.
void PutRowList(Enc& e, const GridRowList& v) {
  e.I16(1);
  e.I32(std::int32_t(v.Rows.size()));
  e.I32(0);
  for (const auto& row : v.Rows) {
    e.Text(row.Col1);
    e.Text(row.Col2);
    e.Text(row.Col3);
    e.I16(row.RowAdded);
    e.I16(row.RowEnabled);
    e.I16(row.RowSelected);
  }
  e.I16(v.LastRow);
  e.I16(v.SelectedRow);
  e.I16(v.MaxRow);
}

// Reads without judging the values; ValidAeqMode does that afterwards.
AeqModeRecord GetAeqMode(Dec& d) {
  AeqModeRecord v;
  v.AeqMode = d.I32();
  v.CorrectionKind = d.I32();
  v.MaxBoostDb = d.Dbl();
  return v;
}
IrWindowRecord GetIrWindow(Dec& d) {
  IrWindowRecord v;
  v.AutoWindow = d.I16();
  for (double* p : {&v.CutStart0, &v.CutStop0, &v.IrWinValueA0, &v.IrWinValueB0, &v.CutStart1, &v.CutStop1,
                    &v.IrWinValueA1, &v.IrWinValueB1, &v.TaperPercent, &v.IrWinValueC})
    *p = d.Dbl();
  return v;
}
FirOptionsRecord GetFirOptions(Dec& d) {
  FirOptionsRecord v;
  v.Taps = d.I32();
  v.LatencyMs = d.Dbl();
  for (std::int16_t* p : {&v.MinimumPhase, &v.LinearPhase, &v.AutoLatency, &v.MinimizeLatency, &v.MinimizeError})
    *p = d.I16();
  return v;
}
IirOptionsRecord GetIirOptions(Dec& d) {
  IirOptionsRecord v;
  v.SampleRate = d.I32();
  v.FilterCount = d.I32();
  v.MaxGainDb = d.Dbl();
  v.MinGainDb = d.Dbl();
  return v;
}
TargetRecord GetTarget(Dec& d) {
  TargetRecord v;
  v.TargetOn = d.I16();
  v.TargetLevelDb = d.Dbl();
  v.TargetKind = d.I32();
  return v;
}
std::array<PeqFilterRecord, 10> GetPeqFilters(Dec& d) {
  std::array<PeqFilterRecord, 10> v{};
  for (auto& f : v) {
    f.Enabled = d.I16();
    f.FilterType = d.I32();
    f.FrequencyHz = d.Dbl();
    f.GainDb = d.Dbl();
    f.Q = d.Dbl();
  }
  return v;
}
CorrectionRecord GetCorrection(Dec& d) {
  CorrectionRecord v;
  v.CorrActive = d.I16();
  v.AutoRange = d.I16();
  v.BandsOn = d.I16();
  v.MinFreqHz = d.Dbl();
  v.MaxFreqHz = d.Dbl();
  for (auto& b : v.Bands) {
    b.FrequencyHz = d.Dbl();
    b.Bandwidth = d.Dbl();
    b.Amount = d.Dbl();
  }
  return v;
}
// The list is made for maxRow first and the file has to match it: for a maxRow of 9 the stored
// count must be 10. A file therefore cannot change the number of rows an editor works with.
GridRowList GetRowList(Dec& d, std::int16_t maxRow) {
  GridRowList v = MakeRowList(maxRow);
  const std::int16_t dims = d.I16();
  const std::int32_t count = d.I32();
  const std::int32_t lower = d.I32();
  if (!d.Ok() || dims != 1 || count != maxRow + 1 || lower != 0) {
    d.Fail();
    return v;
  }
  for (auto& row : v.Rows) {
    row.Col1 = d.Text();
    row.Col2 = d.Text();
    row.Col3 = d.Text();
    row.RowAdded = d.I16();
    row.RowEnabled = d.I16();
    row.RowSelected = d.I16();
    // Stops at the first damaged row; the partly filled list is returned, and the failed decoder
    // tells the caller to drop it.
    if (!d.Ok()) return v;
  }
  v.LastRow = d.I16();
  v.SelectedRow = d.I16();
  const std::int16_t storedMax = d.I16();
  // -1 is accepted besides the real rows 0..maxRow. The stored maximum must also equal the
  // expected one.
  const auto inList = [&](std::int16_t i) { return i >= -1 && i <= maxRow; };
  if (storedMax != maxRow || !inList(v.LastRow) || !inList(v.SelectedRow)) d.Fail();
  return v;
}

namespace {

// Refuses NaN as well as both infinities.
bool Finite(std::initializer_list<double> v) {
  for (double d : v)
    if (!std::isfinite(d)) return false;
  return true;
}

// A value the editor rounds to a whole number must fit one.
bool FitsInt32(double v) { return std::isfinite(v) && v >= -2147483648.0 && v <= 2147483647.0; }

}  // namespace

bool ValidViewState(const ViewStateRecord& v) { return v.PlotCountIndex >= 0 && v.PlotCountIndex <= 2; }

// The upper ends are included: mode 0 or 1 and correction kind 0, 1 or 2.
bool ValidAeqMode(const AeqModeRecord& v) {
  return v.AeqMode >= 0 && v.AeqMode <= 1 && v.CorrectionKind >= 0 && v.CorrectionKind <= 2 &&
         Finite({v.MaxBoostDb});
}

bool ValidIrWindow(const IrWindowRecord& v) {
  return Finite({v.CutStart0, v.CutStop0, v.CutStart1, v.CutStop1, v.IrWinValueA0, v.IrWinValueB0, v.IrWinValueA1,
                 v.IrWinValueB1}) &&
         FitsInt32(v.TaperPercent) && FitsInt32(v.IrWinValueC);
}

bool ValidFirOptions(const FirOptionsRecord& v) { return Finite({v.LatencyMs}); }

bool ValidIirOptions(const IirOptionsRecord& v) { return Finite({v.MaxGainDb, v.MinGainDb}); }

// wideBound changes only the width of the bound before the segment arrays, 32 or 16 bits, and is
// not recorded in the output, so the reader has to know it.
void PutTargetBlock(Enc& e, const TargetBlock& b, bool wideBound) {
  PutTarget(e, b.Target);
  PutPeqFilters(e, b.Filters);
  PutRowList(e, b.EqBands);
  PutRowList(e, b.Segments);
  e.I16(b.Modified);
  e.I16(b.PresetIndex);
  e.Name(b.PresetName);
  e.Arrays(wideBound, {&b.SegStart, &b.SegStop, &b.SegSlope});
}
TargetBlock GetTargetBlock(Dec& d, bool wideBound) {
  TargetBlock b;
  b.Target = GetTarget(d);
  b.Filters = GetPeqFilters(d);
  b.EqBands = GetRowList(d, kPeqMaxRow);
  b.Segments = GetRowList(d, kTargetSegMaxRow);
  b.Modified = d.I16();
  b.PresetIndex = d.I16();
  b.PresetName = d.Name();
  // The maximum bound applies to both widths; the three arrays come back with equal lengths or the
  // decoder has failed.
  d.Arrays(wideBound, kMaxSegmentUpper, {&b.SegStart, &b.SegStop, &b.SegSlope});
  // A target always holds at least its placeholder segment.
  if (d.Ok() && b.SegStart.empty()) d.Fail();
  return b;
}
void PutPostEqBlock(Enc& e, const PostEqBlock& b) {
  PutPeqFilters(e, b.Filters);
  PutRowList(e, b.Rows);
  e.I16(b.Modified);
  e.I16(b.PresetIndex);
  e.Name(b.PresetName);
}
PostEqBlock GetPostEqBlock(Dec& d) {
  PostEqBlock b;
  b.Filters = GetPeqFilters(d);
  b.Rows = GetRowList(d, kPeqMaxRow);
  b.Modified = d.I16();
  b.PresetIndex = d.I16();
  b.PresetName = d.Name();
  return b;
}
// Magnitude and phase share this layout, so nothing in the bytes tells them apart; only their
// order in the file does.
void PutCorrectionBlock(Enc& e, const CorrectionBlock& b) {
  PutCorrection(e, b.Record);
  PutRowList(e, b.Rows);
}
CorrectionBlock GetCorrectionBlock(Dec& d) {
  CorrectionBlock b;
  b.Record = GetCorrection(d);
  b.Rows = GetRowList(d, kCorrMaxRow);
  return b;
}
// The arrays come before the rows here, whereas PutTargetBlock puts its arrays last.
void PutSmoothingBlock(Enc& e, const SmoothingBlock& b, bool wideBound) {
  e.Arrays(wideBound, {&b.Start, &b.Stop, &b.Value});
  PutRowList(e, b.Rows);
}
SmoothingBlock GetSmoothingBlock(Dec& d, bool wideBound) {
  SmoothingBlock b;
  d.Arrays(wideBound, kMaxSmoothUpper, {&b.Start, &b.Stop, &b.Value});
  // An empty smoothing list is refused, as an empty target is: at least one entry must be present.
  if (d.Ok() && b.Start.empty()) d.Fail();
  b.Rows = GetRowList(d, kSmoothMaxRow);
  return b;
}

namespace {

// True is -1, all sixteen bits set, so a reader of these flags must test for nonzero and not for
// 1.
std::int16_t B16(bool v) { return v ? -1 : 0; }

PeqFilterRecord FromPeq(const audio::AeqParamPeq& p) {
  return {B16(p.Enabled), p.FilterType, p.Freq, p.Gain, p.Q};
}

// The segment arrays cut or padded to the bound of the start array.
std::vector<double> SizedTo(const std::vector<double>& v, std::size_t n) {
  // Enc::Arrays fails on unequal lengths, so the companions are fitted to n first. For n = 3, five
  // values lose the last two, and two values gain one 0.0.
  std::vector<double> out(v.begin(), v.begin() + std::ptrdiff_t(std::min(n, v.size())));
  out.resize(n, 0.0);
  return out;
}

// An index outside the list, such as -1, gives an empty name.
QString PresetName(const QStringList& names, std::int16_t index) {
  return index >= 0 && index < names.size() ? names[index] : QString();
}

}  // namespace

TargetBlock LiveTargetBlock() {
  TargetBlock b;
  // Starts from the stored record because TargetKind is not taken from the live parameters; the
  // switch and the level are then overwritten.
  b.Target = StoredTarget;
  b.Target.TargetOn = B16(TargetParams.Enabled);
  b.Target.TargetLevelDb = TargetParams.TargetLevel;
  for (int i = 0; i < 10; ++i) b.Filters[std::size_t(i)] = FromPeq(TargetPeqFilters[std::size_t(i)]);
  b.EqBands = TargetEqBands;
  b.Segments = TargetSegments;
  b.Modified = TargetModified;
  b.PresetIndex = TargetPresetIndex;
  b.PresetName = PresetName(TargetPresetNames, TargetPresetIndex);
  // The start array decides the number of segments for all three.
  const std::size_t n = TargetSegStart.size();
  b.SegStart = TargetSegStart;
  b.SegStop = SizedTo(TargetSegStop, n);
  b.SegSlope = SizedTo(TargetSegSlope, n);
  return b;
}

PostEqBlock LivePostEqBlock() {
  PostEqBlock b;
  for (int i = 0; i < 10; ++i) b.Filters[std::size_t(i)] = FromPeq(PostPeqFilters[std::size_t(i)]);
  b.Rows = PostEqBands;
  b.Modified = PostEqModified;
  b.PresetIndex = PostTargetPresetIndex;
  b.PresetName = PresetName(PostTargetPresetNames, PostTargetPresetIndex);
  return b;
}

CorrectionBlock LiveCorrectionBlock(bool phase) {
  const audio::AeqParamCorrection& c = phase ? PhaseCorrParams : MagnCorrParams;
  CorrectionBlock b;
  // A phase the correction left out is stored as off: the ZOV corrects the magnitude alone.
  b.Record.CorrActive = B16(c.Enabled && !(phase && params::PhaseLeftOut()));
  b.Record.AutoRange = B16(c.AutoRange);
  b.Record.BandsOn = B16(c.AutoBands);
  b.Record.MinFreqHz = c.MinFreq;
  b.Record.MaxFreqHz = c.MaxFreq;
  for (std::size_t i = 0; i < 10; ++i) {
    // The record has ten places: missing bands are filled with default values, and bands after the
    // tenth are left out.
    const audio::AeqParamCorrBand band = i < c.Bands.size() ? c.Bands[i] : audio::AeqParamCorrBand{};
    b.Record.Bands[i] = {band.Freq, band.Bandwidth, band.Amount};
  }
  b.Rows = phase ? CorrPhaseBands : CorrMagnBands;
  return b;
}

// As in the target block, the start array sets the length and the other two are fitted to it.
SmoothingBlock LiveSmoothingBlock(bool phase) {
  SmoothingBlock b;
  const auto& start = phase ? SmoothPhaseStart : SmoothMagnStart;
  b.Start = start;
  b.Stop = SizedTo(phase ? SmoothPhaseStop : SmoothMagnStop, start.size());
  b.Value = SizedTo(phase ? SmoothPhaseValue : SmoothMagnValue, start.size());
  b.Rows = phase ? SmoothPhaseBands : SmoothMagnBands;
  return b;
}

AeqModeRecord LiveAeqMode() {
  return {AeqSettings.AeqMode, AeqSettings.CorrectionKind, AeqSettings.MaxBoost};
}

IrWindowRecord LiveIrWindow() {
  const auto& w = IrWindowParams;
  IrWindowRecord v;
  v.AutoWindow = B16(w.AutoWindow);
  v.CutStart0 = w.CutStartMode0;
  v.CutStop0 = w.CutStopMode0;
  v.IrWinValueA0 = w.AutoStartMode0;
  v.IrWinValueB0 = w.AutoStopMode0;
  v.CutStart1 = w.CutStartMode1;
  v.CutStop1 = w.CutStopMode1;
  v.IrWinValueA1 = w.AutoStartMode1;
  v.IrWinValueB1 = w.AutoStopMode1;
  v.TaperPercent = double(w.IrCutWinTaper);
  v.IrWinValueC = double(w.AutoTaper);
  // The automatic window is the one the engine found for the current IR, not the
  // parameter object's start values: verify cuts the stored result with it.
  if (params::AutoIrCutWinKnown) {
    // a[0] and a[1] replace the pair of mode 0, a[2] and a[3] that of mode 1, and a[4] the taper.
    // Until the flag is set, the parameter values assigned above stay.
    const auto& a = params::AutoIrCutWin;
    v.IrWinValueA0 = a[0];
    v.IrWinValueB0 = a[1];
    v.IrWinValueA1 = a[2];
    v.IrWinValueB1 = a[3];
    v.IrWinValueC = a[4];
  }
  return v;
}

// The values are given by position, and the five flags have one type, so swapping two of them
// would compile and store them under each other's names.
FirOptionsRecord LiveFirOptions() {
  const auto& f = FirParams;
  return {f.Taps, f.Latency, B16(f.MinimumPhase), B16(f.LinearPhase), B16(f.AutoLatency), B16(f.MinimizeLatency),
          B16(f.MinimizeError)};
}

IirOptionsRecord LiveIirOptions() {
  return {IirParams.SampleRate, IirParams.FilterCount, IirParams.MaxGain, IirParams.MinGain};
}

// Copies everything but Modified, which StageAeqFile sets itself. Only the Stored globals change;
// the live target parameters stay as they are.
void StageTargetBlock(const TargetBlock& b) {
  StoredTarget = b.Target;
  StoredTargetFilters = b.Filters;
  StoredTargetEqBands = b.EqBands;
  StoredTargetSegments = b.Segments;
  StoredTargetPresetIndex = b.PresetIndex;
  StoredTargetPresetName = b.PresetName;
  StoredTargetSegStart = b.SegStart;
  StoredTargetSegStop = b.SegStop;
  StoredTargetSegSlope = b.SegSlope;
}

void StagePostEqBlock(const PostEqBlock& b) {
  StoredPostFilters = b.Filters;
  StoredPostEqBands = b.Rows;
  StoredPostPresetIndex = b.PresetIndex;
  StoredPostPresetName = b.PresetName;
}

// The flag selects the destination only and must match the block handed in, since the block does
// not say whether it is for magnitude or phase.
void StageCorrectionBlock(const CorrectionBlock& b, bool phase) {
  (phase ? StoredPhaseCorr : StoredMagnCorr) = b.Record;
  (phase ? StoredCorrPhaseBands : StoredCorrMagnBands) = b.Rows;
}

// The three arrays and the rows are replaced together, so the stored side does not mix the entries
// of two files.
void StageSmoothingBlock(const SmoothingBlock& b, bool phase) {
  (phase ? StoredSmoothPhaseStart : StoredSmoothMagnStart) = b.Start;
  (phase ? StoredSmoothPhaseStop : StoredSmoothMagnStop) = b.Stop;
  (phase ? StoredSmoothPhaseValue : StoredSmoothMagnValue) = b.Value;
  (phase ? StoredSmoothPhaseBands : StoredSmoothMagnBands) = b.Rows;
}

}  // namespace lab::files
