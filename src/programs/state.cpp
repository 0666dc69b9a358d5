/*
 * Holds the shared file paths and the backup flag.
 */
#include "programs/state.h"

QString LastPresetFolder;
QString BackupPath;
std::int16_t BackupFileOpen = 0;

void ResetProgramsState() {
  LastPresetFolder.clear();
  BackupPath.clear();
  BackupFileOpen = 0;
}
