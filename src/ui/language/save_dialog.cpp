/*
 * Repeats the save dialog until a path is settled: the picked path goes through `pathOf`, and
 * ReplaceAsked checks the result against the disk. The filter is copied because a No answer puts
 * the last folder and name into it for the next round.
 */
#include "ui/language/save_dialog.h"

#include <QDir>
#include <QFileInfo>

#include "ui/language/language.h"

namespace {

// Makes differently spelled paths comparable as text, so "a/../b.txt" equals "b.txt"; links are
// not resolved.
QString Absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// True when `written` is the file the dialog named (it asked itself), is new, or the user
// agreed to replace it.
bool ReplaceAsked(const QString& picked, const QString& written, const QString& title) {
  if (Absolute(written) == Absolute(picked) || !QFileInfo::exists(written)) return true;
  return gui::MsgBox(GetLangText(QStringLiteral("StrProjectExists")).arg(QFileInfo(written).fileName()), title,
                     gui::Icon::Exclamation, gui::Buttons::YesNoDefaultNo) == gui::Answer::Yes;
}

}  // namespace

std::optional<QString> ChooseSavePath(const QString& title, const gui::FileFilter& filter, const SavePathOf& pathOf) {
  gui::FileFilter f = filter;
  for (;;) {
    const std::optional<QString> picked = gui::Current().SaveFile(title, f);
    if (!picked || picked->isEmpty()) return std::nullopt;
    const std::optional<QString> written = pathOf(*picked);
    if (!written) return std::nullopt;
    if (ReplaceAsked(*picked, *written, title)) return written;
    const QFileInfo typed(*picked);
    f.directory = typed.absolutePath();
    f.fileName = typed.fileName();
  }
}
