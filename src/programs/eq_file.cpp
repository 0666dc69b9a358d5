/*
 * Saves one EQ section of a channel as a small binary file and loads such a file back into an
 * input. EqSectionOf comes first in both directions: it refuses bad arguments and tells which
 * bands and which bypass bit belong to the section. Saving copies those bands from ProgramTable
 * behind a 7-byte header. Loading parses the whole file before the program changes, then goes by
 * kind to LoadTarget or LoadPeqSet. These put each band into the record, the device and its curve,
 * and finish with the bypass bit, cursors and channel response.
 */
#include "programs/eq_file.h"

#include <QFileInfo>

#include <array>

#include "blocks/common.h"
#include "blocks/eq_blocks.h"
#include "blocks/eq_compare.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "programs/file_dialogs.h"
#include "programs/hooks.h"
#include "programs/project_file.h"
#include "ui/language/language.h"

namespace programs {

namespace {

// Bit 7 is the bypass and the low seven bits are the gain code, where 30 is 0 dB: 0x80 + 30 =
// 0x9E.
constexpr std::uint8_t kBypassedFlat = 0x9E;  // bypassed at 0 dB
constexpr int kMaxType = 16, kMaxQ = 100, kMaxGain = 60;
// Indexed by EQ mode 0..3. An odd mode holds 7 bands fewer than the even one before it, because
// its section starts at band 7: 7 + 20 = 27, 7 + 6 = 13.
constexpr std::array<int, 4> kOlderBands{27, 20, 13, 6};
constexpr std::array<int, 4> kNewerBands{31, 24, 17, 10};

using Band = std::array<std::uint8_t, 5>;

bool OlderModel(std::int16_t slot) { return DeviceTable[std::size_t(slot)].ModelType <= 4; }

QString EqFilter(std::int16_t kind) {
  return kind == 1 ? QStringLiteral("file Equalizer (*.Trg)") : QStringLiteral("file Equalizer (*.Peq)");
}
QString EqExtension(std::int16_t kind) { return kind == 1 ? QStringLiteral(".trg") : QStringLiteral(".Peq"); }

Band InpBand(const ProgramRecord& p, int ch, int b) {
  return {p.InpPeqType(ch, b), p.InpPeqFreqHigh(ch, b), p.InpPeqFreqLow(ch, b), p.InpPeqQ(ch, b),
          p.InpPeqGain(ch, b)};
}
void PutInpBand(ProgramRecord& p, int ch, int b, const Band& v) {
  p.InpPeqType(ch, b) = v[0];
  p.InpPeqFreqHigh(ch, b) = v[1];
  p.InpPeqFreqLow(ch, b) = v[2];
  p.InpPeqQ(ch, b) = v[3];
  p.InpPeqGain(ch, b) = v[4];
}
Band OutBand(const ProgramRecord& p, int o, int b) {
  return {p.OutPeqType(o, b), p.OutPeqFreqHigh(o, b), p.OutPeqFreqLow(o, b), p.OutPeqQ(o, b),
          p.OutPeqGain(o, b)};
}
Band FileBand(const EqFileData& f, int i) {
  Band v{};
  for (int k = 0; k < 5; ++k) v[std::size_t(k)] = f.Bands[std::size_t(5 * i + k)];
  return v;
}

// A band counts when it is neither bypassed nor at 0 dB: 0x1F does, 0x1E and 0x9E do not.
// LoadPeqSet asks before it drops such bands.
bool ActiveBand(const Band& v) { return (v[4] & 0x80) == 0 && (v[4] & 0x7F) != 30; }
bool TargetType(std::uint8_t t) { return t == 0 || t == 3 || t == 6 || t == 9 || t == 12; }

// One-way: a flag of 1 sets the marker and other values leave it as it is, so a load never clears
// a marker already set.
void SetLabFlag(std::int16_t slot, std::int16_t flag) {
  if (flag == 1) ProgramTable[std::size_t(slot)].AeqMarker() = 1;
}

using blocks::PutBit;

void Warn(const QString& key) {
  gui::MsgBox(GetLangText(key), GetLangText("StrCantloadFile"), gui::Icon::Exclamation);
}

QString Count(int n) { return QString::number(n); }

// The band into the record, to the device and into its curve.
void LoadBand(std::int16_t slot, std::int16_t ch, int b, const Band& v) {
  // The record comes first: the two calls after it get indices and no band values.
  PutInpBand(ProgramTable[std::size_t(slot)], ch, b, v);
  blocks::LoadInpPeq(slot, ch, std::int16_t(b));
  CalcBandResponse(slot, ch, std::int16_t(b));
}

void LoadTarget(std::int16_t slot, std::int16_t ch, const EqFileData& f) {
  // Both checks come before the first change, so a refused file leaves the program, the lab marker
  // included, as it was.
  if (f.Count() > 7) return Warn("StrWrongdatamismatchnumberoffilters");
  for (int i = 0; i < f.Count(); ++i)
    if (!TargetType(f.Bands[std::size_t(5 * i)])) return Warn("StrWrongdatamismatchtypeoffilters");
  SetLabFlag(slot, f.LabFlag);
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  std::array<Band, 7> staged{};
  for (int b = 0; b < 7; ++b) {
    if (b < f.Count()) {
      staged[std::size_t(b)] = FileBand(f, b);
    } else {
      // Bands the file does not fill: a bell bypassed at 0 dB, frequency and Q kept.
      staged[std::size_t(b)] = InpBand(p, ch, b);
      staged[std::size_t(b)][0] = 0;
      staged[std::size_t(b)][4] = kBypassedFlat;
    }
  }
  for (int b = 0; b < 7; ++b) LoadBand(slot, ch, b, staged[std::size_t(b)]);
  // A bypass byte other than 1 clears the bit.
  PutBit(p.InpEqBypass(), ch, f.Bypass == 1);
  // The section whose bypass is bit ch: the second of a two-section mode.
  blocks::LoadInpEqByp(slot, ch, std::int16_t((p.InpEqMode(ch) & 1) ? 1 : 0));
  blocks::RefreshPlotCursors(slot, ch);
  RefreshChannelResponse(slot, ch);
}

void LoadPeqSet(std::int16_t slot, std::int16_t ch, const EqFileData& f, const EqSection& s) {
  const int n = f.Count(), m = s.Count, first = s.First;
  const QString crlf = QStringLiteral("\r\n");
  const QString head = GetLangText("StrMsgLoadPEQ_0") + QLatin1Char(' ') + Count(m) + QLatin1Char(' ') +
                       GetLangText("StrMsgLoadPEQ_1") + crlf + GetLangText("StrMsgLoadPEQ_2") + QLatin1Char(' ') +
                       Count(n) + QLatin1Char(' ') + GetLangText("StrMsgLoadPEQ_1") + crlf;
  int taken = n;
  bool pad = false;
  // A file with too many bands is cut to the section. The question appears when a band past the
  // cut is active: for 31 bands into 27, bands 27..30 are looked at.
  if (n > m) {
    bool active = false;
    for (int i = m; i < n; ++i) active = active || ActiveBand(FileBand(f, i));
    if (active) {
      const QString q = head + GetLangText("StrMsgLoadPEQ_3") + QLatin1Char(' ') + Count(m) + QLatin1Char(' ') +
                        GetLangText("StrMsgLoadPEQ_1") + QLatin1Char('?');
      // Yes replaces the section's bands.
      if (gui::MsgBox(q, GetLangText("StrLoadlc"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) !=
          gui::Answer::Yes) {
        // No keeps the section's bands and bypass, yet the lab mark is still taken over.
        SetLabFlag(slot, f.LabFlag);
        return;
      }
    }
    taken = m;
  } else if (n < m) {
    // Bands are numbered from 1 in the question: 20 in the file and 24 in the section ask about 21
    // to 24. No still loads the 20 and leaves the other four as they are.
    const QString q = head + GetLangText("StrMsgLoadPEQ_4") + QLatin1Char(' ') + Count(n + 1) + QLatin1Char(' ') +
                      GetLangText("StrMsgLoadPEQ_5") + QLatin1Char(' ') + Count(m) + QStringLiteral(" ?");
    // Yes sets the gains of the bands the file does not fill to 0 dB.
    pad = gui::MsgBox(q, GetLangText("StrLoadlc"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) ==
          gui::Answer::Yes;
  }
  SetLabFlag(slot, f.LabFlag);
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  for (int i = 0; i < taken; ++i) LoadBand(slot, ch, first + i, FileBand(f, i));
  if (pad) {
    for (int b = first + n; b < first + m; ++b) {
      Band v = InpBand(p, ch, b);
      // Type, frequency and Q stay, unlike in LoadTarget, which also resets the type.
      v[4] = kBypassedFlat;
      LoadBand(slot, ch, b, v);
    }
  }
  PutBit(p.InpEqBypass(), s.BypassBit, f.Bypass == 1);
  // Only the edited mark: the A and B memories stay lit as they were.
  EqCompareTable[std::size_t(slot)].Edited[std::size_t(ch)] = -1;
  blocks::LoadInpEqByp(slot, ch, 0);
  blocks::RefreshPlotCursors(slot, ch);
  RefreshChannelResponse(slot, ch);
}

}  // namespace

std::optional<EqSection> EqSectionOf(std::int16_t slot, std::int16_t ch, std::int16_t kind) {
  // Channels 0..3 are inputs and 4..11 outputs; slot 0 is refused. Callers rely on this check
  // before they index the tables.
  if (slot < 1 || slot > image::kLastSlot || ch < 0 || ch > 11 || (kind != 0 && kind != 1)) return std::nullopt;
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  EqSection s;
  if (ch >= 4) {
    const int o = ch - 4;
    s.Output = true;
    s.Count = p.OutXoverMode(o) < 3 ? 8 : 4;
    s.BypassBit = o;
    return s;
  }
  if (kind == 1) {
    s.Count = 7;
    s.BypassBit = ch;
    return s;
  }
  // A mode byte outside 0..3 (foreign data) counts as mode 0.
  const int mode = p.InpEqMode(ch) <= 3 ? p.InpEqMode(ch) : 0;
  // Bit 0 of the mode splits the input's bands into the first 7 and the PEQ section behind them.
  // Newer model, mode 1, channel 2: First 7 and Count 24, so bands 7..30, with bypass bit 6.
  const bool two = (mode & 1) != 0;
  s.First = two ? 7 : 0;
  s.Count = (OlderModel(slot) ? kOlderBands : kNewerBands)[std::size_t(mode)];
  s.BypassBit = two ? ch + 4 : ch;
  return s;
}

std::vector<std::uint8_t> BuildEqFile(std::int16_t slot, std::int16_t ch, std::int16_t kind) {
  const std::optional<EqSection> s = EqSectionOf(slot, ch, kind);
  if (!s) return {};
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  const std::uint8_t mask = s->Output ? p.OutEqBypass() : p.InpEqBypass();
  const std::uint8_t lab = p.AeqMarker();
  // Header: magic word, lab word, bypass byte, then the count word at offset 5, the words low byte
  // first. A section of 31 bands gives 7 + 5 * 31 = 162 bytes.
  std::vector<std::uint8_t> out{std::uint8_t(kEqFileMagic), 0, lab, 0, std::uint8_t((mask >> s->BypassBit) & 1),
                                std::uint8_t(s->Count), std::uint8_t(s->Count >> 8)};
  for (int i = 0; i < s->Count; ++i) {
    const Band v = s->Output ? OutBand(p, ch - 4, s->First + i) : InpBand(p, ch, s->First + i);
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}

std::optional<EqFileData> ParseEqFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 7) return std::nullopt;
  auto word = [&](std::size_t at) { return std::int16_t(bytes[at] | bytes[at + 1] << 8); };
  if (word(0) != kEqFileMagic) return std::nullopt;
  EqFileData f;
  f.LabFlag = word(2);
  f.Bypass = bytes[4];
  const int n = word(5);
  // A count below 1 is accepted with no bands, so LoadEqFileFrom can still use the lab flag; this
  // also keeps negative counts out of the size sum below.
  if (n < 1) return f;
  // Bytes behind the last record are ignored.
  if (bytes.size() < 7 + 5 * std::size_t(n)) return std::nullopt;
  f.Bands.assign(bytes.begin() + 7, bytes.begin() + 7 + 5 * std::ptrdiff_t(n));
  for (int i = 0; i < n; ++i) {
    const Band v = FileBand(f, i);
    // The bypass bit is masked off before the gain check: 0x9E is tested as 30.
    if (v[0] > kMaxType || v[3] > kMaxQ || (v[4] & 0x7F) > kMaxGain) return std::nullopt;
  }
  return f;
}

void SaveEqFile(std::int16_t slot, std::int16_t ch, std::int16_t kind) {
  if (!EqSectionOf(slot, ch, kind)) return;
  const auto c = ChooseFile(true, GetLangText("StrSavePEQlc"), EqFilter(kind), DefaultPresetFolder(),
                            EqExtension(kind));
  if (!c) return;
  QString why;
  if (!fileio::WriteFileAtomic(c->Path, BuildEqFile(slot, ch, kind), fileio::Access::Shared, &why))
    ShowCantWriteFile(c->Path, GetLangText("StrERROR"), why);
}

void LoadEqFile(std::int16_t slot, std::int16_t ch, std::int16_t kind) {
  if (!EqSectionOf(slot, ch, kind)) return;
  const auto c = ChooseFile(false, GetLangText("StrLoadlc"), EqFilter(kind), DefaultPresetFolder(),
                            EqExtension(kind));
  if (c) LoadEqFileFrom(c->Path, slot, ch, kind);
}

void LoadEqFileFrom(const QString& path, std::int16_t slot, std::int16_t ch, std::int16_t kind) {
  const std::optional<EqSection> s = EqSectionOf(slot, ch, kind);
  if (!s) return;
  // 1 << 20 leaves room for the largest count: 7 + 5 * 32767 = 163842 bytes.
  const fileio::ReadResult r = fileio::ReadWholeFile(path, 1 << 20);
  const std::optional<EqFileData> f = r.Ok() ? ParseEqFile(r.Bytes) : std::nullopt;
  if (!f) return ShowWrongFileFormat(GetLangText("StrCantloadFile"));
  if (s->Output) return SetLabFlag(slot, f->LabFlag);
  // No bands: the load ends quietly, with the lab mark the file carries.
  if (f->Count() == 0) return SetLabFlag(slot, f->LabFlag);
  if (kind == 1) return LoadTarget(slot, ch, *f);
  LoadPeqSet(slot, ch, *f, *s);
}

}  // namespace programs
