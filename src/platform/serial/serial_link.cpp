/*
 * Maps "COM" names to device paths and runs blocking, time-limited transfers on the port behind
 * them. Connect resolves the name, opens and configures the port, and records a failed open in a
 * process-wide list that TakeOpenFailures empties. The transfer methods need an open port and
 * otherwise return at once. A real port error in a write, read or drain closes the link through
 * Fail, so the caller must Connect again, while a plain time-out leaves it open.
 */
#include "platform/serial/serial_link.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace serial {

namespace {

// "ttyS10" after "ttyS9": digits compare as numbers.
bool NaturalLess(const QString& a, const QString& b) {
  int i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      int ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      const qulonglong na = a.mid(i, ei - i).toULongLong();
      const qulonglong nb = b.mid(j, ej - j).toULongLong();
      // "ttyS9" and "ttyS10" match up to the digits, then 9 < 10 decides. Runs of equal value,
      // such as "01" and "1", are passed over and the comparison goes on behind them.
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name is used up: the one with less left sorts first, and two names with nothing left are
  // equivalent, as std::sort requires.
  return (a.size() - i) < (b.size() - j);
}

constexpr int kWriteTimeoutMs = 2000;

int SystemOpenError(const QString& path) {
  // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the device
  // from becoming the controlling terminal of the process.
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

std::vector<OpenFailure>& Failures() {
  static std::vector<OpenFailure> failures;
  return failures;
}

void NoteOpenFailure(const QString& portName, const QString& path, const QSerialPort& port) {
  std::vector<OpenFailure>& all = Failures();
  // Repeated tries on one path keep only the first failure until the list is taken.
  if (std::any_of(all.begin(), all.end(), [&](const OpenFailure& f) { return f.path == path; })) return;
  OpenFailure f{portName, path, DeviceOpenError(path), false, port.errorString()};
  // The file opens by itself, yet the port layer reports a permission error: that combination is
  // read as a lock held elsewhere.
  f.lockedByOther = f.error == 0 && port.error() == QSerialPort::PermissionError;
  all.push_back(f);
}

}  // namespace

int (*DeviceOpenError)(const QString& path) = SystemOpenError;

// Leaves an empty list behind, so a path that fails again later is noted again.
std::vector<OpenFailure> TakeOpenFailures() { return std::exchange(Failures(), {}); }

QString OwningGroup(const QString& path) {
  struct stat st {};
  if (::stat(path.toLocal8Bit().constData(), &st) != 0) return {};
  const group* g = ::getgrgid(st.st_gid);
  // A group id without a name entry is returned as its number; only a failed stat gives "".
  return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
}

QStringList PortPaths() {
  // Empty entries are kept, so positions hold: with "a::b", COM2 has no port and COM3 is still b.
  // A variable set to nothing gives one empty entry and hence no ports.
  if (qEnvironmentVariableIsSet("DRAVIK_SERIAL_PORTS"))
    return qEnvironmentVariable("DRAVIK_SERIAL_PORTS").split(QLatin1Char(':'));
  QStringList paths;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    paths << info.systemLocation();
  std::sort(paths.begin(), paths.end(), NaturalLess);
  return paths;
}

QString PortPath(const QString& portName) {
  // Accepts COM1 to COM99999 without leading zeros, so the number fits an int and n - 1 is never
  // negative.
  static const QRegularExpression re(QStringLiteral("^COM([1-9][0-9]{0,4})$"));
  const QRegularExpressionMatch m = re.match(portName);
  if (!m.hasMatch()) return {};
  const int n = m.captured(1).toInt();
  const QStringList paths = PortPaths();
  if (n > paths.size()) return {};
  return paths[n - 1];  // "" for an empty entry: no port
}

SerialLink::SerialLink() = default;
SerialLink::~SerialLink() { Disconnect(); }

bool SerialLink::IsConnected() const { return port_ && port_->isOpen(); }

std::int32_t SerialLink::Connect(const QString& portName, std::int32_t baud) {
  Disconnect();
  std::int32_t result = Ok;
  const QString path = PortPath(portName);
  if (path.isEmpty()) {
    result = NoSuchPort;
  } else {
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(path);
    if (!port_->open(QIODevice::ReadWrite)) {
      result = OpenFailed;
      // Must come before the reset below, because it reads the error and its text from the port
      // object.
      NoteOpenFailure(portName, path, *port_);
    } else if (!port_->setBaudRate(baud) || !port_->setDataBits(QSerialPort::Data8) ||
               !port_->setParity(QSerialPort::NoParity) ||
               !port_->setStopBits(QSerialPort::OneStop) ||
               !port_->setFlowControl(QSerialPort::NoFlowControl)) {
      // The device did open here, so a refused setting is reported to the caller but not noted as
      // an open failure.
      result = OpenFailed;
    }
    if (result != Ok) {
      port_.reset();
    } else {
      portName_ = portName;
      baud_ = baud;
    }
  }
  // Runs after the state is settled, for failures too, so IsConnected already matches the result.
  if (onConnect) onConnect(portName, baud, result);
  return result;
}

std::int32_t SerialLink::WriteCommand(const std::vector<std::uint8_t>& bytes) {
  if (!IsConnected()) return NotOpen;
  const qint64 n = port_->write(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<qint64>(bytes.size()));
  if (n != static_cast<qint64>(bytes.size())) {
    Fail();
    return LinkError;
  }
  // One time budget covers the whole frame; each wait gets only what is left of it.
  const QDeadlineTimer deadline(kWriteTimeoutMs);
  while (port_->bytesToWrite() > 0) {
    if (deadline.hasExpired() || !port_->waitForBytesWritten(int(deadline.remainingTime()))) {
      if (port_->error() != QSerialPort::NoError && port_->error() != QSerialPort::TimeoutError) {
        Fail();
        return LinkError;
      }
      if (deadline.hasExpired()) return TimedOut;
    }
  }
  return Ok;
}

std::int32_t SerialLink::ReadCommandResponse(std::vector<std::uint8_t>& bytes,
                                             std::int32_t& timeoutMs) {
  if (!IsConnected()) return NotOpen;
  const QDeadlineTimer deadline(std::max<std::int32_t>(timeoutMs, 0));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // Reading comes before waiting, so bytes already buffered are delivered even with a time-out
    // of 0.
    const qint64 got = port_->read(reinterpret_cast<char*>(bytes.data() + filled),
                                   static_cast<qint64>(bytes.size() - filled));
    if (got < 0) {
      Fail();
      return LinkError;
    }
    filled += static_cast<std::size_t>(got);
    if (filled == bytes.size()) break;
    if (deadline.hasExpired()) return TimedOut;
    if (!port_->waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
      const QSerialPort::SerialPortError e = port_->error();
      if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError) {
        Fail();
        return LinkError;
      }
      // Clears the time-out error of this wait, so that the next check sees only new errors.
      port_->clearError();
    }
  }
  return Ok;
}

std::size_t SerialLink::DiscardInput() {
  if (!IsConnected()) return 0;
  // Counted before the clear, which empties the port's read buffer as well.
  const std::size_t counted = static_cast<std::size_t>(port_->readAll().size());
  port_->clear(QSerialPort::Input);
  return counted;
}

std::size_t SerialLink::DrainUntilQuiet(std::int32_t quietMs, std::int32_t boundMs,
                                        std::size_t enough) {
  if (!IsConnected()) return 0;
  const QDeadlineTimer bound(std::max<std::int32_t>(boundMs, 0));
  std::size_t dropped = static_cast<std::size_t>(port_->readAll().size());
  while (IsConnected() && !bound.hasExpired() && (enough == 0 || dropped < enough)) {
    // With quietMs 50 and boundMs 120, a wait lasts 50 ms, or 20 ms when only 20 remain. The floor
    // of 1 ms below keeps the wait positive if the bound runs out in between.
    const qint64 wait = std::min<qint64>(std::max<std::int32_t>(quietMs, 1), bound.remainingTime());
    if (!port_->waitForReadyRead(int(std::max<qint64>(wait, 1)))) {
      const QSerialPort::SerialPortError e = port_->error();
      if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError) {
        Fail();
        // Fail has destroyed the port object, so the loop must not touch it again.
        break;
      }
      port_->clearError();
      if (port_->bytesAvailable() == 0) break;  // quiet for the whole window
    }
    dropped += static_cast<std::size_t>(port_->readAll().size());
  }
  return dropped;
}

// Does nothing without a port, so the destructor, Connect and Fail can all call it. The name and
// baud rate of the last successful Connect stay readable.
void SerialLink::Disconnect() {
  if (port_) {
    if (port_->isOpen()) port_->close();
    port_.reset();
  }
}

void SerialLink::Fail() { Disconnect(); }

}  // namespace serial
