/*
 * Has the refused file moved aside under the tag "unread" and tells the user the outcome in one
 * box.
 */
#include "programs/session_kept.h"

#include <QDir>

#include "platform/fileio/move_aside.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"

namespace programs {

void KeepRefusedSession(const QString& path) {
  const fileio::MovedAside kept = fileio::MoveAside(path, QStringLiteral("unread"));
  const QString crlf = QStringLiteral("\r\n");
  // After a failed move the box gives the original path and the reason, as the file is still
  // there.
  const QString text = kept.Ok() ? GetLangText("StrLastSessionKept") + crlf + QDir::toNativeSeparators(kept.Path)
                                 : GetLangText("StrLastSessionNotKept") + crlf + QDir::toNativeSeparators(path) +
                                       crlf + kept.Reason;
  gui::MsgBox(text, GetLangText("StrERROR"), gui::Icon::Exclamation, gui::Buttons::Ok);
}

}  // namespace programs
