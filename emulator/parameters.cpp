#include "emulator/parameters.h"

#include "emulator/copy_params.h"
#include "emulator/fir_apply.h"
#include "emulator/xover_fir.h"
#include "emulator/factory.h"

#include <array>

namespace emulator {

namespace {

using namespace image_at;

// Default band frequencies of the input EQ modes (bell, 0 dB); bands past a mode's list
// sit at 1000 Hz.
constexpr std::array<int, 31> kMode0{20,   25,   31,   40,   50,   63,    80,    100,   125,  160, 200,
                                     250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                                     3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
constexpr std::array<int, 7> kSectionLow{62, 125, 250, 500, 1000, 2000, 4000};
constexpr std::array<int, 24> kMode1High{27,   35,   47,   62,   82,   110,  140,  190,  250,   330,  430,  570,
                                         750,  1000, 1320, 1740, 2300, 3000, 4000, 5300, 7000,  9200, 12125, 16000};
constexpr std::array<int, 17> kMode2{62, 90, 125, 180, 250, 350, 500, 700, 1000, 1400, 2000, 2800, 4000,
                                     5600, 8000, 11300, 16000};
constexpr std::array<int, 10> kMode3High{31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// Frequency and Q code of band b after a reset to mode m.
std::pair<int, int> DefaultBand(int m, int b) {
  switch (m) {
    case 1: return b < 7 ? std::pair{kSectionLow[std::size_t(b)], 21} : std::pair{kMode1High[std::size_t(b - 7)], 56};
    case 2: return {b < 17 ? kMode2[std::size_t(b)] : 1000, 56};
    case 3:
      if (b < 7) return {kSectionLow[std::size_t(b)], 21};
      return {b < 17 ? kMode3High[std::size_t(b - 7)] : 1000, 56};
    default: return {kMode0[std::size_t(b)], 56};
  }
}

// Type, frequency high and low, Q code and gain tables of a band.
constexpr std::array<int, 5> kInpBand{kInpPeqType, kInpPeqFreqHigh, kInpPeqFreqLow, kInpPeqQ, kInpPeqGain};
constexpr std::array<int, 5> kOutBand{kOutPeqType, kOutPeqFreqHigh, kOutPeqFreqLow, kOutPeqQ, kOutPeqGain};

class Program {
 public:
  explicit Program(Device& d) : d_(d) {}
  std::uint8_t& At(int offset) { return d_.memory[kProgramAddress + std::size_t(offset)]; }
  void Bit(int offset, int bit, int value) {
    std::uint8_t& b = At(offset);
    b = std::uint8_t(value ? (b | (1u << bit)) : (b & ~(1u << bit)));
  }

 private:
  Device& d_;
};

// The input's bands, section bypasses and FIR as the device leaves them after a change of
// its EQ mode to m.
void ResetInputForMode(Device& d, int in, int m) {
  Program p(d);
  p.Bit(kInpEqBypass, in, 1);
  p.Bit(kInpEqBypass, in + 4, 1);
  for (int b = 0; b < 31; ++b) {
    const auto [f, q] = DefaultBand(m, b);
    p.At(kInpPeqType + in * 31 + b) = 0;
    p.At(kInpPeqFreqHigh + in * 31 + b) = std::uint8_t(f >> 8);
    p.At(kInpPeqFreqLow + in * 31 + b) = std::uint8_t(f & 0xFF);
    p.At(kInpPeqQ + in * 31 + b) = std::uint8_t(q);
    p.At(kInpPeqGain + in * 31 + b) = 30;
  }
  // Flat FIR: one tap of 1.0.
  std::uint8_t* taps = d.memory.data() + kFirAddress + std::size_t(in) * kFirBytes;
  std::fill(taps, taps + kFirBytes, std::uint8_t(0));
  taps[0] = 0x20;
  p.At(kInpFirTapsHigh + in) = 0;
  p.At(kInpFirTapsLow + in) = 1;
  const char name[] = "FLAT            ";
  for (int k = 0; k < 16; ++k) p.At(kInpFirName + in * 16 + k) = std::uint8_t(name[k]);
  p.At(kInpFirLatencyHigh + in) = 0;
  p.At(kInpFirLatencyLow + in) = 0;
  p.Bit(kInpFirFlags, in, 1);
  p.Bit(kInpFirBypass, in, 0);
}

}  // namespace

void SetInputEqMode(Device& d, int in, int mode) {
  if (in < 0 || in >= 4 || mode < 0 || mode > 3) return;
  d.memory[kProgramAddress + std::size_t(image_at::kInpEqMode + in)] = std::uint8_t(mode);
  ResetInputForMode(d, in, mode);
}

namespace {

// A command's payload (b4 on) and the channel it names, with the device's channel counts.
struct Addressed {
  const std::uint8_t* a;
  int side, ch, inputs, outputs;
  bool in, out;
};

// The channel settings: mute, gain, polarity, delay, routing, bypass. False for another command.
bool ApplyChannelCommand(Device& d, Program& p, int command, const Addressed& x) {
  const std::uint8_t* a = x.a;
  const int side = x.side, ch = x.ch, inputs = x.inputs, outputs = x.outputs;
  const bool in = x.in, out = x.out;
  switch (command) {
    case 3:  // mute
      if (in) p.Bit(kInpMute, ch, a[2]);
      if (out) p.Bit(kOutMute, ch, a[2]);
      return true;
    case 4:  // gain
      if (in) {
        p.At(kInpGainHigh + ch) = a[2];
        p.At(kInpGainLow + ch) = a[3];
      }
      if (out) {
        p.At(kOutGainHigh + ch) = a[2];
        p.At(kOutGainLow + ch) = a[3];
      }
      if (side == 2 && ch < inputs) {  // group gain, in the system data
        d.memory[67 + std::size_t(ch)] = a[2];
        d.memory[71 + std::size_t(ch)] = a[3];
      }
      return true;
    case 5:  // polarity
      if (in) p.Bit(kInpPolarity, ch, a[2]);
      if (out) p.Bit(kOutPolarity, ch, a[2]);
      return true;
    case 6:  // delay
      if (in) {
        p.At(kInpDelayHigh + ch) = a[2];
        p.At(kInpDelayLow + ch) = a[3];
        p.At(kInpDelayFine + ch) = a[4];
      }
      if (out) {
        p.At(kOutDelayHigh + ch) = a[2];
        p.At(kOutDelayLow + ch) = a[3];
        p.At(kOutDelayFine + ch) = a[4];
      }
      return true;
    case 7:  // routing: [0, in, out, byte] or [1, src, dst, byte]
      if (side == 0 && a[1] < inputs && a[2] < outputs) p.At(kInpRouting + a[2] * 4 + a[1]) = a[3];
      if (side == 1 && a[1] < outputs && a[2] < outputs) p.At(kOutMix + a[2] * 8 + a[1]) = a[3];
      return true;
    case 8:  // bypass: input EQ section bit number, output EQ
      if (side == 0 && ch < 8 && (ch & 3) < inputs) p.Bit(kInpEqBypass, ch, a[2]);
      if (out) p.Bit(kOutEqBypass, ch, a[2]);
      return true;
    default: return false;
  }
}

// The blocks' settings: PEQ bands, dynamics, EQ and crossover modes, FIR bypass, loudness.
// False for another command.
bool ApplyBlockCommand(Device& d, Program& p, const std::vector<std::uint8_t>& f, const Addressed& x) {
  const std::uint8_t* a = x.a;
  const int ch = x.ch, inputs = x.inputs, outputs = x.outputs;
  const bool in = x.in, out = x.out;
  switch (f[3]) {
    case 9:  // PEQ band [side, ch, band, type, freq high, freq low, Q, gain]
      if (in && a[2] < 31)
        for (int k = 0; k < 5; ++k)
          p.At(kInpBand[std::size_t(k)] +
               ch * 31 + a[2]) = a[3 + k];
      if (out && a[2] < 8)
        for (int k = 0; k < 5; ++k)
          p.At(kOutBand[std::size_t(k)] +
               ch * 8 + a[2]) = a[3 + k];
      return true;
    case 10:  // compressor: side, ch, attack, release, threshold, ratio, knee, level, flags
      if (f.size() >= 14 && (in || out)) {
        // Threshold, attack, release, ratio, knee, level and (inputs) flags tables.
        const int base = in ? kInpCmp : kOutCmp, n = in ? 4 : 8;
        const int order[] = {1, 2, 0, 3, 4, 5};  // payload attack, release, threshold, ...
        for (int k = 0; k < 6; ++k) p.At(base + order[k] * n + ch) = a[2 + k];
        if (in) p.At(base + 6 * n + ch) = a[8];
      }
      return true;
    case 11:  // limiter [o, attack, release, threshold]
      if (a[0] < outputs) {
        p.At(kOutLimAttack + a[0]) = a[1];
        p.At(kOutLimRelease + a[0]) = a[2];
        p.At(kOutLimThreshold + a[0]) = a[3];
      }
      return true;
    case 13:  // noise gate [n, attack, release, threshold]
      if (a[0] < inputs) {
        p.At(kInpGateAttack + a[0]) = a[1];
        p.At(kInpGateRelease + a[0]) = a[2];
        p.At(kInpGateThreshold + a[0]) = a[3];
      }
      return true;
    case 17:  // EQ mode
      if (in && a[2] <= 3) SetInputEqMode(d, ch, a[2]);
      if (out && a[2] <= 3) p.At(kOutXoverMode + ch) = a[2];
      return true;
    case 18:  // hard limiter [o, threshold, time]
      if (a[0] < outputs) {
        p.At(kOutHardLimThreshold + a[0]) = a[1];
        p.At(kOutHardLimTime + a[0]) = a[2];
      }
      return true;
    case 33:  // FIR bypass
      if (in) p.Bit(kInpFirBypass, ch, a[2]);
      if (out) p.Bit(kOutFirBypass, ch, a[2]);
      return true;
    case 34:  // loudness [n, low boost, high boost, parameter, time]
      if (a[0] < inputs)
        for (int k = 0; k < 4; ++k) p.At(kInpLoudness + k * 4 + a[0]) = a[1 + k];
      return true;
    default: return false;
  }
}

}  // namespace

void ApplyParameterCommand(Device& d, const std::vector<std::uint8_t>& f) {
  if (f.size() < 13) return;
  ApplyAlignmentAndPluginBypass(d, f);
  ApplyCrossoverCommand(d, f);
  NoteFirApply(d, f);
  const int inputs = EmulatedInputs(d.identity.modelType), outputs = EmulatedOutputs(d.identity.modelType);
  Program p(d);
  const std::uint8_t* a = f.data() + 4;  // payload bytes b4..
  const int side = a[0], ch = a[1];
  const Addressed x{a, side, ch, inputs, outputs, side == 0 && ch < inputs, side == 1 && ch < outputs};
  if (!ApplyChannelCommand(d, p, f[3], x)) ApplyBlockCommand(d, p, f, x);
}

}  // namespace emulator
