/*
 * Connects the file procedures to the two hook tables, FileHooks and Hooks, through which they are
 * then called. Most procedures that need nothing more are stored as they are; small lambdas add
 * what a bare call lacks, such as default colours, the choice of the last session or a report of
 * damaged files. CreateAeqParameters is extended rather than replaced, so a procedure meant to run
 * first has to be in that hook before InstallFileHooks runs.
 */
#include "lab/files/install.h"

#include "lab/files/names.h"
#include "lab/files/aeq_file.h"
#include "lab/files/row_lists.h"
#include "lab/files/state_files.h"
#include "lab/files/target_files.h"
#include "lab/params/state.h"
#include "lab/plots/trace_tables.h"
#include "lab/results/results.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"

namespace lab::files {

void InstallFileHooks() {
  FileHooks.LoadDeviceTmp = LoadDeviceTmp;
  FileHooks.LoadPeqTmp = LoadPeqTmp;
  FileHooks.LoadPostPeqTmp = LoadPostPeqTmp;
  FileHooks.LoadSmoothMagnTmp = LoadSmoothMagnTmp;
  FileHooks.LoadSmoothPhaseTmp = LoadSmoothPhaseTmp;
  FileHooks.LoadIrCutParamTmp = LoadIrCutParamTmp;
  FileHooks.LoadMagnCorrTmp = LoadMagnCorrTmp;
  FileHooks.LoadPhaseCorrTmp = LoadPhaseCorrTmp;
  FileHooks.LoadAeqFirTmp = LoadAeqFirTmp;
  FileHooks.LoadAeqIirTmp = LoadAeqIirTmp;
  FileHooks.LoadParamTmp = LoadParamTmp;
  FileHooks.ListTargetFiles = ListTargetFiles;
  FileHooks.ListPostTargetFiles = ListPostTargetFiles;
  FileHooks.LoadTargetFile = LoadTargetFile;
  FileHooks.LoadPostTargetFile = LoadPostTargetFile;
  FileHooks.ClearRowSelection = ClearRowSelection;
  FileHooks.SaveIrTmp = [](const QString& n, const std::vector<double>& a, const std::vector<double>& b,
                           const std::vector<double>& c) { SaveIrTmp(n, a, b, c); };

  Hooks.SaveAllTmp = [] { SaveAllTmp(); };
  // The start-up read: a file that cannot be used leaves the default colours.
  Hooks.LoadTraceColors = [](const QString& path) {
    if (LoadTraceColors(path)) return true;
    plots::ResetTraceColors();
    return false;
  };
  Hooks.LoadExtraTmp = [] {
    if (!LoadExtraTmp()) return false;
    // Finds the last session by name, since its place in SessionNames shifts as sessions come and
    // go. With no session listed or the name gone, at is -1 and CurrentSession keeps its value.
    const qsizetype at = SessionLast >= 0 ? SessionNames.indexOf(LastSessionName) : -1;
    if (at >= 0) CurrentSession = std::int16_t(at);
    return true;
  };
  Hooks.LoadAsioTmp = LoadAsioTmp;
  Hooks.ListSessions = ListSessions;
  Hooks.SaveAeqFile = SaveAeqFile;
  // The start-up readers run inside the editor's set-up; what they found damaged is
  // named once it is done.
  auto create = Hooks.CreateAeqParameters;
  // create holds a copy of the earlier hook, so this assignment does not lose it. A second
  // InstallFileHooks would wrap this wrapper and report twice.
  Hooks.CreateAeqParameters = [create] {
    if (create) create();
    ReportDamagedStateFiles();
  };
}

}  // namespace lab::files
