#pragma once
// An ZOV file read for the LISTEN page: its stored curves and the curves derived from them
// for the three listen plots, the facts shown and checked against the channel, the taps
// and bands STORE uploads, the verify settings and the editor's staging globals.

#include <QString>
#include <cstdint>
#include <functional>

#include "lab/files/aeq_file.h"
#include "platform/audio/aeq_params.h"
#include "lab/results/listen_arrays.h"
#include "lab/results/results.h"

namespace lab::files {

// The facts of the ZOV shown.
struct ListenAeqInfoRecord {
  std::int32_t Kind = 0;  // 0 FIR, 1 IIR, 2 FIR + IIR
  std::int32_t MagnitudeCorrection = 0, PhaseCorrection = 0;
  std::int32_t FirTaps = 0, IirFilters = 0;
  std::int32_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
  bool operator==(const ListenAeqInfoRecord&) const = default;
};
extern ListenAeqInfoRecord ListenAeqInfo;

// The listen (family 0) and verify (family 1) plots, index 0..2: drawing on or off, curve
// registration and the undo start. Installed by the plots; unset calls do nothing.
struct StoredPlotHooks {
  std::function<bool(int family, int plot)> Enabled;
  std::function<void(int family, int plot, bool on)> SetEnabled;
  std::function<void(int family, int plot, int ix, int view)> AddCurve;
  std::function<void(int family, int plot)> ReInitUndo;
  // The verify traces back to one element 0.
  std::function<void()> ClearVerifyTraces;
};
extern StoredPlotHooks StoredPlots;

// Registers the listen plots' curves again: drawing off, (ix, view) pairs, drawing on, undo.
void RegisterListenCurves();

// Reads Sessions/<session>/<name>.aeq. A missing or damaged file is reported (titled
// StrCantloadFile) and changes nothing; false then.
bool ReadFileListen(const QString& session, const QString& name);
// A stored IR window as the engine's parameter object (verify cuts with it).
audio::AeqParamIrWindow IrWindowOf(const IrWindowRecord& w);
// The part of ReadFileListen after the file was decoded (benchmarks and tests).
void ApplyListenFile(const AeqFileData& f);

}  // namespace lab::files
