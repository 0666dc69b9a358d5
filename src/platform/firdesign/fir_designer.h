#pragma once
// Our FIR and filter designer: window designs, the response of a coefficient set with
// its analysis, and the system-data file. One object keeps its last design and its last
// response until the next call, so a call and the reads that follow it belong together.

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace firdesign {

// Results of DesignFir; 0 is success.
enum DesignResult : std::int32_t {
  kDesigned = 0,
  kBadTapCount = 1,    // below 1 or above kMaxTaps
  kBadKind = 2,        // not 0 low pass, 1 high pass, 2 band pass
  kBadBandEdge = 3,    // an edge not inside (0, rate/2), or band pass edges not rising
  kBadWindow = 4,      // not 0..10
  kNoSampleRate = 5,   // SampleRate not set
  kBadAttenuation = 6, // not a number, or negative
  kNoGain = 7,         // the design has no gain where it is normalised
};

// Results of LoadSystemData; 0 is success.
enum SystemDataResult : std::int32_t {
  kSystemDataLoaded = 0,
  kSystemDataMissing = 1,     // no such file, or not readable
  kSystemDataDamaged = 2,     // not our file, or cut short
  kSystemDataTooNew = 3,      // written for a later version of the program
};

inline constexpr std::int32_t kMaxTaps = 65536;
inline constexpr std::int32_t kMaxResponseLength = 1 << 22;
inline constexpr std::int32_t kWindowCount = 11;

// Kaiser's beta for a stop band `attenuation` dB down.
double KaiserBeta(double attenuation);

// The symmetric window `index` (the order of the program's window list: Rect, Kaiser,
// Sinc, Hanning, Hamming, Blackman, Blackman-Harris, Blackman-Nuttal, Nuttal,
// Kaiser-Bessel, Sine) over n points. Only Kaiser reads the attenuation; Kaiser-Bessel
// is the Kaiser window of fixed alpha 2 (beta 2 pi, about 64 dB). Empty for a bad index.
std::vector<double> DesignWindow(std::int32_t index, std::int32_t n, double attenuation);

// The system-data file our designer reads: an 8-byte mark, a big-endian 16-bit version,
// a big-endian 32-bit payload length and the payload (empty in version 1).
std::vector<std::uint8_t> SystemDataImage();
inline constexpr std::uint16_t kSystemDataVersion = 1;

}  // namespace firdesign

class FirDesigner {
 public:
  // Hz; set before a design. Responses take their rate as an argument.
  void SetSampleRate(std::int32_t hz) { sampleRate_ = hz; }
  std::int32_t SampleRate() const { return sampleRate_; }

  // Loads the system-data file; an empty path means <program folder>/data/sysdata.bin.
  // 0 when loaded, else a SystemDataResult; a failure keeps the object usable but not
  // loaded.
  std::int32_t LoadSystemData(const QString& path = {});
  bool SystemDataLoaded() const { return systemDataLoaded_; }
  static QString DefaultSystemDataPath();

  // Window design at SampleRate: kind 0 low pass with its cut-off (-6 dB) at edge1,
  // 1 high pass from edge1, 2 band pass from edge1 to edge2; edge2 is not used by low
  // and high pass. Linear phase, gain 1 in the pass band (DC, Nyquist, band centre).
  // An even tap count is designed one tap shorter and ends in a zero tap, so that the
  // delay is a whole number of samples at the main tap (what the device reports as the
  // FIR's latency), and a high pass has no zero at Nyquist. `flag` is not used.
  // 0 when designed (Coefficients() then holds the taps), else a DesignResult and
  // Coefficients() is empty.
  std::int32_t DesignFir(std::int32_t taps, std::int32_t kind, double edge1, double edge2,
                         std::int32_t window, double attenuation, bool flag);
  const std::vector<double>& Coefficients() const { return coefficients_; }

  // Response of taps (folded onto `length` when longer) by a `length`-point transform at
  // `rate` Hz: bins k = 0..length/2 at k * rate / length Hz. 0 when computed; 1 for a
  // length that is not even in 2..kMaxResponseLength or a rate not above 0 (the arrays
  // are then empty).
  std::int32_t ComputeResponse(std::span<const double> taps, std::int32_t length, std::int32_t rate);
  // The analysis arrays of the last response, in this order: frequency (Hz), magnitude
  // (dB, -300 for no gain), phase (radians in (-pi, pi]).
  const std::vector<double>& ResponseFrequency() const { return frequency_; }
  const std::vector<double>& ResponseMagnitude() const { return magnitude_; }
  const std::vector<double>& ResponsePhase() const { return phase_; }

  // Classification of the last response's phase and magnitude: 0 when the FIR passes
  // the top of the audio band like its main-tap delay (gain within 6 dB of unity and
  // phase within 45 degrees of that delay's over 19..21 kHz), so that the band above
  // the device's FIR path may go around it; 1 otherwise, or when the response does not
  // reach 21 kHz. The FIR mode bit that the device takes is 1 minus this.
  std::int32_t ClassifyResponse(std::span<const double> phase,
                                std::span<const double> magnitude) const;

 private:
  std::int32_t sampleRate_ = 0;
  bool systemDataLoaded_ = false;
  std::vector<double> coefficients_;
  std::vector<double> frequency_, magnitude_, phase_;
  std::int32_t responseLength_ = 0, responseRate_ = 0, responseMainTap_ = 0;
};
