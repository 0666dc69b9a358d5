// Dumps what the lab's correction gives, to the bit, so that a change meant to keep it can be
// checked by comparing two dumps made on the same machine and build (FFTW picks its code by
// processor): the taps and bell codes of every row of the room table (each room measured
// through the simulated card, at both settings, four kinds), then of every step of the drags
// that bench_aeq_engine times on one thread, with each drag's FIR designs and its end.
// Usage: bench_aeq_dump [drags|table] (both when none is given).

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_engine.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/asio_measurement.h"
#include "platform/audio/room_table.h"
#include "platform/audio/simulated_duplex_device.h"
#include "platform/audio/sweep.h"
#include "platform/numeric/memory.h"

namespace {

using audio::Vec;

// Hexadecimal floating point: every bit of the value shows.
void PrintCorrection(const audio::AeqResults& r) {
  std::printf("  taps %zu:", r.AeqFirTaps.size());
  for (double v : r.AeqFirTaps) std::printf(" %a", v);
  std::printf("\n  bells %zu:", r.AeqIirFreq.size());
  for (std::size_t i = 0; i < r.AeqIirFreq.size(); ++i)
    std::printf(" %d/%d/%d", r.AeqIirFreq[i], r.AeqIirGainCode[i], r.AeqIirQCode[i]);
  std::printf("\n  latency %d\n", r.AeqLatencySamples);
}

void DumpTable() {
  using namespace room_table;
  for (const Room& room : Rooms()) {
    audio::SimOptions o;
    o.room = room.ir;
    o.gain = 0.25;  // as the room table measures it
    o.snrDb = 60;
    sound_test::Rig rig(o);
    const Vec before = rig.Measure();
    if (before.empty()) {
      std::printf("%s: measured nothing\n", room.name.c_str());
      continue;
    }
    const audio_test::Triple measured = TripleOf(before);
    for (const Settings& s : kSettings)
      for (Kind k : kKinds) {
        const auto e = audio_test::RunSync(s.of(k), measured);
        std::printf("table | %s | %s | %s\n", room.name.c_str(), s.name, KindName(k));
        PrintCorrection(e->Results());
      }
  }
}

double DeviationOf(const audio::AeqResults& r) {
  const Vec f = r.AeqFreqLin, eq = r.IrCutEqMagn, target = r.TargetPostEqMagn;
  if (eq.size() != f.size() || target.size() != f.size()) return -1;
  return audio::OctaveDeviation(f, eq, target, r.MagnCorrResult.AutoMinFreq, r.MagnCorrResult.AutoMaxFreq);
}

// The demo room measured through the simulated card, as bench_aeq_engine's drags take it.
Vec MeasuredDemoRoom() {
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
  return meter.MeasureState() == audio::kMeasureReady ? meter.ImpulseResponse() : Vec{};
}

// The drags of bench_aeq_engine's BM_Drags, in its order, on one thread.
void DumpDrags() {
  struct DragRoom {
    const char* name;
    Vec f, m, ph;
  };
  std::vector<DragRoom> rooms{
      {"demo room", {}, {}, {}}, {"strong-mode room", {}, {}, {}}, {"measured demo room", {}, {}, {}}};
  audio::AeqEngine::ConvertRawIr(audio::GenerateDemoRoom(), rooms[0].f, rooms[0].m, rooms[0].ph, 48000);
  audio::AeqEngine::ConvertRawIr(room_table::StrongModeRoom(), rooms[1].f, rooms[1].m, rooms[1].ph, 48000);
  const Vec measured = MeasuredDemoRoom();
  if (measured.empty()) {
    std::printf("the simulated card measured nothing\n");
    return;
  }
  audio::AeqEngine::ConvertRawIr(measured, rooms[2].f, rooms[2].m, rooms[2].ph, 48000);
  Vec bellSteps, boostSteps;
  for (int g = 1; g <= 15; ++g) bellSteps.push_back(g);
  for (int g = 14; g >= 0; --g) bellSteps.push_back(g);
  for (int b = 19; b >= 1; --b) boostSteps.push_back(b);
  for (int b = 2; b <= 20; ++b) boostSteps.push_back(b);
  const Vec& firstMouseDrag = room_table::LabMouseDrag();
  Vec mouseSteps = firstMouseDrag;
  for (int again = 0; again < 2; ++again) {
    mouseSteps.insert(mouseSteps.end(), firstMouseDrag.begin(), firstMouseDrag.end());
    mouseSteps[mouseSteps.size() - 30] = 0.8;
    mouseSteps[mouseSteps.size() - 29] = 2.0;
    mouseSteps[mouseSteps.size() - 28] = 2.9;
  }
  const Vec& firstDrag = room_table::LabFirstDrag();
  audio::SetCorrectionThreads(1);
  const char* kinds[] = {"IIR", "FIR magnitude", "FIR magn+phase", "FIR+IIR"};
  for (const DragRoom& room : rooms)
    for (int set : {0, 1})
      for (int kind = 0; kind < 4; ++kind)
        for (int drag : {0, 1, 2, 3, 4}) {
          const bool boost = drag == 1, rest = drag == 2, mouse = drag == 3, first = drag == 4;
          if ((rest || mouse || first) && (set != 0 || &room != &rooms[2])) continue;
          const std::string name = std::string(boost   ? "Max Boost 20-1-20"
                                               : rest  ? "target 0-15-0 dB, a rest at +15"
                                               : mouse ? "target 0-15-0 dB, the lab's mouse drags x3"
                                               : first ? "target 0-15-0 dB, the lab's first drag"
                                                       : "target 0-15-0 dB") +
                                   ", " + kinds[kind] + ", " + (set == 0 ? "first settings" : "Max Boost 6, 1/3 oct") +
                                   ", " + room.name;
          audio::AeqParamSet p = set == 0 ? room_table::FirstSettings(room_table::Kind::FirMagnitudePhase)
                                          : room_table::Boost6SmoothedSettings(room_table::Kind::FirMagnitudePhase);
          p.CorrectionKind = kind == 0 ? 1 : kind == 3 ? 2 : 0;
          if (kind == 1) p.CorrPhase.Enabled = false;
          if (boost) p.MaxBoost = 20;
          audio::AeqParamPeq& bell = p.Target.AddPeq(0);
          bell.Enabled = true;
          bell.Freq = mouse ? room_table::kLabDragBellHz : 1000;
          bell.Gain = 0;
          if (mouse || first) bell.Q = room_table::kLabDragBellQ;
          const auto started = [&] {
            auto e = std::make_unique<audio::AeqEngine>();
            e->setSynchronousForTests(true);
            e->SetParameters(p);
            e->SetImpulseResponse(room.f, room.m, room.ph);
            return e;
          };
          std::unique_ptr<audio::AeqEngine> engine = started();
          std::printf("drag | %s\n", name.c_str());
          int designs = -engine->FirDesignsAsked();
          int step = 0;
          for (double v : boost ? boostSteps : mouse ? mouseSteps : first ? firstDrag : bellSteps) {
            if (rest && p.Target.AddPeq(0).Gain == 15 && v < 15) {
              designs += engine->FirDesignsAsked();
              engine = started();
              designs -= engine->FirDesignsAsked();
            }
            if (boost) {
              engine->setMaxBoost(v);
            } else {
              p.Target.AddPeq(0).Gain = v;
              engine->TargetChanged(p.Target);
            }
            std::printf(" step %d (%g)\n", step++, v);
            PrintCorrection(engine->Results());
          }
          audio::AeqEngine fresh;
          fresh.setSynchronousForTests(true);
          if (boost) p.MaxBoost = boostSteps.back();
          fresh.SetParameters(p);
          fresh.SetImpulseResponse(room.f, room.m, room.ph);
          const double end = DeviationOf(engine->Results()), afresh = DeviationOf(fresh.Results());
          std::printf(" %d FIR designs; deviation at the end %.2f dB (%a), afresh %.2f dB (%a)\n",
                      designs + engine->FirDesignsAsked(), end, end, afresh, afresh);
        }
  audio::SetCorrectionThreads(0);
}

}  // namespace

int main(int argc, char** argv) {
  numeric::KeepComputingMemory();  // as the lab starts
  QCoreApplication app(argc, argv);
  const char* only = argc > 1 ? argv[1] : "";
  if (std::strcmp(only, "drags") != 0) DumpTable();
  if (std::strcmp(only, "table") != 0) DumpDrags();
  return 0;
}
