#include "devices/state.h"

std::int16_t PollingPaused = 0;
std::int16_t LinkTaskBusy = 0;
std::int16_t IdentifyHeld = 0;
std::array<std::int16_t, 33> SelectedPage{};
std::array<std::int16_t, 33> SelectedChannel{};

void ResetDevicesState() {
  PollingPaused = 0;
  LinkTaskBusy = 0;
  IdentifyHeld = 0;
  SelectedPage.fill(0);
  SelectedChannel.fill(0);
}
