#include "lab/measure/intake.h"

#include "platform/audio/aeq_results.h"

namespace lab::measure {

PendingFlags Pending;

void DataAvailable(const audio::AeqResults&) {}

}  // namespace lab::measure
