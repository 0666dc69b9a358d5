/*
 * Holds the single definitions of the FIR windows' shared variables and hooks.
 */
#include "fir/hooks.h"
#include "fir/state.h"

std::int16_t FirWindowChannel = 0;
std::int16_t FirIirXoverMode = 0;
double PlotScaleX = 0, PlotZeroY = 0, PlotScaleMag = 0, PlotScalePhase = 0;

namespace fir {
StoreHooks Hooks;
}  // namespace fir
