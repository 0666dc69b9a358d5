#pragma once
// Globals of the program, preset, backup and project files.

#include <QString>
#include <cstdint>

// The folder last chosen in the channel-presets window, with its closing '/'.
extern QString LastPresetFolder;
// Full path of the backup file last chosen in the backup or restore dialog.
extern QString BackupPath;
// -1 while the backup writer or a restore works on BackupPath.
extern std::int16_t BackupFileOpen;

namespace programs {
// The file names under AppFolder of the last session.
inline constexpr const char* kSessionProjectFile = "tmpPrj.prj";
inline constexpr const char* kSessionLanguageFile = "tmpLangPrj.tmp";
inline constexpr const char* kViewAllFile = "View.tmp";
inline constexpr const char* kLastPathFile = "LastPath.tmp";
}  // namespace programs

// Back to the start-up state, for tests.
void ResetProgramsState();
