/*
 * Saves and restores the lab's settings as small binary files, each a 16-bit tag followed by a
 * body in a fixed field order. Saving gathers the live values into a record or block, encodes it
 * and replaces the file through Write. Loading goes through ReadTagged, decodes into a local copy
 * and assigns the globals only when the decoder accepted the fields and ended exactly at the last
 * byte. Writer and reader of a file must therefore agree on tag, field order and length. Files
 * found damaged by LoadTagged or LoadTraceColors gather in DamagedStateFiles until
 * ReportDamagedStateFiles shows them.
 */
#include "lab/files/state_files.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <optional>

#include "lab/files/codec.h"
#include "lab/params/state.h"
#include "lab/plots/trace_tables.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_state.h"
#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"
#include "ui/language/write_failure.h"

namespace lab::files {

QString LastSessionName;
QStringList DamagedStateFiles;

// AeqFolder is read at each call, so a path built earlier does not follow a later change of the
// folder.
QString TmpPath(const QString& fileName) { return AeqFolder + QStringLiteral("/Tmp/") + fileName; }

namespace {

bool Write(const QString& path, Enc& e) {
  // An encoder that failed stops here, before the disk is touched, so the previous file survives.
  if (!e.ok) return false;
  // The Tmp folder is missing on a first start or after the user cleared it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  return fileio::WriteFileAtomic(path, e.w.Data());
}

bool WriteTagged(const QString& fileName, std::int16_t tag, const std::function<void(Enc&)>& body) {
  Enc e;
  e.I16(tag);
  body(e);
  return Write(TmpPath(fileName), e);
}

// Silent covers a missing file and a foreign tag, neither of which is reported; Damaged leads
// LoadTagged to remember the file.
enum class Got { Ok, Silent, Damaged };

// The file's bytes after its tag, when it exists and carries `tag`; a file too short for
// its tag or unreadable counts as damaged.
Got ReadTagged(const QString& path, std::int16_t tag, std::vector<std::uint8_t>& body) {
  fileio::ReadResult r = fileio::ReadWholeFile(path, std::int64_t(64) << 20);
  if (r.Status == fileio::ReadStatus::NotFound) return Got::Silent;
  if (!r.Ok() || r.Bytes.size() < 2) return Got::Damaged;
  // The tag is stored low byte first: the bytes 0C 00 give 12.
  const std::int16_t stored = std::int16_t(r.Bytes[0] | r.Bytes[1] << 8);
  // A different tag means another kind of file, not a broken one. `body` is filled only on Ok, so
  // callers see it untouched otherwise.
  if (stored != tag) return Got::Silent;
  body.assign(r.Bytes.begin() + 2, r.Bytes.end());
  return Got::Ok;
}

// Reads `fileName` whole into a scratch copy through `decode` (which fails the decoder on
// any bad field); `commit` runs only when the whole layout was read to its exact end.
bool LoadTagged(const QString& fileName, std::int16_t tag, const std::function<void(Dec&)>& decode,
                const std::function<void()>& commit) {
  std::vector<std::uint8_t> body;
  const Got g = ReadTagged(TmpPath(fileName), tag, body);
  if (g == Got::Ok) {
    Dec d(body);
    decode(d);
    // Bytes left over count against the file just as missing ones do, so a longer or shorter
    // layout under the same tag is not taken over.
    if (d.AtEnd()) {
      commit();
      return true;
    }
  }
  // Also reached with Got::Ok when decoding failed, which counts as damage. The contains test
  // keeps a file that is loaded twice from being listed twice.
  if (g != Got::Silent && !DamagedStateFiles.contains(fileName)) DamagedStateFiles << fileName;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- parameter files

bool SaveDeviceTmp() {
  // The model type lives in LabDevice, so it is copied into the record just before encoding;
  // otherwise the file would carry an older one.
  ViewState.ModelType = LabDevice.ModelType;
  return WriteTagged(QStringLiteral("Device.tmp"), 12, [](Enc& e) { PutViewState(e, ViewState); });
}

bool LoadDeviceTmp() {
  ViewStateRecord v;
  return LoadTagged(
      QStringLiteral("Device.tmp"), 12,
      [&](Dec& d) {
        v = GetViewState(d);
        // Failing the decoder makes AtEnd false, so values that can be read but are not valid take
        // the same path as a damaged file, and ViewState keeps its contents.
        if (!ValidViewState(v)) d.Fail();
      },
      [&] { ViewState = v; });
}

bool SaveParamTmp() {
  // The stored copy is refreshed from the live values before the write, so it changes even when
  // the write fails. Loading fills only the stored copy; the IR window, FIR and IIR pairs below
  // work the same way.
  StoredAeqMode = LiveAeqMode();
  return WriteTagged(QStringLiteral("Param.tmp"), 3, [](Enc& e) { PutAeqMode(e, StoredAeqMode); });
}

bool LoadParamTmp() {
  AeqModeRecord v;
  return LoadTagged(
      QStringLiteral("Param.tmp"), 3,
      [&](Dec& d) {
        v = GetAeqMode(d);
        if (!ValidAeqMode(v)) d.Fail();
      },
      [&] { StoredAeqMode = v; });
}

bool SaveIrCutParamTmp() {
  StoredIrWindow = LiveIrWindow();
  return WriteTagged(QStringLiteral("IrCutParam.tmp"), 1, [](Enc& e) { PutIrWindow(e, StoredIrWindow); });
}

bool LoadIrCutParamTmp() {
  IrWindowRecord v;
  return LoadTagged(
      QStringLiteral("IrCutParam.tmp"), 1,
      [&](Dec& d) {
        v = GetIrWindow(d);
        if (!ValidIrWindow(v)) d.Fail();
      },
      [&] { StoredIrWindow = v; });
}

bool SaveAeqFirTmp() {
  StoredFirOptions = LiveFirOptions();
  return WriteTagged(QStringLiteral("AeqFir.tmp"), 4, [](Enc& e) { PutFirOptions(e, StoredFirOptions); });
}

bool LoadAeqFirTmp() {
  FirOptionsRecord v;
  return LoadTagged(
      QStringLiteral("AeqFir.tmp"), 4,
      [&](Dec& d) {
        v = GetFirOptions(d);
        if (!ValidFirOptions(v)) d.Fail();
      },
      [&] { StoredFirOptions = v; });
}

bool SaveAeqIirTmp() {
  StoredIirOptions = LiveIirOptions();
  return WriteTagged(QStringLiteral("AeqIir.tmp"), 5, [](Enc& e) {
    PutIirOptions(e, StoredIirOptions);
    // Follows the options in the same file, so LoadAeqIirTmp has to read it after them and before
    // its check for the end.
    e.I16(ResetUnusedFilters);
  });
}

bool LoadAeqIirTmp() {
  IirOptionsRecord v;
  std::int16_t reset = 0;
  return LoadTagged(
      QStringLiteral("AeqIir.tmp"), 5,
      [&](Dec& d) {
        v = GetIirOptions(d);
        reset = d.I16();
        if (!ValidIirOptions(v)) d.Fail();
      },
      [&] {
        StoredIirOptions = v;
        ResetUnusedFilters = reset;
      });
}

bool SavePeqTmp() {
  // One snapshot serves both the staged copy and the file, so the two cannot differ.
  const TargetBlock b = LiveTargetBlock();
  StageTargetBlock(b);
  // The false passed here must match the one given to GetTargetBlock in LoadPeqTmp, so that both
  // sides use the same layout.
  return WriteTagged(QStringLiteral("Peq.tmp"), 11, [&](Enc& e) { PutTargetBlock(e, b, false); });
}

bool LoadPeqTmp() {
  TargetBlock b;
  return LoadTagged(
      QStringLiteral("Peq.tmp"), 11, [&](Dec& d) { b = GetTargetBlock(d, false); },
      [&] {
        StageTargetBlock(b);
        // The modified flag is part of the block, so a preset edited but not saved still shows as
        // modified after loading.
        TargetModified = b.Modified;
      });
}

bool SavePostPeqTmp() {
  const PostEqBlock b = LivePostEqBlock();
  StagePostEqBlock(b);
  return WriteTagged(QStringLiteral("PostPeq.tmp"), 6, [&](Enc& e) { PutPostEqBlock(e, b); });
}

bool LoadPostPeqTmp() {
  PostEqBlock b;
  return LoadTagged(
      QStringLiteral("PostPeq.tmp"), 6, [&](Dec& d) { b = GetPostEqBlock(d); },
      [&] {
        StagePostEqBlock(b);
        PostEqModified = b.Modified;
      });
}

namespace {

// Magnitude and phase share one layout and differ in file name and tag, 7 and 8. A phase file put
// under the magnitude name is thus skipped silently instead of being loaded. The smoothing pair
// does the same with 9 and 10.
bool SaveCorrection(bool phase) {
  const CorrectionBlock b = LiveCorrectionBlock(phase);
  StageCorrectionBlock(b, phase);
  return WriteTagged(phase ? QStringLiteral("PhaseCorr.tmp") : QStringLiteral("MagnCorr.tmp"), phase ? 8 : 7,
                     [&](Enc& e) { PutCorrectionBlock(e, b); });
}

bool LoadCorrection(bool phase) {
  CorrectionBlock b;
  return LoadTagged(
      phase ? QStringLiteral("PhaseCorr.tmp") : QStringLiteral("MagnCorr.tmp"), phase ? 8 : 7,
      [&](Dec& d) { b = GetCorrectionBlock(d); }, [&] { StageCorrectionBlock(b, phase); });
}

bool SaveSmoothing(bool phase) {
  const SmoothingBlock b = LiveSmoothingBlock(phase);
  StageSmoothingBlock(b, phase);
  return WriteTagged(phase ? QStringLiteral("SmoothPhase.tmp") : QStringLiteral("SmoothMagn.tmp"), phase ? 10 : 9,
                     [&](Enc& e) { PutSmoothingBlock(e, b, false); });
}

bool LoadSmoothing(bool phase) {
  SmoothingBlock b;
  return LoadTagged(
      phase ? QStringLiteral("SmoothPhase.tmp") : QStringLiteral("SmoothMagn.tmp"), phase ? 10 : 9,
      [&](Dec& d) { b = GetSmoothingBlock(d, false); }, [&] { StageSmoothingBlock(b, phase); });
}

}  // namespace

bool SaveMagnCorrTmp() { return SaveCorrection(false); }
bool SavePhaseCorrTmp() { return SaveCorrection(true); }
bool LoadMagnCorrTmp() { return LoadCorrection(false); }
bool LoadPhaseCorrTmp() { return LoadCorrection(true); }
bool SaveSmoothMagnTmp() { return SaveSmoothing(false); }
bool SaveSmoothPhaseTmp() { return SaveSmoothing(true); }
bool LoadSmoothMagnTmp() { return LoadSmoothing(false); }
bool LoadSmoothPhaseTmp() { return LoadSmoothing(true); }

bool SaveAllTmp() {
  struct Step {
    // Used only to name the file in the failure message; it must equal the name inside the writer,
    // or the path and the reason looked up for it would be wrong.
    const char* file;
    bool (*write)();
  };
  static const Step steps[] = {
      {"Device.tmp", SaveDeviceTmp},       {"Param.tmp", SaveParamTmp},           {"IrCutParam.tmp", SaveIrCutParamTmp},
      {"AeqFir.tmp", SaveAeqFirTmp},       {"AeqIir.tmp", SaveAeqIirTmp},         {"PostPeq.tmp", SavePostPeqTmp},
      {"MagnCorr.tmp", SaveMagnCorrTmp},   {"PhaseCorr.tmp", SavePhaseCorrTmp},   {"SmoothMagn.tmp", SaveSmoothMagnTmp},
      {"SmoothPhase.tmp", SaveSmoothPhaseTmp}, {"Peq.tmp", SavePeqTmp},
  };
  QStringList failed;
  for (const Step& s : steps)
    if (!s.write()) failed << TmpPath(QString::fromLatin1(s.file));
  // Runs whether or not the steps above failed, and its outcome does not enter the list of
  // failures.
  hook::Need(Hooks.SavePlotTraceLayouts)();
  if (!SaveExtraTmp()) failed << TmpPath(QStringLiteral("extra.tmp"));
  if (!SaveAsioTmp()) failed << TmpPath(QStringLiteral("Asio.tmp"));
  if (failed.isEmpty()) return true;
  QString text = GetLangText("StrFileNotWritten");
  // Each round wraps the text built so far, so one message box ends up naming all failed files
  // with their own reasons.
  for (const QString& path : failed) text = WithWriteFailure(text, path, fileio::LastWriteReason(path));
  gui::MsgBox(text, GetLangText("StrCantstorefLC"), gui::Icon::Exclamation);
  return false;
}

void ReportDamagedStateFiles() {
  if (DamagedStateFiles.isEmpty()) return;
  QStringList paths;
  for (const QString& f : DamagedStateFiles) paths << TmpPath(f);
  // Emptied before the box opens, so each find is reported once and anything added later waits for
  // the next report.
  DamagedStateFiles.clear();
  gui::MsgBox(GetLangText("StrWrongFileFormat") + QStringLiteral("\n") + paths.join(QLatin1Char('\n')),
              GetLangText("StrCantloadFile"), gui::Icon::Exclamation);
}

// ---------------------------------------------------------------- impulse responses

bool SaveIrFile(const QString& path, const QString& name, const std::vector<double>& a, const std::vector<double>& b,
                const std::vector<double>& c) {
  Enc e;
  e.I16(2);
  PutIrBody(e, IrData{a, b, c, name});
  return Write(path, e);
}

bool SaveIrTmp(const QString& name, const std::vector<double>& a, const std::vector<double>& b,
               const std::vector<double>& c) {
  return SaveIrFile(TmpPath(QStringLiteral("Ir.tmp")), name, a, b, c);
}

bool SaveIrVerifyTmp(const QString& name, const std::vector<double>& a, const std::vector<double>& b,
                     const std::vector<double>& c) {
  return SaveIrFile(TmpPath(QStringLiteral("IrVerify.tmp")), name, a, b, c);
}

// Failure is told only by the result: `out` keeps its contents, and the file is not added to
// DamagedStateFiles.
bool LoadIrFile(const QString& path, IrData& out) {
  std::vector<std::uint8_t> body;
  if (ReadTagged(path, 2, body) != Got::Ok) return false;
  Dec d(body);
  IrData ir = GetIrBody(d);
  if (!d.AtEnd()) return false;
  out = std::move(ir);
  return true;
}

// ---------------------------------------------------------------- colours, session, sound card

namespace {
// The order is the file layout: colours are stored without names, so swapping two entries would
// swap those colours in files already saved. The count of 11 must also match the array in
// LoadTraceColors.
std::array<plots::Rgb*, 11> ColourGlobals() {
  using namespace plots;
  return {&TraceColorIr,     &TraceColorIrC,   &TraceColorIrCWin, &TraceColorAeq,    &TraceColorIrCEq,
          &TraceColorIrCSEq, &TraceColorIrS,   &TraceColorIrCS,   &TraceColorTarget, &TraceColorPostEq,
          &TraceColorTargetPostEq};
}
}  // namespace

bool SaveTraceColors(const QString& path) {
  Enc e;
  e.I16(13);
  for (plots::Rgb* c : ColourGlobals()) e.I32(*c);
  return Write(path, e);
}

bool LoadTraceColors(const QString& path) {
  std::vector<std::uint8_t> body;
  const Got g = ReadTagged(path, 13, body);
  Dec d(body);
  std::array<plots::Rgb, 11> v{};
  // Runs even when reading failed; the body is then empty and the test of `g` below discards the
  // result. A valid colour fits in 24 bits, 0 to 0xFFFFFF.
  for (auto& c : v) {
    c = d.I32();
    if (c < 0 || c > 0xFFFFFF) d.Fail();
  }
  if (g != Got::Ok || !d.AtEnd()) {
    // The lab's own colour file, there but unusable, is named once after the start; it
    // stays as it is until the user applies new colours. A project's file changes nothing.
    const QString own = QStringLiteral("TraceColor.tmp");
    // The exists test leaves out a missing file, such as on a first start. Unlike in LoadTagged, a
    // foreign tag does count as damage here.
    if (QFileInfo(path) == QFileInfo(TmpPath(own)) && QFileInfo::exists(path) && !DamagedStateFiles.contains(own))
      DamagedStateFiles << own;
    return false;
  }
  // Assigned only after all eleven were accepted, so colours from the file never mix with the ones
  // in use.
  auto globals = ColourGlobals();
  for (std::size_t i = 0; i < v.size(); ++i) *globals[i] = v[i];
  return true;
}

bool SaveExtraTmp() {
  // Without a current session the name is empty and the file holds the tag alone, which ReadTagged
  // still accepts with an empty body.
  const QString name =
      SessionLast >= 0 && CurrentSession >= 0 && CurrentSession < SessionNames.size() ? SessionNames[CurrentSession] : QString();
  return WriteTagged(QStringLiteral("extra.tmp"), 14, [&](Enc& e) {
    auto b = EncodeCp936(name);
    if (!b) {
      // A name that CP936 cannot hold makes Write refuse, so the file keeps the session saved
      // before.
      e.ok = false;
      return;
    }
    e.w.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(b->constData()), size_t(b->size())));
  });
}

bool LoadExtraTmp() {
  std::vector<std::uint8_t> body;
  if (ReadTagged(TmpPath(QStringLiteral("extra.tmp")), 14, body) != Got::Ok) return false;
  // The name has no length field: everything after the tag belongs to it, so nothing can be
  // appended to this file without changing the layout.
  auto name = DecodeCp936(QByteArray(reinterpret_cast<const char*>(body.data()), qsizetype(body.size())));
  if (!name) return false;
  LastSessionName = *name;
  return true;
}

bool SaveAsioTmp() {
  return WriteTagged(QStringLiteral("Asio.tmp"), 14, [](Enc& e) {
    e.I16(AsioDriverChoice);
    e.I16(AsioInputChoice);
    e.I16(AsioOutputChoice);
  });
}

bool LoadAsioTmp() {
  std::vector<std::uint8_t> body;
  if (ReadTagged(TmpPath(QStringLiteral("Asio.tmp")), 14, body) != Got::Ok) return false;
  Dec d(body);
  // The declarators are evaluated from left to right, which matches the order SaveAsioTmp writes:
  // driver, input, output.
  const std::int16_t drv = d.I16(), in = d.I16(), out = d.I16();
  // -1 is the lowest value accepted. One bad field rejects all three, so a driver is not combined
  // with channels from an earlier choice.
  if (!d.AtEnd() || drv < -1 || in < -1 || out < -1) return false;
  AsioDriverChoice = drv;
  AsioInputChoice = in;
  AsioOutputChoice = out;
  return true;
}

}  // namespace lab::files
