/*
 * Builds the extra lines under a failed write's message, each led by CR LF and filled in through
 * the "%1" of its translated text, the path with native separators.
 */
#include "ui/language/write_failure.h"

#include <QDir>

#include "ui/language/language.h"

namespace {

// Without a language file the line is the value alone.
QString Line(const char* key, const QString& value) {
  const QString text = GetLangText(QLatin1String(key));
  return QStringLiteral("\r\n") + (text.contains(QLatin1String("%1")) ? text.arg(value) : value);
}

}  // namespace

QString WithWriteFailure(const QString& text, const QString& path, const QString& reason) {
  QString s = text + Line("StrWriteFailedFile", QDir::toNativeSeparators(path));
  if (!reason.isEmpty()) s += Line("StrWriteFailedReason", reason);
  return s;
}
