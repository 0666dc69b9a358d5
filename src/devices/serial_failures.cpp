/*
 * Turns the pending serial open failures into text for the user. TakeSerialOpenFailureText fetches
 * them and joins one Paragraph per port; WithSerialOpenFailures appends the result to a message,
 * or returns the message unchanged when there is none.
 */
#include "devices/serial_failures.h"

#include "devices/device_parts.h"
#include "platform/serial/serial_link.h"
#include "ui/language/language.h"

#include <QStringList>

#include <cerrno>
#include <cstring>

namespace devices {

namespace {

using devices_parts::T;

QString Paragraph(const serial::OpenFailure& f) {
  // Error 0 means no system error code, so the port's own text gives the reason. A port with
  // lockedByOther set and error 0 still gets the in-use advice below.
  const QString reason = f.error != 0 ? QString::fromLocal8Bit(std::strerror(f.error)) : f.portText;
  QString text = T("StrSerialPortNotOpened").arg(f.portName, f.path, reason);
  if (f.error == EACCES || f.error == EPERM) {
    const QString group = serial::OwningGroup(f.path);
    text += QLatin1Char(' ') + T("StrSerialPortGroup").arg(group.isEmpty() ? QStringLiteral("dialout") : group);
  } else if (f.error == EBUSY || f.lockedByOther) {
    text += QLatin1Char(' ') + T("StrSerialPortInUse");
  } else if (f.error == ENOENT || f.error == ENODEV || f.error == ENXIO) {
    text += QLatin1Char(' ') + T("StrSerialPortGone");
  }
  return text;
}

}  // namespace

QString TakeSerialOpenFailureText() {
  QStringList parts;
  for (const serial::OpenFailure& f : serial::TakeOpenFailures()) parts << Paragraph(f);
  return parts.join(QStringLiteral("\r\n\r\n"));
}

QString WithSerialOpenFailures(const QString& text) {
  const QString failures = TakeSerialOpenFailureText();
  return failures.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + failures;
}

}  // namespace devices
