/*
 * Keeps a registry of open device windows and uses it to enable, disable or close them by kind and
 * index, and also switches the plot window between docked and floating. Locking asks the
 * WindowState hooks which slots and groups count, then looks the windows up in the registry;
 * closing goes by the open flags of each tool. The plot functions share PlotFloating, which has to
 * be set before UpdateWindowFrame reads it.
 */
#include "ui/controls/window_state.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <stdexcept>
#include <vector>

#include "platform/gui/look.h"
#include "ui/controls/state.h"

WindowStateHooks WindowState;

namespace {

struct Entry {
  // Turns null when the widget is destroyed, which is how Prune recognises a dead entry without a
  // call from the window.
  QPointer<QWidget> window;
  DeviceWindowKind kind;
  int index;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> r;
  return r;
}

void Prune() {
  auto& r = Registry();
  std::erase_if(r, [](const Entry& e) { return e.window.isNull(); });
}

void SetEnabled(DeviceWindowKind kind, int index, bool enabled) {
  if (QWidget* w = RegisteredWindow(kind, index)) w->setEnabled(enabled);
}

// Calling an empty std::function throws, so an unset hook is answered with false here.
bool Ask(const std::function<bool(int)>& f, int i) { return f ? f(i) : false; }

// Element 0 is skipped, which leaves 0 free to mean none: with flags 3 and 7 set to -1 the result
// is 3.
std::int16_t FirstSet(const std::array<std::int16_t, 33>& flags) {
  for (int s = 1; s <= 32; ++s)
    if (flags[std::size_t(s)] == -1) return std::int16_t(s);
  return 0;
}

void CloseFirst(std::array<std::int16_t, 33>& flags, DeviceWindowKind kind) {
  const std::int16_t slot = FirstSet(flags);
  if (slot == 0) return;
  if (QWidget* w = RegisteredWindow(kind, slot)) w->close();
  // Cleared even when no window is registered for the slot, so the next call moves on to the next
  // flagged slot.
  flags[std::size_t(slot)] = 0;
}

}  // namespace

void RegisterDeviceWindow(QWidget* window, DeviceWindowKind kind, int index) {
  if (!window) return;
  // Registering again replaces the old entry, so a window has one kind and index at a time.
  UnregisterDeviceWindow(window);
  Registry().push_back(Entry{window, kind, index});
}

void UnregisterDeviceWindow(QWidget* window) {
  auto& r = Registry();
  std::erase_if(r, [&](const Entry& e) { return e.window.isNull() || e.window == window; });
}

QWidget* RegisteredWindow(DeviceWindowKind kind, int index) {
  Prune();
  for (const Entry& e : Registry())
    if (e.kind == kind && (kind == DeviceWindowKind::Toolbar || e.index == index)) return e.window;
  return nullptr;
}

void LockDeviceWindows(bool lock) {
  const bool enabled = !lock;
  for (int slot = 1; slot <= 32; ++slot) {
    if (!Ask(WindowState.SlotInUse, slot)) continue;
    SetEnabled(DeviceWindowKind::Tile, slot, enabled);
    // The tool windows are reached only through an open editor; without one their state is left
    // alone, on unlocking too.
    if (!Ask(WindowState.EditorOpen, slot)) continue;
    SetEnabled(DeviceWindowKind::Editor, slot, enabled);
    if (GeneratorOpen[std::size_t(slot)] == -1) SetEnabled(DeviceWindowKind::Generator, slot, enabled);
    if (RtaOpen[std::size_t(slot)] == -1) SetEnabled(DeviceWindowKind::Rta, slot, enabled);
    if (DynEqOpen[std::size_t(slot)] == -1) SetEnabled(DeviceWindowKind::DynEq, slot, enabled);
  }
  for (int g = 0; g < 8; ++g)
    if (Ask(WindowState.GroupInUse, g)) SetEnabled(DeviceWindowKind::Group, g, enabled);
  SetEnabled(DeviceWindowKind::Toolbar, 0, enabled);
}

std::int16_t FindGeneratorDevice() { return FirstSet(GeneratorOpen); }
std::int16_t FindRtaDevice() { return FirstSet(RtaOpen); }
std::int16_t FindDynEqDevice() { return FirstSet(DynEqOpen); }

void CloseRtaWindow() { CloseFirst(RtaOpen, DeviceWindowKind::Rta); }
void CloseDynEqWindow() { CloseFirst(DynEqOpen, DeviceWindowKind::DynEq); }

void EnsureFolder(const QString& path) {
  QFileInfo info(path);
  // QDir::mkdir also reports failure for a folder that already exists, so that case has to leave
  // first.
  if (info.isDir()) return;
  // Only the last folder is made: a missing parent is an error, as is a file in the way.
  if (!QDir().mkdir(path))
    throw std::runtime_error("cannot create folder " + path.toStdString());
}

void UpdateWindowFrame(QWidget* window) {
  if (!window) return;
  const bool wasVisible = window->isVisible();
  Qt::WindowFlags f = window->windowFlags();
  if (PlotFloating != 0) {
    // The window type is a multi-bit value, not a set of separate flags; without clearing it, old
    // bits would mix with Qt::Dialog into another type.
    f &= ~Qt::WindowType_Mask;
    // A dialog-type window, which the window manager keeps in front of its owner.
    f |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    f &= ~Qt::MSWindowsFixedSizeDialogHint;
  } else {
    f &= ~(Qt::WindowType_Mask | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
           Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    f |= Qt::Widget | Qt::FramelessWindowHint;
  }
  if (PlotFloating != 0) f &= ~Qt::FramelessWindowHint;
  // Qt hides a widget when its flags change, hence the visibility read beforehand and the show
  // afterwards.
  window->setWindowFlags(f);
  if (wasVisible) window->show();
}

void DockPlotWindow(QWidget* plot, QWidget* frame) {
  if (!plot || !frame) return;
  PlotFloating = 0;
  UpdateWindowFrame(plot);
  const bool wasVisible = plot->isVisible();
  // A widget without a parent always reports Qt::Window: pass the child type explicitly.
  plot->setParent(frame, (plot->windowFlags() & ~Qt::WindowType_Mask) | Qt::Widget);
  // Set after the re-parenting, because the rectangle is in the frame's own coordinates.
  plot->setGeometry(frame->rect());
  if (wasVisible) plot->show();
}

void FloatPlotWindow(QWidget* plot, QWidget* owner, std::optional<QPoint> at) {
  if (!plot) return;
  // Hidden while it turns from a child into a window, so that it never shows at the
  // screen's corner before it is placed.
  const bool wasVisible = plot->isVisible();
  if (wasVisible) plot->hide();
  PlotFloating = 2;
  UpdateWindowFrame(plot);
  // The flags are passed along because setParent with a parent alone would turn the window back
  // into a child widget.
  plot->setParent(owner, plot->windowFlags());
  if (at) gui::PlaceOnOwnerScreen(plot, *at, owner);
  if (wasVisible) {
    plot->show();
    plot->raise();
  }
}

// Leaves PlotFloating and the open flags as they are.
void ResetWindowState() {
  Registry().clear();
  WindowState = WindowStateHooks{};
}
