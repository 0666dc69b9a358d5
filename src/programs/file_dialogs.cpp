/*
 * Runs the open and save dialogs of the file procedures and words their warnings. Either way the
 * picked path goes through ChoiceOf, which adds a lacking extension, and then its name through
 * CheckFileName. An open returns after one pick; a save does both steps inside the callback it
 * hands to ChooseSavePath.
 */
#include "programs/file_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include "platform/gui/gui.h"
#include "ui/language/check_file_name.h"
#include "ui/language/language.h"
#include "ui/language/save_dialog.h"
#include "ui/language/write_failure.h"

namespace programs {

namespace {

FileChoice ChoiceOf(const QString& picked, const QString& extension) {
  FileChoice c;
  c.Picked = c.Path = picked;
  if (!c.Path.endsWith(extension, Qt::CaseInsensitive)) c.Path += extension;
  const QString fileName = QFileInfo(c.Path).fileName();
  // Path ends with the extension by now, in whatever case, so cutting by length is enough: "a.trg"
  // with ".Peq" becomes "a.trg.Peq" and Name "a.trg".
  c.Name = fileName.left(fileName.size() - extension.size());
  return c;
}

}  // namespace

std::optional<FileChoice> ChooseFile(bool saving, const QString& title, const QString& filter,
                                     const QString& folder, const QString& extension) {
  if (saving) return ChooseSaveFile(title, filter, folder, extension);
  QDir().mkpath(folder);
  const std::optional<QString> picked = gui::Current().OpenFile(title, gui::FileFilter{filter, folder, QString()});
  // An empty path counts as a cancel.
  if (!picked || picked->isEmpty()) return std::nullopt;
  FileChoice c = ChoiceOf(*picked, extension);
  if (!CheckFileName(c.Name, false)) return std::nullopt;
  return c;
}

std::optional<FileChoice> ChooseSaveFile(const QString& title, const QString& filter, const QString& folder,
                                         const QString& extension, const WrittenPath& written) {
  QDir().mkpath(folder);
  // Kept outside the callback, which fills it anew at each pick, because ChooseSavePath hands back
  // a path alone.
  FileChoice c;
  const auto path = ChooseSavePath(title, gui::FileFilter{filter, folder, QString()},
                                   [&](const QString& picked) -> std::optional<QString> {
                                     c = ChoiceOf(picked, extension);
                                     if (!CheckFileName(c.Name, true)) return std::nullopt;
                                     return written ? written(c) : c.Path;
                                   });
  if (!path) return std::nullopt;
  // Path in the result is the dialog's choice, not what written made of it; a caller that passes
  // written has to work that path out itself.
  return c;
}

void ShowWrongFileFormat(const QString& path, const QString& title) {
  gui::MsgBox(GetLangText("StrWrongFileFormat") + QStringLiteral("\r\n") + QFileInfo(path).fileName(), title,
              gui::Icon::Exclamation);
}

void ShowWrongFileFormat(const QString& title) {
  gui::MsgBox(GetLangText("StrWrongFileFormat"), title, gui::Icon::Exclamation);
}

void ShowCantWriteFile(const QString& path, const QString& title, const QString& reason) {
  gui::MsgBox(WithWriteFailure(GetLangText("StrCantwritethefile"), path, reason), title, gui::Icon::Exclamation);
}

}  // namespace programs
