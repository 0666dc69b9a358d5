/*
 * Defines the lab window's shared globals with their start-up values and puts them back for tests.
 * The same values stand twice, in the definitions and in ResetLabShellState, so a new or changed
 * global needs both places edited, or one test would inherit state from the test before it.
 */
#include "lab/shell/state.h"

#include "lab/shell/hooks.h"

ViewStateRecord ViewState;
std::array<ParamPanelRecord, 6> ParamPanels;
std::array<ParamPanelRecord, 3> ParamPanelsMis;
std::array<ParamPanelRecord, 2> ParamPanelsListen;
bool ParamScrollShown = true;
bool PanelScrollActiveMis = false;
bool PanelScrollActiveListen = false;
// 255 marks no selection here, while the last-row indexes below use -1 for an empty list.
std::int16_t OpenParamPanel = 255;
std::int16_t SelectedSectionMis = 255;
std::int16_t SelectedSectionListen = 255;
float ParamPanelWidth = 3765;
std::int16_t WizardPage = 0;
bool PlotsReady = false;
bool VerifyAvailable = false;
std::int16_t ShowVerifyPlots = 0;
bool ReloadRequested = false;
bool ReloadBypassChanged = false;
bool ReloadModeChanged = false;
std::int16_t BridgeConnected = 0;
std::int16_t CorrMagnLast = -1;
std::int16_t CorrPhaseLast = -1;
std::int16_t IirBandLast = -1;
std::int16_t PostEqLast = -1;
std::int16_t TargetEqLast = -1;
std::int16_t TargetSegLast = -1;
std::int16_t SmoothMagnLast = -1;
std::int16_t SmoothPhaseLast = -1;
std::int16_t SessionFileLast = -1;
WheelTargetFlags WheelTargets;
bool WheelScrolling = false;
std::int16_t ListenCheckTicks = 0;
std::int32_t CursorTwipsX = 0;
std::int32_t CursorTwipsY = 0;
std::int16_t PopupMenuOwner = -1;
std::int16_t ActivePlotIdx = 0;
std::int16_t GridMenuOwner = 0;
std::int16_t DialogMode = 0;
bool ComputedAeqUploaded = false;
bool UploadRefused = false;
// One empty name although SessionLast is -1, so entry 0 exists before a session is listed; the
// reset restores the same pair.
QStringList SessionNames{QString()};
std::int16_t SessionLast = -1;
std::int16_t CurrentSession = 0;
QString InstallFolder;
namespace lab {
QString UserFolder;
QString AeqFolder;
}
std::int16_t LabChannel = 0;
QString UploadedSession;
QString UploadedAeqFile;
std::int16_t UploadedSlot = -1;
std::int16_t UploadedChannel = -1;

void ResetLabShellState() {
  // Empty braces bring back the header's member defaults, not plain zeros: PlotCountIndex returns
  // to 2 and both panel heights to 240.
  ViewState = {};
  ParamPanels = {};
  ParamPanelsMis = {};
  ParamPanelsListen = {};
  ParamScrollShown = true;
  PanelScrollActiveMis = false;
  PanelScrollActiveListen = false;
  OpenParamPanel = SelectedSectionMis = SelectedSectionListen = 255;
  ParamPanelWidth = 3765;
  WizardPage = 0;
  PlotsReady = false;
  VerifyAvailable = false;
  ShowVerifyPlots = 0;
  ReloadRequested = ReloadBypassChanged = ReloadModeChanged = false;
  BridgeConnected = 0;
  CorrMagnLast = CorrPhaseLast = IirBandLast = PostEqLast = TargetEqLast = TargetSegLast =
      SmoothMagnLast = SmoothPhaseLast = SessionFileLast = -1;
  WheelTargets = {};
  WheelScrolling = false;
  ListenCheckTicks = 0;
  CursorTwipsX = CursorTwipsY = 0;
  PopupMenuOwner = -1;
  ActivePlotIdx = 0;
  GridMenuOwner = 0;
  DialogMode = 0;
  ComputedAeqUploaded = UploadRefused = false;
  SessionNames = QStringList{QString()};
  SessionLast = -1;
  CurrentSession = 0;
  // These two are declared with the shared controls, not above; 7 is the answer no.
  WarningDontAsk = 0;
  WarningAnswer = 7;
  InstallFolder.clear();
  lab::UserFolder.clear();
  AeqFolder.clear();
  LabChannel = 0;
  UploadedSession.clear();
  UploadedAeqFile.clear();
  UploadedSlot = UploadedChannel = -1;
  // The hooks are emptied too, so a test that needs the host link calls InstallHostHooks again.
  lab::Hooks = {};
  lab::StoreAeqMode(0);
}
