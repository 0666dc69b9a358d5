/*
 * Turns the lab's current computation into a result file and reads one back. Saving runs from the
 * result globals through BuildAeqCoefRecord, the packer and EncodeAeqFile to an atomic write;
 * loading runs from the file's bytes through DecodeAeqFile and AeqChannelCheck to StageAeqFile.
 * The format carries no field tags, so encoder and decoder must visit the same fields in the same
 * order and widths, and a change to one needs its mirror in the other. A load touches ProjectAeq,
 * LoadedIr and the Stored globals only after decoding and the channel check have passed, so a
 * refused file leaves the earlier state in place.
 */
#include "lab/files/aeq_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "lab/files/names.h"
#include "lab/params/channel_kind.h"
#include "lab/params/state.h"
#include "lab/results/results.h"
#include "lab/shell/host_state.h"
#include "lab/shell/page_switch.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "platform/fileio/file_io.h"
#include "platform/filetransform/file_transform.h"
#include "platform/filetransform/packed_block.h"
#include "platform/gui/gui.h"
#include "ui/common/tap_code.h"
#include "ui/language/language.h"
#include "ui/language/write_failure.h"

namespace lab::files {

// LoadAEQFromPrj fills this once a file has been accepted; the two globals below it are set by
// StageAeqFile.
ProjectAeqRecord ProjectAeq;
IrData LoadedIr;
ViewStateRecord StoredViewState;

namespace {

// High byte first: the year 2024 is 0x07E8 and goes out as 07, then E8. Bits above the sixteenth
// are dropped, so v has to lie within 0..65535.
void Be16(std::vector<std::uint8_t>& r, std::size_t at, std::int32_t v) {
  r[at] = std::uint8_t((v >> 8) & 0xFF);
  r[at + 1] = std::uint8_t(v & 0xFF);
}

// Guards the casts to one byte, which would otherwise wrap: 256 would be stored as 0.
bool FitsByte(std::int32_t v) { return v >= 0 && v <= 255; }

}  // namespace

// Fixed offsets: the header is in 0..7, the tap count at 8, up to 4096 three-byte taps from 10,
// the band count at 12298 and four columns of 50 bytes from 12300 to 12499. The record starts
// zeroed, so a part that is not written reads back as a count of 0.
std::optional<std::vector<std::uint8_t>> BuildAeqCoefRecord(const AeqCoefInput& in, QString* why) {
  std::vector<std::uint8_t> r(kAeqCoefSize, 0);
  const QDate d = in.When.date();
  const QTime t = in.When.time();
  const auto fail = [&](const char* field) {
    if (why) *why = QString::fromLatin1(field);
    return std::nullopt;
  };
  if (!FitsByte(in.ModelType)) return fail("model type");
  r[0] = 33;
  r[1] = std::uint8_t(in.ModelType);
  r[2] = std::uint8_t(d.day());
  r[3] = std::uint8_t(d.month());
  Be16(r, 4, d.year());
  r[6] = std::uint8_t(t.hour());
  r[7] = std::uint8_t(t.minute());
  if (in.CorrectionKind == 0 || in.CorrectionKind == 2) {
    // Taps beyond 4096 are left out without an error; the stored count is the shortened one.
    const std::size_t n = std::min<std::size_t>(in.FirTaps.size(), kMaxCoefTaps);
    double lo = 0, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
      lo = std::min(lo, in.FirTaps[i]);
      hi = std::max(hi, in.FirTaps[i]);
    }
    const double peak = std::max(std::fabs(lo), std::fabs(hi));
    if (!std::isfinite(peak)) return fail("FIR tap");
    // One factor for the whole set keeps the ratios between taps, so only the level drops. A peak
    // of 8.0 gives 0.5 and a tap of 2.0 is stored as 1.0; a set peaking at 4.0 or less is left as
    // it is.
    const double scale = peak > 4.0 ? 4.0 / peak : 1.0;
    Be16(r, 8, std::int32_t(n));
    for (std::size_t i = 0; i < n; ++i) {
      // Saturates at the largest code of the tap's sign: +4.0 would wrap to -4.0.
      const std::int32_t code = ui::TapToCode(in.FirTaps[i] * scale);
      // Three bytes a tap, high byte first. The last possible tap, 4095, ends at byte 12297,
      // directly before the band count.
      r[10 + 3 * i] = std::uint8_t((code >> 16) & 0xFF);
      r[11 + 3 * i] = std::uint8_t((code >> 8) & 0xFF);
      r[12 + 3 * i] = std::uint8_t(code & 0xFF);
    }
  }
  if (in.CorrectionKind == 1 || in.CorrectionKind == 2) {
    const std::size_t m = std::min<std::size_t>(in.IirFreq.size(), kMaxCoefBands);
    // The frequency list sets the number of bands. Shorter code lists would be read past their end
    // below; surplus codes are ignored.
    if (in.IirQCode.size() < m || in.IirGainCode.size() < m) return fail("IIR band");
    Be16(r, 12298, std::int32_t(m));
    for (std::size_t i = 0; i < m; ++i) {
      const std::int32_t f = in.IirFreq[i];
      if (f < 0 || f > 0xFFFF) return fail("IIR frequency");
      if (!FitsByte(in.IirQCode[i])) return fail("IIR Q code");
      if (!FitsByte(in.IirGainCode[i])) return fail("IIR gain code");
      // The two halves of a frequency sit in separate columns: 1000 is 0x03E8, so 3 goes to 12300
      // + i and 232 to 12350 + i.
      r[12300 + i] = std::uint8_t(f >> 8);
      r[12350 + i] = std::uint8_t(f & 0xFF);
      r[12400 + i] = std::uint8_t(in.IirQCode[i]);
      r[12450 + i] = std::uint8_t(in.IirGainCode[i]);
    }
  }
  return r;
}

std::optional<AeqCoefs> ParseAeqCoefRecord(const std::vector<std::uint8_t>& r) {
  // Every offset used below is a constant or bounded by the counts, so this one size check keeps
  // all the reads inside the record.
  if (r.size() != kAeqCoefSize) return std::nullopt;
  AeqCoefs c;
  c.TapCount = r[8] << 8 | r[9];
  c.BandCount = r[12298] << 8 | r[12299];
  c.Day = r[2];
  c.Month = r[3];
  c.Year = r[4] << 8 | r[5];
  c.Hour = r[6];
  c.Minute = r[7];
  // A 16-bit count can reach 65535, but more than 4096 taps would run into the band count and more
  // than 50 bands into the next column. This has to come before the loops.
  if (c.TapCount > kMaxCoefTaps || c.BandCount > kMaxCoefBands) return std::nullopt;
  // The codes stay unsigned bit patterns without sign extension: three FF bytes give 16777215, not
  // -1.
  for (int i = 0; i < c.TapCount; ++i)
    c.TapCodes.push_back(r[std::size_t(10 + 3 * i)] << 16 | r[std::size_t(11 + 3 * i)] << 8 | r[std::size_t(12 + 3 * i)]);
  // Each list then has one element although BandCount is 0, so loops over bands must go by
  // BandCount and not by the list size.
  if (c.BandCount == 0) {
    c.IirFreq = c.IirQCode = c.IirGainCode = {0};
  } else {
    for (int i = 0; i < c.BandCount; ++i) {
      c.IirFreq.push_back(r[std::size_t(12300 + i)] * 256 + r[std::size_t(12350 + i)]);
      c.IirQCode.push_back(r[std::size_t(12400 + i)]);
      c.IirGainCode.push_back(r[std::size_t(12450 + i)]);
    }
  }
  return c;
}

namespace {

// Stores the index of the last element instead of the size: 1024 values give 1023 and an empty
// curve gives -1. Dec::Curve is the counterpart.
void PutCurve(Enc& e, const std::vector<double>& v) {
  e.I32(std::int32_t(v.size()) - 1);
  e.Doubles(v);
}

// Compares each size with the first one. An empty list never enters the loop, so begin() is not
// dereferenced.
bool SameSizes(std::initializer_list<const std::vector<double>*> v) {
  for (const auto* a : v)
    if (a->size() != (*v.begin())->size()) return false;
  return true;
}

}  // namespace

// The coefficients come from the packed bytes; d.Coefs is not read here, although DecodeAeqFile
// fills it. Bytes are returned even when a value could not be encoded, so the caller must look at
// ok before writing them.
std::vector<std::uint8_t> EncodeAeqFile(const AeqFileData& d, const std::vector<std::uint8_t>& packed, bool* ok) {
  Enc e;
  e.I16(kAeqVersion);
  e.I32(std::int32_t(packed.size()) - 1);
  e.w.Bytes(packed);
  PutIrBody(e, d.Ir);
  PutCurve(e, d.IrCutLin);
  // A time axis is stored as its first value only, beside the curve it belongs to.
  e.Dbl(d.IrCutTime0);
  for (const auto* c : {&d.IrCutMagn, &d.IrCutPhase, &d.IrCutSmoothMagn, &d.IrCutSmoothPhase, &d.TargetMagn,
                        &d.PostEqMagn, &d.AeqLin})
    PutCurve(e, *c);
  e.Dbl(d.AeqTime0);
  PutCurve(e, d.IrCutEqLin);
  e.Dbl(d.IrCutEqTime0);
  for (const auto* c : {&d.AeqMagn, &d.IrCutEqMagn, &d.IrCutSmoothEqMagn, &d.AeqPhase, &d.IrCutEqPhase,
                        &d.IrCutSmoothEqPhase, &d.IrCutEqGroupDly, &d.IrCutSmoothEqGroupDly})
    PutCurve(e, *c);
  for (double v : {d.IrTimeFirst, d.IrTimeLast, d.UnwrapYMax, d.UnwrapYMin, d.GroupDlyYMax, d.GroupDlyYMin}) e.Dbl(v);
  PutViewState(e, d.ViewState);
  PutAeqMode(e, d.AeqMode);
  PutIrWindow(e, d.IrWindow);
  PutFirOptions(e, d.FirOptions);
  PutIirOptions(e, d.IirOptions);
  // True selects 32-bit array bounds. DecodeAeqFile passes the same flag; a mismatch would shift
  // everything that follows.
  PutTargetBlock(e, d.Target, true);
  PutPostEqBlock(e, d.PostEq);
  PutCorrectionBlock(e, d.MagnCorr);
  PutCorrectionBlock(e, d.PhaseCorr);
  PutSmoothingBlock(e, d.SmoothMagn, true);
  PutSmoothingBlock(e, d.SmoothPhase, true);
  e.I16(d.ResetUnusedFilters);
  if (ok) *ok = e.ok;
  return e.w.Take();
}

std::optional<AeqFileData> DecodeAeqFile(const std::vector<std::uint8_t>& bytes) {
  Dec d(bytes);
  AeqFileData f;
  // The version is checked first because the rest of the layout depends on it.
  if (d.I16() != kAeqVersion || !d.Ok()) return std::nullopt;
  auto block = filetransform::ReadPackedBlock(d.r, filetransform::BlockWords::Int32PackedOnly);
  if (!block || block->Plain.size() != kAeqCoefSize) return std::nullopt;
  auto coefs = ParseAeqCoefRecord(block->Plain);
  if (!coefs) return std::nullopt;
  f.Coefs = *coefs;
  f.Ir = GetIrBody(d);
  f.IrCutLin = d.Curve();
  f.IrCutTime0 = d.Dbl();
  for (auto* c : {&f.IrCutMagn, &f.IrCutPhase, &f.IrCutSmoothMagn, &f.IrCutSmoothPhase, &f.TargetMagn, &f.PostEqMagn,
                  &f.AeqLin})
    *c = d.Curve();
  f.AeqTime0 = d.Dbl();
  f.IrCutEqLin = d.Curve();
  f.IrCutEqTime0 = d.Dbl();
  for (auto* c : {&f.AeqMagn, &f.IrCutEqMagn, &f.IrCutSmoothEqMagn, &f.AeqPhase, &f.IrCutEqPhase,
                  &f.IrCutSmoothEqPhase, &f.IrCutEqGroupDly, &f.IrCutSmoothEqGroupDly})
    *c = d.Curve();
  for (double* v : {&f.IrTimeFirst, &f.IrTimeLast, &f.UnwrapYMax, &f.UnwrapYMin, &f.GroupDlyYMax, &f.GroupDlyYMin})
    *v = d.Dbl();
  f.ViewState = GetViewState(d);
  f.AeqMode = GetAeqMode(d);
  f.IrWindow = GetIrWindow(d);
  f.FirOptions = GetFirOptions(d);
  f.IirOptions = GetIirOptions(d);
  f.Target = GetTargetBlock(d, true);
  f.PostEq = GetPostEqBlock(d);
  f.MagnCorr = GetCorrectionBlock(d);
  f.PhaseCorr = GetCorrectionBlock(d);
  f.SmoothMagn = GetSmoothingBlock(d, true);
  f.SmoothPhase = GetSmoothingBlock(d, true);
  f.ResetUnusedFilters = d.I16();
  // Bytes left over after the last field show that the content does not follow this layout, even
  // if each read succeeded.
  if (!d.AtEnd()) return std::nullopt;
  // The curves of one group share their frequency or time axis.
  if (!SameSizes({&f.IrCutMagn, &f.IrCutPhase, &f.IrCutSmoothMagn, &f.IrCutSmoothPhase}) ||
      !SameSizes({&f.TargetMagn, &f.PostEqMagn, &f.AeqMagn, &f.IrCutEqMagn, &f.IrCutSmoothEqMagn, &f.AeqPhase,
                  &f.IrCutEqPhase, &f.IrCutSmoothEqPhase, &f.IrCutEqGroupDly, &f.IrCutSmoothEqGroupDly}))
    return std::nullopt;
  // The records the state files also hold pass the same checks, so what a ZOV brings in
  // is saved again in a form the lab reads back.
  if (!ValidViewState(f.ViewState) || !ValidAeqMode(f.AeqMode) || !ValidIrWindow(f.IrWindow) ||
      !ValidFirOptions(f.FirOptions) || !ValidIirOptions(f.IirOptions))
    return std::nullopt;
  return f;
}

namespace {

double First(const std::vector<double>& v) { return v.empty() ? 0.0 : v.front(); }

// The message is built at once and moved into the lambda, so it does not depend on path and reason
// still existing when the page appears. The reason stays empty for failures that come before the
// write.
void SaveFailed(const QString& path, const QString& reason = QString()) {
  // The LISTEN entry's auto-save: said over that page once it is shown.
  lab::WhenPageShown([text = WithWriteFailure(GetLangText("StrFileNotWritten"), path, reason)] {
    gui::MsgBox(text, GetLangText("StrCantstorefLC"), gui::Icon::Exclamation);
  });
}

}  // namespace

// The extension is matched by case, so "a.AEQ" is not taken; for "a.aeq" the part left for the
// name check is "a".
bool IsLabSessionFile(const QString& fileName) {
  const QLatin1StringView ext(kAeqExtension);
  return fileName.endsWith(ext, Qt::CaseSensitive) && IsValidName(fileName.chopped(ext.size()));
}

// The low byte comes first, so version 20 appears as 20 followed by 0. A file shorter than two
// bytes does not qualify.
bool StartsAsAeqFile(const QString& path) {
  QFile f(path);
  char word[2] = {};
  if (!f.open(QIODevice::ReadOnly) || f.read(word, 2) != 2) return false;
  return std::uint8_t(word[0]) == (kAeqVersion & 0xFF) && std::uint8_t(word[1]) == ((kAeqVersion >> 8) & 0xFF);
}

bool SaveAeqFile(const QString& base) {
  const QString path = base + QLatin1StringView(kAeqExtension);
  AeqCoefInput in;
  in.ModelType = LabDevice.ModelType;
  in.When = QDateTime::currentDateTime();
  in.CorrectionKind = AeqSettings.CorrectionKind;
  in.FirTaps = AeqFirTaps;
  in.IirFreq = AeqIirFreq;
  in.IirQCode = AeqIirQCode;
  in.IirGainCode = AeqIirGainCode;
  QString why;
  auto record = BuildAeqCoefRecord(in, &why);
  std::optional<filetransform::Bytes> packed;
  if (record) packed = filetransform::FileTransform().Pack(*record);
  AeqFileData d;
  // Packing is tried only on a built record, and both failures leave before any Stored global
  // below is changed.
  if (!packed || !LoadIrFile(TmpPath(QStringLiteral("Ir.tmp")), d.Ir)) {
    SaveFailed(path);
    return false;
  }
  d.IrCutLin = IrCutLin;
  d.IrCutTime0 = First(IrCutTime);
  d.IrCutMagn = IrCutMagn;
  // The file keeps the engine's phases in radians.
  d.IrCutPhase = IrCutPhaseRad;
  d.IrCutSmoothMagn = IrCutSmoothMagn;
  d.IrCutSmoothPhase = IrCutSmoothPhaseRad;
  d.TargetMagn = TargetMagn;
  d.PostEqMagn = PostEqMagn;
  d.AeqLin = AeqLin;
  d.AeqTime0 = First(AeqTime);
  d.IrCutEqLin = IrCutEqLin;
  d.IrCutEqTime0 = First(IrCutEqTime);
  d.AeqMagn = AeqMagn;
  d.IrCutEqMagn = IrCutEqMagn;
  d.IrCutSmoothEqMagn = IrCutSmoothEqMagn;
  d.AeqPhase = AeqPhaseRad;
  d.IrCutEqPhase = IrCutEqPhaseRad;
  d.IrCutSmoothEqPhase = IrCutSmoothEqPhaseRad;
  d.IrCutEqGroupDly = IrCutEqGroupDly;
  d.IrCutSmoothEqGroupDly = IrCutSmoothEqGroupDly;
  d.IrTimeFirst = IrTimeFirst;
  d.IrTimeLast = IrTimeLast;
  d.UnwrapYMax = CalcPlotRangeUnwrap[0].YMaxOriginal;
  d.UnwrapYMin = CalcPlotRangeUnwrap[0].YMinOriginal;
  d.GroupDlyYMax = CalcPlotRangeGroupDly[0].YMaxOriginal;
  d.GroupDlyYMin = CalcPlotRangeGroupDly[0].YMinOriginal;
  ViewState.ModelType = LabDevice.ModelType;
  // The clamp comes before the narrowing cast, because converting an out-of-range double to an
  // integer is undefined: 40000 samples are stored as 32767.
  ViewState.FirLatencySamples = std::int16_t(std::nearbyint(double(std::clamp(AeqFirLatencySamples, -32768.0, 32767.0))));
  d.ViewState = ViewState;
  // Each live record goes into the file data and its Stored global together, so the stored side
  // matches what is being encoded. The Stage calls further down do the same for the larger blocks.
  StoredAeqMode = d.AeqMode = LiveAeqMode();
  StoredIrWindow = d.IrWindow = LiveIrWindow();
  StoredFirOptions = d.FirOptions = LiveFirOptions();
  StoredIirOptions = d.IirOptions = LiveIirOptions();
  d.Target = LiveTargetBlock();
  d.PostEq = LivePostEqBlock();
  d.MagnCorr = LiveCorrectionBlock(false);
  d.PhaseCorr = LiveCorrectionBlock(true);
  d.SmoothMagn = LiveSmoothingBlock(false);
  d.SmoothPhase = LiveSmoothingBlock(true);
  d.ResetUnusedFilters = ResetUnusedFilters;
  StageTargetBlock(d.Target);
  StagePostEqBlock(d.PostEq);
  StageCorrectionBlock(d.MagnCorr, false);
  StageCorrectionBlock(d.PhaseCorr, true);
  StageSmoothingBlock(d.SmoothMagn, false);
  StageSmoothingBlock(d.SmoothPhase, true);
  bool ok = false;
  const std::vector<std::uint8_t> bytes = EncodeAeqFile(d, *packed, &ok);
  QString reason;
  // The write is skipped when encoding failed; reason is then still empty and the message names
  // the path alone.
  if (!ok || !fileio::WriteFileAtomic(path, bytes, fileio::Access::Shared, &reason)) {
    SaveFailed(path, reason);
    return false;
  }
  return true;
}

// The kinds are compared before the sizes, so a wrong kind is reported even if the counts are too
// large as well. A channel of kind 2 takes every file kind, while a file of kind 2 needs such a
// channel. Counts equal to the limit pass: 1024 taps fit a maximum of 1024, 1025 do not.
const char* AeqChannelCheck(std::int32_t kind, std::int32_t k, std::int32_t taps, std::int32_t bands,
                            std::int32_t maxTaps, std::int32_t maxBands) {
  if (kind == 0 && k == 1) return "StrMsgBox_11";
  if (kind == 1 && k == 0) return "StrMsgBox_12";
  if (kind == 2 && k != 2) return "StrMsgBox_13";
  if (taps > maxTaps) return "StrMsgBox_15";
  if (bands > maxBands) return "StrMsgBox_16";
  return nullptr;
}

bool LoadAEQFromPrj(std::int16_t device, std::int16_t channel, const QString& path) {
  std::optional<AeqFileData> f;
  // The limit is 64 * 2^20 = 67108864 bytes. A failed read and a failed decode end in the same
  // message below.
  fileio::ReadResult r = fileio::ReadWholeFile(path, std::int64_t(64) << 20);
  if (r.Ok()) f = DecodeAeqFile(r.Bytes);
  if (!f) {
    gui::MsgBox(GetLangText("StrWrongFileFormat") + QStringLiteral("\n") + QDir::toNativeSeparators(path),
                GetLangText("StrCantloadFile"), gui::Icon::Exclamation);
    return false;
  }
  // The coefficient record holds no kind, so it is taken from the mode record, which DecodeAeqFile
  // has already limited to 0..2.
  const std::int32_t kind = f->AeqMode.CorrectionKind;
  if (const char* key = AeqChannelCheck(kind, GetChannelAeqKind(device, channel), f->Coefs.TapCount,
                                        f->Coefs.BandCount, GetMaxFirTaps(device, channel),
                                        GetMaxIirFilters(device, channel))) {
    gui::MsgBox(GetLangText(QString::fromLatin1(key)), GetLangText("StrMsgBox_14"), gui::Icon::Exclamation);
    return false;
  }
  // Filled by position. The three code lists and the tap codes share one type, so a changed member
  // order in the struct would compile and mix them up.
  ProjectAeq = {kind, f->Coefs.TapCount, f->Coefs.BandCount, f->Coefs.IirFreq, f->Coefs.IirQCode,
                f->Coefs.IirGainCode, f->Coefs.TapCodes};
  StageAeqFile(*f);
  return true;
}

// Takes over the response, the view state and the parameters; the result curves of the file are
// not kept.
void StageAeqFile(const AeqFileData& f) {
  LoadedIr = f.Ir;
  StoredViewState = f.ViewState;
  StoredAeqMode = f.AeqMode;
  StoredIrWindow = f.IrWindow;
  StoredFirOptions = f.FirOptions;
  StoredIirOptions = f.IirOptions;
  StageTargetBlock(f.Target);
  StagePostEqBlock(f.PostEq);
  StageCorrectionBlock(f.MagnCorr, false);
  StageCorrectionBlock(f.PhaseCorr, true);
  StageSmoothingBlock(f.SmoothMagn, false);
  StageSmoothingBlock(f.SmoothPhase, true);
  // The Stage functions for blocks do not copy the Modified flags, so they are set here.
  // SaveAeqFile uses those functions without this step and leaves both flags as they were.
  StoredTargetModified = f.Target.Modified;
  StoredPostEqModified = f.PostEq.Modified;
  StoredResetUnusedFilters = f.ResetUnusedFilters;
}

}  // namespace lab::files
