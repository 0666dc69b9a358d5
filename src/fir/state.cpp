/*
 * Holds the shared designer objects and an optional test pointer that takes precedence over
 * XalDesignEngine.
 */
#include "fir/state.h"

FirDesigner FirDesignEngine;
FirDesigner FirAnalyser;
fir::XalDesigner XalDesignEngine;

namespace fir {
namespace {
XalDesigner* testDesigner = nullptr;
}  // namespace

XalDesigner& ActiveXalDesigner() { return testDesigner ? *testDesigner : XalDesignEngine; }
void SetXalDesignerForTest(XalDesigner* designer) { testDesigner = designer; }
}  // namespace fir

void ResetFirState() {
  // Assigning over the objects keeps their addresses, so references to them stay usable.
  FirDesignEngine = FirDesigner{};
  FirAnalyser = FirDesigner{};
  XalDesignEngine = fir::XalDesigner{};
  fir::SetXalDesignerForTest(nullptr);
}
