#pragma once
// The lab's start-up up to its window: the command line, the folders and the hand-over;
// and the host link's part of the window's hooks.

#include <QString>
#include <QStringList>

namespace lab {

// Checks the arguments and the program's folder, sets InstallFolder, UserFolder (the
// working folder, Dravik's user folder) and AeqFolder (UserFolder + "/ZOV") and reads the
// hand-over. Empty on
// success, else the reason the lab must end.
QString PrepareLabStart(const QStringList& arguments, const QString& programFolder);

// Once the bridge took the lab: the temporaries that writes killed on their way left under
// AeqFolder (its subfolders too), those older than this start, are removed.
void RemoveLeftTemporaries();

// Fills the window hooks that belong to the host link: the title, the slot, the on-line
// query, the upload, the bridge's disconnect and the sound-card choice.
void InstallHostHooks();

}  // namespace lab
