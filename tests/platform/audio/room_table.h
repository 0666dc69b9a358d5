#pragma once
// Rooms for the correction table: each measured through the simulated device, corrected
// at the correction page's first settings, measured again through the correction and
// verified. Deviations are standard deviations of the smoothed magnitude against the
// target over the correction range, each octave weighted alike.

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/audio/aeq_correction.h"
#include "platform/numeric/q_table.h"
#include "sound_fixture.h"

namespace room_table {

using audio::Vec;

struct Room {
  std::string name;
  Vec ir;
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

inline std::vector<Room> Rooms() {
  return {{"demo room", audio::GenerateDemoRoom()},
          {"closed-loop room", ClosedLoopRoom()},
          {"closed-loop speaker, 1.6 s reverberant room", ReverberantRoom()}};
}

enum class Kind { Iir, FirMagnitude, FirMagnitudePhase };
inline const char* KindName(Kind k) {
  return k == Kind::Iir ? "IIR" : k == Kind::FirMagnitude ? "FIR magnitude" : "FIR magnitude + phase";
}

// The correction page's first settings: MAGN and PHASE ticked, automatic ranges and
// latency, 512 taps, the magnitude smoothed by 1/3 octave (the phase not), an output
// channel of four PEQ bands, Max Boost 6.
inline audio::AeqParamSet FirstSettings(Kind k) {
  audio::AeqParamSet p;
  p.MaxBoost = 6;
  p.SmoothMagn.BandWidths = {1.0 / 3};

  p.Iir.FilterCount = 4;
  p.CorrectionKind = k == Kind::Iir ? 1 : 0;
  p.CorrPhase.Enabled = k == Kind::FirMagnitudePhase;
  return p;
}

struct Row {
  double uncorrected = 0, predicted = 0, verified = 0, lo = 0, hi = 0;
  double firMaxDb = 0, firMinDb = 0, latencyMs = 0;
};

inline audio_test::Triple TripleOf(const Vec& raw) {
  audio_test::Triple t;
  audio::AeqEngine::ConvertRawIr(raw, t.f, t.magDb, t.phaseDeg, 48000);
  return t;
}

// Predicted deviations of one kind on a measured IR; with `rig`, the correction is put
// into the simulated path, measured and verified too.
inline Row Evaluate(const Vec& measured, Kind kind, sound_test::Rig* rig) {
  const audio::AeqParamSet p = FirstSettings(kind);
  auto engine = audio_test::RunSync(p, TripleOf(measured));
  const audio::AeqResults& r = engine->Results();
  Row row;
  row.lo = r.MagnCorrResult.AutoMinFreq;
  row.hi = r.MagnCorrResult.AutoMaxFreq;
  row.uncorrected = audio::OctaveDeviation(r.IrCutFreqLin, r.IrCutSmoothMagn, r.TargetPostEqMagn, row.lo, row.hi);
  row.predicted = audio::OctaveDeviation(r.IrCutFreqLin, r.IrCutSmoothEqMagn, r.TargetPostEqMagn, row.lo, row.hi);
  row.latencyMs = r.AeqLatencyMs;
  row.firMaxDb = -1e9;
  row.firMinDb = 1e9;
  for (std::size_t k = 0; k < r.AeqMagn.size(); ++k) {
    if (r.AeqFreqLin[k] < row.lo || r.AeqFreqLin[k] > row.hi) continue;
    row.firMaxDb = std::max(row.firMaxDb, r.AeqMagn[k]);
    row.firMinDb = std::min(row.firMinDb, r.AeqMagn[k]);
  }
  if (!rig) return row;
  std::vector<BiquadRecord> bells;
  for (std::size_t i = 0; i < r.AeqIirFreq.size(); ++i)
    bells.push_back(DesignBell(r.AeqIirFreq[i], IirQTable[std::size_t(r.AeqIirQCode[i])],
                               audio::GainOfCode(r.AeqIirGainCode[i])));
  rig->device->Options().correctionTaps = r.AeqFirTaps;
  rig->device->Options().correctionBells = bells;
  const Vec after = rig->Measure();
  rig->device->Options().correctionTaps.clear();
  rig->device->Options().correctionBells.clear();
  audio::AeqParamIrWindow w = r.IrWindowResult;
  audio::AeqParamSmoothing sm = p.SmoothMagn, sp = p.SmoothPhase;
  Vec v[12];
  if (after.empty() || audio::AeqEngine::VerifyEngine(after, 0, w, sm, sp, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                                                      v[7], v[8], v[9], v[10], v[11], 48000) != 0)
    return row;
  row.verified = audio::OctaveDeviation(v[2], v[8], r.TargetPostEqMagn, row.lo, row.hi);
  return row;
}

}  // namespace room_table
