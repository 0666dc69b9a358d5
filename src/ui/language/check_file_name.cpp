#include "ui/language/check_file_name.h"

#include "platform/gui/gui.h"
#include "ui/language/state.h"

bool CheckFileName(const QString& name, bool saving) {
  bool ok = true;
  for (const QChar c : name)
    if (c.unicode() < 32 || c.unicode() > 127) ok = false;
  if (ok) return true;
  const bool english = LanguageIndex == 0;
  const QString text = english ? QStringLiteral("Didn\u2019t support the character of the file name.\nPlease change the file name.")
                               : QStringLiteral("\u4e0d\u652f\u6301\u6587\u4ef6\u540d\u4e2d\u7684\u5b57\u7b26\u3002\n"
                                                "\u8bf7\u66f4\u6539\u6587\u4ef6\u540d\u3002");
  QString title;
  if (english)
    title = saving ? QStringLiteral("Can't save the file.") : QStringLiteral("Can't load the file.");
  else
    title = saving ? QStringLiteral("\u65e0\u6cd5\u4fdd\u5b58\u6587\u4ef6\u3002")
                   : QStringLiteral("\u65e0\u6cd5\u52a0\u8f7d\u6587\u4ef6\u3002");
  gui::MsgBox(text, title, gui::Icon::Exclamation);
  return false;
}
