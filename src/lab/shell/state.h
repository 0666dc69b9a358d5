#pragma once
// Globals of the lab window's frame, read and written by its layout, its events and the
// later lab subsystems (files, parameter editor, plots, measurement).

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// The view-state record (the first field is the plot count index: 0, 1 or 2 plots-1).
struct ViewStateRecord {
  std::int16_t PlotCountIndex = 2;
  std::int16_t Reserved1 = 0;
  std::int16_t Reserved2 = 0;
  std::int16_t FirLatencySamples = 0;
  std::array<std::int16_t, 2> ShowCorrHandles{0, 0};
  std::int16_t ModelType = 0;
};
extern ViewStateRecord ViewState;

// One collapsible parameter panel.
struct ParamPanelRecord {
  float Width = 0;
  float ClosedHeight = 240;
  float OpenHeight = 240;
  float Left = 0;
  std::int16_t State = 0;  // 0 closed, 1 open
  bool Visible = true;
  QString Title;
};
extern std::array<ParamPanelRecord, 6> ParamPanels;
extern std::array<ParamPanelRecord, 3> ParamPanelsMis;
extern std::array<ParamPanelRecord, 2> ParamPanelsListen;
// True while the page's panel stack overflows its viewport and the scroll bar shows.
extern bool ParamScrollShown;
extern bool PanelScrollActiveMis;
extern bool PanelScrollActiveListen;
// The selected section picture of the ZOV, measure and LISTEN pages (255 none).
extern std::int16_t OpenParamPanel;
extern std::int16_t SelectedSectionMis;
extern std::int16_t SelectedSectionListen;
// The width of FrameParamFix at the panel start-up.
extern float ParamPanelWidth;

// 0 welcome, 1 IR and measurement, 2 ZOV computation, 3 LISTEN.
extern std::int16_t WizardPage;

// Set once the plots have been initialised; the hover step waits for it.
extern bool PlotsReady;
// A verify result exists; the LISTEN page shows the verify plots while ShowVerifyPlots is 1.
extern bool VerifyAvailable;
extern std::int16_t ShowVerifyPlots;

// A device reload announced by the host and read again; applied at the next hover tick.
extern bool ReloadRequested;
extern bool ReloadBypassChanged;
extern bool ReloadModeChanged;
// 1 while the bridge client is connected.
extern std::int16_t BridgeConnected;

// Last-row index of each scrollable list (-1 empty); the lists' owners keep them.
extern std::int16_t CorrMagnLast;
extern std::int16_t CorrPhaseLast;
extern std::int16_t IirBandLast;
extern std::int16_t PostEqLast;
extern std::int16_t TargetEqLast;
extern std::int16_t TargetSegLast;
extern std::int16_t SmoothMagnLast;
extern std::int16_t SmoothPhaseLast;
extern std::int16_t SessionFileLast;

// Where the wheel acts: over the panel column or over one of the lists.
struct WheelTargetFlags {
  bool OverPanels = false;
  bool OverCorrMagnList = false;
  bool OverCorrPhaseList = false;
  bool OverIirBandList = false;
  bool OverPostEqList = false;
  bool OverTargetEqList = false;
  bool OverTargetSegList = false;
  bool OverSmoothMagnList = false;
  bool OverSmoothPhaseList = false;
  bool OverSessionList = false;
};
extern WheelTargetFlags WheelTargets;
// The wheel scrolled a panel stack less than 1000 ms ago.
extern bool WheelScrolling;
// Mouse-display ticks counted on the LISTEN page.
extern std::int16_t ListenCheckTicks;
// Cursor of the last hover step, screen twips.
extern std::int32_t CursorTwipsX;
extern std::int32_t CursorTwipsY;

// Which control opened the current pop-up (plot menu 0..3, ASIO boxes 0..5, 14 the ZOV
// mode list of the shared menu), the plot that opened the plot menu, and the grid type
// (0 magnitude, 1 phase) that opened the smoothing or bandwidth menu.
extern std::int16_t PopupMenuOwner;
extern std::int16_t ActivePlotIdx;
extern std::int16_t GridMenuOwner;
// The mode handed to the next save dialog.
extern std::int16_t DialogMode;

// The computation page's ZOV has been stored into the device; the last upload was refused.
extern bool ComputedAeqUploaded;
extern bool UploadRefused;

// Sessions of the ZOV folder.
extern QStringList SessionNames;
extern std::int16_t SessionLast;
extern std::int16_t CurrentSession;

// The STORE ZOV confirmation's don't-ask flag (0/1) and answer (6 yes, 7 no) are the
// shared confirmation globals, WarningDontAsk and WarningAnswer.
#include "ui/controls/state.h"

// The lab's folder (above its Bin): its read-only files.
extern QString InstallFolder;
// Dravik has globals of the same name and meaning; the lab's live in its own namespace
// so that a test may link both programs' libraries. The user folder that Dravik starts
// the lab in (its hand-over file in Bin/) and its ZOV folder.
namespace lab {
extern QString UserFolder;
extern QString AeqFolder;
}
using lab::AeqFolder;
// The lab channel: 0..3 inputs A-D, 4..11 outputs 1-8.
extern std::int16_t LabChannel;

// The ZOV last stored into the channel, in this run only, and the device slot and channel
// it went into.
extern QString UploadedSession;
extern QString UploadedAeqFile;
extern std::int16_t UploadedSlot;
extern std::int16_t UploadedChannel;

// Back to the start-up state, for tests.
void ResetLabShellState();
