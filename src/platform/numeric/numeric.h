#pragma once
// Our numeric library: whole-array conversions and the FIR responses of the 96 kHz
// device. Arrays pass by their first element with the count by value, as the callers
// hold them; an input array is only read, an output array is written in full. Each
// function returns 0, or 1 for arguments it cannot work on (then nothing is written);
// callers may ignore it.
//
// Responses on the 96 kHz device: a FIR of the device runs at 48 kHz between a
// decimation filter and an interpolation filter of the same design h. Left apart the
// aliases, which h rejects, the path is linear with response C(f) * F(f): C is the
// spectrum of the cascade h * h (fdComputeDecInt), F that of the taps at 48 kHz, which
// repeats every 48 kHz.

#include <cstdint>

// dB of amplitudes: 20 log10 |a|. Amplitudes below 1e-15 (0 among them) give -300 dB,
// finite and well inside a float.
std::int32_t LinTodB(const double* amplitudes, double* dB, std::int32_t count);
std::int32_t fdMagnToMagndB(const double* amplitudes, double* dB, std::int32_t count);

// Unwraps phases in radians: out[i] = in[i] + a whole number of turns, and neighbours
// differ by at most half a turn. `start` is the point that keeps its value (0 at every
// call of the program); the unwrapping runs from there in both directions. In place
// (in == out) is allowed. A point that is not a number stays as it is and is skipped.
std::int32_t fdUnwrapPhase(const double* in, double* out, std::int32_t start, std::int32_t count);

// Brings phases in radians by whole turns into (-pi, pi]. In place is allowed.
std::int32_t fdWrapPhase(const double* in, double* out, std::int32_t count);

// Frequencies of the bins of a `length`-point spectrum at `rate` Hz:
// buffer[k] = k * rate / length for k = 0..length/2.
std::int32_t fdGetFreqBuf(double* buffer, std::int32_t length, std::int32_t rate);

// The decimation-interpolation path of the n taps h: cascade (2n - 1 values) = h * h,
// whose DC gain is that of h squared (the interpolator's gain of 2 makes up for the
// zeros it puts in); response (length + 2 values) = the cascade's spectrum at `length`
// points, bins 0..length/2 as (re, im) pairs.
std::int32_t fdComputeDecInt(const double* taps, double* cascade, std::int32_t n, double* response,
                             std::int32_t length);

// Response on the 96 kHz device of the 48 kHz FIR `taps` (tapCount values) run
// through the path of fdComputeDecInt. `response` is that path's spectrum for this
// `length` (when null it is computed from `cascade`, cascadeCount values); `delay` is
// the path's delay in 96 kHz samples, `mainTap` the FIR's main tap in 48 kHz samples.
// Output point k (0..length-1) lies at k * 96000 / length Hz: magnitude in dB, phase in
// radians in (-pi, pi], with every delay still in it. `length` is a multiple of 4.
//
// mode 0: the FIR path alone, so the device's output stops where h does.
// mode 1: the band above h goes around the FIR, delayed to line up with it:
//   H = C F + (e^-jw(delay) - C) e^-jw(2 mainTap),
// so a FIR that passes the top of its band keeps the channel full band. The FIR
// analysis of the designer tells which mode a FIR wants (FirDesigner::ClassifyResponse).
std::int32_t fdComputeFir48kFreqRes96k(const double* cascade, const double* response,
                                       std::int32_t cascadeCount, std::int32_t delay,
                                       const double* taps, std::int32_t tapCount,
                                       std::int32_t mainTap, std::int32_t mode, double* magnitude,
                                       double* phase, std::int32_t length);

// The same for a crossover FIR realising an IIR prototype: `latency` is its main tap
// (48 kHz samples), lowPassFlag 1 (no low-pass side) works as mode 1. The prototype
// (length/4 + 1 points on the output spacing, 0..24 kHz, magnitude in dB, phase in
// radians without delay) is what the taps stand for: where it lies below -30 dB the
// taps' phase is rounding noise of a stop band, and the prototype's phase, with the
// path's delays added, is given in its place.
std::int32_t fdComputeXal48kFreqRes96k(const double* cascade, const double* response,
                                       std::int32_t cascadeCount, std::int32_t delay,
                                       const double* taps, std::int32_t tapCount,
                                       std::int32_t latency, const double* prototypeMagnitude,
                                       const double* prototypePhase, std::int32_t lowPassFlag,
                                       double* magnitude, double* phase, std::int32_t length);
