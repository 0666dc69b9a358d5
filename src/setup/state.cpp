/*
 * Defines the globals through which the group dialog and the group windows share the group, the
 * mode and the silent-close flag, with a reset to the start-up values.
 */
#include "setup/state.h"

#include "program_info.h"

QString SoftwareVersionText = QString::fromLatin1(program_info::kVersion);
QString NoVersionText = QStringLiteral("?");

std::int16_t OpeningGroup = 0;
std::int16_t EditedGroup = 0;
std::int16_t GroupDialogMode = 0;
std::int16_t SilentClose = 0;
std::array<std::int16_t, 8> GroupWindowCollapsed{};

void ResetSetupState() {
  SoftwareVersionText = QString::fromLatin1(program_info::kVersion);
  NoVersionText = QStringLiteral("?");
  OpeningGroup = EditedGroup = GroupDialogMode = SilentClose = 0;
  GroupWindowCollapsed = {};
}
