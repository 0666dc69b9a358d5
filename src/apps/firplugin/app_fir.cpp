/*
 * Designs, imports and stores the FIR filter of a device's app block, which is either one long
 * filter or a pair of shorter ones. OpenAppFir picks the kind and unit, and the AppFirTarget it
 * returns steers the reading and storing functions. Taps from DesignAppFir or ReadAppFirFile
 * become device codes in PrepareAppFirCoe, from which ComputeFirCurves makes the curves.
 * StoreAppFir writes those codes to the shared tables and sends them, and CheckUnitLink copies one
 * unit of a pair to the other when their channels are linked.
 */
#include "apps/firplugin/app_fir.h"

#include <QFileInfo>

#include <algorithm>

#include "devices/state.h"
#include "fir/fir_file.h"
#include "link/image/state.h"
#include "link/plugin/curves.h"
#include "link/plugin/state.h"
#include "link/plugin/transfers.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/transport.h"
#include "platform/fileio/file_io.h"
#include "platform/firdesign/fir_designer.h"
#include "platform/gui/gui.h"
#include "platform/numeric/numeric.h"
#include "ui/common/tap_code.h"
#include "ui/language/check_file_name.h"
#include "ui/language/language.h"

namespace apps {

namespace {

constexpr double kDegrees = 57.2957795130823;
constexpr double kPi = 3.14159265358979;
// Frequency step between two points of the response: point 1024 lies at 3000 Hz.
constexpr double kBinHz = 2.9296875;
constexpr std::int64_t kFileLimit = 1 << 20;

// The 16 name characters: ANSI codes of the name, blank-padded.
app::Name16 NameBytes(const QString& name) {
  // Longer names are cut at 16 and shorter ones keep the blanks: a name of 4 letters is followed
  // by 12 of them.
  app::Name16 n;
  n.fill(' ');
  const QByteArray b = name.toLatin1();
  for (int i = 0; i < std::min<int>(int(b.size()), 16); ++i) n[std::size_t(i)] = std::uint8_t(b[i]);
  return n;
}

bool Connected(std::int16_t slot) { return DeviceTable[std::size_t(slot)].Connected != 0; }

// The link result is kept in LastLinkResult as well as returned; StoreAppFir takes 0 as success.
std::int16_t Apply(std::int16_t slot, int unit) {
  LastLinkResult = SendDeviceCommand(slot, CmdApplyBlock, 2, std::uint8_t(unit));
  return LastLinkResult;
}

}  // namespace

// Finds the list place of a tap count sent as two bytes. High 1 and low 32 make 288, which is
// place 1. A count off the 32-step grid, such as 300, gives the last place.
std::int16_t AppFirTapIndex(std::uint8_t high, std::uint8_t low) {
  const int n = high * 256 + low;
  for (int i = 0; i < kAppFirTapsList; ++i)
    if (256 + 32 * i == n) return std::int16_t(i);
  return kAppFirTapsList - 1;
}

AppFirTarget OpenAppFir(std::int16_t slot) {
  AppFirTarget t;
  t.Slot = slot;
  if (!image::IsValidSlot(slot)) {
    t.Kind = 255;
    return t;
  }
  t.Kind = ProgramTable[std::size_t(slot)].AppKind();
  if (t.Kind == AppKindFirPair) {
    t.MaxTaps = app::kPairTaps;
    const AppImage& a = AppTable[std::size_t(slot)];
    const int ch = SelectedChannel[std::size_t(slot)];
    // Unit 1 is chosen only when the selected channel feeds it and not unit 0. If it feeds both or
    // neither, unit 0 is used.
    t.Unit = a.PairInput[0] != ch && a.PairInput[1] == ch ? 1 : 0;
  }
  return t;
}

QString StoredAppFirName(const AppFirTarget& t) {
  if (!image::IsValidSlot(t.Slot)) return {};
  if (t.Kind == AppKindFirPair) return AppFirPairData[std::size_t(t.Slot)].NameText[std::size_t(t.Unit)];
  return AppFirTable[std::size_t(t.Slot)].NameText;
}

std::vector<std::int32_t> StoredAppFirCodes(const AppFirTarget& t) {
  // MaxTaps sets the size, and the copies below use the fixed length of the kind, so MaxTaps must
  // not be smaller than that length.
  std::vector<std::int32_t> c(std::size_t(t.MaxTaps), 0);
  if (!image::IsValidSlot(t.Slot)) return c;
  if (t.Kind == AppKindFirPair) {
    const auto& taps = AppFirPairData[std::size_t(t.Slot)].Taps[std::size_t(t.Unit)];
    std::copy_n(taps.begin(), app::kPairTaps, c.begin());
  } else {
    const auto& taps = AppFirTable[std::size_t(t.Slot)].Taps;
    std::copy_n(taps.begin(), app::kFirTaps, c.begin());
  }
  return c;
}

std::int16_t StoredTapsIndex(const AppFirTarget& t) {
  if (!image::IsValidSlot(t.Slot)) return 0;
  if (t.Kind == AppKindFirPair) {
    const AppImage& a = AppTable[std::size_t(t.Slot)];
    const auto u = std::size_t(t.Unit);
    // An unknown count gives the last place of the longer list, so the result is limited to the
    // last place of the pair's own list.
    return std::min<std::int16_t>(AppFirTapIndex(a.PairTapCountHigh[u], a.PairTapCountLow[u]), kPairTapsList - 1);
  }
  const std::uint16_t n = AppFirTable[std::size_t(t.Slot)].TapCount;
  return AppFirTapIndex(std::uint8_t(n >> 8), std::uint8_t(n & 0xFF));
}

std::optional<std::vector<double>> DesignAppFir(FirDesigner& designer, const AppFirDesign& d) {
  // Types with one corner pass it in f1 and leave f2 at the top frequency. Low pass takes its
  // corner from HighHz, high pass from LowHz; band pass uses both.
  double f1 = 0, f2 = fir::kMaxFirHz;
  switch (d.Type) {
    case fir::kLowPass: f1 = d.HighHz; break;
    case fir::kHighPass: f1 = d.LowHz; break;
    case fir::kBandPass: f1 = d.LowHz, f2 = d.HighHz; break;
    default: return std::nullopt;
  }
  if (designer.DesignFir(d.Taps(), d.Type, f1, f2, d.Window, d.AttenuationDb(), false) != 0) return std::nullopt;
  const std::vector<double>& c = designer.Coefficients();
  if (c.empty() || c.size() > std::size_t(app::kFirTaps)) return std::nullopt;
  return c;
}

std::vector<std::int32_t> PrepareAppFirCoe(std::span<const double> taps, int count, int maxTaps) {
  std::vector<std::int32_t> codes(std::size_t(std::max(0, maxTaps)), 0);
  // The shortest of the three lengths counts and the remaining codes stay 0: count 512, maxTaps
  // 384 and 400 taps convert 384. A negative maxTaps gives an empty result.
  const int n = std::min({count, maxTaps, int(taps.size())});
  for (int j = 0; j < n; ++j) codes[std::size_t(j)] = ui::TapToCode(taps[std::size_t(j)]);
  return codes;
}

AppFirCurves ComputeFirCurves(std::span<const std::int32_t> codes) {
  AppFirCurves c;
  std::vector<double> mag, phase;
  c.PeakIndex = PluginFirResponse(codes, mag, phase);
  const auto n = std::size_t(kAppFirPoints);
  mag.resize(n), phase.resize(n);
  std::vector<double> wrapped(n), noLatency(n);
  fdWrapPhase(phase.data(), wrapped.data(), kAppFirPoints);
  // The main tap's delay at 96 kHz, in radians per Hz.
  const double delay = c.PeakIndex / 48000.0 * kPi;
  // Uses the phase as it was before wrapping, adds the delay's share at each frequency, and only
  // then wraps the sum.
  for (std::size_t i = 0; i < n; ++i) noLatency[i] = phase[i] + double(i) * kBinHz * delay;
  fdWrapPhase(noLatency.data(), noLatency.data(), kAppFirPoints);
  c.MagnitudeDb.resize(n), c.PhaseDeg.resize(n), c.PhaseNoLatencyDeg.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    c.MagnitudeDb[i] = float(mag[i]);
    c.PhaseDeg[i] = float(wrapped[i] * kDegrees);
    c.PhaseNoLatencyDeg[i] = float(noLatency[i] * kDegrees);
  }
  return c;
}

bool StoreAppFir(const AppFirTarget& t, const QString& name, std::span<const std::int32_t> codes, int count,
                 const AppFirDesign& design, std::array<std::int16_t, 5>& settings,
                 const std::function<void(int, int)>& progress) {
  const std::int16_t slot = t.Slot;
  // These checks run before anything is written, so a refusal here leaves the tables as they were.
  // A failure in the transfer further down returns false with the new filter already in them.
  if (!image::IsValidSlot(slot) || !t.Editable() || ProgramTable[std::size_t(slot)].AppKind() != t.Kind) return false;
  if (name.size() > 16 || int(codes.size()) < t.MaxTaps || count < 0 || count > 0xFFFF) return false;
  // Integer arithmetic: 384 taps give 3 + 5 = 8 steps.
  const int maximum = t.MaxTaps * 3 / 384 + 5;
  if (progress) progress(0, maximum);
  // Read before the transfer, so that a link lost on the way can be told from a device that was
  // offline from the start.
  const bool wasConnected = Connected(slot);
  if (t.Kind == AppKindFir) {
    AppFirRecord& r = AppFirTable[std::size_t(slot)];
    r.NameText = name;
    r.Name = NameBytes(name);
    r.TapCount = std::uint16_t(count);
    settings = {design.Type, design.LowHz, design.HighHz, design.Window, design.AttIndex};
    std::copy_n(codes.begin(), app::kFirTaps, r.Taps.begin());
    CalcAppFirCurves(slot);
  } else {
    const auto u = std::size_t(t.Unit);
    AppFirPairEntry& e = AppFirPairData[std::size_t(slot)];
    AppImage& a = AppTable[std::size_t(slot)];
    e.NameText[u] = name;
    a.PairName[u] = NameBytes(name);
    // The count is split into two bytes, 384 into 1 and 128; AppFirTapIndex puts them together
    // again.
    a.PairTapCountHigh[u] = std::uint8_t(count >> 8);
    a.PairTapCountLow[u] = std::uint8_t(count & 0xFF);
    std::copy_n(codes.begin(), app::kPairTaps, e.Taps[u].begin());
    CalcAppFirPairCurves(slot, t.Unit);
  }
  // A coefficient block that did not arrive is not applied.
  if (!WriteAppParameters(slot)) return false;
  if (Apply(slot, t.Kind == AppKindFirPair ? t.Unit : 0) != 0) return false;
  // Sends after a lost link are skipped and answer 0.
  if (wasConnected && !Connected(slot)) return false;
  if (progress) progress(1, maximum);
  return true;
}

void CheckUnitLink(std::int16_t slot, std::int16_t unit) {
  if (!image::IsValidSlot(slot) || unit < 0 || unit > 1) return;
  AppImage& a = AppTable[std::size_t(slot)];
  const auto& links = FirTable[std::size_t(slot)].LinkFlags;
  const int c = a.PairInput[std::size_t(unit)], d = a.PairInput[std::size_t(1 - unit)];
  // The copy needs two different source channels, both with link flag 1. The tests against 3 stand
  // first because c and d index the flags.
  if (c > 3 || d > 3 || c == d || links[std::size_t(c)] != 1 || links[std::size_t(d)] != 1) return;
  const auto u = std::size_t(unit), o = std::size_t(1 - unit);
  AppFirPairEntry& e = AppFirPairData[std::size_t(slot)];
  e.NameText[o] = e.NameText[u];
  a.PairName[o] = a.PairName[u];
  a.PairTapCountHigh[o] = a.PairTapCountHigh[u];
  a.PairTapCountLow[o] = a.PairTapCountLow[u];
  std::copy_n(e.Taps[u].begin(), app::kPairTaps, e.Taps[o].begin());
  CalcAppFirPairCurves(slot, std::int16_t(o));
  // Applied only after the coefficients have arrived. The caller gets no result, though Apply
  // leaves one in LastLinkResult.
  if (WriteAppParameters(slot)) Apply(slot, int(o));
}

QString TapLimitText(int limit) { return fir::FirFileMessageText(fir::kTooManyTaps, limit); }

AppFirImport ReadAppFirFile(const QString& path, int limit) {
  AppFirImport r;
  const fileio::ReadResult file = fileio::ReadWholeFile(path, kFileLimit);
  // A missing or empty file returns without a message, whereas the refusals further down are shown
  // to the user.
  if (file.Status == fileio::ReadStatus::NotFound || file.Status == fileio::ReadStatus::Empty) return r;
  const QString title = QFileInfo(path).fileName();
  // The name is checked without its last four characters, which is the extension: "eq1.txt" is
  // checked as "eq1".
  if (!CheckFileName(title.left(title.size() - 4), false)) return r;
  r.Title = title;
  const fir::FirFileKind kind = fir::FirFileKindOf(path);
  QString refusal;
  if (kind == fir::FirFileKind::Txt || kind == fir::FirFileKind::Csv) {
    // Set before the content is read, so the kind of file is reported back even if its content is
    // refused.
    r.FilterIndex = std::int16_t(kind);
    if (file.Status == fileio::ReadStatus::TooLarge) {
      refusal = QStringLiteral("StrWrongFile");
    } else if (!file.Ok()) {
      refusal = QStringLiteral("StrWrongFileFormat");
    } else {
      fir::FirFileRead p = fir::ParseFirText(file.Bytes, kind, limit);
      if (p.Ok) {
        r.Ok = true;
        r.Taps = std::move(p.Taps);
        return r;
      }
      refusal = p.Message;
    }
  } else {
    refusal = QStringLiteral("StrWrongFile");
  }
  gui::MsgBox(fir::FirFileMessageText(refusal, limit), GetLangText(QStringLiteral("StrLoadlc")),
              gui::Icon::Exclamation);
  return r;
}

}  // namespace apps
