#pragma once
// Resampling and fractional-octave smoothing of a measured response, for the external IR
// import. Same conventions as numeric.h: arrays by first element, 0 on success, 1 for
// arguments that cannot be worked on (nothing written then).
//
// Units: the measurement's cells are magnitude in dB and phase in degrees; the resampled
// and smoothed curves are linear magnitude and unwrapped phase in radians.

#include <cstdint>

// Resamples `count` rows (freqs in Hz, magnitudes in dB, phases in degrees) onto the
// length / 2 + 2 points k x rate / length Hz. The rows are taken in frequency order (equal
// frequencies merged into their mean); between rows the values are linear in frequency,
// below the first row its values are held, above the last row the last values. Phases are
// unwrapped along the sorted rows before the interpolation. Refused: count < 1, an odd or
// too small length, rate <= 0, or a value that is not finite.
std::int32_t fdInterpolateMeasure(const double* freqs, const double* magnitudes,
                                  const double* phases, std::int32_t count, double* magnitudeOut,
                                  double* phaseOut, std::int32_t length, std::int32_t rate);

// Smooths both curves (length / 2 + 2 points k x rate / length Hz) by `octaves`: a point
// at f between `lower` and `upper` Hz becomes the mean over f x 2^(-octaves/2) ..
// f x 2^(+octaves/2); points outside that band are copied. `phaseToo` 0 copies the phase
// unsmoothed, any other value (the import passes -1) smooths it like the magnitude.
// octaves <= 0 copies both. Refused: an odd or too small length, rate <= 0.
std::int32_t fdSmoothing(const double* magnitudeIn, const double* phaseIn, double* magnitudeOut,
                         double* phaseOut, double octaves, std::int32_t phaseToo, double lower,
                         double upper, std::int32_t rate, std::int32_t length);
