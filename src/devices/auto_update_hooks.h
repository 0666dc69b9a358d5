#pragma once
// What the automatic re-read calls above device management: the block routines' take-over
// of one block (blocks installs them), the editor's controls and procedures, the tool
// windows, the main window's label and the lab. Each does nothing until installed.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace devices {

enum class ToolWindow { Generator, Rta, DynEq };

// The lab's channel while a lab client is connected.
struct LabChannel {
  std::int16_t Slot = 0;
  std::int16_t Channel = 0;
};

struct AutoUpdateHooks {
  using SlotCh = std::function<void(std::int16_t slot, std::int16_t ch)>;
  using SlotChArg = std::function<void(std::int16_t slot, std::int16_t ch, std::int16_t arg)>;
  using Slot = std::function<void(std::int16_t slot)>;

  // Block take-over: each compares its bytes of the read-back program with the slot's,
  // copies what differs and refreshes what shows it.
  SlotCh Gain, Mute, Polarity, NoiseGate, Dly, Cmp, OutEqByp, LoudnessFilter, Lim, HLim;
  SlotChArg InpEqByp;               // arg: section 0 or 1
  SlotCh RoutOut, RoutOutOut;       // ch: the routing cell
  SlotCh EqMode;
  SlotChArg InpPeq, OutPeq;         // arg: band
  SlotChArg HpLp;                   // arg: 0 high-pass, 1 low-pass
  SlotChArg XoverMode;              // arg: the crossover mode
  SlotCh FirByp;
  Slot GenAndRta;
  SlotCh ShowGroupGain;             // ch: input
  Slot RefreshEditDevice;
  Slot ShowAppBlock;
  Slot ShowAppDynEqBlock;
  // The channel's A/B memories treat it as changed.
  SlotCh MarkEqChanged;

  // Editor procedures.
  Slot ApplyEditorLocks;
  Slot RefreshChannelNames;
  Slot RefreshChannelControls;
  Slot ApplyLatencyLink;
  SlotCh SetPageTab;                // ch: page
  // The editor's caption: device name, " - ", the caption prefix and ProgramCaption.
  Slot RefreshEditorCaption;

  // Editor controls (of the slot the editor shows).
  // LblBtn(item) fore colour and ImageBtn(item) tool tip.
  std::function<void(int item, std::int32_t colour, const QString& tip)> SetCommandButton;
  // LblBtn(8) and ImageBtn(8), the analyser button.
  std::function<void(bool visible)> SetAnalyserButtonVisible;
  // UCSliderHLim.Value(position, text).
  std::function<void(int position, const QString& text)> SetHardLimiterFader;
  // UCBtnLink(ch).eStatus(status, caption).
  std::function<void(int ch, int status, const QString& caption)> SetLinkButton;
  // UCBtnLinkGain(side) eEnabled and eStatus; side 0 inputs, 1 outputs.
  std::function<void(int side, bool enabled, int status, const QString& caption)> SetLinkGainButton;
  // FramePar(34), the plug-in frame of an input page.
  std::function<void(bool visible)> SetPluginFrameVisible;
  // UCBlockInp(input).ShowHideAppDsp(visible).
  std::function<void(int input, bool visible)> ShowHideAppDsp;

  // Tool windows: open on the slot (its flag set); open and showing the slot; close it;
  // reload it (generator, analyser, dynamic EQ); the analyser's average buffers.
  std::function<bool(ToolWindow, std::int16_t slot)> ToolWindowOpen;
  std::function<bool(ToolWindow, std::int16_t slot)> ToolWindowShows;
  std::function<void(ToolWindow, std::int16_t slot)> CloseToolWindow;
  std::function<void(ToolWindow, std::int16_t slot)> RefreshToolWindow;
  std::function<void(int exponent)> RefreshRtaAvgItemSelected;

  // The main window's "updating" label, painted at once when shown.
  std::function<void(bool visible)> ShowUpdatingLabel;

  // The lab: its channel while a client is connected; the hand-over file rewritten (false,
  // said, when it could not be); the reload notice (value 1 bypass, 2 mode) sent, the file
  // removed when the client says it took it. The notice's transport result.
  std::function<std::optional<LabChannel>()> LabLink;
  std::function<bool(std::int16_t slot, std::int16_t channel)> WriteLabHandover;
  std::function<std::int16_t(std::int16_t slot, std::int16_t value)> NotifyLabReload;
};

}  // namespace devices
