#pragma once
// The designer objects of the FIR tools, made once; the start-up sets their rate and has
// the XAL designer load the system-data file.

#include "fir/xal_design.h"
#include "platform/firdesign/fir_designer.h"

// Window designs of output FIRs (48 kHz).
extern FirDesigner FirDesignEngine;
// Tap analysis and classification of a FIR's mode bit.
extern FirDesigner FirAnalyser;
// The crossover kind XAL realised as a FIR (48 kHz, system data).
extern fir::XalDesigner XalDesignEngine;

namespace fir {
// The XAL designer LoadXalCrossover calls: XalDesignEngine unless a test put another in
// its place (nullptr brings it back).
XalDesigner& ActiveXalDesigner();
void SetXalDesignerForTest(XalDesigner* designer);
}  // namespace fir

// Back to the state before start-up, for tests.
void ResetFirState();
