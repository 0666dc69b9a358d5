#pragma once
// What the lab window's frame calls of the later lab subsystems (host link, files and
// sessions, parameter editor, plots, measurement, engine). Each hook does nothing (or
// answers the neutral value) until its owner installs it at start-up; tests install
// recording fakes.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace lab {

// The four plot families of the window.
enum class PlotFamily : std::uint8_t { Measure, Calc, Listen, Verify };

// What the host answered to an upload of the computed ZOV.
enum class UploadResult : std::uint8_t { Done, Refused, Failed };

struct LabHooks {
  // Start-up (window load and StartAEQ).
  std::function<bool()> LoadAsioTmp;
  std::function<void()> InitPlotTables;
  std::function<bool(const QString& path)> LoadTraceColors;
  std::function<void()> CreateAeqParameters;
  std::function<void()> ListSessions;
  std::function<bool()> LoadExtraTmp;
  std::function<void()> LoadAsioDrivers;
  std::function<void()> LoadLastIr;
  // The running window caption; "ZOV" while unset.
  std::function<QString()> WindowTitle;

  // The ZOV settings: mode 0/1 and correction kind 0 FIR, 1 IIR, 2 FIR+IIR.
  std::function<std::int32_t()> AeqMode;
  std::function<void(std::int32_t)> SetAeqMode;
  std::function<std::int32_t()> CorrectionKind;
  // Tells the engine the new ZOV mode.
  std::function<void(std::int32_t)> SetEngineMode;

  // Parameter editor.
  std::function<void()> LayoutTargetPanel;
  std::function<void()> LoadInfoDevice;
  std::function<void()> RefreshBypassButtons;
  std::function<void()> RefreshIrCutWindow;
  std::function<void()> ApplyDeviceHandoff;
  std::function<void(std::int16_t index)> SetFileTarget;
  std::function<void(std::int16_t index)> SetFileTargetPost;

  // Files and sessions.
  std::function<void()> SaveAllTmp;
  std::function<void()> CheckAeqAgainstDevice;
  std::function<void()> LayoutSessionPanel;
  // Writes an ZOV file at `pathWithoutExtension`; throws what the writer throws.
  std::function<bool(const QString& pathWithoutExtension)> SaveAeqFile;
  std::function<void()> ListSessionAeqFiles;
  std::function<void()> LoadAEQPrj;
  std::function<void()> LoadPlotTraceLayouts;
  std::function<void()> SavePlotTraceLayouts;
  // The modal save dialog in DialogMode, and the settings window.
  std::function<void()> ShowSaveDialog;
  std::function<void()> ShowSettings;

  // Host link. The online query answers nothing when the request failed.
  std::function<std::optional<bool>()> QueryDeviceOnline;
  std::function<UploadResult(std::int16_t slot, std::int16_t channel, std::int32_t kind)>
      UploadAeqToChannel;
  std::function<std::int16_t()> LabSlot;
  std::function<void()> DisconnectBridge;
  // A measurement under way ends (its device processes sent back) before the bridge goes.
  std::function<void()> EndMeasureRuns;
  std::function<void()> CloseAudio;

  // Controls whose work belongs to later subsystems: ASIO boxes and buttons, session
  // box and commands, bypass buttons.
  std::function<void(std::int16_t index)> AsioComboClicked;
  std::function<void(std::int16_t index)> AsioButtonClicked;
  std::function<void(std::int16_t index)> ControlPanelClicked;
  std::function<void()> SessionComboClicked;
  std::function<void(std::int16_t index)> SessionCommand;
  std::function<void(std::int16_t index)> BypassButtonClicked;
  // The IR import (0) and export (1) pictures of the measure page.
  std::function<void(std::int16_t index)> IrFileClicked;

  // Ends the program after the window closed; quits the event loop while unset.
  std::function<void()> EndProgram;
};

extern LabHooks Hooks;

// The ZOV mode through the settings hooks; kept here while they are not installed.
std::int32_t CurrentAeqMode();
void StoreAeqMode(std::int32_t mode);

// Ask a hook when installed; the fallback otherwise.
template <typename R, typename F, typename... A>
R AskHook(const F& f, R fallback, A&&... a) {
  return f ? R(f(std::forward<A>(a)...)) : fallback;
}

}  // namespace lab
