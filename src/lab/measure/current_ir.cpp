#include "lab/measure/current_ir.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "lab/files/codec.h"
#include "lab/files/state_files.h"
#include "lab/params/engine.h"
#include "lab/params/ir_sound.h"
#include "lab/shell/state.h"
#include "platform/audio/aeq_engine.h"
#include "platform/fileio/file_io.h"
#include "platform/fileio/move_aside.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"
#include "ui/language/save_dialog.h"
#include "ui/language/write_failure.h"

namespace lab::measure {

QString CurrentIrName;
std::int16_t IrFileFilterIndex = 0;
IrViewCalls IrView;

namespace {

// Room for the largest IR of kMaxIrPoints points in any of the layouts.
constexpr std::int64_t kReadLimit = std::int64_t(128) << 20;
constexpr int kSampleRate = 48000;

// ---------------------------------------------------------------- text cells

bool Blank(std::uint8_t c) { return c == ' ' || c == '\v' || c == '\f' || c == '\r'; }

enum class Cell { Empty, Number, Bad };

// A cell as a number, "." or "," as its decimal mark; spaces around it are allowed.
Cell CellValue(const std::uint8_t* b, const std::uint8_t* e, double& out) {
  while (b < e && Blank(*b)) ++b;
  while (e > b && Blank(e[-1])) --e;
  if (b == e) return Cell::Empty;
  if (*b == '+' && e - b > 1 && b[1] != '-') ++b;
  char buf[64];
  const std::ptrdiff_t n = e - b;
  if (n >= std::ptrdiff_t(sizeof buf)) return Cell::Bad;
  for (std::ptrdiff_t i = 0; i < n; ++i) buf[i] = b[i] == ',' ? '.' : char(b[i]);
  const auto [end, ec] = std::from_chars(buf, buf + n, out);
  return ec == std::errc() && end == buf + n && std::isfinite(out) ? Cell::Number : Cell::Bad;
}

// ---------------------------------------------------------------- files and engine

void WrongFile(std::int64_t badLine = 0) {
  QString text = GetLangText(QStringLiteral("StrWrongFile"));
  if (badLine > 0) text += QStringLiteral("\r\n") + GetLangText(QStringLiteral("StrIrBadCell")).arg(badLine);
  gui::MsgBox(text, GetLangText(QStringLiteral("StrERROR")), gui::Icon::Exclamation, gui::Buttons::Ok);
}

void Silent(const QString& text = SilentIrText()) {
  gui::MsgBox(text, GetLangText(QStringLiteral("StrERROR")), gui::Icon::Exclamation, gui::Buttons::Ok);
}

bool Sound(const IrArrays& ir) { return IrHoldsSound(ir.Freq, ir.Magn, ir.Phase); }

// Said once the IR's write failed: the path, and the system's reason.
void NotWritten(const QString& path) {
  gui::MsgBox(WithWriteFailure(GetLangText(QStringLiteral("StrIrNotWritten")).arg(path), path,
                               fileio::LastWriteReason(path)),
              GetLangText(QStringLiteral("StrERROR")), gui::Icon::Exclamation, gui::Buttons::Ok);
}

QString IrTmpPath() { return files::TmpPath(QStringLiteral("Ir.tmp")); }

// The IR dialogs' folder, ZOV/IR, made when missing: a dialog given a folder that does not
// exist opens its parent with the folder's name typed in as the file name.
QString IrFolder() {
  const QString folder = AeqFolder + QStringLiteral("/IR");
  QDir().mkpath(folder);
  return folder + QLatin1Char('/');
}

std::optional<IrArrays> ReadIrTmp() {
  const fileio::ReadResult r = fileio::ReadWholeFile(IrTmpPath(), kReadLimit);
  if (!r.Ok()) return std::nullopt;
  return ReadIrTmpArrays(r.Bytes);
}

void HandOver(const IrArrays& ir) {
  if (params::gAeq) params::gAeq->SetImpulseResponse(ir.Freq, ir.Magn, ir.Phase);
}

// Raw samples as the three arrays, through the engine; false on any failure of it.
bool Convert(const std::vector<double>& samples, IrArrays& out) {
  try {
    const int rc = params::gAeq
                       ? params::gAeq->ConvertRawIr(samples, out.Freq, out.Magn, out.Phase, kSampleRate)
                       : audio::AeqEngine::ConvertRawIr(samples, out.Freq, out.Magn, out.Phase, kSampleRate);
    return rc == 0 && !out.Freq.empty() && out.Magn.size() == out.Freq.size() &&
           out.Phase.size() == out.Freq.size();
  } catch (const std::exception&) {
    return false;
  }
}

bool Store(const QString& name, const IrArrays& ir) { return files::SaveIrTmp(name, ir.Freq, ir.Magn, ir.Phase); }

// The file's name without its folder and its last four characters (the extension).
std::optional<QString> NameOf(const QString& path) {
  const QString title = QFileInfo(path).fileName();
  if (title.size() < 4) return std::nullopt;
  return title.left(title.size() - 4);
}

// IR files keep their name in the lab's code page; a name it cannot hold is refused
// before anything is written.
bool NameFits(const QString& name) {
  if (files::NameToCodes(name)) return true;
  gui::MsgBox(GetLangText(QStringLiteral("StrMsgBox_26")), GetLangText(QStringLiteral("StrERROR")),
              gui::Icon::Exclamation, gui::Buttons::Ok);
  return false;
}

// One of the three import kinds by the path's last three characters; 0 none.
std::int16_t KindOf(const QString& path) {
  const QString ext = path.right(3).toUpper();
  if (ext == QLatin1String("TXT")) return 1;
  if (ext == QLatin1String("IRW")) return 2;
  if (ext == QLatin1String("AIR")) return 3;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- readers

TextIrResult ReadTextIr(std::span<const std::uint8_t> bytes) {
  TextIrResult out;
  if (bytes.size() < 2) return out;
  IrArrays ir;
  double above[4] = {0, 0, 0, 0};
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  std::int64_t line = 0;
  while (p < end) {
    const std::uint8_t* const ls = p;
    while (p < end && *p != '\r' && *p != '\n') ++p;
    const std::uint8_t* const le = p;
    // CR LF, LF or CR ends a line; CRs doubled before an LF (a CR LF file written again in
    // text mode) end just one, or the lines and the line a refusal names would shift.
    const std::uint8_t* q = p;
    while (q < end && *q == '\r') ++q;
    if (q < end && *q == '\n') p = q + 1;
    else if (p < end) ++p;
    if (++line <= 2) continue;
    if (std::int64_t(ir.Freq.size()) >= kMaxIrPoints) return out;
    const bool first = ir.Freq.empty();
    double v[4];
    const std::uint8_t* c = ls;
    for (int k = 0; k < 4; ++k) {
      const std::uint8_t* ce = c;
      while (ce < le && *ce != '\t') ++ce;
      const Cell got = CellValue(c, ce, v[k]);
      if (got == Cell::Bad || (got == Cell::Empty && first)) {
        out.BadLine = line;
        return out;
      }
      if (got == Cell::Empty) v[k] = above[k];
      c = ce < le ? ce + 1 : le;
    }
    std::copy(v, v + 4, above);
    ir.Freq.push_back(v[0]);
    ir.Magn.push_back(v[1]);
    ir.Phase.push_back(v[2]);
  }
  if (ir.Freq.empty()) return out;
  out.Ir = std::move(ir);
  return out;
}

std::optional<std::vector<double>> ReadRawIr(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 10) return std::nullopt;
  files::Dec d(bytes);
  std::vector<double> samples;
  d.Arrays(true, std::int32_t(kMaxIrPoints - 1), {&samples});
  if (!d.Ok() || samples.empty()) return std::nullopt;
  return samples;
}

namespace {
std::optional<IrArrays> ArraysAfterTag(std::span<const std::uint8_t> bytes, bool tagMustBe2) {
  files::Dec d(bytes);
  const std::int16_t tag = d.I16();
  if (!d.Ok() || (tagMustBe2 && tag != 2)) return std::nullopt;
  IrArrays ir;
  d.Arrays(true, std::int32_t(kMaxIrPoints - 1), {&ir.Freq, &ir.Magn, &ir.Phase});
  // The name is not used here, but a file cut inside it is cut all the same.
  d.Name();
  if (!d.Ok() || ir.Freq.empty()) return std::nullopt;
  return ir;
}
}  // namespace

std::optional<IrArrays> ReadAirIr(std::span<const std::uint8_t> bytes) { return ArraysAfterTag(bytes, true); }
std::optional<IrArrays> ReadIrTmpArrays(std::span<const std::uint8_t> bytes) { return ArraysAfterTag(bytes, false); }

// ---------------------------------------------------------------- procedures

bool LoadDefaultIR() {
  IrArrays ir;
  constexpr int kUpper = 6000;
  ir.Freq.resize(kUpper + 1);
  for (int i = 0; i <= kUpper; ++i) ir.Freq[std::size_t(i)] = double(i) * 24000.0 / kUpper;
  ir.Magn.assign(kUpper + 1, 0.0);
  ir.Phase.assign(kUpper + 1, 0.0);
  if (!Store(QStringLiteral("Default"), ir)) return false;
  HandOver(ir);
  return true;
}

bool LoadLastIr() {
  const fileio::ReadResult r = fileio::ReadWholeFile(IrTmpPath(), kReadLimit);
  if (r.Status == fileio::ReadStatus::NotFound) return LoadDefaultIR();
  // A file that cannot be read (too short for its tag, another tag, cut short) leaves the
  // flat default, never an empty IR.
  const bool tagged = r.Ok() && r.Bytes.size() >= 2 && std::int16_t(r.Bytes[0] | r.Bytes[1] << 8) == 2;
  files::IrData ir;
  bool read = false;
  if (tagged) {
    files::Dec d(std::span<const std::uint8_t>(r.Bytes).subspan(2));
    ir = files::GetIrBody(d);
    read = d.Ok() && !ir.Freq.empty();
  }
  if (read && !IrHoldsSound(ir.Freq, ir.Magn, ir.Phase)) {
    Silent(RefusedIrText(ir.Freq));
    read = false;
  }
  if (!read) {
    // Kept beside it, unsaid: the default stored next would replace what may be recovered.
    fileio::MoveAside(IrTmpPath(), QStringLiteral("unread"));
    LoadDefaultIR();
    return false;
  }
  CurrentIrName = ir.Name;
  hook::Need(IrView.ShowIrName)(CurrentIrName);
  hook::Need(IrView.ShowPageButtons)();
  HandOver({std::move(ir.Freq), std::move(ir.Magn), std::move(ir.Phase)});
  return true;
}

bool ImportIr() {
  if (IrFileFilterIndex == 0) IrFileFilterIndex = 1;
  const gui::FileFilter filter{QStringLiteral("Text IR (*.txt);;Raw IR (*.irw);;Aeq IR (*.air)"),
                               IrFolder(), QString(), IrFileFilterIndex};
  const std::optional<QString> chosen = gui::Current().OpenFile(QString(), filter);
  if (!chosen) return false;
  const std::optional<QString> name = NameOf(*chosen);
  const std::int16_t kind = name ? KindOf(*chosen) : 0;
  if (kind == 0) {
    WrongFile();
    return false;
  }
  IrFileFilterIndex = kind;
  if (!NameFits(*name)) return false;
  const fileio::ReadResult r = fileio::ReadWholeFile(*chosen, kReadLimit);
  if (!r.Ok()) {
    WrongFile();
    return false;
  }
  IrArrays ir;
  if (kind == 1) {
    TextIrResult t = ReadTextIr(r.Bytes);
    if (!t.Ir) {
      WrongFile(t.BadLine);
      return false;
    }
    ir = std::move(*t.Ir);
  } else if (kind == 2) {
    const std::optional<std::vector<double>> samples = ReadRawIr(r.Bytes);
    if (samples && !RawIrHoldsSound(*samples)) {
      Silent();
      return false;
    }
    if (!samples || !Convert(*samples, ir)) {
      WrongFile();
      return false;
    }
  } else {
    std::optional<IrArrays> air = ReadAirIr(r.Bytes);
    if (!air) {
      WrongFile();
      return false;
    }
    ir = std::move(*air);
  }
  if (!Sound(ir)) {
    Silent(RefusedIrText(ir.Freq));
    return false;
  }
  if (!Store(*name, ir)) {
    NotWritten(IrTmpPath());
    return false;
  }
  HandOver(ir);
  // Only now: a refused file leaves the name of the IR still in use.
  CurrentIrName = *name;
  return true;
}

bool ExportIr() {
  if (IrFileFilterIndex == 0) IrFileFilterIndex = 1;
  const gui::FileFilter filter{QStringLiteral("ZOV IR (*.air)"), IrFolder(), QString(), IrFileFilterIndex};
  std::optional<QString> name;
  const std::optional<QString> chosen = ChooseSavePath(QString(), filter, [&name](QString path) -> std::optional<QString> {
    // The save dialog here does not add the filter's extension: a name typed without it
    // would lose its last four letters and the file its kind.
    if (!path.endsWith(QLatin1String(".air"), Qt::CaseInsensitive)) path += QLatin1String(".air");
    name = NameOf(path);
    if (!name) {
      WrongFile();
      return std::nullopt;
    }
    if (!NameFits(*name)) return std::nullopt;
    return path;
  });
  if (!chosen) return false;
  const std::optional<IrArrays> ir = ReadIrTmp();
  if (!ir) {
    WrongFile();
    return false;
  }
  if (!files::SaveIrFile(*chosen, *name, ir->Freq, ir->Magn, ir->Phase)) {
    NotWritten(*chosen);
    return false;
  }
  // Ir.tmp keeps the name it was stored under; the next start shows that one.
  CurrentIrName = *name;
  hook::Need(IrView.ShowIrName)(CurrentIrName);
  return true;
}

void ReloadIrTmp() {
  if (const std::optional<IrArrays> ir = ReadIrTmp(); ir && Sound(*ir)) HandOver(*ir);
}

QString SaveMyIr(const QString& NameFile, const std::vector<double>& IRBuff) {
  IrArrays ir;
  if (!RawIrHoldsSound(IRBuff) || !Convert(IRBuff, ir) || !Store(NameFile, ir)) return QString();
  return NameFile;
}

QString SaveMyIrVerify(const QString& NameFile, const std::vector<double>& IRBuff) {
  IrArrays ir;
  if (!RawIrHoldsSound(IRBuff)) throw std::runtime_error("the verify IR holds no sound");
  if (!Convert(IRBuff, ir)) throw std::runtime_error("the verify IR cannot be converted");
  // A failed write is a store failure, which the dialog says with the file and the reason.
  if (!files::SaveIrVerifyTmp(NameFile, ir.Freq, ir.Magn, ir.Phase)) return QString();
  return NameFile;
}

void IrFileClick(std::int16_t index) {
  if (index == 0) {
    if (!ImportIr()) return;
    hook::Need(IrView.ShowPageButtons)();
    hook::Need(IrView.ShowIrName)(CurrentIrName);
  } else if (index == 1) {
    ExportIr();
  }
}

void ResetCurrentIrState() {
  CurrentIrName.clear();
  IrFileFilterIndex = 0;
  IrView = {};
}

}  // namespace lab::measure
