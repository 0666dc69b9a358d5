// Every hook table member is installed by the program's real start-up, apart from the
// test seams named below, each with a working fallback where it is called.

#include "dravik_start.h"

#include "apps/dyneq/comp_graph.h"
#include "apps/dyneq/traces.h"
#include "blocks/state.h"
#include "blocks/tool_windows.h"
#include "devices/hooks.h"
#include "editor/editor_calls.h"
#include "editor/hooks.h"
#include "filters/hooks.h"
#include "fir/hooks.h"
#include "link/image/hooks.h"
#include "link/transport/state.h"
#include "plots/state.h"
#include "programs/hooks.h"
#include "setup/groups.h"
#include "shell/announce.h"
#include "shell/commands.h"
#include "shell/hooks.h"
#include "shell/lab_start.h"
#include "shell/meter.h"
#include "shell/meter_view.h"
#include "support/hook_scan.h"
#include "tables/startup.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/window_state.h"
#include "ui/language/state.h"

#include <map>
#include <string>
#include <vector>

namespace dravik_testing {
namespace {

// Members left unset on purpose: the call site does the real work itself while they are.
const std::map<std::string, const char*> kSeams = {
    {"ShellHooks.TcpInit", "the start-up initialises TcpLink itself; a test makes that step fail"},
    {"ShellHooks.InitEqCompareTable", "the block hooks' install builds the A/B memories; a test counts the step"},
    {"SerialLink.onConnect", "a serial link connects without it; a test counts the port tries"},
    {"ScriptedGui.onUnexpected", "the scripted dialogs of tests report through it; the program uses real ones"},
};

// Short names for the lists below.
#define M(member) HOOK_MEMBER(member)
// The first argument is the label the table goes by, the second the live object, and the rest its
// members, each wrapped in M. A key in kSeams is that label, a dot and the member, as in
// "ShellHooks.TcpInit" for the TcpInit entry of the ShellHooks row. Renaming a label or a member
// here therefore means renaming its key there too, or the exemption no longer matches the entry.
#define TABLE HOOK_TABLE
// For a hook that is a variable of its own and not a member of a table, so it takes just the
// variable, with its namespace where it has one, and no member list.
#define GLOBAL HOOK_GLOBAL

// Every table of Dravik with every member, read after the start-up.
std::vector<testing_support::HookTable> Tables() {
  // The list is built anew on each call and not kept in a constant like kSeams, because the hooks
  // are filled at run time and must be looked at after that. Members are spelled out by hand, so a
  // new hook needs its entry here. The same member name can stand in several rows:
  // RefreshFrmNoiseGen is in both ToolWindowCalls and WindowCalls, and these are separate hooks,
  // so installing one does not fill the other. A table nested in another, such as
  // devices::Hooks.AutoUpdate, has a row of its own beside its owner's.
  return {
      TABLE(AnnounceHooks, shell::AnnounceCalls, M(ShowBootloader)),
      TABLE(CmpGraphHooks, apps::dyneq::CmpHooks, M(Refresh)),
      TABLE(CommandWindows, shell::Windows, M(ShowAddDevice), M(ShowConnect), M(RunSearch)),
      TABLE(DeqPlotHooks, apps::dyneq::PlotHooks, M(RefreshPlot)),
      TABLE(DeviceHooks, devices::Hooks, M(ShowTile), M(CloseTile), M(TileChanged), M(AllocEqMemories),
            M(FreeEqMemories), M(ShowMuteState), M(LoadMute), M(LinkLoadMute), M(ShowEditor), M(CloseEditor),
            M(RaiseEditor), M(InitGUI), M(SetEditorStatus), M(SetOutPresetLabel), M(OutPresetLabelWidth),
            M(DockPlotIfFloating), M(ShowPlotInEditor), M(ShowProgramPassword), M(CloseToolWindowsOf),
            M(ConnectedToolWindows), M(RefreshListFrmGroup), M(SetGroupMemberName), M(LoadOutputFir),
            M(LoadXalCrossover), M(FirstLocalAddress)),
      TABLE(AutoUpdateHooks, devices::Hooks.AutoUpdate, M(SetCommandButton), M(SetAnalyserButtonVisible),
            M(SetHardLimiterFader), M(SetLinkButton), M(SetLinkGainButton), M(SetPluginFrameVisible),
            M(ShowHideAppDsp), M(ToolWindowOpen), M(ToolWindowShows), M(CloseToolWindow),
            M(RefreshToolWindow), M(RefreshRtaAvgItemSelected), M(ShowUpdatingLabel), M(LabLink),
            M(WriteLabHandover), M(NotifyLabReload), M(Gain), M(Mute), M(Polarity), M(NoiseGate), M(Dly),
            M(Cmp), M(OutEqByp), M(LoudnessFilter), M(Lim), M(HLim), M(InpEqByp), M(RoutOut), M(RoutOutOut),
            M(EqMode), M(InpPeq), M(OutPeq), M(HpLp), M(XoverMode), M(FirByp), M(GenAndRta), M(ShowGroupGain),
            M(RefreshEditDevice), M(ShowAppBlock), M(ShowAppDynEqBlock), M(MarkEqChanged),
            M(ApplyEditorLocks), M(RefreshChannelNames), M(RefreshChannelControls), M(ApplyLatencyLink),
            M(SetPageTab), M(RefreshEditorCaption)),
      TABLE(EditorHooks, editor::Hooks, M(ReceivePEQFromPlot), M(ReceivePEQFromPlotQ), M(PlotClickTrakes),
            M(PlotClickView), M(FrameParPlot), M(MainClientArea), M(SetInpPeqHighlight),
            M(SetOutPeqHighlight)),
      TABLE(EditorWindowHooks, editor::EditorWindow, M(SetPageTab), M(LabClientConnected),
            M(LabClientDisconnected)),
      TABLE(FilterHooks, filters::Hooks, M(PluginCurvesOf), M(RefreshPlot)),
      TABLE(ImageHooks, image::Hooks, M(PluginDefaults), M(FirResponse), M(ClearFirCurves), M(ClearExtIr),
            M(ShowFirName)),
      TABLE(LabStartCalls, shell::StartCalls, M(MainWindowHandle)),
      TABLE(LayoutHooks, editor::Layout, M(ArrangeEditorLayout), M(RefreshChannelControls),
            M(ApplyEditorLocks), M(ApplyLevelsPageLocks), M(ApplyRoutingPageLocks), M(AlignOutputLatency),
            M(RefreshChannelNames)),
      TABLE(MainWindowHooks, lang::MainWindow, M(setVisible), M(setCaption), M(setChecked), M(setToolTip)),
      TABLE(MeterHooks, shell::MeterCalls, M(RefreshAfterDeviceChange), M(PrintMeterRTA),
            M(PrintDynEqMeters)),
      TABLE(MeterViewSet, shell::MeterViews, M(Group)),
      TABLE(PlotHooks, plots::Hooks, M(PopupPlotMenu)),
      TABLE(PlotWindowHooks, editor::PlotWindow, M(Expander), M(PlotInitialize), M(SetLabelCursor),
            M(SetPosCursor), M(SetAllPosCursor), M(ResetCursorBig), M(HidePlot), M(RefreshTrakes),
            M(PrintExtIR), M(PlotLock), M(Window)),
      TABLE(ProgramHooks, programs::Hooks, M(AppFolder), M(DeleteGroup), M(CloseGroupWindow),
            M(ProcessEvents), M(BusyPointer)),
      TABLE(SharedMenuHooks, SharedMenus, M(SetCaption), M(SetVisible), M(SetChecked), M(Popup)),
      TABLE(ShellHooks, shell::Hooks, M(StartBridgeServer), M(TcpInit), M(LoadSession), M(SaveSession),
            M(LoadProject), M(SaveProject), M(CloseProject), M(ShowChannelPresets), M(ShowAddGroup),
            M(ShowGroupWindow), M(InitFrmGroup), M(RefreshTileLanguage), M(RefreshFormDynEQ),
            M(InitEqCompareTable), M(MeterTick), M(DeviceAnnounce), M(StartDiscoveryTimer),
            M(StartMeterTimer), M(EndProgram)),
      TABLE(StoreHooks, fir::Hooks, M(MarkEdited), M(ConfirmStore)),
      TABLE(ToolWindowCalls, blocks::ToolWindows, M(GeneratorShows), M(RtaShows), M(DynEqShows),
            M(RefreshFrmNoiseGen), M(RefreshFrmRTA), M(RefreshRtaAvgItemSelected), M(InitFormDynEQ),
            M(RefreshFormDynEQ), M(CloseRtaWindow), M(CloseDynEqWindow), M(RefreshLoadDynEqByp)),
      TABLE(WindowCalls, editor::Calls, M(RefreshEditDevice), M(ShowCopyCh), M(ShowStore),
            M(ShowExportProgram), M(ShowPwdProgram), M(ShowBackup), M(ShowRestore), M(LoadProgramFile),
            M(SaveProgramFile), M(LoadChannelPreset), M(SaveChannelPreset), M(LoadEqFile), M(SaveEqFile),
            M(SelectBackupSaveFile), M(ShowPwd), M(ShowSettings), M(ShowVersion), M(ShowFwUpdate),
            M(ShowNoiseGenerator), M(RefreshFrmNoiseGen), M(RaiseNoiseGenerator), M(ShowRta), M(InitFrmRTA),
            M(RaiseRta), M(ShowViewAll), M(ShowDspApp), M(ShowExternalAppFir), M(ShowFirInput),
            M(ShowFirOutput), M(SaveFirFile), M(ShowDynEq), M(InitFormDynEQ), M(RaiseDynEq),
            M(StartLabProgram), M(LabBusy)),
      TABLE(WindowStateHooks, WindowState, M(SlotInUse), M(EditorOpen), M(GroupInUse)),
      GLOBAL(CreatePopupMenuItemsHook),
      GLOBAL(lang::CurrentDeviceInputCount),
      GLOBAL(blocks::RefreshGroupMute),
      GLOBAL(setup::GroupDisplayChanged),
      GLOBAL(WaitingWindowOf),
  };
}

#undef M
#undef TABLE
#undef GLOBAL

// The body makes no start-up call of its own, so the hooks it sees are those in place once the
// DravikStart fixture has been set up. The lab's counterpart differs: it calls Prepare and Install
// in the test body before it reads its tables.
TEST_F(DravikStart, EveryHookTableMemberIsInstalledByTheStartUp) {
  // Tables() is called here, as an argument, so it reads the hooks as the start-up left them. The
  // lambda picks the headers that belong to this program: rfind with position 0 can match only at
  // the very start, so "lab/shell/hooks.h" gives 0 and is turned down, while "shell/lab_start.h"
  // gives npos and is taken. The lab's test uses the same condition with == in place of !=, so a
  // header falls to exactly one of the two tests; change both together.
  testing_support::ExpectEveryHookWired(Tables(), kSeams,
                                        [](const std::string& header) { return header.rfind("lab/", 0) != 0; });
  // The MeterViewSet row lists only Group, so Editor of the same object gets its check here;
  // without this line the test would not look at it by name. EXPECT_NE lets the test go on after a
  // failure, and a null Editor is reported along with whatever the scan above found.
  EXPECT_NE(shell::MeterViews.Editor, nullptr);
}

}  // namespace
}  // namespace dravik_testing
