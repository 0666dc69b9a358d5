/*
 * Turns one output's crossover settings into FIR taps and carries them to the tables, the curves
 * and the device. LoadXalCrossover reads slopes and frequencies from the program record, has the
 * active designer make the coefficients, and lets TakeXalTaps quantise them into words, bytes and
 * values. The values feed XalCurves, so the curves show the rounded taps, while the bytes go to
 * the device last. Latency and flags are put into the record before the writes that follow.
 */
#include "fir/xal.h"

#include <array>
#include <cmath>
#include <vector>

#include "filters/section_response.h"
#include "filters/state.h"
#include "filters/xover_response.h"
#include "fir/device_writes.h"
#include "fir/state.h"
#include "link/blocks.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/state.h"
#include "platform/gui/gui.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"
#include "tables/value_tables.h"
#include "ui/common/masks.h"
#include "ui/common/numbers.h"
#include "ui/common/state.h"
#include "ui/common/tap_code.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kLength = 32768;
constexpr int kProto = filters::kPrototypePoints;
// Codes 15 to 22, both included, are the eight entries of NxfXoverFactors, which is indexed from 0
// by code - 15.
constexpr int kFirstNxf = 15, kLastNxf = 22;

// The code the designer takes (NXF kinds all as 15) and the factor that goes with it.
// A code past the table designs nothing, as the filter engine draws it flat.
struct SideCode {
  std::int32_t sel;
  double factor;
};
// For example 10 gives {10, 1.0}, 17 gives {15, NxfXoverFactors[2]} and 23 gives {0, 1.0}.
SideCode DesignerCode(int code) {
  if (code < kFirstNxf) return {code, 1.0};
  if (code <= kLastNxf) return {kFirstNxf, NxfXoverFactors[std::size_t(code - kFirstNxf)]};
  return {0, 1.0};
}

}  // namespace

namespace {

// The channel's taps 0..255 from the design (one tap of 1.0 when it designs nothing) as codes,
// their bytes and values; taps 256..511 keep what they hold. False, told, when the design is
// longer than the device holds.
bool TakeXalTaps(const fir::XalDesigner& designer, std::int32_t latency, int hpCode, int lpCode,
                 image::FirTaps& words, std::array<std::uint8_t, 3 * fir::kXalTaps>& bytes, std::vector<double>& tap,
                 int& n) {
  // A latency of 0 is the designer's sign that it made nothing; together with two zero slopes it
  // leads to the single tap below.
  if (latency != 0 && (hpCode != 0 || lpCode != 0)) {
    const std::vector<double>& coef = designer.XalCoefficients();
    if (coef.size() > std::size_t(fir::kXalTaps)) {
      // The device's XAL FIR holds 256 taps: a longer design cannot be loaded.
      gui::MsgBox(QStringLiteral("The crossover FIR is longer than %1 taps and was not loaded.").arg(fir::kXalTaps),
                  QStringLiteral("Dravik"), gui::Icon::Exclamation);
      return false;
    }
    n = int(coef.size());
    // The loop covers all 256 places, not just n, so zeros overwrite what a longer earlier design
    // left behind. Each code is split high byte first: 0x123456 becomes 0x12, 0x34, 0x56.
    for (int j = 0; j < fir::kXalTaps; ++j) {
      const std::int32_t code = j < n ? ui::TapToCode(coef[std::size_t(j)]) : 0;
      words[std::size_t(j)] = code;
      bytes[std::size_t(3 * j)] = std::uint8_t(code >> 16);
      bytes[std::size_t(3 * j + 1)] = std::uint8_t(code >> 8);
      bytes[std::size_t(3 * j + 2)] = std::uint8_t(code);
      tap[std::size_t(j)] = ui::TapCodeToValue(code);
    }
  } else {
    for (int j = 0; j < fir::kXalTaps; ++j) words[std::size_t(j)] = 0;
    // 0x200000 is the code for 1.0, and 0x20 is its high byte. The remaining bytes and values, and
    // n = 1, are those the caller initialised, so they must arrive as zeros and 1.
    words[0] = 0x200000;
    bytes[0] = 0x20;
    tap[0] = 1.0;
  }
  return true;
}

// The channel's FIR curves: the prototype sum stands in for the phase where the FIR is far down.
void XalCurves(std::int16_t slot, std::int16_t c, int o, int lpCode, const std::vector<double>& tap, int n,
               std::int32_t latency) {
  std::vector<double> protoMag(kProto), protoPhase(kProto);
  // Each output owns two neighbouring rows, high pass at 2 * o and low pass at 2 * o + 1. Their
  // logarithmic magnitudes and their phases are added, which is the product of the two responses.
  const auto hpMag = XoverProtoMagnitude.Read(slot, 2 * o), lpMag = XoverProtoMagnitude.Read(slot, 2 * o + 1);
  const auto hpPh = XoverProtoPhase.Read(slot, 2 * o), lpPh = XoverProtoPhase.Read(slot, 2 * o + 1);
  for (int i = 0; i < kProto; ++i) {
    protoMag[std::size_t(i)] = double(hpMag[std::size_t(i)]) + double(lpMag[std::size_t(i)]);
    protoPhase[std::size_t(i)] = double(hpPh[std::size_t(i)]) + double(lpPh[std::size_t(i)]);
  }
  fdWrapPhase(protoPhase.data(), protoPhase.data(), kProto);
  const std::int32_t lpFlag = lpCode == 0 ? 1 : 0;
  std::vector<double> magOut(kLength), phaseOut(kLength);
  const auto run = [&](const std::vector<double>& mag, std::int32_t flag) {
    return fdComputeXal48kFreqRes96k(XalDecIntCascade.data(), XalDecIntResponse.data(),
                                     std::int32_t(XalDecIntCascade.size()), 2 * XalDecIntPeak, tap.data(), n,
                                     latency, mag.data(), protoPhase.data(), flag, magOut.data(),
                                     phaseOut.data(), kLength);
  };
  // A result other than 0 leaves the stored magnitude curve as it was; the phase run below is
  // judged separately.
  if (run(protoMag, lpFlag) == 0) {
    auto m = FirCurveMagnitude.Write(slot, c);
    for (int k = 0; k <= ResponsePointMax; ++k) m[std::size_t(k)] = float(magOut[std::size_t(k)]);
  }
  // The phase comes from a second run with a flat magnitude and the flag fixed at 1, so phaseOut
  // from the first run is overwritten and never stored.
  const std::vector<double> flat(kProto, 0.0);
  if (run(flat, 1) == 0) {
    std::vector<double> u(GridPoints);
    fdUnwrapPhase(phaseOut.data(), u.data(), 0, GridPoints);
    // The delay is counted in samples at 96 kHz, so a latency at 48 kHz counts twice: 127 taps
    // give 254 samples, about 2.65 ms. Adding pi * f * delay / 48000 to the unwrapped phase takes
    // out the slope of that pure delay.
    const double delay = 2.0 * XalDecIntPeak + 2.0 * latency;
    auto ph = FirCurvePhase.Write(slot, c);
    for (int k = 0; k <= ResponsePointMax; ++k)
      ph[std::size_t(k)] = float(u[std::size_t(k)] + k * GridStepHz * kPi * delay / 48000.0);
  }
}

}  // namespace

void LoadXalCrossover(std::int16_t slot, std::int16_t c) {
  if (!image::IsValidSlot(slot) || c < 4 || c > 11) return;
  const int o = c - 4;
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  FirRecord& fir = FirTable[std::size_t(slot)];

  const int hpCode = p.OutHpSlopeXal(o);
  // The frequency is held as two bytes: 3 and 232 give 3 * 256 + 232 = 1000 Hz.
  const double hpFreq = p.OutHpFreqHigh(o) * 256.0 + p.OutHpFreqLow(o);
  CalcXoverResponse48k(slot, c, 0);

  const int lpCode = p.OutLpSlopeXal(o);
  double lpFreq = p.OutLpFreqHigh(o) * 256.0 + p.OutLpFreqLow(o);
  // The limit goes back into the record too, as 0x4E and 0x20, so the designer, the record and the
  // frequency block sent below agree on 20000 Hz.
  if (lpFreq >= 20000) {
    lpFreq = 20000;
    StoreWordBE(20000, 0);
    p.OutLpFreqHigh(o) = WordScratch[2];
    p.OutLpFreqLow(o) = WordScratch[3];
  }
  CalcXoverResponse48k(slot, c, 1);

  const std::int32_t lowLatency = TestMaskBit(std::int16_t(o), 0, 0, 0, p.OutXalLowLatency());
  const SideCode hp = DesignerCode(hpCode), lp = DesignerCode(lpCode);
  fir::XalDesigner& designer = fir::ActiveXalDesigner();
  const std::int32_t latency =
      designer.DesignXal(fir::kXalTaps, hp.sel, hpFreq, hp.factor, lp.sel, lpFreq, lp.factor, lowLatency, 48000);

  // Taps 0..255 of the channel and their bytes; taps 256..511 keep what they hold.
  std::array<std::uint8_t, 3 * fir::kXalTaps> bytes{};
  std::vector<double> tap(fir::kXalTaps, 0.0);
  int n = 1;
  image::FirTaps& words = fir.Taps[std::size_t(c)];
  // A refused design stops here, before curves, latency, flags and device writes; a low-pass
  // frequency limited above stays limited in the record.
  if (!TakeXalTaps(designer, latency, hpCode, lpCode, words, bytes, tap, n)) return;

  // The curves need the decimation and interpolation response; while it is empty they keep their
  // old content, but the taps are still sent.
  if (!XalDecIntResponse.empty()) XalCurves(slot, c, o, lpCode, tap, n, latency);

  // The word is stored high byte first, so its low 16 bits are in bytes 2 and 3: a latency of 127
  // gives 0 and 127.
  StoreWordBE(latency, 0);
  p.OutFirLatencyHigh(o) = WordScratch[2];
  p.OutFirLatencyLow(o) = WordScratch[3];
  // The output's bit is set when there is no low pass, the same condition that XalCurves uses for
  // its magnitude run.
  SetMaskBit(std::int16_t(o), lpCode == 0 ? 1 : 0, 0, 0, 0, p.OutFirFlags());
  p.OutFirFlags() = WordScratch[3];

  if (!fir::WriteOutFirExtra(slot)) return;
  const std::array<std::uint8_t, 1> lowLatencyByte{p.OutXalLowLatency()};
  fir::WriteProgramBytes(slot, PrgOutXalLowLatencyOffset, lowLatencyByte);
  // The block carries all eight outputs, high bytes first and then low bytes: output 2 has its
  // high byte at 2 and its low byte at 10.
  std::array<std::uint8_t, 16> lpFreqs{};
  for (int i = 0; i < 8; ++i) {
    lpFreqs[std::size_t(i)] = p.OutLpFreqHigh(i);
    lpFreqs[std::size_t(8 + i)] = p.OutLpFreqLow(i);
  }
  fir::WriteProgramBytes(slot, PrgOutLpFreqOffset, lpFreqs);
  // Sends 768 bytes, three for each of taps 0 to 255, so the upper half of the channel's slot
  // isn't written.
  LastLinkResult = WriteDeviceBlock(slot, image::FirTapsAddress(c), bytes) ? 0 : -1;
}
