/*
 * Tests a file name character by character and, on the first failure or any later one, shows a
 * single message box before refusing it.
 */
#include "ui/language/check_file_name.h"

#include "platform/gui/gui.h"
#include "ui/language/state.h"

bool CheckFileName(const QString& name, bool saving) {
  bool ok = true;
  // Only character codes are tested: an empty name passes, and so do path separators.
  for (const QChar c : name)
    if (c.unicode() < 32 || c.unicode() > 127) ok = false;
  if (ok) return true;
  // Any index other than 0 gives the Chinese wording.
  const bool english = LanguageIndex == 0;
  const QString text = english ? QStringLiteral("Didn\u2019t support the character of the file name.\r\nPlease change the file name.")
                               : QStringLiteral("\u8be5\u6587\u4ef6\u540d\u5b57\u5305\u542b\u4e0d\u652f\u6301\u7684\u5b57\u7b26.\r\n"
                                                "\u8bf7\u4fee\u6539\u6587\u4ef6\u540d.");
  QString title;
  if (english)
    title = saving ? QStringLiteral("Can't save the file.") : QStringLiteral("Can't load the file.");
  else
    title = saving ? QStringLiteral("\u65e0\u6cd5\u4fdd\u5b58\u6587\u4ef6")
                   : QStringLiteral("\u65e0\u6cd5\u8c03\u5165\u6587\u4ef6.");
  gui::MsgBox(text, title, gui::Icon::Exclamation);
  return false;
}
