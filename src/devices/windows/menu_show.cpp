/*
 * Pushes a list of entries row by row into the shared generic menu through installed hooks, sets
 * the menu's kind and opens it.
 */
#include "devices/windows/menu_show.h"

#include "ui/common/hook.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"

void ShowGenericMenu(const MenuItems& items, int kind, const QPoint& globalPos) {
  for (int i = 0; i < int(items.size()); ++i) {
    const MenuItem& m = items[std::size_t(i)];
    hook::Need(SharedMenus.SetVisible)(SharedMenu::Generic, i, m.Visible);
    // A hidden row is sent neither caption nor check.
    if (!m.Visible) continue;
    hook::Need(SharedMenus.SetCaption)(SharedMenu::Generic, i, m.Caption);
    hook::Need(SharedMenus.SetChecked)(SharedMenu::Generic, i, m.Checked);
  }
  PopupMenuKind = std::int16_t(kind);
  hook::Need(SharedMenus.Popup)(SharedMenu::Generic, globalPos);
}
