#pragma once
// The verification of a correction running in the device: the raw IR the measurement left
// is cut and smoothed by the engine with the stored ZOV's settings, the verify plots get the
// ranges and their traces.

namespace lab::measure {

// True when every step went through; false after an error, already reported ("Error: "
// and the step reached).
bool ComputeVerify();

// The automatic ranges of the verify plots' unwrapped-phase and group-delay views over the
// stored and the verify traces.
void CheckMinMaxPlotUnWrap_Verify();
void CheckMinMaxPlotGroupDly_Verify();

}  // namespace lab::measure
