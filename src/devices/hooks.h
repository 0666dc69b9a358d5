#pragma once
// Calls from device management up to the windows and to later subsystems (block editing,
// the editor, groups, FIR tools, tool windows). Each does nothing until its owner
// installs it; tests install recording fakes.

#include <QColor>
#include <QString>
#include <cstdint>
#include <array>
#include <functional>

#include "devices/auto_update_hooks.h"

namespace devices {

// What a device tile shows; device management writes it, the tile window draws it.
struct TileView {
  QString LinkText;
  QString Name;
  QString ConnectCaption;
  std::int32_t ConnectColour = 0xE0E0E0;  // &HBBGGRR
  QString ConnectToolTip;
  std::int32_t NameColour = 0xE0E0E0;
  bool EditIcon = false;       // the "editor shows this device" icon
  bool PresenceShown = false;  // the hatched identify highlight
  std::int16_t PresenceFillStyle = 5;    // 5 downward diagonal hatch, 1 transparent
  std::array<std::uint8_t, 12> Muted{};  // per channel 0..11: 1 muted
  double Top = 0, Left = 0;    // twips in the main window's client area
};

struct DeviceHooks {
  // Tile windows (installed by the device windows).
  std::function<void(std::int16_t slot)> ShowTile;         // create when missing, show
  std::function<void(std::int16_t slot)> CloseTile;
  std::function<void(std::int16_t slot)> TileChanged;      // redraw from TileViews[slot]

  // Block editing.
  std::function<void(std::int16_t slot)> AllocEqMemories;
  std::function<void(std::int16_t slot)> FreeEqMemories;
  // Editor and group parts of the mute display (the tile's own image is done here).
  std::function<void(std::int16_t slot, std::int16_t ch, std::int16_t bit)> ShowMuteState;
  std::function<void(std::int16_t slot, std::int16_t ch)> LoadMute;
  std::function<void(std::int16_t slot, std::int16_t ch)> LinkLoadMute;

  // The editor.
  std::function<void()> ShowEditor;                        // load opens it on EditorSlot
  std::function<void()> CloseEditor;                       // honours EditorCloseRequest
  std::function<void()> RaiseEditor;
  std::function<void(std::int16_t slot)> InitGUI;
  std::function<void(const QString& caption, std::int32_t colour)> SetEditorStatus;
  // The output preset label: caption, tool tip, "( * )" mark visible, label visible
  // (-1 keeps its visibility).
  std::function<void(const QString& caption, const QString& tip, bool mark, int visible)>
      SetOutPresetLabel;
  // Width (twips, 0 when no editor) and font of the output preset label.
  std::function<int()> OutPresetLabelWidth;
  std::function<void()> DockPlotIfFloating;                // FrmPlotEdit.Expander at 2
  std::function<void()> ShowPlotInEditor;                  // dock into FrameParPlot
  std::function<void()> ShowProgramPassword;               // FrmPwdProgram, modal

  // Tool windows: close the generator, analyser and dynamic-EQ windows working on the
  // slot; after a connect with the editor open, close the analyser unless the plug-in kind
  // is 2 and it shows this slot, the dynamic-EQ window unless kind 3 and this slot.
  std::function<void(std::int16_t slot)> CloseToolWindowsOf;
  std::function<void(std::int16_t slot, std::int16_t pluginKind)> ConnectedToolWindows;

  // Groups.
  std::function<void(int group, std::int16_t slot)> RefreshListFrmGroup;
  std::function<void(int group, int index, const QString& name)> SetGroupMemberName;

  // FIR tools.
  std::function<void(std::int16_t slot, std::int16_t ch)> LoadOutputFir;
  std::function<void(std::int16_t slot, std::int16_t ch)> LoadXalCrossover;

  // First local IPv4 address of the machine ("127.0.0.1" when there is no network).
  std::function<QString()> FirstLocalAddress;

  // The automatic re-read's calls (devices/auto_update_hooks.h).
  AutoUpdateHooks AutoUpdate;
};

extern DeviceHooks Hooks;
extern std::array<TileView, 33> TileViews;

// Hooks removed and tile views cleared, for tests.
void ResetDeviceHooks();

}  // namespace devices
