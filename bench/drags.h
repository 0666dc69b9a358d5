// The drags bench_aeq_engine times and bench_aeq_dump dumps: the rooms, the values each drag
// steps through, its settings and name, so that both walk the same steps.

#pragma once

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "first_settings.h"
#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_engine.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/asio_measurement.h"
#include "platform/audio/room_table.h"
#include "platform/audio/simulated_duplex_device.h"
#include "platform/audio/sweep.h"

namespace bench {

enum class DragKind { Iir, FirMagnitude, FirMagnitudePhase, FirIir };
inline constexpr DragKind kDragKinds[] = {DragKind::Iir, DragKind::FirMagnitude, DragKind::FirMagnitudePhase,
                                          DragKind::FirIir};
inline const char* DragKindName(DragKind k) {
  switch (k) {
    case DragKind::Iir: return "IIR";
    case DragKind::FirMagnitude: return "FIR magnitude";
    case DragKind::FirMagnitudePhase: return "FIR magn+phase";
    case DragKind::FirIir: return "FIR+IIR";
  }
  return "";
}

// The drags: 0 the target bell, 1 Max Boost, 2 the bell with a rest at +15 dB, 3 the lab's
// mouse drags, 4 its first drag after the page's run, 5 the target's level box clicked a
// step at a time, each click after the run at rest (as a user clicks it).
inline constexpr int kDrags[] = {0, 1, 2, 3, 4, 5};
constexpr int kBoostDrag = 1, kRestDrag = 2, kMouseDrag = 3, kFirstDrag = 4, kLevelDrag = 5;
// Where the level box starts.
constexpr double kLevelDragFromDb = -6;

// The corrected room's deviation from the target over the correction range.
inline double DeviationOf(const audio::AeqResults& r) {
  const audio::Vec f = r.AeqFreqLin, eq = r.IrCutEqMagn, target = r.TargetPostEqMagn;
  if (eq.size() != f.size() || target.size() != f.size()) return -1;
  return audio::OctaveDeviation(f, eq, target, r.MagnCorrResult.AutoMinFreq, r.MagnCorrResult.AutoMaxFreq);
}

// The demo room as the lab first meets it: measured through the simulated card, as
// MEASURE does with "sim:room=demo,snr=60" (on the fast clock), its noise and all.
inline audio::Vec MeasuredDemoRoom() {
  QTemporaryDir dir;
  const std::vector<float> sweep = audio::GenerateSweep(), inverse = audio::GenerateInverseSweep(sweep);
  const QString sw = dir.filePath("SW.wav"), isw = dir.filePath("ISW.wav");
  audio::WriteFloatWav(sw, sweep, 48000);
  audio::WriteFloatWav(isw, inverse, 48000);
  audio::BackendList l;
  l.push_back(std::make_unique<audio::SimulatedDuplexDevice>(*audio::ParseSimSetting("sim:room=demo,snr=60")));
  audio::AsioDriverList list(std::move(l));
  audio::AsioMeasurement meter(&list);
  int rate = 48000;
  if (!meter.MeasureStart(0, 0, 0, rate, 1000, sw, isw).isEmpty()) return {};
  while (meter.MeasureState() != audio::kMeasureReady && meter.MeasureState() != audio::kMeasureFailed)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return meter.MeasureState() == audio::kMeasureReady ? meter.ImpulseResponse() : audio::Vec{};
}

struct DragRoom {
  const char* name;
  audio::Vec f, m, ph;
};

// The demo room, the strong-mode room and the demo room measured; none when the simulated
// card measured nothing.
inline std::vector<DragRoom> DragRooms() {
  std::vector<DragRoom> rooms{
      {"demo room", {}, {}, {}}, {"strong-mode room", {}, {}, {}}, {"measured demo room", {}, {}, {}}};
  audio::AeqEngine::ConvertRawIr(audio::GenerateDemoRoom(), rooms[0].f, rooms[0].m, rooms[0].ph, 48000);
  audio::AeqEngine::ConvertRawIr(room_table::StrongModeRoom(), rooms[1].f, rooms[1].m, rooms[1].ph, 48000);
  const audio::Vec measured = MeasuredDemoRoom();
  if (measured.empty()) return {};
  audio::AeqEngine::ConvertRawIr(measured, rooms[2].f, rooms[2].m, rooms[2].ph, 48000);
  return rooms;
}

// The rest, the mouse drags and the first drag on the measured room at the first settings only.
inline bool DragRuns(int drag, int set, const std::vector<DragRoom>& rooms, const DragRoom& room) {
  return drag < kRestDrag || (set == 0 && &room == &rooms[2]);
}

// The values each drag steps through.
struct DragSteps {
  audio::Vec bell, boost, mouse, first, level;
  const audio::Vec& Of(int drag) const {
    return drag == kBoostDrag   ? boost
           : drag == kMouseDrag ? mouse
           : drag == kFirstDrag ? first
           : drag == kLevelDrag ? level
                                : bell;
  }
};

inline DragSteps MakeDragSteps() {
  DragSteps s;
  for (int g = 1; g <= 15; ++g) s.bell.push_back(g);
  for (int g = 14; g >= 0; --g) s.bell.push_back(g);
  for (int b = 19; b >= 1; --b) s.boost.push_back(b);
  for (int b = 2; b <= 20; ++b) s.boost.push_back(b);
  // Three of the lab's mouse drags in a row, the later ones starting as the window took them.
  const audio::Vec& firstMouseDrag = room_table::LabMouseDrag();
  s.mouse = firstMouseDrag;
  for (int again = 0; again < 2; ++again) {
    s.mouse.insert(s.mouse.end(), firstMouseDrag.begin(), firstMouseDrag.end());
    s.mouse[s.mouse.size() - 30] = 0.8;
    s.mouse[s.mouse.size() - 29] = 2.0;
    s.mouse[s.mouse.size() - 28] = 2.9;
  }
  s.first = room_table::LabFirstDrag();
  // The box's 0.5 dB steps from -6 dB up to +8 dB and back to 0 dB.
  for (double l = kLevelDragFromDb + 0.5; l <= 8; l += 0.5) s.level.push_back(l);
  for (double l = 7.5; l >= 0; l -= 0.5) s.level.push_back(l);
  return s;
}

inline std::string DragName(int drag, DragKind kind, int set, const DragRoom& room) {
  static const char* kNames[] = {"target 0-15-0 dB", "Max Boost 20-1-20", "target 0-15-0 dB, a rest at +15",
                                 "target 0-15-0 dB, the lab's mouse drags x3",
                                 "target 0-15-0 dB, the lab's first drag",
                                 "target level -6 to +8 to 0 dB, a rest before each step"};
  return std::string(kNames[drag]) + ", " + DragKindName(kind) + ", " +
         (set == 0 ? "first settings" : "Max Boost 6, 1/3 oct") + ", " + room.name;
}

// Set 0 the first settings, 1 Max Boost 6 with 1/3-octave smoothing; the kind and the
// target bell the drag moves (at 0 dB).
inline audio::AeqParamSet DragSettings(int set, DragKind kind, int drag) {
  audio::AeqParamSet p = set == 0 ? FirstSettings() : Boost6SmoothedSettings();
  p.CorrectionKind = kind == DragKind::Iir ? 1 : kind == DragKind::FirIir ? 2 : 0;
  if (kind == DragKind::FirMagnitude) p.CorrPhase.Enabled = false;
  if (drag == kBoostDrag) p.MaxBoost = 20;
  if (drag == kLevelDrag) p.Target.TargetLevel = kLevelDragFromDb;
  audio::AeqParamPeq& bell = p.Target.AddPeq(0);
  bell.Enabled = true;
  bell.Freq = drag == kMouseDrag ? room_table::kLabDragBellHz : 1000;
  bell.Gain = 0;
  if (drag == kMouseDrag || drag == kFirstDrag) bell.Q = room_table::kLabDragBellQ;
  return p;
}

inline std::unique_ptr<audio::AeqEngine> StartDragEngine(const audio::AeqParamSet& p, const DragRoom& room) {
  auto e = std::make_unique<audio::AeqEngine>();
  e->setSynchronousForTests(true);
  e->SetParameters(p);
  e->SetImpulseResponse(room.f, room.m, room.ph);
  return e;
}

// One step of a drag: the value given to the engine as the user's move gives it.
inline void DragStep(audio::AeqEngine& e, audio::AeqParamSet& p, int drag, double v) {
  if (drag == kBoostDrag) {
    e.setMaxBoost(v);
  } else if (drag == kLevelDrag) {
    p.Target.TargetLevel = v;
    e.TargetChanged(p.Target);
  } else {
    p.Target.AddPeq(0).Gain = v;
    e.TargetChanged(p.Target);
  }
}

// The rest drag starts afresh once the bell comes down from +15 dB (the run at rest); the
// level box's clicks each after the run at rest.
inline bool RestsBefore(int drag, const audio::AeqParamSet& p, double v) {
  return (drag == kRestDrag && p.Target.Peq[0].Gain == 15 && v < 15) || drag == kLevelDrag;
}

// The corrected room's deviation at the drag's end computed afresh with the same settings.
inline double FreshDeviation(audio::AeqParamSet p, int drag, const DragSteps& values, const DragRoom& room) {
  if (drag == kBoostDrag) p.MaxBoost = values.boost.back();
  return DeviationOf(StartDragEngine(p, room)->Results());
}

}  // namespace bench
