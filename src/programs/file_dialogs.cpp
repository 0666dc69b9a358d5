#include "programs/file_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include "platform/gui/gui.h"
#include "ui/language/check_file_name.h"
#include "ui/language/language.h"
#include "ui/language/write_failure.h"

namespace programs {

std::optional<FileChoice> ChooseFile(bool saving, const QString& title, const QString& filter,
                                     const QString& folder, const QString& extension) {
  QDir().mkpath(folder);
  const gui::FileFilter f{filter, folder, QString()};
  const std::optional<QString> picked =
      saving ? gui::Current().SaveFile(title, f) : gui::Current().OpenFile(title, f);
  if (!picked || picked->isEmpty()) return std::nullopt;
  FileChoice c;
  c.Picked = c.Path = *picked;
  if (!c.Path.endsWith(extension, Qt::CaseInsensitive)) c.Path += extension;
  const QString fileName = QFileInfo(c.Path).fileName();
  c.Name = fileName.left(fileName.size() - extension.size());
  if (!CheckFileName(c.Name, saving)) return std::nullopt;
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
