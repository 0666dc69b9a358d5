#pragma once
// The auto-EQ engine's parameter objects: plain values, children held by value. A change
// call copies the whole object into the engine, so later writes into the caller's copy
// reach the engine with the next change call and never in between.

#include <array>
#include <cstdint>
#include <vector>

namespace audio {

using Vec = std::vector<double>;

inline constexpr int kLabRate = 48000;  // IR, cut window, FIR, latency, verify
inline constexpr int kIirRate = 96000;  // the device's biquads
inline constexpr int kMaxIirBands = 50;
inline constexpr int kMaxAutoBands = 10;

// One bell of the target or the post-EQ (FilterType 0 is the only kind).
struct AeqParamPeq {
  bool Enabled = false;
  std::int32_t FilterType = 0;
  double Freq = 1000.0;  // Hz
  double Gain = 0.0;     // dB
  double Q = 0.5;
};

// The IR cut window: manual limits per mode, the automatic ones found by the engine.
// Times in seconds on the IR's time axis, tapers in percent.
struct AeqParamIrWindow {
  bool AutoWindow = true;
  double CutStartMode0 = -0.020, CutStopMode0 = 0.100;
  double CutStartMode1 = -0.005, CutStopMode1 = 0.005;
  double AutoStartMode0 = -0.020, AutoStopMode0 = 0.100;
  double AutoStartMode1 = -0.005, AutoStopMode1 = 0.005;
  std::int32_t IrCutWinTaper = 25;
  std::int32_t AutoTaper = 25;
};

// Fractional-octave smoothing by frequency band: start Hz, stop Hz, width in octaves
// (0 = off). Bands arrive as the editor holds them: unsorted, possibly overlapping.
struct AeqParamSmoothing {
  Vec BandStarts{0.0}, BandStops{24000.0}, BandWidths{0.0};
  void SetBandStarts(const Vec& v) { BandStarts = v; }
  void SetBandStops(const Vec& v) { BandStops = v; }
  void SetBandWidths(const Vec& v) { BandWidths = v; }
};

struct AeqParamTarget {
  bool Enabled = true;
  double TargetLevel = 0.0;       // dB
  std::int32_t BaseKind = 0;      // 0 FLAT, 1 AUTO, 2 none
  Vec SegStarts{-1.0}, SegStops{0.0}, SegSlopes{0.0};  // Hz, Hz, dB/oct; -1 = no segment
  std::array<AeqParamPeq, 10> Peq{};
  void SetSegStarts(const Vec& v) { SegStarts = v; }
  void SetSegStops(const Vec& v) { SegStops = v; }
  void SetSegSlopes(const Vec& v) { SegSlopes = v; }
  AeqParamPeq& AddPeq(int i) { return Peq.at(std::size_t(i)); }
};

struct AeqParamPostEq {
  std::array<AeqParamPeq, 10> Peq{};
  AeqParamPeq& AddPeq(int i) { return Peq.at(std::size_t(i)); }
};

struct AeqParamCorrBand {
  double Freq = 1000.0;      // Hz
  double Amount = 1.0;       // 0..1; 1 leaves the correction as it is
  double Bandwidth = 0.333;  // octaves: 1, 0.5, 0.333 or 0.166
};

// Magnitude or phase correction. In the editor's objects Bands holds its ten bands; in
// the engine's results the automatic band list.
struct AeqParamCorrection {
  bool Enabled = true;
  bool AutoRange = true;
  bool AutoBands = false;
  double MinFreq = 300.0, MaxFreq = 8000.0;  // Hz
  double AutoMinFreq = 0.0, AutoMaxFreq = 0.0;
  std::vector<AeqParamCorrBand> Bands = std::vector<AeqParamCorrBand>(10);
  int BandUpper() const { return int(Bands.size()) - 1; }
  const AeqParamCorrBand& Band(int i) const { return Bands.at(std::size_t(i)); }
  AeqParamCorrBand& AddBand(int i) { return Bands.at(std::size_t(i)); }
};

struct AeqParamFir {
  std::int32_t Taps = 512;
  double Latency = 5.0;  // ms
  bool MinimumPhase = false;
  bool LinearPhase = false;
  bool AutoLatency = true;
  bool MinimizeLatency = true;
  bool MinimizeError = true;
  double FirFixedValue = 18000.0;  // Hz: the FIR corrects nothing above it
  bool operator==(const AeqParamFir&) const = default;
};

struct AeqParamIir {
  std::int32_t SampleRate = kIirRate;
  std::int32_t FilterCount = 10;
  double MaxGain = 15.0, MinGain = -15.0;  // dB
};

struct AeqParamSet {
  std::int32_t AeqMode = 0;         // 0 room, 1 loudspeaker
  std::int32_t CorrectionKind = 0;  // 0 FIR, 1 IIR, 2 FIR + IIR
  double MaxBoost = 20.0;           // dB
  AeqParamIrWindow IrWindow;
  AeqParamSmoothing SmoothMagn, SmoothPhase;
  AeqParamTarget Target;
  AeqParamPostEq PostEq;
  AeqParamCorrection CorrMagn, CorrPhase;
  AeqParamFir Fir;
  AeqParamIir Iir;
  AeqParamIrWindow& SetIrWindow(const AeqParamIrWindow& v) { return IrWindow = v; }
  AeqParamSmoothing& SetSmoothMagn(const AeqParamSmoothing& v) { return SmoothMagn = v; }
  AeqParamSmoothing& SetSmoothPhase(const AeqParamSmoothing& v) { return SmoothPhase = v; }
  AeqParamTarget& SetTarget(const AeqParamTarget& v) { return Target = v; }
  AeqParamPostEq& SetPostEq(const AeqParamPostEq& v) { return PostEq = v; }
  AeqParamCorrection& SetCorrMagn(const AeqParamCorrection& v) { return CorrMagn = v; }
  AeqParamCorrection& SetCorrPhase(const AeqParamCorrection& v) { return CorrPhase = v; }
  AeqParamFir& SetFir(const AeqParamFir& v) { return Fir = v; }
  AeqParamIir& SetIir(const AeqParamIir& v) { return Iir = v; }
};

}  // namespace audio
