#include "ui/controls/popup_menus.h"

#include "tables/name_tables.h"

#include <QStringList>

SharedMenuHooks SharedMenus;
std::map<int, MenuReceiver> GenericMenuReceivers;
std::map<int, MenuReceiver> PeqMenuReceivers;
MenuReceiver SmoothingMenuReceiver;
MenuReceiver PresetMenuReceiver;

void ShowGenericItems(const QStringList& captions) {
  for (int i = 0; i < tables::kGenericMenuItems; ++i) {
    const bool shown = i < captions.size();
    if (shown && SharedMenus.SetCaption) SharedMenus.SetCaption(SharedMenu::Generic, i, captions.at(i));
    if (SharedMenus.SetVisible) SharedMenus.SetVisible(SharedMenu::Generic, i, shown);
  }
}

void ResetSharedMenus() {
  SharedMenus = {};
  GenericMenuReceivers.clear();
  PeqMenuReceivers.clear();
  SmoothingMenuReceiver = {};
  PresetMenuReceiver = {};
}
