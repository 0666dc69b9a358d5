#include "lab/measure/engine_calls.h"

#include "lab/measure/intake.h"
#include "lab/measure/refresh.h"
#include "platform/audio/aeq_engine.h"

namespace lab::measure {

void ConnectEngine(audio::AeqEngine& engine) {
  // The engine posts its events to the thread that owns it, so the snapshot read here is
  // the one this DataAvailable announced.
  QObject::connect(&engine, &audio::AeqEngine::StartProcessing, &engine, [] { StartProcessing(); });
  QObject::connect(&engine, &audio::AeqEngine::DataAvailable, &engine, [&engine] { DataAvailable(engine.Results()); });
  QObject::connect(&engine, &audio::AeqEngine::EndProcessing, &engine, [] { EndProcessing(); });
  InstallResultRefresh();
}

}  // namespace lab::measure
