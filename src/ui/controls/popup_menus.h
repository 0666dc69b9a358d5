#pragma once
// The main window's shared pop-up menus, opened by many windows. The opener sets the
// items' captions, visibility and checks, sets PopupMenuKind where several windows share
// a menu, and pops the menu up; the main window hands a pick to the receiver that the
// kind names. Windows fill their receiver entry while they are open.

#include <QPoint>
#include <QString>
#include <functional>
#include <map>

enum class SharedMenu { Language, Generic, Peq, Plot, Smoothing, Preset1, Preset2, Preset3 };

// Installed by the main window; each does nothing while unset.
struct SharedMenuHooks {
  std::function<void(SharedMenu, int item, const QString& caption)> SetCaption;
  std::function<void(SharedMenu, int item, bool visible)> SetVisible;
  std::function<void(SharedMenu, int item, bool checked)> SetChecked;
  // Pops the menu up at a global screen position and returns once it has closed (a pick
  // has then been dispatched).
  std::function<void(SharedMenu, const QPoint& globalPos)> Popup;
};
extern SharedMenuHooks SharedMenus;

// A pick's item index.
using MenuReceiver = std::function<void(int item)>;
// By PopupMenuKind. Only the kinds each menu lists are ever called. The plot-type menu's
// receivers are the plots' own (plots/state.h).
extern std::map<int, MenuReceiver> GenericMenuReceivers;
extern std::map<int, MenuReceiver> PeqMenuReceivers;
// The external-IR import's smoothing choice (0..5) and the store window's program (0..31).
extern MenuReceiver SmoothingMenuReceiver;
extern MenuReceiver PresetMenuReceiver;

// Receivers removed, hooks removed, for tests.
void ResetSharedMenus();
