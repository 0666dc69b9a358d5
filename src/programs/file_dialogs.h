#pragma once
// The file-dialog step of every file procedure: the dialog, the default extension and the
// name check.

#include <QString>
#include <functional>
#include <optional>

namespace programs {

struct FileChoice {
  QString Path;    // full path, with the extension
  QString Name;    // the file name without its extension
  QString Picked;  // the full path as the dialog gave it
};

// Shows the save (saving, as ChooseSaveFile) or open dialog with `filter` in `folder`. A
// name typed without `extension` (".Peq", compared in any case) gets it. Nothing when the
// dialog was cancelled or the name fails CheckFileName (which has shown its message).
std::optional<FileChoice> ChooseFile(bool saving, const QString& title, const QString& filter,
                                     const QString& folder, const QString& extension);

// The path a save writes for a choice, where it is not the choice's Path.
using WrittenPath = std::function<QString(const FileChoice&)>;
// The save dialog of ChooseFile. When the path written (`written`, else Path) differs from
// the dialog's and exists, the replace is asked; No shows the dialog again.
std::optional<FileChoice> ChooseSaveFile(const QString& title, const QString& filter, const QString& folder,
                                         const QString& extension, const WrittenPath& written = {});

// "<text of StrWrongFileFormat>" and the file's name, titled `title`, warning icon.
void ShowWrongFileFormat(const QString& path, const QString& title);
// The text of StrWrongFileFormat alone.
void ShowWrongFileFormat(const QString& title);
// The old file is kept: the message names the file that could not be written and the
// system's reason.
void ShowCantWriteFile(const QString& path, const QString& title, const QString& reason);

}  // namespace programs
