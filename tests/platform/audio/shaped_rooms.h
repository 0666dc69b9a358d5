#pragma once
// Rooms made by shaping a generated room's spectrum with analog sections (a loudspeaker's
// roll-offs, modes, a floor bounce): shared by the correction table and the engine's
// benchmark.

#include <algorithm>
#include <cmath>

#include "platform/audio/aeq_dsp.h"
#include "platform/audio/simulated_duplex_device.h"

namespace shaped_rooms {

using audio::Cplx;
using audio::Vec;

// Analog sections on the j-omega axis.
inline Cplx Peak(double f, double f0, double q, double gainDb) {
  const Cplx v(0, f / f0);
  const double a = std::pow(10.0, gainDb / 40);
  return (v * v + v * (a / q) + 1.0) / (v * v + v / (a * q) + 1.0);
}
inline Cplx HighPass2(double f, double f0) {
  const Cplx v(0, f / f0);
  return v * v / (v * v + v / std::sqrt(0.5) + 1.0);
}
inline Cplx LowPass2(double f, double f0) {
  const Cplx v(0, f / f0);
  return 1.0 / (v * v + v / std::sqrt(0.5) + 1.0);
}

// The room's IR through shape(f), as long as the room's.
template <class Shape>
Vec Shaped(const audio::RoomSpec& s, Shape shape) {
  const Vec room = audio::GenerateRoom(s);
  const int n = audio::NextPow2(int(room.size()) * 2);
  Vec buf(std::size_t(n), 0.0);
  std::copy(room.begin(), room.end(), buf.begin());
  audio::CVec x = audio::ForwardReal(buf.data(), n);
  for (std::size_t k = 1; k < x.size(); ++k) x[k] *= shape(double(k) * 48000 / n);
  x[0] = 0;
  Vec h = audio::InverseReal(x, n);
  h.resize(room.size());
  return h;
}

// A loudspeaker with a 2nd-order roll-off at 40 Hz, an axial mode of +10 dB at 55 Hz, a
// floor bounce's -15 dB dip 1/6 octave wide at 1.2 kHz, and a 0.5 s tail.
inline Vec AxialModeRoom() {
  audio::RoomSpec s;
  s.reflections = {{4.2, 0.3}, {9.5, -0.2}};
  s.rt60 = 0.5;
  s.tailLevelDb = -14;
  s.lengthS = 0.8;
  s.seed = 5;
  // The dip's Q gives a half-gain width of 1/6 octave.
  const double sixth = std::exp2(1.0 / 6), dipQ = std::sqrt(sixth) / (sixth - 1);
  return Shaped(s, [&](double f) { return HighPass2(f, 40) * Peak(f, 55, 4, 10) * Peak(f, 1200, dipQ, -15); });
}

// A loudspeaker with 2nd-order roll-offs at 45 Hz and 16 kHz, modes of +18 dB at 62 Hz and
// +12 dB at 95 Hz above its mid band, and a 0.35 s tail: a few strong modes far above the
// level of everything else.
inline Vec StrongModeRoom() {
  audio::RoomSpec s;
  s.reflections = {{3.6, 0.35}, {8.1, -0.25}, {12.4, 0.15}};
  s.rt60 = 0.35;
  s.tailLevelDb = -14;
  s.lengthS = 0.7;
  s.seed = 13;
  return Shaped(s, [](double f) {
    return HighPass2(f, 45) * LowPass2(f, 16000) * Peak(f, 62, 5, 18) * Peak(f, 95, 5, 12);
  });
}

}  // namespace shaped_rooms
