/*
 * Rebuilds an output's taps in the slot records and then sends the result to the device. The taps
 * come from the stored codes or from a window design, are turned into codes, and the values read
 * back from those codes feed the latency and mode-bit steps. The records are finished before the
 * first program write, because the bytes sent are copied out of them. The channel's FIR follows
 * the program bytes, and its curves are calculated last.
 */
#include "fir/output_fir.h"

#include <algorithm>
#include <array>
#include <vector>

#include "fir/device_writes.h"
#include "fir/fir_response.h"
#include "fir/state.h"
#include "link/blocks.h"
#include "link/device_memory.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/state.h"
#include "platform/gui/gui.h"
#include "ui/common/masks.h"
#include "ui/common/numbers.h"
#include "ui/common/state.h"
#include "ui/common/tap_code.h"

namespace {

constexpr int kMaxTaps = image::kFirTapCount;

}  // namespace

void LoadOutputFir(std::int16_t slot, std::int16_t c) {
  if (!image::IsValidSlot(slot) || c < 4 || c > 11) return;
  // The program record counts outputs 0..7, while FirTable is indexed by the channel itself:
  // channel 6 is output 2 here.
  const int o = c - 4;
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  FirRecord& fir = FirTable[std::size_t(slot)];
  image::FirTaps& words = fir.Taps[std::size_t(c)];

  const int type = p.OutFirType(o);
  // Counts and frequencies are stored as two bytes, high byte first: 1 and 44 give 300 taps, 3 and
  // 232 give 1000 Hz.
  const int tapCount = p.OutFirTapsHigh(o) * 256 + p.OutFirTapsLow(o);
  const double lpHz = p.OutFirLpFreq(o, 0) * 256.0 + p.OutFirLpFreq(o, 1);
  const double hpHz = p.OutFirHpFreq(o, 0) * 256.0 + p.OutFirHpFreq(o, 1);

  std::vector<double> tap;
  if (type == 4) {
    // The stored count never reaches past the channel's 512 taps.
    const int n = std::clamp(tapCount, 0, kMaxTaps);
    tap.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) tap[std::size_t(i)] = ui::TapCodeToValue(words[std::size_t(i)]);
  } else {
    double f1 = 0, f2 = 0;
    switch (type) {
      case 0: f1 = lpHz; f2 = 20000; fir.FirNames[std::size_t(c)] = QStringLiteral("Low Pass"); break;
      case 1: f1 = hpHz; f2 = 20000; fir.FirNames[std::size_t(c)] = QStringLiteral("High Pass"); break;
      case 2: f1 = hpHz; f2 = lpHz; fir.FirNames[std::size_t(c)] = QStringLiteral("Band Pass"); break;
      default: break;
    }
    const double attenuation = p.OutFirAttenuation(o) + 21.0;
    const std::int32_t d = tapCount >= 1 && tapCount <= kMaxTaps
                               ? FirDesignEngine.DesignFir(tapCount, type, f1, f2, p.OutFirWindow(o), attenuation, false)
                               : firdesign::kBadTapCount;
    // Leaving here keeps the old tap codes, latency and flags, since none of them has been written
    // yet.
    if (d != 0 || FirDesignEngine.Coefficients().size() > std::size_t(kMaxTaps)) {
      gui::MsgBox(QStringLiteral("Wrong XOver paramaters"), QStringLiteral("Dravik"));
      return;
    }
    tap = FirDesignEngine.Coefficients();
  }
  const int n = int(tap.size());

  std::vector<double> q(static_cast<std::size_t>(n));
  // Runs over the whole block so that a shorter FIR leaves no old taps behind: with 300 taps,
  // words 300..511 become 0.
  for (int j = 0; j < kMaxTaps; ++j) {
    const std::int32_t code = j < n ? ui::TapToCode(tap[std::size_t(j)]) : 0;
    words[std::size_t(j)] = code;
    if (j < n) q[std::size_t(j)] = ui::TapCodeToValue(code);
  }

  const std::int32_t peak = FindImpulsePeak(q);
  // WordScratch is shared: take the latency bytes before SetMaskBit puts its own result there. A
  // peak at tap 300 gives 1 and 44.
  StoreWordBE(peak, 0);
  p.OutFirLatencyHigh(o) = WordScratch[2];
  p.OutFirLatencyLow(o) = WordScratch[3];

  FirAnalyser.ComputeResponse(q, 16384, 48000);
  const std::int32_t r = FirAnalyser.ClassifyResponse(FirAnalyser.ResponsePhase(), FirAnalyser.ResponseMagnitude());
  // The bit is the class inverted: class 0 passes 1, class 1 passes 0.
  SetMaskBit(std::int16_t(o), std::int16_t(1 - r), 0, 0, 0, p.OutFirFlags());
  p.OutFirFlags() = WordScratch[3];

  // Single-byte codes of the name; past 16 characters it is cut, and a character
  // without one becomes '?'.
  const QString& name = fir.FirNames[std::size_t(c)];
  for (int i = 0; i < 16; ++i) {
    std::uint8_t b = 32;
    if (i < name.size()) b = name[i].unicode() <= 0xFF ? std::uint8_t(name[i].unicode()) : std::uint8_t('?');
    p.OutFirName(o, i) = b;
  }

  std::array<std::uint8_t, 16> nameBytes{};
  for (int i = 0; i < 16; ++i) nameBytes[std::size_t(i)] = p.OutFirName(o, i);
  fir::WriteProgramBytes(slot, PrgOutFirNameOffset + 16 * o, nameBytes);
  // One block carries the counts of all eight outputs, high bytes first: output 2 has bytes 2 and
  // 10.
  std::array<std::uint8_t, 16> counts{};
  for (int i = 0; i < 8; ++i) {
    counts[std::size_t(i)] = p.OutFirTapsHigh(i);
    counts[std::size_t(8 + i)] = p.OutFirTapsLow(i);
  }
  fir::WriteProgramBytes(slot, PrgOutFirParamOffset, counts);
  const std::array<std::uint8_t, 1> typeByte{p.OutFirType(o)};
  fir::WriteProgramBytes(slot, PrgOutFirModeOffset + o, typeByte);
  fir::WriteOutFirExtra(slot);
  LastLinkResult = WriteChannelFir(slot, c) ? 0 : -1;
  CalcFirResponse(slot, c);
}
