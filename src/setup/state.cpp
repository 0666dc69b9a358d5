#include "setup/state.h"

QString SoftwareVersionText = QStringLiteral("0.5.0");
QString NoVersionText = QStringLiteral("?");

std::int16_t OpeningGroup = 0;
std::int16_t EditedGroup = 0;
std::int16_t GroupDialogMode = 0;
std::int16_t SilentClose = 0;
std::array<std::int16_t, 8> GroupWindowCollapsed{};

void ResetSetupState() {
  SoftwareVersionText = QStringLiteral("0.5.0");
  NoVersionText = QStringLiteral("?");
  OpeningGroup = EditedGroup = GroupDialogMode = SilentClose = 0;
  GroupWindowCollapsed = {};
}
