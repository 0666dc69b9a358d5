#pragma once
// The designer objects of the FIR tools, made once; the start-up sets their rate and has
// the XAL designer load the system-data file.

#include <cstdint>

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

// The channel the FIR windows work on (0..3 inputs, 4..11 outputs), and 1 when the output
// is in crossover mode 3, where its window only loads files.
extern std::int16_t FirWindowChannel;
extern std::int16_t FirIirXoverMode;
// Scales of the FIR graph drawn last (shared with the external IR plot).
extern double PlotScaleX, PlotZeroY, PlotScaleMag, PlotScalePhase;

// Back to the state before start-up, for tests.
void ResetFirState();
