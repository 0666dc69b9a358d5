#pragma once
// The save dialog of both programs. The dialog asks before replacing the name as typed; the
// caller may write another path (an extension or a tag added), which is asked about here.

#include <QString>
#include <functional>
#include <optional>

#include "platform/gui/gui.h"

// The path the caller will write for the dialog's path, or nothing to end the save (after
// its own message, as CheckFileName's).
using SavePathOf = std::function<std::optional<QString>(const QString& picked)>;

// Shows the save dialog until the user keeps a path. When the path written differs from the
// dialog's and exists, StrProjectExists asks (titled `title`, No the default); No shows the
// dialog again in the folder and with the name last chosen. Nothing on cancel or when
// `pathOf` ends the save.
std::optional<QString> ChooseSavePath(const QString& title, const gui::FileFilter& filter, const SavePathOf& pathOf);
