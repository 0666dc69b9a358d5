// Dumps what the lab's correction gives, to the bit, so that a change meant to keep it can be
// checked by comparing two dumps made on the same machine and build (FFTW picks its code by
// processor): the taps and bell codes of every row of the room table (each room measured
// through the simulated card, at both settings, four kinds), then of every step of the drags
// that bench_aeq_engine times on one thread, with each drag's FIR designs and its end.
// Usage: bench_aeq_dump [drags|table] (both when none is given).

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drags.h"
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

// The drags of bench_aeq_engine's BM_Drags, in its order, on one thread.
void DumpDrags() {
  using namespace bench;
  const std::vector<DragRoom> rooms = DragRooms();
  if (rooms.empty()) {
    std::printf("the simulated card measured nothing\n");
    return;
  }
  const DragSteps values = MakeDragSteps();
  audio::SetCorrectionThreads(1);
  for (const DragRoom& room : rooms)
    for (int set : {0, 1})
      for (DragKind kind : kDragKinds)
        for (int drag : kDrags) {
          if (!DragRuns(drag, set, rooms, room)) continue;
          audio::AeqParamSet p = DragSettings(set, kind, drag);
          std::unique_ptr<audio::AeqEngine> engine = StartDragEngine(p, room);
          std::printf("drag | %s\n", DragName(drag, kind, set, room).c_str());
          int designs = -engine->FirDesignsAsked();
          int step = 0;
          for (double v : values.Of(drag)) {
            if (RestsBefore(drag, p, v)) {
              designs += engine->FirDesignsAsked();
              engine = StartDragEngine(p, room);
              designs -= engine->FirDesignsAsked();
            }
            DragStep(*engine, p, drag, v);
            std::printf(" step %d (%g)\n", step++, v);
            PrintCorrection(engine->Results());
          }
          const double end = DeviationOf(engine->Results()), afresh = FreshDeviation(p, drag, values, room);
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
