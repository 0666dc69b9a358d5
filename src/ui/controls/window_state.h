#pragma once
// Window-state procedures: locking every window that works on a device while the lab
// program holds the devices, finding and closing the tool windows of a device, creating
// the working folders, and docking or floating the response-plot window.

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// The windows LockDeviceWindows acts on. Each window registers itself when it opens (the
// registry forgets it when it is destroyed).
enum class DeviceWindowKind { Tile, Editor, Generator, Rta, DynEq, Group, Toolbar };
// `index` is the device slot 1..32, or the group 0..7; unused for the toolbar.
void RegisterDeviceWindow(QWidget* window, DeviceWindowKind kind, int index = 0);
void UnregisterDeviceWindow(QWidget* window);
// The registered window of that kind and index, or nullptr.
QWidget* RegisteredWindow(DeviceWindowKind kind, int index = 0);

// What LockDeviceWindows asks of the device and group tables; installed by the layers
// that own them. While unset no slot and no group counts as in use.
struct WindowStateHooks {
  std::function<bool(int slot)> SlotInUse;
  std::function<bool(int slot)> EditorOpen;
  std::function<bool(int group)> GroupInUse;
};
extern WindowStateHooks WindowState;

// Enables (lock false) or disables (lock true) the tiles of the slots in use, the editor
// and the generator, analyser and dynamic-EQ windows of a slot whose editor is open, the
// windows of the groups in use and the main window's toolbar.
void LockDeviceWindows(bool lock);

// The first slot 1..32 whose flag is -1; 0 when none.
std::int16_t FindGeneratorDevice();
std::int16_t FindRtaDevice();
std::int16_t FindDynEqDevice();
// Closes the analyser or dynamic-EQ window of the first slot whose flag is -1 and clears
// the flag; nothing when none.
void CloseRtaWindow();
void CloseDynEqWindow();

// Creates the folder when it does not exist; only the last folder of the path is made.
// Throws std::runtime_error when it cannot be made (missing parent, no access).
void EnsureFolder(const QString& path);

// Gives the window a frame by PlotFloating: caption, sizing frame and maximise box while
// it floats (non-zero), none of them while docked (0). The parent stays.
void UpdateWindowFrame(QWidget* window);

// The callers' steps: set PlotFloating, frame the window, then re-parent it into the
// editor's plot frame (sized to it) or under its owner window.
void DockPlotWindow(QWidget* plot, QWidget* frame);
// Floating, the window opens with its frame's top-left at `at` (screen coordinates) when
// given, wholly on the owner's screen.
void FloatPlotWindow(QWidget* plot, QWidget* owner, std::optional<QPoint> at = std::nullopt);

// Back to the start-up state (no windows, no hooks), for tests.
void ResetWindowState();
