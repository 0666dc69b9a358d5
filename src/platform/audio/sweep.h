#pragma once
// The measurement sweep and its inverse, and the mono 32-bit float WAV files that hold them
// in the program folder's TS/.

#include <QString>

#include <vector>

namespace audio {

inline constexpr int kSweepRate = 48000;
inline constexpr double kSweepF1 = 10.0;
inline constexpr double kSweepF2 = 22500.0;
inline constexpr int kSweepLength = 1 << 18;      // samples
inline constexpr double kSweepPeakDb = -12.0;      // dBFS
inline constexpr int kInverseLength = 1 << 19;     // samples of ISW.wav
// SW convolved with ISW peaks at this index.
inline constexpr int kInverseDelay = kSweepLength;

// x(t) = A sin(2 pi f1 L (e^(t/L) - 1)), half-Hann fade-in over the first half octave,
// 10 ms fade-out.
std::vector<float> GenerateSweep();
// The regularised inverse of a sweep, delayed by kInverseDelay so that it is causal.
std::vector<float> GenerateInverseSweep(const std::vector<float>& sweep);

// Mono IEEE-float WAV. Write: false when the file cannot be written (atomically replaced).
bool WriteFloatWav(const QString& path, const std::vector<float>& samples, int rate);
// Read: an empty text when the file is a mono 32-bit float WAV at `rate` whose every chunk
// size fits the file, else a text naming the fault. At most maxSamples are accepted.
QString ReadFloatWav(const QString& path, int rate, std::vector<float>* samples,
                     int maxSamples = 1 << 21);

}  // namespace audio
