/*
 * Defines the shared menu hooks and pick receivers, which start out empty and are emptied again by
 * ResetSharedMenus.
 */
#include "ui/controls/popup_menus.h"

SharedMenuHooks SharedMenus;
std::map<int, MenuReceiver> GenericMenuReceivers;
std::map<int, MenuReceiver> PeqMenuReceivers;
MenuReceiver SmoothingMenuReceiver;
MenuReceiver PresetMenuReceiver;

void ResetSharedMenus() {
  SharedMenus = {};
  GenericMenuReceivers.clear();
  PeqMenuReceivers.clear();
  SmoothingMenuReceiver = {};
  PresetMenuReceiver = {};
}
