#pragma once
// Rooms for the correction table: each measured through the simulated device, corrected,
// measured again through the correction and verified, at two sets of settings.
//
// Deviations are standard deviations of (band level - target level) over a range, a band
// level being the 1/3-octave power average (the mean of |H|^2 over the bins of
// [f 2^-1/6, f 2^1/6]) of the full, unsmoothed response, at 48 band centres an octave.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "platform/audio/aeq_correction.h"
#include "platform/numeric/q_table.h"
#include "sound_fixture.h"

namespace room_table {

using audio::Cplx;
using audio::Vec;

struct Room {
  std::string name;
  Vec ir;
  bool modesInRange = false;  // room modes above the loudspeaker's low roll-off
  // The FIR magnitude correction at the first settings is no worse than this (dB), 0: no goal.
  double firMagnitudeGoal = 0;
  // Each FIR alone at the first settings betters the low end's figure by at least this (dB).
  double firLowEndGain = 0;
  // The target's level within 1 dB of the room's median band level over 500 Hz - 5 kHz.
  bool levelGoal = false;
  // FIR + IIR at the first settings leaves the low end's figure no worse than this (dB), 0:
  // no goal. Where the loudspeaker rolls off at the range's start, the bells' boost must stop
  // there: nothing is boosted below it; and the bells are weighed by the bands they leave.
  double firIirLowEndGoal = 0;
  // FIR + IIR at the first settings leaves the range's figure no worse than this (dB), 0: no
  // goal. Past the split the taps take the cuts the bells leave them.
  double firIirRangeGoal = 0;
};

inline Vec Convolved(const Vec& speaker, const Vec& room) {
  std::size_t used = speaker.size();
  while (used > 1 && std::fabs(speaker[used - 1]) < 1e-9) --used;
  Vec out(used + room.size() - 1, 0.0);
  for (std::size_t i = 0; i < used; ++i)
    for (std::size_t j = 0; j < room.size(); ++j) out[i + j] += speaker[i] * room[j];
  return out;
}

// The closed-loop test's loudspeaker in its room, and in a long reverberant one.
inline Vec ClosedLoopSpeaker() {
  return audio::BellsImpulse({DesignBell(120, 2, 6), DesignBell(900, 1.2, -4), DesignBell(3000, 1.5, 5),
                              DesignBell(9000, 2, -3)});
}
inline Vec ClosedLoopRoom() {
  audio::RoomSpec s;
  s.reflections = {{6.3, 0.25}, {13.1, -0.15}};
  s.rt60 = 0.25;
  s.tailLevelDb = -18;
  s.lengthS = 0.6;
  return Convolved(ClosedLoopSpeaker(), audio::GenerateRoom(s));
}
inline Vec ReverberantRoom() {
  audio::RoomSpec s;
  s.reflections = {{3.1, 0.6}, {7.7, -0.45}, {11.9, 0.4}, {17.3, 0.3}, {26.0, -0.25}};
  s.rt60 = 1.6;
  s.tailLevelDb = -8;
  s.lengthS = 1.5;
  s.seed = 11;
  return Convolved(ClosedLoopSpeaker(), audio::GenerateRoom(s));
}

// A room's reflections (delay ms, gain), tail (RT60 s, level dB against the direct sound),
// length (s) and noise seed.
inline audio::RoomSpec Spec(std::vector<audio::RoomSpec::Reflection> reflections, double rt60, double tailLevelDb,
                            double lengthS, unsigned seed) {
  audio::RoomSpec s;
  s.reflections = std::move(reflections);
  s.rt60 = rt60;
  s.tailLevelDb = tailLevelDb;
  s.lengthS = lengthS;
  s.seed = seed;
  return s;
}

// The room that `s` describes, shaped by analog sections on the j-omega axis: shape(f) at f Hz.
template <typename Shape>
Vec ShapedRoom(const audio::RoomSpec& s, Shape shape) {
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
inline Cplx PeakSection(double f, double f0, double q, double gainDb) {
  const Cplx v(0, f / f0);
  const double a = std::pow(10.0, gainDb / 40);
  return (v * v + v * (a / q) + 1.0) / (v * v + v / (a * q) + 1.0);
}
// 2nd-order Butterworth roll-offs.
inline Cplx HighPass(double f, double f0) {
  const Cplx v(0, f / f0);
  return v * v / (v * v + v / std::sqrt(0.5) + 1.0);
}
inline Cplx LowPass(double f, double f0) {
  const Cplx v(0, f / f0);
  return 1.0 / (v * v + v / std::sqrt(0.5) + 1.0);
}

// A loudspeaker with a 2nd-order roll-off at 40 Hz, an axial mode of +10 dB at 55 Hz, a
// floor bounce's -15 dB dip 1/6 octave wide at 1.2 kHz, and a 0.5 s tail.
inline Vec AxialModeRoom() {
  // The dip's Q gives a half-gain width of 1/6 octave.
  const double sixth = std::exp2(1.0 / 6), dipQ = std::sqrt(sixth) / (sixth - 1);
  return ShapedRoom(Spec({{4.2, 0.3}, {9.5, -0.2}}, 0.5, -14, 0.8, 5), [&](double f) {
    return HighPass(f, 40) * PeakSection(f, 55, 4, 10) * PeakSection(f, 1200, dipQ, -15);
  });
}

// A loudspeaker with 2nd-order roll-offs at 45 Hz and 16 kHz, modes of +18 dB at 62 Hz and
// +12 dB at 95 Hz above its mid band, and a 0.35 s tail: modes strong enough to lift a
// level taken as a power mean.
inline Vec StrongModeRoom() {
  return ShapedRoom(Spec({{3.6, 0.25}, {8.1, -0.2}}, 0.35, -16, 0.6, 9), [](double f) {
    return HighPass(f, 45) * LowPass(f, 16000) * PeakSection(f, 62, 4, 18) * PeakSection(f, 95, 4, 12);
  });
}

// A full-range loudspeaker (2nd-order roll-offs at 50 Hz and 15 kHz) with modes at 40 and
// 70 Hz standing 28 and 30 dB over its mid band (its 1/1-octave smoothing against the median
// of 200 Hz - 5 kHz), one floor bounce and a 0.4 s tail: modes standing over the mid band as
// a subwoofer's band stands over its stop band.
inline Vec LoudModeRoom() {
  Vec h = ShapedRoom(Spec({{3.4, 0.3}}, 0.4, -16, 0.7, 13), [](double f) {
    return HighPass(f, 50) * LowPass(f, 15000) * PeakSection(f, 40, 3, 33) * PeakSection(f, 70, 3, 32);
  });
  // 20 dB down, so that the modes do not clip the rig's input.
  for (double& v : h) v *= 0.1;
  return h;
}

// A drag of the target point as the lab's window took it from a mouse (a move every 16 ms on
// the handle's own scale, each answered): a bell typed in at 1 kHz and Q 2, its handle dragged
// straight up and back (it stands at kLabDragBellHz), the gains the engine was given.
inline constexpr double kLabDragBellHz = 1000.2, kLabDragBellQ = 2;
inline const Vec& LabMouseDrag() {
  static const Vec moves{0.9, 1.8, 2.7, 4.1, 5.0, 5.9, 6.8, 7.7, 8.6, 9.8, 10.7, 11.9, 12.8, 13.7, 14.6,
                         13.7, 12.8, 11.9, 10.7, 9.8, 8.9, 7.7, 6.8, 5.9, 5.0, 4.1, 2.9, 2.0, 1.1, -0.1};
  return moves;
}
// The first drag after the page's run, from the bell typed in at 0 dB, as the lab took it
// at 1 kHz: the handle's pixels fall elsewhere than from where a drag ends.
inline const Vec& LabFirstDrag() {
  static const Vec moves{0.9,  1.8,  2.7,  3.9,  4.6,  5.8, 6.5, 7.4, 8.6, 9.5, 10.4, 11.3, 12.5, 13.4, 14.3,
                         13.4, 12.2, 11.3, 10.4, 9.5, 8.6, 7.7, 6.5, 5.6, 4.7, 3.8,  2.9,  2.0,  1.1,  -0.1};
  return moves;
}

// A loudspeaker with a 2nd-order roll-off at 50 Hz in a 2.5 s hall, modes of +6 dB at 70 Hz
// and +5 dB at 140 Hz: above 300 Hz its 1/3-octave levels lie within half a dB of flat,
// under a reverberant field whose narrow detail swamps the response's points.
inline Vec HallRoom() {
  return ShapedRoom(Spec({{8.3, 0.5}, {14.1, -0.4}, {23.0, 0.35}, {31.0, 0.3}}, 2.5, -6, 2.2, 24), [](double f) {
    return HighPass(f, 50) * PeakSection(f, 70, 6, 6) * PeakSection(f, 140, 5, 5);
  });
}

// A small room near flat above the bass: one reflection, a short quiet tail, a loudspeaker
// from 25 Hz with a mode at 45 Hz. Over the FIR's range there is nothing left to better.
inline Vec NearFlatSmallRoom() {
  return ShapedRoom(Spec({{8.3, 0.5}}, 0.3, -30, 0.5, 24),
                    [](double f) { return HighPass(f, 25) * PeakSection(f, 45, 8, 4); });
}

// Loudspeakers behind a processor's crossover outputs, whose band holds no 1 kHz or lies
// mostly below 5 kHz: a subwoofer (4th-order roll-offs at 25 and 120 Hz, a +8 dB mode at
// 45 Hz, a cancellation from 90 Hz), a tweeter (4th order from 1.5 kHz, a +4 dB rise at
// 4 kHz) and a woofer (4th order at 40 Hz and 1.8 kHz).
inline Vec SubwooferRoom() {
  return ShapedRoom(Spec({{5.1, 0.3}, {11.3, -0.2}}, 0.4, -12, 0.7, 31), [](double f) {
    return HighPass(f, 25) * HighPass(f, 25) * LowPass(f, 120) * LowPass(f, 120) * PeakSection(f, 45, 4, 8);
  });
}
inline Vec TweeterRoom() {
  return ShapedRoom(Spec({{2.1, 0.3}, {6.3, -0.2}}, 0.3, -14, 0.5, 32), [](double f) {
    return HighPass(f, 1500) * HighPass(f, 1500) * LowPass(f, 20000) * PeakSection(f, 4000, 2, 4);
  });
}
inline Vec WooferRoom() {
  return ShapedRoom(Spec({{3.3, 0.3}, {9.1, -0.25}}, 0.4, -12, 0.7, 42), [](double f) {
    return HighPass(f, 40) * HighPass(f, 40) * LowPass(f, 1800) * LowPass(f, 1800);
  });
}

// A room of the kind users meet, drawn from `seed` (the same room for the same seed): a
// full-range loudspeaker, a subwoofer, a small box rolling off at 80-120 Hz or a full-range
// loudspeaker in a big room with a 1-2 s tail; 2-4 modes or cancellations (30-250 Hz, -8 to
// +20 dB, Q 2-10), a floor bounce, a few later reflections, and the rig's noise.
enum class Speaker { FullRange, Subwoofer, SmallBox, BigRoom };
inline const char* SpeakerName(Speaker s) {
  switch (s) {
    case Speaker::FullRange: return "full-range";
    case Speaker::Subwoofer: return "subwoofer";
    case Speaker::SmallBox: return "small box";
    case Speaker::BigRoom: return "big room";
  }
  return "";
}
struct VariedRoom {
  unsigned seed = 0;
  Speaker speaker = Speaker::FullRange;
  double highPassHz = 0, lowPassHz = 0;
  int highPassOrder = 2, lowPassOrder = 2;
  struct Mode {
    double hz, q, db;
  };
  std::vector<Mode> modes;
  audio::RoomSpec spec;
  double snrDb = 60;
  std::string Describe() const;
  Cplx Shape(double f) const;
  Vec Ir() const;
};

inline VariedRoom DrawRoom(unsigned seed) {
  std::mt19937 rng(seed);
  const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  const auto logUniform = [&](double a, double b) { return a * std::pow(b / a, uniform(0, 1)); };
  VariedRoom v;
  v.seed = seed;
  v.speaker = Speaker(seed % 4);
  switch (v.speaker) {
    case Speaker::FullRange:
    case Speaker::BigRoom:
      v.highPassHz = uniform(35, 65), v.lowPassHz = uniform(14000, 20000);
      break;
    case Speaker::Subwoofer:
      v.highPassHz = uniform(20, 30), v.lowPassHz = uniform(80, 150);
      v.highPassOrder = v.lowPassOrder = 4;
      break;
    case Speaker::SmallBox:
      v.highPassHz = uniform(80, 120), v.lowPassHz = uniform(15000, 20000);
      v.highPassOrder = uniform(0, 1) < 0.5 ? 2 : 4;
      break;
  }
  const int modes = 2 + int(uniform(0, 3));
  for (int i = 0; i < modes; ++i) {
    const double db = uniform(0, 1) < 0.2 ? uniform(-8, -3) : uniform(3, 20);
    v.modes.push_back({logUniform(30, 250), uniform(2, 10), db});
  }
  std::vector<audio::RoomSpec::Reflection> reflections{{uniform(1.5, 6), uniform(0.3, 0.6)}};  // the floor
  const int later = 1 + int(uniform(0, 4));
  for (int i = 0; i < later; ++i)
    reflections.push_back({uniform(5, 30), (uniform(0, 1) < 0.5 ? -1 : 1) * uniform(0.1, 0.4)});
  const bool big = v.speaker == Speaker::BigRoom;
  const double rt60 = big ? uniform(1, 2) : uniform(0.2, 0.8);
  v.spec = Spec(std::move(reflections), rt60, big ? uniform(-10, -6) : uniform(-20, -10),
                std::min(2.2, std::max(0.5, rt60 + 0.3)), seed);
  v.snrDb = uniform(50, 70);
  return v;
}

inline std::string VariedRoom::Describe() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "room %u, %s %.0f Hz (order %d)-%.0f Hz (order %d), RT60 %.2f s, SNR %.0f dB", seed,
                SpeakerName(speaker), highPassHz, highPassOrder, lowPassHz, lowPassOrder, spec.rt60, snrDb);
  std::string s = buf;
  for (const Mode& m : modes) {
    std::snprintf(buf, sizeof buf, ", %+.1f dB at %.0f Hz Q %.1f", m.db, m.hz, m.q);
    s += buf;
  }
  std::snprintf(buf, sizeof buf, ", floor bounce %.2f ms x %.2f", spec.reflections[0].delayMs,
                spec.reflections[0].gain);
  return s + buf;
}

inline Cplx VariedRoom::Shape(double f) const {
  Cplx x = 1;
  for (int i = 0; i < highPassOrder; i += 2) x *= HighPass(f, highPassHz);
  for (int i = 0; i < lowPassOrder; i += 2) x *= LowPass(f, lowPassHz);
  for (const Mode& m : modes) x *= PeakSection(f, m.hz, m.q, m.db);
  return x;
}

inline Vec VariedRoom::Ir() const {
  Vec h = ShapedRoom(spec, [&](double f) { return Shape(f); });
  // Modes that stack past +18 dB brought down to it, so that they do not clip the rig's input.
  double loudest = 0;
  for (double f = 20; f < 20000; f *= std::exp2(1.0 / 96)) loudest = std::max(loudest, std::abs(Shape(f)));
  const double scale = std::min(1.0, std::pow(10.0, 18.0 / 20) / loudest);
  for (double& s : h) s *= scale;
  return h;
}

inline std::vector<Room> Rooms() {
  return {{"demo room", audio::GenerateDemoRoom(), true, 0.50, 0, false, 1.10, 0.78},
          {"closed-loop room", ClosedLoopRoom(), false},
          {"closed-loop speaker, 1.6 s reverberant room", ReverberantRoom(), false, 0.65, 0, false, 0.60, 0.65},
          {"40 Hz speaker, 55 Hz axial mode, 1.2 kHz floor bounce", AxialModeRoom(), true, 0.25, 0, false, 0.60},
          {"45 Hz-16 kHz speaker, +18 dB mode at 62 Hz, +12 dB at 95 Hz", StrongModeRoom(), true, 0, 0, true, 0.82},
          {"50 Hz-15 kHz speaker, modes 28 dB over its mid band at 40 Hz, 30 dB at 70 Hz", LoudModeRoom(), true, 0, 0,
           true, 0.78}};
}

enum class Kind { Iir, FirMagnitude, FirMagnitudePhase, FirIir };
inline constexpr Kind kKinds[] = {Kind::Iir, Kind::FirMagnitude, Kind::FirMagnitudePhase, Kind::FirIir};
inline const char* KindName(Kind k) {
  switch (k) {
    case Kind::Iir: return "IIR";
    case Kind::FirMagnitude: return "FIR magnitude";
    case Kind::FirMagnitudePhase: return "FIR magnitude + phase";
    case Kind::FirIir: return "FIR + IIR";
  }
  return "";
}

inline void SetKind(audio::AeqParamSet& p, Kind k) {
  p.CorrectionKind = k == Kind::Iir ? 1 : k == Kind::FirIir ? 2 : 0;
  if (k == Kind::FirMagnitude) p.CorrPhase.Enabled = false;
}

// The first settings: the page as it first opens on the demo's lab channel (input A of
// the demo processor, the editor's first page, which the demo starts with 17 PEQ bands and
// a FIR: it takes every kind, and its bands leave the 10 IIR filters as they are): Max
// Boost 20, MAGN and PHASE ticked, automatic ranges and latency, 512 taps, no smoothing.
// FIR magnitude unticks PHASE.
inline audio::AeqParamSet FirstSettings(Kind k) {
  audio::AeqParamSet p;
  SetKind(p, k);
  return p;
}

// Max Boost 6 with the magnitude smoothed by 1/3 octave (the phase not), on an output
// channel of four PEQ bands; the rest as the first settings.
inline audio::AeqParamSet Boost6SmoothedSettings(Kind k) {
  audio::AeqParamSet p = FirstSettings(k);
  p.MaxBoost = 6;
  p.SmoothMagn.BandWidths = {1.0 / 3};
  p.Iir.FilterCount = 4;
  return p;
}

struct Settings {
  const char* name;
  audio::AeqParamSet (*of)(Kind);
};
inline constexpr Settings kSettings[] = {{"first settings", FirstSettings},
                                         {"Max Boost 6, 1/3 oct", Boost6SmoothedSettings}};

// 1/3-octave band levels of a dB response on a uniform grid at the band centres.
inline Vec BandLevels(const Vec& freq, const Vec& db, const Vec& centres) {
  Vec out;
  const double step = freq.size() > 1 ? freq[1] - freq[0] : 1.0;
  for (double f : centres) {
    const double a = f * std::exp2(-1.0 / 6), b = f * std::exp2(1.0 / 6);
    std::size_t k = std::size_t(std::ceil(a / step)), last = std::min(freq.size() - 1, std::size_t(b / step));
    double s = 0;
    int n = 0;
    for (; k <= last; ++k, ++n) s += std::pow(10.0, db[k] / 10);
    if (n == 0) s = std::pow(10.0, db[std::min(freq.size() - 1, std::size_t(std::lround(f / step)))] / 10), n = 1;
    out.push_back(10 * std::log10(std::max(s / n, 1e-30)));
  }
  return out;
}
inline Vec Centres(double lo, double hi) {
  Vec c;
  for (int i = 0; lo * std::exp2(i / 48.0) <= hi * (1 + 1e-12); ++i) c.push_back(lo * std::exp2(i / 48.0));
  return c;
}
inline double Median(Vec v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}
// A dB response on a uniform grid from 0 Hz, read (linearly) at f.
inline double At(const Vec& freq, const Vec& db, double f) {
  const double t = f / (freq[1] - freq[0]);
  const std::size_t j = std::min(freq.size() - 2, std::size_t(t));
  return db[j] + (db[j + 1] - db[j]) * (t - double(j));
}
// The unsmoothed response at the 48 points an octave from lo to hi.
inline Vec PointsOf(const Vec& freq, const Vec& db, const Vec& centres) {
  Vec v;
  for (double f : centres) v.push_back(At(freq, db, f));
  return v;
}
// Standard deviation of (band level - target) over [lo, hi].
inline double Deviation(const Vec& freq, const Vec& db, const Vec& target, double lo, double hi) {
  const Vec c = Centres(lo, hi);
  if (c.empty()) return 0;
  const Vec b = BandLevels(freq, db, c), t = BandLevels(freq, target, c);
  double s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    s1 += b[i] - t[i];
    s2 += (b[i] - t[i]) * (b[i] - t[i]);
  }
  const double n = double(c.size()), mean = s1 / n;
  return std::sqrt(std::max(0.0, s2 / n - mean * mean));
}

// The loudspeaker's low -6 dB point as the automatic range finds it (the IIR's range,
// which no tap count raises).
inline double SpeakerLowPoint(const audio_test::Triple& measured) {
  return audio_test::RunSync(FirstSettings(Kind::Iir), measured)->Results().MagnCorrResult.AutoMinFreq;
}

struct Row {
  double lo = 0, hi = 0;  // the correction range
  double uncorrected = 0, predicted = 0, verified = -1, verifiedQuiet = -1, lfBefore = 0, lfAfter = 0;
  double meanOffset = 0, maxBoost = 0;
  double medianOffset = 0;  // of the band levels' (after - target): what the narrow cuts leave
  // The room's median band level over 500 Hz - 5 kHz less the target's.
  double levelOffset = 0;
  bool verifiedOk = false;
  bool boostLimited = false;  // somewhere in range the room asks more than Max Boost
};

inline audio_test::Triple TripleOf(const Vec& raw) {
  audio_test::Triple t;
  audio::AeqEngine::ConvertRawIr(raw, t.f, t.magDb, t.phaseDeg, 48000);
  return t;
}

// The FIR as the bare delay (one tap), and a correction that came out as none: that delay
// and no bells.
inline bool FirIsBareDelay(const audio::AeqResults& r) {
  return std::count_if(r.AeqFirTaps.begin(), r.AeqFirTaps.end(), [](double v) { return v != 0; }) == 1;
}
inline bool CameOutAsNone(const audio::AeqResults& r) { return FirIsBareDelay(r) && r.AeqIirFreq.empty(); }

inline sound_test::Rig RigFor(const Vec& ir, double snrDb = 60) {
  audio::SimOptions o;
  o.room = ir;
  o.gain = 0.25;  // room for the correction's boost: the input must not clip
  o.snrDb = snrDb;
  return sound_test::Rig(o);
}
inline sound_test::Rig RigFor(const Room& room) { return RigFor(room.ir); }

// The row of one correction, its low end from the loudspeaker's low -6 dB point up to
// 200 Hz; with `rig`, the correction is put into the simulated path, measured and verified
// too.
inline Row Evaluate(const audio::AeqResults& r, const audio::AeqParamSet& p, double speakerLo,
                    sound_test::Rig* rig) {
  Row row;
  row.lo = r.MagnCorrResult.AutoMinFreq;
  row.hi = r.MagnCorrResult.AutoMaxFreq;
  const Vec& f = r.IrCutFreqLin;
  const Vec& t = r.TargetPostEqMagn;
  row.uncorrected = Deviation(f, r.IrCutMagn, t, row.lo, row.hi);
  row.predicted = Deviation(f, r.IrCutEqMagn, t, row.lo, row.hi);
  row.lfBefore = Deviation(f, r.IrCutMagn, t, speakerLo, 200);
  row.lfAfter = Deviation(f, r.IrCutEqMagn, t, speakerLo, 200);
  // Where the corrected response sits against the target on average, and the largest
  // band gain of the correction level-matched (less its in-range mean).
  const Vec c = Centres(row.lo, row.hi);
  const Vec before = BandLevels(f, r.IrCutMagn, c), after = BandLevels(f, r.IrCutEqMagn, c),
            target = BandLevels(f, t, c);
  double mean = 0;
  Vec offsets;
  for (std::size_t i = 0; i < c.size(); ++i) {
    row.meanOffset += (after[i] - target[i]) / double(c.size());
    mean += (after[i] - before[i]) / double(c.size());
    offsets.push_back(after[i] - target[i]);
  }
  row.medianOffset = Median(offsets);
  {
    const Vec mid = Centres(500, 5000);
    row.levelOffset = Median(BandLevels(f, r.IrCutMagn, mid)) - Median(BandLevels(f, t, mid));
  }
  const Vec asked = BandLevels(f, audio::SmoothMagnitudeDbFixed(r.IrCutSmoothMagn, 1.0 / 3), c);
  for (std::size_t i = 0; i < c.size(); ++i) row.boostLimited |= target[i] - asked[i] > p.MaxBoost - 1;
  row.maxBoost = -1e9;
  for (std::size_t i = 0; i < c.size(); ++i) row.maxBoost = std::max(row.maxBoost, after[i] - before[i] - mean);
  if (!rig) return row;
  std::vector<BiquadRecord> bells;
  for (std::size_t i = 0; i < r.AeqIirFreq.size(); ++i)
    bells.push_back(DesignBell(r.AeqIirFreq[i], IirQTable[std::size_t(r.AeqIirQCode[i])],
                               audio::GainOfCode(r.AeqIirGainCode[i])));
  audio::SimOptions& o = rig->device->Options();
  o.correctionTaps = r.AeqFirTaps;
  o.correctionBells = bells;
  // Measured and verified with the rig's noise, then without it: what is left is the card's.
  const auto verify = [&]() -> double {
    const Vec measured = rig->Measure();
    audio::AeqParamIrWindow w = r.IrWindowResult;
    audio::AeqParamSmoothing sm = p.SmoothMagn, sp = p.SmoothPhase;
    Vec v[12];
    if (measured.empty() || audio::AeqEngine::VerifyEngine(measured, p.AeqMode, w, sm, sp, v[0], v[1], v[2], v[3],
                                                           v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], 48000) != 0)
      return -1;
    return Deviation(v[2], v[4], t, row.lo, row.hi);
  };
  row.verified = verify();
  const std::optional<double> snr = o.snrDb;
  o.snrDb.reset();
  row.verifiedQuiet = verify();
  o.snrDb = snr;
  o.correctionTaps.clear();
  o.correctionBells.clear();
  row.verifiedOk = row.verified >= 0 && row.verifiedQuiet >= 0;
  return row;
}

}  // namespace room_table
